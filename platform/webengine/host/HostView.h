#pragma once
// One page of the program's web views, in a window of the helper's offscreen platform: what it
// draws is grabbed when it changes and only the changed part goes to the program; the program's
// input comes in as events.
#include "platform/webengine/WebWire.h"

#include <QImage>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariantList>

#include <utility>
#include <vector>

class QWebEngineView;
class TWebHost;

class THostView : public QObject {
    Q_OBJECT
public:
    THostView(TWebHost& host, quint32 id, TWebViewOptions options);
    ~THostView() override;

    quint32 Id() const { return id_; }
    QWebEngineView* View() const { return view_; }
    void Load(const QUrl& url);
    void Write(const QString& html, const QUrl& base);
    // The program let the page be kept (TWebWire::Keep): whether it may be, loaded whole.
    void LetKeep() { keep_ = true; }
    bool Keepable() const { return keep_ && loaded_; }
    // Whether a new view (nothing loaded yet) that writes that page may take this one over.
    bool Holds(const THostView& view, const QString& html, const QUrl& base) const;
    // Kept for a later view: no frames go while it waits. The page stays shown to the engine, so
    // that the view that takes it over has its frames at once, not the blank ones of a page shown
    // again.
    void Wait() { visible_ = false; }
    // This page goes on as the new view's, at its size and showing as it does.
    void TakeOver(const THostView& view);
    void Resize(QSize size);
    void SetVisible(bool visible);
    void SetFocus(bool in);
    // An input event of the program's view, for the page.
    void Deliver(QEvent& event);
    void RunScript(quint32 call, const QString& script);

public slots:
    // What the page calls on its host (the web channel object "host").
    void Post(const QString& name, const QVariantList& args);
    // The same once the program has the view's frame of what the page drew before it called (the
    // next frame that changes); calls of Post meanwhile go on at once.
    void PostDrawn(const QString& name, const QVariantList& args);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Watch(QObject* widget);
    void Changed();
    void SendFrame();
    void SendDrawn();
    TWebHost& host_;
    quint32 id_;
    TWebViewOptions options_;
    QWebEngineView* view_;
    QImage last_;
    QTimer frame_;
    bool visible_ = false;
    // The view draws for a grab too: that is no change of the page.
    bool grabbing_ = false;
    // Calls of PostDrawn waiting for the next frame.
    std::vector<std::pair<QString, QStringList>> drawn_;
    QTimer drawnWait_;
    // Nothing loaded yet; the page the program wrote, and whether it loaded (not once an address
    // was loaded instead).
    bool fresh_ = true, written_ = false, loaded_ = false, keep_ = false;
    QString html_;
    QUrl base_;
};
