#pragma once
// Creates empty book and users databases from the schemas built into the program.
#include <QString>

QString BookSchemaScript();
QString UsersSchemaScript();

// The file must not exist yet; a name without a host is created by the embedded engine.
void CreateBookDatabase(const QString& name, const QString& user, const QString& password);
void CreateUsersDatabase(const QString& name, const QString& user, const QString& password);
