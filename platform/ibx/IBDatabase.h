#pragma once
// A database connection and its transactions. A connection name without a host opens the file
// with the embedded engine inside this process; "host:path" reaches a server over TCP. The
// Windows-only network forms "\\host\path" (named pipes) and "host@path" (SPX) are reached over
// TCP as "host:path", the one protocol the Linux client speaks.
#include "platform/ibx/IBTypes.h"
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

class TIBTransaction;
class TIBSQL;

class TIBDatabase {
public:
    TIBDatabase();
    ~TIBDatabase();
    TIBDatabase(const TIBDatabase&) = delete;
    TIBDatabase& operator=(const TIBDatabase&) = delete;

    QString DatabaseName() const { return name_; }
    void SetDatabaseName(const QString& name);

    // Connection parameters as "name=value": user_name, password, lc_ctype.
    QString Param(const QString& name) const;
    void SetParam(const QString& name, const QString& value);
    // The login of the program's own tools and tests: user, password and the UTF8 character set.
    void SetLogin(const QString& user, const QString& password);
    void RemoveParam(const QString& name);
    void ClearParams() { params_.clear(); }
    const QStringList& Params() const { return params_; }

    TIBTransaction* DefaultTransaction() const { return defaultTransaction_; }
    // Also makes this database the transaction's default database when it has none.
    void SetDefaultTransaction(TIBTransaction* transaction);

    bool Connected() const { return handle_ != 0; }
    void Open();
    // Frees every statement prepared on the connection, rolls back its active transactions
    // (writers make their work durable by committing first) and detaches.
    void Close();
    // A connection to a server that was lost is closed without the server (what it held went
    // with it) and opened again; its statements prepare again at their next run, with the values
    // they were given, and its default transaction starts again. While the server does not answer it
    // stays closed and Lost, and raises EEngineError (Lost).
    void Reconnect();
    bool Lost() const { return lost_; }
    // Said by any call that found the connection to the server lost.
    void SetLost() { lost_ = true; }
    // Creates the database file named by DatabaseName and leaves it connected.
    void CreateDatabase();
    // Whether the engine syncs every page it writes; stored in the database's header by the next
    // create or attach (only its owner may change it). Unset leaves the header as it is.
    void SetForcedWrites(bool on) { forcedWrites_ = on ? 1 : 0; }
    // Whether the database is in the engine's read-only mode, which the engine opens from a file
    // its user cannot write; stored by the next attach, which must be the only one.
    void SetReadOnlyMode(bool on) { readOnlyMode_ = on ? 1 : 0; }

    TIBHandle* Handle() { return &handle_; }
    // The name as the client library is given it.
    std::string ConnectionBytes() const;
    void CheckConnected() const;
    // Raises EEngineError (Damaged) naming the database when its file holds fewer pages than the
    // database has in use: a file cut short, whose missing pages would fail only once read. A
    // server that does not count the pages in use passes.
    void CheckFileWhole();
    // Before the engine opens and writes to a local database's file: raises EEngineError
    // (Damaged) naming the database when the file is cut short or holds no database, and
    // EEngineError (Unwritable) when this user cannot write it and the database is not in the
    // engine's read-only mode. A missing or unreadable file, or a database on a server, passes:
    // the engine says why.
    void CheckFileBeforeOpen() const;

private:
    friend class TIBTransaction;
    friend class TIBSQL;
    std::string ParamBlock() const;

    QString name_;
    QStringList params_;
    TIBHandle handle_ = 0;
    bool lost_ = false;
    int forcedWrites_ = -1;
    int readOnlyMode_ = -1;
    TIBTransaction* defaultTransaction_ = nullptr;
    std::vector<TIBTransaction*> transactions_;
    std::vector<TIBSQL*> statements_;
};

// The name handed to the client library for a connection name in any of the network forms.
QString MapConnectionName(const QString& name);

class TIBTransaction {
public:
    TIBTransaction();
    ~TIBTransaction();
    TIBTransaction(const TIBTransaction&) = delete;
    TIBTransaction& operator=(const TIBTransaction&) = delete;

    TIBDatabase* DefaultDatabase() const { return database_; }
    void SetDefaultDatabase(TIBDatabase* database);

    bool InTransaction() const { return handle_ != 0; }
    // Read committed, so that a transaction kept open for the whole session sees new rows.
    void StartTransaction();
    // A row another transaction is writing is waited for that long at most (from the next start),
    // and then raises EEngineError (Conflict); 0, the default, raises at once.
    void SetLockWait(int seconds) { lockWait_ = seconds; }
    void Commit();
    // Makes the work durable and keeps the transaction and its open cursors alive.
    void CommitRetaining();
    void Rollback();

    TIBHandle* Handle() { return &handle_; }
    void CheckInTransaction() const;

private:
    friend class TIBDatabase;
    void Detach();
    // Cursors die with the transaction; their statements are told so.
    void CloseCursors();

    TIBDatabase* database_ = nullptr;
    TIBHandle handle_ = 0;
    int lockWait_ = 0;
};
