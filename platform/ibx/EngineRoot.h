#pragma once
// The embedded engine's configuration for this process. In its default mode the engine opens a
// database file for one process alone, even a database in read-only mode, so a book installed
// once for a class would be read by one user of the machine at a time. The process gives the
// engine a root folder of its own, in a folder private to the user, whose firebird.conf shares
// database files between processes and then takes every setting of the machine's configuration;
// the machine's other files are reached through links. Databases this process may write stay one
// process's at a time all the same (WriterHold.h).
#include <QString>

namespace ibx {

// The machine's root folder of the engine: FIREBIRD as the environment gave it, else the one the
// client library was built with.
QString MachineEngineRoot();

// Lays out the engine's root for this process in `folder` (a folder of the user's own) after the
// machine's root, and puts it in FIREBIRD. Empty when done; else why not, FIREBIRD unchanged and
// the engine in its default mode.
QString UseOwnEngineRoot(const QString& folder, const QString& machineRoot);

}  // namespace ibx
