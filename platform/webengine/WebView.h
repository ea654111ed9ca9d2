#pragma once
// A web page shown in a widget of the program while the web engine runs in a helper program
// beside it ("LibroWeb"): the program never loads the engine, whose memory (its library, the
// graphics driver it draws with) stays in the helper. The widget shows the frames the helper
// draws and hands it the mouse, the wheel, keys and focus; the page's internal content is asked
// of the program and served by the handler installed in WebContent.h.
// The helper starts with the first view and ends half a minute after the last one goes, so that
// a view that comes soon after finds its engine started; if it ends on its own, every view opens
// again in a new one and loads what it showed. A helper the machine does not let start, or that
// ends at once twice in a row, is not started again until a view is added: the views say why.
#include "platform/webengine/WebWire.h"

#include <QImage>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>

class TWebView : public QWidget {
    Q_OBJECT
public:
    explicit TWebView(TWebViewOptions options = {});
    ~TWebView() override;

    void Load(const QUrl& url);
    // A page given as text; relative addresses resolve against base.
    void SetHtml(const QString& html, const QUrl& base);
    // The page written last, loaded, may be kept once the view goes, for the next view that
    // writes the same page with the same options (kWebHelperLingerMs): a page of the program's
    // own, which the script reset puts back to its start first.
    void KeepPage(const QString& reset);
    // What was loaded last, as the page reports it once it has moved on.
    QUrl Url() const { return url_; }
    // Runs a script in the page; done, when given, gets its result as text once it is known (an
    // empty text if the helper ended first).
    void RunScript(const QString& script, std::function<void(const QString&)> done = nullptr);
    // A text of the program's own, white on black, in place of the page until it is set empty:
    // what the program says while the page is not ready to be seen. The page's frames still
    // come, and show once it is gone.
    void ShowNotice(const QString& text);
    const QString& Notice() const { return notice_; }

signals:
    void LoadFinished(bool ok);
    void TitleChanged(const QString& title);
    void HostCall(const QString& name, const QStringList& args);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    friend class TWebHelper;
    // Tells a (new) helper about this view and what it shows.
    void Open();
    void Frame(QSize whole, QRect part, const QByteArray& pixels);
    void UrlChanged(const QUrl& url) { url_ = url; }
    QByteArray EventMessage(QEvent* event) const;
    // To the helper, starting one first (Send) or only if one runs (Tell).
    void Send(const QByteArray& message) const;
    void Tell(const QByteArray& message) const;
    TWebViewOptions options_;
    quint32 id_ = 0;
    QUrl url_;
    // What the view shows, to load again in a new helper: an address or a page's text.
    QString html_;
    bool showsHtml_ = false;
    QImage frame_;
    QString notice_;
};

// For tests: whether helpers started from now on run in a network of their own (they do unless
// told otherwise), to try what still keeps pages off the network where the system gives none. A
// helper that shows nothing goes at once.
void SetWebHelperOwnNetwork(bool own);
// For tests: how long the helper stays after the last view went, from now on (an idle helper
// counts it anew), to see it go without waiting all of kWebHelperLingerMs.
void SetWebHelperLinger(int ms);
