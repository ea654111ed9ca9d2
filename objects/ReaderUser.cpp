/*
 * Gives the number under which the reader's marks are kept. A users database in a file gives 1. On
 * a server it gives the code of the machine login name's row in usuario, which is looked up and
 * inserted when absent. Each lookup and each insert runs on a statement of its own over the users
 * database.
 */
#include "objects/ReaderUser.h"

#include "objects/SqlHandle.h"
#include "platform/ibx/IBDatabase.h"
#include "platform/ibx/IBEngine.h"
#include "platform/ibx/IBSQL.h"
#include "platform/vcl/SysUtils.h"

#include <QScopeGuard>
#include <pwd.h>
#include <unistd.h>

namespace {

const QString kUserSql = QStringLiteral("SELECT codigo FROM usuario WHERE nombre= :nombre");
const QString kAddUserSql =
    QStringLiteral("INSERT INTO usuario (codigo, nombre) VALUES (NEXT VALUE FOR gen_usuario, :nombre)");

// The user of a users database of the user's own.
constexpr int kOwnDatabaseUser = 1;
// Two starts of one user may add the name at once: the second then finds the first one's row.
constexpr int kAddAttempts = 3;

// The code of the name's row; 0 when there is none.
int FindUser(TIBDatabase& users, const QString& name)
{
    SqlHandle sql;
    CreateSqlHandle(sql, users);
    const auto close = qScopeGuard([&sql] { sql.Close(); });
    sql.SetSQL(kUserSql);
    sql.SetParamString(QStringLiteral("nombre"), name);
    sql.Open();
    // A name with no row gives 0, which ServerReaderUser takes as not found.
    return sql.Eof() ? 0 : sql.FieldInt(QStringLiteral("codigo"));
}

void AddUser(TIBDatabase& users, const QString& name)
{
    SqlHandle sql;
    CreateSqlHandle(sql, users);
    const auto close = qScopeGuard([&sql] { sql.Close(); });
    // Declared after the close guard, so on failure it runs first: the insert is rolled back
    // before the statement closes.
    auto rollback = qScopeGuard([&sql] { sql.Rollback(); });
    sql.SetSQL(kAddUserSql);
    sql.SetParamString(QStringLiteral("nombre"), name);
    sql.Execute();
    sql.Close();
    // A full commit of the default transaction, so the new row is there for every later lookup.
    users.DefaultTransaction()->Commit();
    rollback.dismiss();
}

}  // namespace

QString MachineLoginName()
{
    const passwd* entry = ::getpwuid(::geteuid());
    if (!entry || !entry->pw_name || !*entry->pw_name)
        throw EDatabaseError(QStringLiteral("Este usuario (%1) no tiene nombre en el sistema.").arg(::geteuid()));
    return QString::fromLocal8Bit(entry->pw_name);
}

bool UsersOnServer(const TIBDatabase& users) { return !ibx::IsLocalName(users.ConnectionBytes()); }

int ServerReaderUser(TIBDatabase& users, const QString& loginName)
{
    for (int attempt = 1;; ++attempt) {
        if (const int code = FindUser(users, loginName); code > 0)
            return code;
        try {
            AddUser(users, loginName);
        } catch (const EEngineError& error) {
            // Another start's insert of the same name conflicts, and the next pass finds its row;
            // the third conflict is raised.
            if (error.Fault != TEngineFault::Conflict || attempt == kAddAttempts)
                throw;
        }
    }
}

int ReaderUserOf(TIBDatabase& users)
{
    return UsersOnServer(users) ? ServerReaderUser(users, MachineLoginName()) : kOwnDatabaseUser;
}
