#include "objects/UsersDatabase.h"

#include "platform/ibx/DatabaseFile.h"
#include "platform/ibx/IBEngine.h"
#include "platform/ibx/IBScript.h"
#include "platform/shell/PrivateFolder.h"
#include "platform/vcl/SysUtils.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

static void InitUsersSchemaResource() { Q_INIT_RESOURCE(users); }

namespace {

QString OwnFileName(const QByteArray& key)
{
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("usuarios-%1.fdb").arg(QString::fromLatin1(hash));
}

// One file per book, named after what the book's file carries, so that the notes follow a book
// that is moved or installed again from the same file. A book the engine does not read here (on a
// server) is known by its name as the engine is given it, as every book was by earlier versions:
// a file of the user's under that name comes along once, under the book's own.
QString OwnFile(const QString& folder, const TDataSettings& settings)
{
    const QString book = BuildDatabaseName(settings.Book);
    const QString byName = folder + QLatin1Char('/') + OwnFileName(book.toUtf8());
    const QByteArray creation = ReadDatabaseFile(book).Creation;
    if (!ibx::IsLocalName(book.toStdString()) || creation.isEmpty())
        return byName;
    const QString byBook = folder + QLatin1Char('/') + OwnFileName(QByteArrayLiteral("libro:") + creation);
    if (!QFileInfo::exists(byBook) && QFileInfo::exists(byName) && !QFile::rename(byName, byBook))
        return byName;
    return byBook;
}

// Made under another name and renamed whole: a start that stops half-way leaves no database
// without its schema in the place of the user's notes.
void MakeOwnDatabase(const QString& path, const TDatabaseParams& params)
{
    const QString made = path + QStringLiteral(".new");
    QFile::remove(made);
    const auto removeMade = qScopeGuard([&made] { QFile::remove(made); });
    CreateUsersDatabase(made, params.UserName, params.Password);
    QFile::setPermissions(made, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!QFile::rename(made, path))
        throw EFCreateError(QStringLiteral("No se puede crear el archivo %1").arg(path));
}

// The notes in the file named are this user's for sure only when no other user can have written
// it: rows carry no user that tells the users of one file apart. Such a file becomes the user's
// own, copied whole and renamed into place, when it is a database the reader can write.
bool BringOver(const QString& named, const QString& path)
{
    const QString made = path + QStringLiteral(".new");
    QFile::remove(made);
    const auto removeMade = qScopeGuard([&made] { QFile::remove(made); });
    if (!CopyUsersOwnFile(named, made))
        return false;
    const TDatabaseFile copy = ReadDatabaseFile(made);
    return copy.Read && !copy.Damaged && !copy.ReadOnlyMode && QFile::rename(made, path);
}

}  // namespace

QString UsersSchemaScript()
{
    InitUsersSchemaResource();
    QFile file(QStringLiteral(":/db/users.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open the schema %1").arg(file.fileName()));
    return QString::fromUtf8(file.readAll());
}

void CreateUsersDatabase(const QString& name, const QString& user, const QString& password)
{
    CreateDatabaseFromScript(name, UsersSchemaScript(), user, password);
}

TUsersPlace ChooseUsersDatabase(const TDataSettings& settings)
{
    TUsersPlace place{settings.Users, QString(), QString()};
    const TDatabaseParams& named = settings.Users;
    if (!named.SrvrName.isEmpty() || named.FileName.size() <= 2)
        return place;
    const QString file = BuildDatabaseName(named);
    const QString fault = QFileInfo::exists(file) ? OwnFileFault(file) : QString();
    if (fault.isEmpty())
        return place;
    const TPrivateFolder folder = UserDataFolder();
    if (folder.Path.isEmpty()) {
        place.Fault = QStringLiteral("%1, y no hay una carpeta propia de este usuario donde guardarlas: %2")
                          .arg(fault, folder.Fault);
        return place;
    }
    place.Params.FileName = OwnFile(folder.Path, settings);
    if (!QFileInfo::exists(place.Params.FileName)) {
        const bool brought = BringOver(file, place.Params.FileName);
        try {
            if (!brought)
                MakeOwnDatabase(place.Params.FileName, named);
        } catch (const Exception& error) {
            place.Fault = QStringLiteral("%1, y no se ha podido crear %2: %3")
                              .arg(fault, place.Params.FileName, DatabaseErrorText(error));
            return place;
        }
        const QString earlier =
            brought ? QStringLiteral("Se han traído a ese archivo las que había en %1, que solo este usuario podía "
                                     "haber escrito.")
                    : QStringLiteral("Las que se guardaron antes siguen en %1.");
        place.Notice = QStringLiteral("Las anotaciones y los puntos de lectura de este usuario se guardan en %1, "
                                      "porque %2. %3")
                           .arg(place.Params.FileName, fault, earlier.arg(file));
    }
    return place;
}
