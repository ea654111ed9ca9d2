#pragma once
// A connection of its own to a database: either created and owned here or borrowed, with a
// transaction and two shared statements, all made on first use. One thread at a time.
#include "objects/BaseDatos.h"
#include <memory>

class TConnection {
public:
    // Creates and owns its database connection on first use.
    TConnection();
    // Borrows the database; never frees it and never changes its name.
    static std::unique_ptr<TConnection> CreateOnDatabase(TIBDatabase& database);
    ~TConnection();
    TConnection(const TConnection&) = delete;
    TConnection& operator=(const TConnection&) = delete;

    TIBDatabase& GetDatabase();
    TIBTransaction& GetTransaction();
    // A new statement on the database, owned by the caller.
    std::unique_ptr<TIBSQL> NewQuery();
    TIBSQL& GetQuery();
    TIBSQL& GetQuery2();

    bool IsConnected() const;
    bool SetParams(const TDatabaseParams& params);
    void SetUserName(const QString& name);
    void SetPassword(const QString& password);
    // An empty character set removes the parameter.
    void SetCharSet(const QString& charSet);
    // With showError the failure goes to a box captioned "Error" and false comes back;
    // without it the exception reaches the caller.
    bool Connect(bool showError);
    void Disconnect();
    QString BuildDatabaseName() const;

    QString FileName;
    QString SrvrName;
    std::int32_t ConnType = 0;
    bool OwnsDatabase() const { return ownedDatabase_ != nullptr; }

private:
    // Declared in the order that destroys statements, then the transaction, then the database.
    std::unique_ptr<TIBDatabase> ownedDatabase_;
    TIBDatabase* database_ = nullptr;
    std::unique_ptr<TIBTransaction> transaction_;
    std::unique_ptr<TIBSQL> query1_;
    std::unique_ptr<TIBSQL> query2_;
};
