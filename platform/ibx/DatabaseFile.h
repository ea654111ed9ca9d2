#pragma once
// What a local database's file says of itself, read before the engine opens it: the engine
// writes to the file as it attaches, to one cut short too, so a damaged file must be found first.
#include <QByteArray>
#include <QString>

struct TDatabaseFile {
    bool Read = false;          // the header could be read and is of the engine's on-disk version
    bool Damaged = false;       // cut short, or no database at all
    bool ReadOnlyMode = false;  // the database is in the engine's read-only mode
    // The moment the engine made the database, as its header keeps it: the same in every copy and
    // wherever the file is moved, another for each database made (a restore makes a new one).
    QByteArray Creation;
};

// A file that is missing or cannot be read is not judged (Read and Damaged both false).
TDatabaseFile ReadDatabaseFile(const QString& path);
