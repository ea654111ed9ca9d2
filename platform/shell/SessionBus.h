#pragma once
// The session's message bus, which a program of the desktop's leaves alone where none runs.

// Where no session bus runs (no DBUS_SESSION_BUS_ADDRESS and no "bus" socket in
// XDG_RUNTIME_DIR), Qt's accessibility bridge would have the D-Bus library start one through
// dbus-launch when the first window shows: a bus of the user's that outlives the program, with
// its socket in /tmp. With no bus there is no screen reader to reach either, so the address is
// set to one that fails at once. Called before the application object.
void KeepSessionBusUnlaunched();
