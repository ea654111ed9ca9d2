/*
 * Loads the book schema from the program's Qt resources as UTF-8 text and runs it to create a book
 * database.
 */
#include "db/DatabaseBuilder.h"

#include "platform/ibx/IBScript.h"
#include "platform/vcl/SysUtils.h"

#include <QFile>

// Q_INIT_RESOURCE cannot be used inside a namespace, so the call sits in a file-scope function.
static void InitSchemaResources() { Q_INIT_RESOURCE(schemas); }

namespace {

QString ReadScript(const QString& resource)
{
    InitSchemaResources();
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open the schema %1").arg(resource));
    return QString::fromUtf8(file.readAll());
}

}  // namespace

QString BookSchemaScript() { return ReadScript(QStringLiteral(":/db/book.sql")); }

void CreateBookDatabase(const QString& name, const QString& user, const QString& password)
{
    CreateDatabaseFromScript(name, BookSchemaScript(), user, password);
}
