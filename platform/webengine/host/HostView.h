#pragma once
// One page of the program's web views, in a window of the helper's offscreen platform: what it
// draws is grabbed when it changes and only the changed part goes to the program; the program's
// input comes in as events.
#include "platform/webengine/WebWire.h"

#include <QImage>
#include <QObject>
#include <QTimer>
#include <QVariantList>

class QWebEngineView;
class TWebHost;

class THostView : public QObject {
    Q_OBJECT
public:
    THostView(TWebHost& host, quint32 id, TWebViewOptions options);
    ~THostView() override;

    quint32 Id() const { return id_; }
    QWebEngineView* View() const { return view_; }
    void Resize(QSize size);
    void SetVisible(bool visible);
    void SetFocus(bool in);
    // An input event of the program's view, for the page.
    void Deliver(QEvent& event);
    void RunScript(quint32 call, const QString& script);

public slots:
    // What the page calls on its host (the web channel object "host").
    void Post(const QString& name, const QVariantList& args);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Watch(QObject* widget);
    void Changed();
    void SendFrame();
    TWebHost& host_;
    quint32 id_;
    QWebEngineView* view_;
    QImage last_;
    QTimer frame_;
    bool visible_ = false;
};
