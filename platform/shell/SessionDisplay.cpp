#include "platform/shell/SessionDisplay.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

QString PlatformBase(const QString& entry) { return entry.section(u':', 0, 0).trimmed(); }

// The platforms Qt tries, in its order: those QT_QPA_PLATFORM lists, else Wayland first in a
// Wayland session and X after it.
QStringList CandidatePlatforms()
{
    const QString chosen = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!chosen.isEmpty()) {
        QStringList platforms;
        for (const QString& entry : chosen.split(u';', Qt::SkipEmptyParts))
            platforms << PlatformBase(entry);
        return platforms;
    }
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qEnvironmentVariable("XDG_SESSION_TYPE") == u"wayland")
        return {QStringLiteral("wayland"), QStringLiteral("xcb")};
    return {QStringLiteral("xcb")};
}

bool NeedsDisplay(const QString& platform) { return platform == u"xcb" || platform.startsWith(u"wayland"); }

QString XFault()
{
    const QByteArray name = qgetenv("DISPLAY");
    if (name.isEmpty())
        return QStringLiteral("No hay ninguna pantalla en la que mostrar el programa: la variable DISPLAY está vacía.");
    xcb_connection_t* connection = xcb_connect(name.constData(), nullptr);
    const int error = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    if (error == 0)
        return QString();
    const QString cause =
        error == XCB_CONN_CLOSED_PARSE_ERR
            ? QStringLiteral("ese nombre no es el de una pantalla")
            : QStringLiteral("no hay ningún servidor gráfico en ella, o no deja entrar a este usuario");
    return QStringLiteral("No se puede abrir la pantalla %1 (variable DISPLAY): %2.")
        .arg(QString::fromLocal8Bit(name), cause);
}

// The compositor's socket: WAYLAND_DISPLAY (by default wayland-0) in the runtime folder, or the
// path it names.
QString WaylandFault()
{
    const QString name = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
    const QString path = QDir::isAbsolutePath(name) ? name : qEnvironmentVariable("XDG_RUNTIME_DIR") + u'/' + name;
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    bool reached = false;
    if (std::size_t(encoded.size()) < sizeof(address.sun_path)) {
        std::copy(encoded.begin(), encoded.end(), address.sun_path);
        const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        reached = socket >= 0 && ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        if (socket >= 0)
            ::close(socket);
    }
    if (reached)
        return QString();
    return QStringLiteral("No se puede abrir la pantalla %1 (variable WAYLAND_DISPLAY): ningún servidor gráfico "
                          "atiende en %2.")
        .arg(name, path);
}

}  // namespace

QString DisplayFault()
{
    QStringList faults;
    for (const QString& platform : CandidatePlatforms()) {
        if (!NeedsDisplay(platform))
            return QString();
        const QString fault = platform == u"xcb" ? XFault() : WaylandFault();
        if (fault.isEmpty())
            return QString();
        if (!faults.contains(fault))
            faults << fault;
    }
    return faults.join(u' ');
}

bool DisplayNamed()
{
    const QStringList platforms = CandidatePlatforms();
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
            std::any_of(platforms.begin(), platforms.end(), NeedsDisplay));
}
