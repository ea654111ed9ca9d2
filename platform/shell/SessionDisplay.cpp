/*
 * Checks the display before Qt tries it. DisplayFault goes through the platforms in Qt's order and
 * stops at the first that needs no display or can open one; an X connection that opens is kept in
 * heldCheck. TDisplayOpening installs Hold as Qt's message handler for as long as the application
 * is being made. Hold keeps the messages, or ends the process with DisplayFault's sentence on a
 * fatal one. Opened puts the earlier handler back, passes the kept messages on and only then lets
 * the check's connection go.
 */
#include "platform/shell/SessionDisplay.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>
#include <xcb/xcb.h>

namespace {

// The connection of the last check that opened the X display, held for the application.
xcb_connection_t* heldCheck = nullptr;

// Held after the one before it goes only once the new one is open: the server never sees its
// last client leave between them.
void HoldCheck(xcb_connection_t* connection)
{
    // The new connection is stored before the old one is closed, so one is always open;
    // HoldCheck(nullptr) only lets the last one go.
    xcb_connection_t* before = std::exchange(heldCheck, connection);
    if (before)
        xcb_disconnect(before);
}

// The application's making now under way.
TDisplayOpening* currentOpening = nullptr;

// An entry with options, such as "xcb:option", gives just "xcb".
QString PlatformBase(const QString& entry) { return entry.section(u':', 0, 0).trimmed(); }

// The platforms Qt tries, in its order: those QT_QPA_PLATFORM lists, else Wayland first in a
// Wayland session and X after it.
QStringList CandidatePlatforms()
{
    const QString chosen = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!chosen.isEmpty()) {
        QStringList platforms;
        // For example "wayland;xcb" gives the list {"wayland", "xcb"}, tried in that order.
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
    // The connection must be disconnected even when it has an error.
    const int error = xcb_connection_has_error(connection);
    if (error == 0) {
        HoldCheck(connection);
        return QString();
    }
    xcb_disconnect(connection);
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
    // A path too long for sun_path together with its terminating zero (the address was zeroed) is
    // taken as not reached.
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
        // Qt would fall back to a platform that draws without a display, so the failures of the
        // platforms before it do not matter.
        if (!NeedsDisplay(platform))
            return QString();
        const QString fault = platform == u"xcb" ? XFault() : WaylandFault();
        if (fault.isEmpty())
            return QString();
        // The same sentence from two platforms, such as "wayland" and "wayland-egl", is given
        // once.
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

TDisplayOpening::TDisplayOpening()
{
    currentOpening = this;
    before_ = qInstallMessageHandler(&TDisplayOpening::Hold);
}

TDisplayOpening::~TDisplayOpening() { Opened(); }

void TDisplayOpening::Opened()
{
    // open_ makes a second call, such as the destructor's after an explicit Opened, do nothing.
    if (!open_)
        return;
    open_ = false;
    // The earlier handler goes back before currentOpening is cleared, so that Hold never runs with
    // a null opening.
    qInstallMessageHandler(before_);
    currentOpening = nullptr;
    PassOn();
    HoldCheck(nullptr);
}

void TDisplayOpening::PassOn()
{
    // held_ is emptied before the messages go out, so each one is passed on only once.
    for (const THeldMessage& message : std::exchange(held_, {})) {
        // Only the category was kept, so file, line and function are passed on as null.
        const QMessageLogContext context(nullptr, 0, nullptr, message.Category.constData());
        before_(message.Type, context, message.Text);
    }
}

void TDisplayOpening::Hold(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    TDisplayOpening& opening = *currentOpening;
    if (type != QtFatalMsg) {
        opening.held_.push_back({type, QByteArray(context.category), text});
        return;
    }
    if (const QString fault = DisplayFault(); !fault.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(fault));
        std::exit(1);
    }
    // Another cause than the display: Qt says it, and ends the process its way.
    opening.PassOn();
    opening.before_(type, context, text);
}
