/*
 * Gives a TConnection its database objects on demand. GetDatabase creates and owns a database only
 * when none was borrowed through CreateOnDatabase, and gives that database the connection's
 * transaction as its default. Both statements are made on whichever database GetDatabase returns.
 * SetParams keeps the server, file and connection type in fields and writes the user, password and
 * character set as database parameters. Connect builds the database name from those fields only
 * for an owned database.
 */
#include "objects/ConnectionIBX.h"

#include "objects/MsgUtils.h"
#include "platform/vcl/SysUtils.h"

TConnection::TConnection() = default;

std::unique_ptr<TConnection> TConnection::CreateOnDatabase(TIBDatabase& database)
{
    auto connection = std::make_unique<TConnection>();
    connection->database_ = &database;
    return connection;
}

// Statements are freed first, then the transaction, then an owned database, so nothing outlives
// what it was made on.
TConnection::~TConnection()
{
    query1_.reset();
    query2_.reset();
    transaction_.reset();
    ownedDatabase_.reset();
}

TIBDatabase& TConnection::GetDatabase()
{
    if (!database_) {
        ownedDatabase_ = std::make_unique<TIBDatabase>();
        database_ = ownedDatabase_.get();
        // Only an owned database gets this transaction as its default; a borrowed one keeps
        // whatever it had.
        database_->SetDefaultTransaction(&GetTransaction());
    }
    return *database_;
}

TIBTransaction& TConnection::GetTransaction()
{
    if (!transaction_)
        transaction_ = std::make_unique<TIBTransaction>();
    return *transaction_;
}

std::unique_ptr<TIBSQL> TConnection::NewQuery() { return std::make_unique<TIBSQL>(&GetDatabase()); }

TIBSQL& TConnection::GetQuery()
{
    if (!query1_)
        query1_ = NewQuery();
    return *query1_;
}

TIBSQL& TConnection::GetQuery2()
{
    if (!query2_)
        query2_ = NewQuery();
    return *query2_;
}

bool TConnection::IsConnected() const { return database_ && database_->Connected(); }

bool TConnection::SetParams(const TDatabaseParams& params)
{
    // An open database is closed before its parameters change, so the new settings apply at the
    // next Connect.
    if (IsConnected())
        Disconnect();
    SrvrName = params.SrvrName;
    SetUserName(params.UserName);
    SetPassword(params.Password);
    ConnType = params.ConnType;
    SetCharSet(params.CharSet);
    FileName = params.FileName;
    return true;
}

void TConnection::SetUserName(const QString& name) { GetDatabase().SetParam(QStringLiteral("user_name"), name); }

void TConnection::SetPassword(const QString& password) { GetDatabase().SetParam(QStringLiteral("password"), password); }

void TConnection::SetCharSet(const QString& charSet)
{
    if (charSet.isEmpty())
        GetDatabase().RemoveParam(QStringLiteral("lc_ctype"));
    else
        GetDatabase().SetParam(QStringLiteral("lc_ctype"), charSet);
}

bool TConnection::Connect(bool showError)
{
    if (IsConnected())
        return true;
    TIBDatabase& database = GetDatabase();
    if (OwnsDatabase())
        database.SetDatabaseName(BuildDatabaseName());
    try {
        database.Open();
    } catch (const Exception& e) {
        if (!showError)
            throw;
        MessageBoxHook(nullptr, e.Message(), QStringLiteral("Error"), 0, MB_ICONERROR);
    }
    // After a reported failure the database stays closed, so the error box is followed by false.
    return IsConnected();
}

void TConnection::Disconnect() { GetDatabase().Close(); }

QString TConnection::BuildDatabaseName() const { return ::BuildDatabaseName(SrvrName, FileName, ConnType); }
