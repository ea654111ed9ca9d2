#pragma once
// Whose marks the reader reads and writes. A users database of the user's own (a file) keeps one
// user's marks, all under user 1. A users database on a server is shared by every reader of the
// book: there each user of a machine is a user of the database, known by the login name, so that
// no reader shows, opens or deletes another's marks.
#include <QString>

class TIBDatabase;

// The user's login name on this machine (from the system's user table, not the environment).
QString MachineLoginName();

// Whether the users database is reached on a server.
bool UsersOnServer(const TIBDatabase& users);

// The user number of the login name in a users database on a server: its row in the table
// usuario, added (with a code from the generator gen_usuario) when there is none.
int ServerReaderUser(TIBDatabase& users, const QString& loginName);

// The reader's user number on the connected users database: 1 for a file, the machine login
// name's on a server.
int ReaderUserOf(TIBDatabase& users);
