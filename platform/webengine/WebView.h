#pragma once
// A web page shown in a widget of the program while the web engine runs in a helper program
// beside it ("LibroWeb"): the program never loads the engine, whose memory (its library, the
// graphics driver it draws with) stays in the helper. The widget shows the frames the helper
// draws and hands it the mouse, the wheel, keys and focus; the page's internal content is asked
// of the program and served by the handler installed in WebContent.h.
// The helper starts with the first view and ends a few seconds after the last one goes; if it
// ends on its own, every view opens again in a new one and loads what it showed.
#include <QImage>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>

struct TWebViewOptions {
    // Media play as the page starts them, with no click first.
    bool PlayWithoutGesture = false;
    bool ContextMenu = true;
    // The page may call its host: a web channel object "host" whose Post(name, args) arrives as
    // HostCall. The page loads the channel's client script itself.
    bool HostCalls = false;
};

class TWebView : public QWidget {
    Q_OBJECT
public:
    explicit TWebView(TWebViewOptions options = {});
    ~TWebView() override;

    void Load(const QUrl& url);
    // A page given as text; relative addresses resolve against base.
    void SetHtml(const QString& html, const QUrl& base);
    // What was loaded last, as the page reports it once it has moved on.
    QUrl Url() const { return url_; }
    // Runs a script in the page; done, when given, gets its result as text once it is known (an
    // empty text if the helper ended first).
    void RunScript(const QString& script, std::function<void(const QString&)> done = nullptr);

signals:
    void LoadFinished(bool ok);
    void TitleChanged(const QString& title);
    void HostCall(const QString& name, const QStringList& args);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool) override { return false; }  // Tab moves inside the page

private:
    friend class TWebHelper;
    // Tells a (new) helper about this view and what it shows.
    void Open();
    void Frame(QSize whole, QRect part, const QByteArray& pixels);
    void UrlChanged(const QUrl& url) { url_ = url; }
    void SendMouse(QMouseEvent* event);
    void SendKey(QKeyEvent* event);
    TWebViewOptions options_;
    quint32 id_ = 0;
    QUrl url_;
    // What the view shows, to load again in a new helper: an address or a page's text.
    QString html_;
    bool showsHtml_ = false;
    QImage frame_;
};
