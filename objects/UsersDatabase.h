#pragma once
// The users database holds one user's notes. One that another user could change (the file, or a
// folder on the way to it) or that this user cannot write does not keep this user's marks: a
// users database of the user's own, one per book in the user's data folder, takes its place: a
// copy of the one named when only this user can have written that one, else a new one.
#include "objects/BaseDatos.h"
#include <QString>

QString UsersSchemaScript();
// The file must not exist yet; a name without a host is created by the embedded engine.
void CreateUsersDatabase(const QString& name, const QString& user, const QString& password);

// The users database this user's marks go to.
struct TUsersPlace {
    TDatabaseParams Params;
    QString Notice;  // what the user is told once: the user's own database was just made, and
                     // whether the notes of the one named came along or stay there
    QString Fault;   // why no database can keep this user's marks (Params unusable then)
};

// The one the settings name when it is this user's own, on a server, or missing (the engine says
// why); else the user's own for this book, made from the users schema on first use.
TUsersPlace ChooseUsersDatabase(const TDataSettings& settings);
