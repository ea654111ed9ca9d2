#pragma once
// What a local database's file says of itself, read before the engine opens it: the engine
// writes to the file as it attaches, to one cut short too, so a damaged file must be found first.
#include <QString>

struct TDatabaseFile {
    bool Read = false;          // the header could be read and is of the engine's on-disk version
    bool Damaged = false;       // cut short, or no database at all
    bool ReadOnlyMode = false;  // the database is in the engine's read-only mode
};

// A file that is missing or cannot be read is not judged (Read and Damaged both false).
TDatabaseFile ReadDatabaseFile(const QString& path);
