#pragma once
// What one page of a book may take while it is built and shown. A book is outside input: a
// few kilobytes of stored data can inflate to hundreds of megabytes of text, pictures and laid
// out lines, and each limit per object still lets twenty objects on one page exhaust memory.
// The page makes its budget the one in force while it loads and paints (TPageBudget::TScope);
// containers inflated, pictures decoded and texts laid out meanwhile are charged to it, and
// what does not fit is left out as damaged data is.
#include "platform/gdiplus/GdiPlusImage.h"

#include <QByteArray>
#include <QHash>

class TPageBudget {
public:
    // Text inflated from stored containers, in bytes of UTF-16.
    static constexpr qint64 kInflatedBytes = qint64(96) << 20;
    // Characters the page keeps laid out.
    static constexpr qint64 kLaidOutChars = qint64(1) << 20;

    TPageBudget();

    // True when that much more text still fits, and it is then charged.
    bool TakeInflated(qint64 bytes);
    // How many of the wanted characters the holder may keep laid out; what it held before is
    // given back first, so laying a text out again after a zoom costs nothing more.
    qint64 GrantLaidOut(const void* holder, qint64 wanted);
    // A new page: nothing is charged.
    void Clear();

    // A container's inflated text kept while the page loads, so that an element placed many
    // times is inflated once (it is still charged at every use). The stored bytes are kept
    // with it, which keeps their address from being reused while the entry stands. Texts are
    // kept only between KeepTexts(true) and KeepTexts(false), which frees them.
    struct TKeptText {
        QByteArray Stored;
        int CodePage = 0;
        QByteArray Text;
        qint64 End = 0;  // where the source stood after the inflated stream
    };
    const TKeptText* KeptText(const QByteArray& stored, int codePage) const;
    void KeepText(TKeptText kept);
    void KeepTexts(bool keep);

    qint64 InflatedUsed() const { return inflated_; }
    qint64 LaidOutUsed() const { return laidOut_; }
    Gdiplus::PictureBudget& Pictures() { return pictures_; }

    // The budget in force on this thread; none outside a page.
    static TPageBudget* Current();

    class TScope {
    public:
        explicit TScope(TPageBudget& budget);
        ~TScope();
        TScope(const TScope&) = delete;
        TScope& operator=(const TScope&) = delete;

    private:
        TPageBudget* previous_;
        Gdiplus::PictureBudget::Scope pictures_;
    };

private:
    qint64 inflated_ = 0;
    qint64 laidOut_ = 0;
    QHash<const void*, qint64> holders_;
    QHash<const char*, TKeptText> texts_;
    bool keepTexts_ = false;
    Gdiplus::PictureBudget pictures_;
};
