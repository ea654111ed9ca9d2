#pragma once
// The reader's entry: settings, the single instance, the configuration-only mode and the
// normal reading mode, and the configuration saved at the end.
#include <QString>
#include <QStringList>

class TSingleInstance;

// The running reader's hold on its name; the main form sets its restore handler.
extern TSingleInstance* SingleInstanceMutex;

// True when the first argument, in any case, is "/config", "/c", "-config" or "-c".
bool IsConfigSwitch(const QStringList& arguments);

// Where no session bus runs (no DBUS_SESSION_BUS_ADDRESS and no "bus" socket in
// XDG_RUNTIME_DIR), Qt's accessibility bridge would have the D-Bus library start one through
// dbus-launch when the first window shows; with no bus there is no screen reader to reach
// either, so the address is set to one that fails at once. Called before the application object.
void KeepSessionBusUnlaunched();

// A library ends the process with exit() when the display goes away (Qt when its X connection
// breaks, Xlib on an I/O error), from inside its own event handling. The exit handlers that
// would follow are not safe from there: the database engine's shutdown blocks every other reader
// of the machine while it waits on this one, and whatever closes its connection to the dead
// display ends the process a second time from inside exit. So while LibroMain runs, an exit that
// is not its own end comes here first: the settings are saved, the databases closed, and the
// process ends at once. Returns when LibroMain is not running.
void EndBeforeExitHandlers();

// Inside a handler: shows what was caught, whatever it is, as an error box.
void ShowUncaughtException();

// Shows the configuration form as the only window until it closes.
void RunConfigurationOnly();

// The whole life of the reader started from that executable with those arguments (the program
// name not included). Needs the application object; returns 0 in every case.
int LibroMain(const QString& executablePath, const QStringList& arguments);
