#pragma once
// The web engine helper's side of the socket: the pages of the program's web views, each drawn
// into frames sent back as they change, with the program's input handed to them, and the one
// profile whose internal content is asked of the program.
#include "platform/webengine/WebWire.h"

#include <QLocalSocket>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <memory>
#include <unordered_map>

class QWebEngineProfile;
class QWebEngineUrlRequestJob;
class THostView;
struct THostProfile;

class TWebHost : public QObject {
public:
    // socket: the descriptor of the helper's end of the socket, taken over.
    explicit TWebHost(int socket);
    ~TWebHost() override;
    bool Connected() const { return socket_.state() == QLocalSocket::ConnectedState; }

    void Send(const QByteArray& message);
    // A page's request for internal content: asked of the program in its turn.
    void Ask(QWebEngineUrlRequestJob* job, const QString& url);
    const QString& BaseHost() const { return baseHost_; }
    QWebEngineProfile* Profile() const;

private:
    void Read();
    void Handle(TWireMessage& message);
    void HandleView(THostView& view, TWireMessage& message);
    void Close(quint32 id);
    // A new view writes its page: the kept page when it holds that one, else the page anew.
    void Write(THostView& view, const QString& html, const QUrl& base);
    void Reply(quint32 request, bool ok, const QByteArray& mimeType, const QByteArray& content);
    // Asks the program for the requests that wait, while fewer than kWebRequestsAtOnce are asked.
    void AskWaiting();
    THostView* View(quint32 id) const;

    QLocalSocket socket_;
    TWireReader reader_;
    QString baseHost_;
    std::unique_ptr<THostProfile> profile_;
    std::unordered_map<quint32, std::unique_ptr<THostView>> views_;
    // The last page the program let keep, hidden, for kWebHelperLingerMs after its view went.
    std::unique_ptr<THostView> kept_;
    QTimer keptEnd_;
    // Asked of the program and not answered yet.
    std::unordered_map<quint32, QPointer<QWebEngineUrlRequestJob>> requests_;
    struct TWaiting {
        QPointer<QWebEngineUrlRequestJob> Job;
        QString Url;
    };
    // Waiting their turn, in the order the pages asked.
    std::deque<TWaiting> waiting_;
    quint32 lastRequest_ = 0;
};
