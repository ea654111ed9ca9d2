#pragma once
// A control's text laid out for the box it is shown in, kept until the text, the font, the box
// or the device changes: painting draws the kept lines instead of laying the text out again.
// A text far larger than its box is laid out only as far as the box shows it, and every text
// only as far as the page's budget for laid-out text grants its control.
#include "platform/gdiplus/GdiPlusFont.h"
#include "platform/gdiplus/GdiPlusGraphics.h"

#include <QString>

class TLaidOutText {
public:
    // Texts longer than this are laid out only as far as their box shows them.
    static constexpr qsizetype kLargeText = 64 * 1024;
    // No line of a large text is laid out longer than this: no screen shows more of it.
    static constexpr qsizetype kLineCap = 16 * 1024;

    TLaidOutText() = default;
    ~TLaidOutText();
    TLaidOutText(const TLaidOutText&) = delete;
    TLaidOutText& operator=(const TLaidOutText&) = delete;

    // The lines, joined by line feeds, of the text in a box of that width (broken at spaces when
    // wrapped) and height (a height below 0 keeps every line).
    const QString& Lines(Gdiplus::Graphics* graphics, QStringView text, const Gdiplus::Font* font, float width,
                         float height, bool wrap);
    // How many times the text was laid out; for the tests.
    int Layouts() const { return layouts_; }

private:
    struct TKey {
        const QChar* Data = nullptr;
        qsizetype Size = -1;
        size_t Hash = 0;
        QString Face;
        float FontSize = 0, Width = 0, Height = 0, Probe = 0;
        int Style = 0, Unit = 0;
        bool Wrap = false;
        bool operator==(const TKey&) const = default;
    };
    void LayOut(Gdiplus::Graphics* graphics, QStringView text, const Gdiplus::Font* font, float width, float height,
                bool wrap);

    TKey key_;
    QString lines_;
    int layouts_ = 0;
};
