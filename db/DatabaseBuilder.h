#pragma once
// Creates empty book and users databases from the schemas built into the program; the users
// schema is the data module's, which makes a user's own users database when it must.
#include "objects/UsersDatabase.h"
#include <QString>

QString BookSchemaScript();

// The file must not exist yet; a name without a host is created by the embedded engine.
void CreateBookDatabase(const QString& name, const QString& user, const QString& password);
