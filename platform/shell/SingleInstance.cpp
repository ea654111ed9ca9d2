#include "platform/shell/SingleInstance.h"

#include "platform/shell/FolderRoom.h"
#include "platform/shell/PrivateFolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QtEndian>
#include <memory>
#include <unistd.h>

namespace {

// The code of the restore message both programs answer.
constexpr quint32 RestoreCode = 0xF120;
// How long a start waits for the running program's answer: a program busy with a page for a
// moment still answers in time; one stopped or hung does not, and is said to the user.
constexpr int AnswerWaitMs = 5000;

QString UserTag(const QString& name) { return name + u'-' + QString::number(::getuid()); }

}  // namespace

QString InstanceFolder() { return UserRuntimeFolder().Path; }

QString InstanceLockPath(const QString& name, const QString& folder)
{
    return QDir(folder).filePath(UserTag(name) + QStringLiteral(".lock"));
}

QString InstanceSocketPath(const QString& name, const QString& folder)
{
    return QDir(folder).filePath(UserTag(name) + QStringLiteral(".sock"));
}

QByteArray RestoreRequestBytes()
{
    QByteArray bytes(sizeof(RestoreCode), '\0');
    qToLittleEndian(RestoreCode, bytes.data());
    return bytes;
}

TSingleInstance::TSingleInstance(const QString& name, const QString& folder)
    : name_(name), folder_(folder), lock_(InstanceLockPath(name, folder))
{
    // Only a lock whose process is gone is stale, however long the reader has been running.
    lock_.setStaleLockTime(0);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(&server_, &QLocalServer::newConnection, this, [this] { Accept(); });
}

TSingleInstance::~TSingleInstance() { Release(); }

void TSingleInstance::Release()
{
    StopListening();
    lock_.unlock();
}

bool TSingleInstance::Acquire() { return Take(0); }

bool TSingleInstance::Take(int waitMs)
{
    fault_ = folder_.isEmpty() ? UserRuntimeFolder().Fault : PrivateFolderFault(folder_);
    noRoom_ = false;
    if (!fault_.isEmpty())
        return false;
    if (!lock_.tryLock(waitMs)) {
        // The lock file holds a few bytes: on a full disk it cannot be written, which QLockFile
        // does not tell apart from any other failure.
        if (lock_.error() != QLockFile::LockFailedError) {
            noRoom_ = OutOfRoom(folder_);
            fault_ = noRoom_ ? NoRoomText(folder_)
                             : QStringLiteral("no se puede bloquear %1").arg(InstanceLockPath(name_, folder_));
        }
        return false;
    }
    // The socket file of a reader that ended abnormally is left behind; the lock says it is dead.
    const QString socket = InstanceSocketPath(name_, folder_);
    QLocalServer::removeServer(socket);
    server_.listen(socket);
    return true;
}

TSingleInstance::TStart TSingleInstance::Start(std::chrono::milliseconds wait)
{
    const QDeadlineTimer deadline(wait);
    // After the first look, the lock is waited for a short time at a time: a holder that had
    // taken the name but not yet begun to listen may answer meanwhile.
    for (int slice = 0;; slice = 200) {
        if (Take(int(std::min<qint64>(deadline.remainingTime(), slice))))
            return TStart::Taken;
        if (!fault_.isEmpty())
            return TStart::Refused;
        switch (SendRestoreRequest(name_, folder_, AnswerWaitMs)) {
        case TRestoreAnswer::Answered: return TStart::HandedOver;
        case TRestoreAnswer::Silent: return TStart::NoAnswer;
        case TRestoreAnswer::Unheard: break;
        }
        if (deadline.hasExpired())
            return TStart::Refused;
    }
}

qint64 TSingleInstance::Holder() const
{
    qint64 pid = 0;
    QString host, application;
    return lock_.getLockInfo(&pid, &host, &application) ? pid : 0;
}

void TSingleInstance::StopListening()
{
    // A start whose request is still open learns at once that this program is ending.
    for (QLocalSocket* socket : server_.findChildren<QLocalSocket*>()) {
        QObject::disconnect(socket, nullptr, this, nullptr);
        socket->abort();
    }
    server_.close();
}

void TSingleInstance::Accept()
{
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        auto received = std::make_shared<QByteArray>();
        const qsizetype limit = RestoreRequestBytes().size();
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, received, limit] {
            received->append(socket->readAll());
            if (received->size() > limit)
                socket->abort();  // data attached: not the restore request
            else if (*received == RestoreRequestBytes())
                socket->write(RestoreRequestBytes());  // the start waits for this, not for its write
        });
        QObject::connect(socket, &QLocalSocket::disconnected, this, [this, socket, received] {
            received->append(socket->readAll());
            const bool restore = *received == RestoreRequestBytes();
            socket->deleteLater();
            if (restore && OnRestore)
                OnRestore();
        });
    }
}

namespace {

// Reads the answer to the request, for at most the time given.
TRestoreAnswer AwaitAnswer(QLocalSocket& socket, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QByteArray answer;
    while (answer.size() < RestoreRequestBytes().size()) {
        // A socket the kernel took in for a stopped program holds the request unread.
        if (!socket.waitForReadyRead(int(deadline.remainingTime())))
            return socket.state() == QLocalSocket::ConnectedState ? TRestoreAnswer::Silent : TRestoreAnswer::Unheard;
        answer.append(socket.readAll());
    }
    return answer == RestoreRequestBytes() ? TRestoreAnswer::Answered : TRestoreAnswer::Unheard;
}

}  // namespace

TRestoreAnswer SendRestoreRequest(const QString& name, const QString& folder, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(InstanceSocketPath(name, folder));
    if (!socket.waitForConnected(timeoutMs))
        return TRestoreAnswer::Unheard;
    socket.write(RestoreRequestBytes());
    const TRestoreAnswer answer = AwaitAnswer(socket, timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return answer;
}
