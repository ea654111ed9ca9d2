#include "platform/ibx/EngineRoot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kConfName = QStringLiteral("firebird.conf");
const QByteArray kMark = QByteArrayLiteral("# Written by the reader for its own engine");

QByteArray Encoded(const QString& path) { return QFile::encodeName(path); }

QString SystemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// The first value of a setting is the one the engine keeps: the shared mode comes before the
// machine's settings, which may name another mode, and the cache's size after them.
QByteArray ConfText(const QString& machineRoot)
{
    // The page cache of each database stays as large as in the default mode, where the machine
    // sets none.
    return kMark + QByteArrayLiteral(": database files shared between processes.\nServerMode = SuperClassic\n") +
           QByteArrayLiteral("include ") + Encoded(machineRoot + QLatin1Char('/') + kConfName) +
           QByteArrayLiteral("\nDefaultDbCachePages = 2048\n");
}

// Replaces the name in the folder as a whole: another process of the user's starting at the same
// moment reads the old entry or the new one, never half of one.
QString Replace(const QString& folder, const QString& name, const std::function<int(const QByteArray&)>& make)
{
    const QString made = folder + QStringLiteral("/.%1.%2").arg(name).arg(::getpid());
    const QByteArray madeName = Encoded(made);
    ::unlink(madeName.constData());
    if (make(madeName) != 0 || std::rename(madeName.constData(), Encoded(folder + QLatin1Char('/') + name)) != 0) {
        const QString fault = QStringLiteral("no se puede escribir en la carpeta %1 (%2)").arg(folder, SystemError());
        ::unlink(madeName.constData());
        return fault;
    }
    return {};
}

QString WriteConf(const QString& folder, const QByteArray& text)
{
    return Replace(folder, kConfName, [&](const QByteArray& name) {
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return -1;
        const bool written = ::write(fd, text.constData(), size_t(text.size())) == ssize_t(text.size());
        return ::close(fd) == 0 && written ? 0 : -1;
    });
}

QString LinkTo(const QString& folder, const QString& name, const QString& target)
{
    if (QFileInfo(folder + QLatin1Char('/') + name).symLinkTarget() == target)
        return {};
    return Replace(folder, name,
                   [&](const QByteArray& made) { return ::symlink(Encoded(target).constData(), made.constData()); });
}

}  // namespace

namespace ibx {

QString MachineEngineRoot()
{
    const QString set = qEnvironmentVariable("FIREBIRD");
    if (!QDir::isAbsolutePath(set))
        return QStringLiteral(KOV_FIREBIRD_ROOT);
    // A program started by a reader inherits the reader's root: the machine's is the one it includes.
    QFile conf(set + QLatin1Char('/') + kConfName);
    if (conf.open(QIODevice::ReadOnly) && conf.readLine().startsWith(kMark))
        for (QByteArray line; !(line = conf.readLine()).isEmpty();)
            if (line.startsWith("include "))
                return QFileInfo(QFile::decodeName(line.mid(8).trimmed())).path();
    return QDir::cleanPath(set);
}

QString UseOwnEngineRoot(const QString& folder, const QString& machineRoot)
{
    const QDir machine(machineRoot);
    if (!QFileInfo::exists(machine.filePath(kConfName)))
        return QStringLiteral("no está el archivo %1").arg(machine.filePath(kConfName));
    for (const QString& name : machine.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (name == kConfName)
            continue;
        if (const QString fault = LinkTo(folder, name, machine.filePath(name)); !fault.isEmpty())
            return fault;
    }
    if (const QString fault = WriteConf(folder, ConfText(machine.path())); !fault.isEmpty())
        return fault;
    qputenv("FIREBIRD", Encoded(folder));
    return {};
}

}  // namespace ibx
