/*
 * Sets a bus address that fails at once, but only when neither the variable nor a "bus" socket in
 * the runtime folder names a bus.
 */
#include "platform/shell/SessionBus.h"

#include <QFileInfo>
#include <QString>
#include <QtGlobal>

void KeepSessionBusUnlaunched()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus")))
        return;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}
