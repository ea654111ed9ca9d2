#pragma once
// Runs a DDL script of the kind isql reads: statements ended by the current terminator,
// "SET TERM" to change it around procedure bodies, comments of both forms.
#include <QString>
#include <QStringList>

class TIBDatabase;

// The statements of a script, without the terminators and the client-side SET commands.
QStringList SplitScript(const QString& script);

// Runs every statement of the script in turn, each committed on its own; the first failure
// raises EDatabaseError naming the statement's beginning.
void ExecuteScript(TIBDatabase& database, const QString& script);

// How a created database writes its pages once made: synced (what a reader's data needs) or
// left to the system's cache (scratch databases of tests, many times faster to fill).
enum class TWriteMode { Forced, Async };

// Creates the database file (dialect 3, UTF8) with the given login and runs the script on it.
// Without a host in the name the embedded engine creates it; the file must not exist yet.
// The script itself always runs unsynced: a half-made file is worthless whatever was synced.
void CreateDatabaseFromScript(const QString& name, const QString& script, const QString& user, const QString& password,
                              TWriteMode mode = TWriteMode::Forced);
