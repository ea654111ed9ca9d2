#include "platform/shell/SingleInstance.h"

#include "platform/shell/PrivateFolder.h"

#include <QDir>
#include <QLocalSocket>
#include <QtEndian>
#include <memory>
#include <unistd.h>

namespace {

// The code of the restore message both programs answer.
constexpr quint32 RestoreCode = 0xF120;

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

TSingleInstance::~TSingleInstance()
{
    // Connections still open go with the server; none of them may restore anything now.
    for (QLocalSocket* socket : server_.findChildren<QLocalSocket*>())
        QObject::disconnect(socket, nullptr, this, nullptr);
    server_.close();
    lock_.unlock();
}

bool TSingleInstance::Acquire()
{
    fault_ = folder_.isEmpty() ? UserRuntimeFolder().Fault : PrivateFolderFault(folder_);
    if (!fault_.isEmpty())
        return false;
    if (!lock_.tryLock(0)) {
        if (lock_.error() != QLockFile::LockFailedError)
            fault_ = QStringLiteral("no se puede bloquear %1").arg(InstanceLockPath(name_, folder_));
        return false;
    }
    // The socket file of a reader that ended abnormally is left behind; the lock says it is dead.
    const QString socket = InstanceSocketPath(name_, folder_);
    QLocalServer::removeServer(socket);
    server_.listen(socket);
    return true;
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

bool SendRestoreRequest(const QString& name, const QString& folder, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(InstanceSocketPath(name, folder));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(RestoreRequestBytes());
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return sent;
}
