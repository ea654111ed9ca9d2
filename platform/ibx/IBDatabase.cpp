/*
 * Connection and transaction objects over the client library. TIBDatabase keeps a name and
 * name=value parameters, builds a parameter block from them at each Open or CreateDatabase, and
 * attaches, creates and detaches through ibx::detail::CallEngine, which fills handle_. It tracks
 * its statements and transactions: Close frees statement handles and rolls back active
 * transactions before detaching, and its destructor clears their back pointers. A TIBTransaction
 * joins one database's list through SetDefaultDatabase, leaves it through Detach, and closes its
 * statements' cursors before a commit or rollback.
 */
#include "platform/ibx/IBDatabase.h"

#include "platform/ibx/DatabaseFile.h"
#include "platform/ibx/EngineIcu.h"
#include "platform/ibx/IBEngine.h"
#include "platform/ibx/IBError.h"
#include "platform/ibx/IBSQL.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <unistd.h>

// Fails the build when TIBHandle and the library's isc_db_handle differ in size.
static_assert(sizeof(TIBHandle) == sizeof(isc_db_handle), "handle size of the client library");

namespace {

// Each item is written as its code, one length byte, and the UTF-8 bytes, which caps a value at
// 255 bytes. Example: "José" takes 5 bytes.
void AppendItem(std::string& block, char item, const QString& value)
{
    const QByteArray bytes = value.toUtf8();
    if (bytes.size() > 255)
        ibx::Fail(QStringLiteral("Connection parameter too long"));
    block += item;
    block += char(bytes.size());
    block.append(bytes.constData(), size_t(bytes.size()));
}

}  // namespace

// A null database gives an empty string.
std::string ibx::ConnectionOf(const TIBDatabase* database)
{
    return database ? database->ConnectionBytes() : std::string();
}

// Examples: "\\srv\data\b.fdb" becomes "srv:data\b.fdb", and "srv@/d/b.fdb" becomes
// "srv:/d/b.fdb". "/home/a@b/x.fdb" and "host:path" stay unchanged.
QString MapConnectionName(const QString& name)
{
    // "\\host\path": named pipes.
    static const QRegularExpression pipe(QStringLiteral("^\\\\\\\\([^\\\\/]+)[\\\\/](.+)$"));
    // "host@path": SPX; a local path holding "@" has a separator before it.
    static const QRegularExpression spx(QStringLiteral("^([^\\\\/:@]+)@(.+)$"));
    for (const QRegularExpression* form : {&pipe, &spx}) {
        const QRegularExpressionMatch match = form->match(name);
        if (match.hasMatch())
            return match.captured(1) + QLatin1Char(':') + match.captured(2);
    }
    return name;
}

TIBDatabase::TIBDatabase() = default;

TIBDatabase::~TIBDatabase()
{
    // Close raises when the detach fails, and a destructor must not let that out.
    try {
        Close();
    } catch (const Exception&) {
        // A connection that fails to detach at teardown has nothing left to save.
    }
    for (TIBSQL* sql : statements_)
        sql->database_ = nullptr;
    // With the pointer cleared, a transaction destroyed later finds no database, and its Detach
    // does nothing.
    for (TIBTransaction* transaction : transactions_)
        transaction->database_ = nullptr;
}

void TIBDatabase::SetDatabaseName(const QString& name)
{
    // Close and Reconnect detach by the current name, so the name cannot change while connected.
    if (Connected())
        ibx::Fail(QStringLiteral("Cannot change the name of a connected database"));
    name_ = name;
}

// Matches the name case-insensitively and gives the first match. An absent name and an empty value
// both give an empty string.
QString TIBDatabase::Param(const QString& name) const
{
    const QString prefix = name + QLatin1Char('=');
    for (const QString& item : params_) {
        if (item.startsWith(prefix, Qt::CaseInsensitive))
            return item.mid(prefix.size());
    }
    return {};
}

void TIBDatabase::SetParam(const QString& name, const QString& value)
{
    // Removing first keeps one entry per name, and that entry moves to the end.
    RemoveParam(name);
    params_ << name + QLatin1Char('=') + value;
}

void TIBDatabase::SetLogin(const QString& user, const QString& password)
{
    SetParam(QStringLiteral("user_name"), user);
    SetParam(QStringLiteral("password"), password);
    // Logging in always sets the connection's character set to UTF8 as well.
    SetParam(QStringLiteral("lc_ctype"), QStringLiteral("UTF8"));
}

void TIBDatabase::RemoveParam(const QString& name)
{
    const QString prefix = name + QLatin1Char('=');
    params_.removeIf([&](const QString& item) { return item.startsWith(prefix, Qt::CaseInsensitive); });
}

void TIBDatabase::SetDefaultTransaction(TIBTransaction* transaction)
{
    defaultTransaction_ = transaction;
    // A transaction already tied to another database keeps it.
    if (transaction && !transaction->DefaultDatabase())
        transaction->SetDefaultDatabase(this);
}

std::string TIBDatabase::ConnectionBytes() const { return MapConnectionName(name_).toUtf8().toStdString(); }

std::string TIBDatabase::ParamBlock() const
{
    // A zero-length isc_dpb_utf8_filename marks the file name as UTF-8, which matches
    // ConnectionBytes.
    std::string block(1, char(isc_dpb_version1));
    block += char(isc_dpb_utf8_filename);
    block += char(0);
    for (const QString& item : params_) {
        const int equal = item.indexOf(QLatin1Char('='));
        const QString name = item.left(equal).toLower();
        const QString value = item.mid(equal + 1);
        // Only these three names are accepted, and any other name makes the build of the block
        // fail.
        if (name == QLatin1String("user_name"))
            AppendItem(block, isc_dpb_user_name, value);
        else if (name == QLatin1String("password"))
            AppendItem(block, isc_dpb_password, value);
        else if (name == QLatin1String("lc_ctype"))
            AppendItem(block, isc_dpb_lc_ctype, value);
        else
            ibx::Fail(QStringLiteral("Unknown connection parameter \"%1\"").arg(name));
    }
    // -1 leaves the engine's own setting; otherwise the value is sent as one byte.
    if (forcedWrites_ >= 0) {
        block += char(isc_dpb_force_write);
        block += char(1);
        block += char(forcedWrites_);
    }
    if (readOnlyMode_ >= 0) {
        block += char(isc_dpb_set_db_readonly);
        block += char(1);
        block += char(readOnlyMode_);
    }
    return block;
}

void TIBDatabase::Open()
{
    // The block is rebuilt from params_ on every attach, so parameter changes take effect at the
    // next Open.
    if (Connected())
        return;
    if (name_.isEmpty())
        ibx::Fail(QStringLiteral("Database name is missing"));
    ibx::UseLoadedIcuForEngine();
    ibx::detail::CallEngine(ibx::detail::TEngineCall::Attach, ConnectionBytes(), ParamBlock(), handle_);
}

void TIBDatabase::Reconnect()
{
    // lost_ stays true if reopening raises.
    lost_ = true;
    try {
        Close();
    } catch (const Exception&) {
        // The server ended the connection already; the handle is cleared either way.
    }
    try {
        Open();
    } catch (const EEngineError& error) {
        // A missing server is reported as a lost connection that carries the connection string.
        if (error.Fault == TEngineFault::NoServer)
            throw ibx::LostConnection(ConnectionBytes());
        throw;
    }
    lost_ = false;
    // Close rolled back every transaction, and only the default one is restarted.
    if (defaultTransaction_ && !defaultTransaction_->InTransaction())
        defaultTransaction_->StartTransaction();
}

void TIBDatabase::CreateDatabase()
{
    if (Connected())
        ibx::Fail(QStringLiteral("Database is already connected"));
    ibx::UseLoadedIcuForEngine();
    const std::string path = ConnectionBytes();
    // Dialect 3 and UTF8 text, as every script and statement of the program expects.
    std::string dpb = ParamBlock();
    // The dialect item is its code, a length of 4, and then the value 3 in little-endian order.
    dpb += char(isc_dpb_sql_dialect);
    dpb += char(4);
    dpb.append("\x03\x00\x00\x00", 4);
    AppendItem(dpb, isc_dpb_set_db_charset, QStringLiteral("UTF8"));
    ibx::detail::CallEngine(ibx::detail::TEngineCall::Create, path, dpb, handle_);
}

void TIBDatabase::Close()
{
    if (!Connected())
        return;
    // Statement handles are freed before the transactions end. A rollback that fails just has its
    // handle cleared, since the detach ends it anyway.
    for (TIBSQL* sql : statements_)
        sql->FreeHandle();
    for (TIBTransaction* transaction : transactions_) {
        if (transaction->InTransaction()) {
            try {
                transaction->Rollback();
            } catch (const Exception&) {
                transaction->handle_ = 0;  // the detach below ends it in any case
            }
        }
    }
    // A failed detach leaves nothing usable behind: the handle is cleared either way.
    ibx::detail::CallEngine(ibx::detail::TEngineCall::Detach, ConnectionBytes(), {}, handle_);
}

void TIBDatabase::CheckConnected() const
{
    if (!Connected())
        ibx::Fail(QStringLiteral("Database not connected"));
}

// Example: a file holding 1000 pages while 1200 are marked in use is Damaged. If either item is
// missing, its value stays -1 and the check passes.
void TIBDatabase::CheckFileWhole()
{
    CheckConnected();
    const char items[] = {isc_info_allocation, fb_info_pages_used, isc_info_end};
    char result[64] = {};
    ISC_STATUS_ARRAY status;
    isc_database_info(status, &handle_, short(sizeof items), items, short(sizeof result), result);
    ibx::Check(status, this);
    // The file's pages, and the pages the database's inventory marks as in use.
    qint64 held = -1, used = -1;
    // The walk stops at the end item, at a truncated reply, or at an item whose length runs past
    // the 64-byte buffer.
    for (const char* item = result;
         item + 3 <= result + sizeof result && *item != isc_info_end && *item != isc_info_truncated;) {
        const short length = short(isc_vax_integer(item + 1, 2));
        if (length < 0 || item + 3 + length > result + sizeof result)
            break;
        const qint64 value = isc_portable_integer(reinterpret_cast<const ISC_UCHAR*>(item + 3), length);
        if (*item == isc_info_allocation)
            held = value;
        else if (*item == fb_info_pages_used)
            used = value;
        item += 3 + length;
    }
    if (held >= 0 && used > held)
        throw EEngineError(TEngineFault::Damaged,
                           QStringLiteral("The database file holds %1 of the %2 pages in use").arg(held).arg(used),
                           name_);
}

void TIBDatabase::CheckFileBeforeOpen() const
{
    // Only local names are checked.
    if (!ibx::IsLocalName(ConnectionBytes()))
        return;
    const TDatabaseFile file = ReadDatabaseFile(name_);
    if (file.Damaged)
        throw EEngineError(TEngineFault::Damaged, QStringLiteral("The database file is cut short or no database"),
                           name_);
    // The file is refused when ReadDatabaseFile reports it Read, the database is not in read-only
    // mode, and this process cannot write the file.
    if (file.Read && !file.ReadOnlyMode && ::access(QFile::encodeName(name_).constData(), W_OK) != 0)
        throw EEngineError(TEngineFault::Unwritable,
                           QStringLiteral("No permission to write the file of a database not in read-only mode"),
                           name_);
}

TIBTransaction::TIBTransaction() = default;

TIBTransaction::~TIBTransaction()
{
    // Rollback errors are dropped, and the transaction then leaves its database's list.
    if (InTransaction()) {
        try {
            Rollback();
        } catch (const Exception&) {
        }
    }
    Detach();
}

void TIBTransaction::Detach()
{
    if (!database_)
        return;
    auto& list = database_->transactions_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // The database also stops naming this transaction as its default.
    if (database_->defaultTransaction_ == this)
        database_->defaultTransaction_ = nullptr;
    database_ = nullptr;
}

void TIBTransaction::SetDefaultDatabase(TIBDatabase* database)
{
    if (database == database_)
        return;
    // An active transaction cannot move to another database; passing the same database does
    // nothing.
    if (InTransaction())
        ibx::Fail(QStringLiteral("Cannot change the database of an active transaction"));
    Detach();
    database_ = database;
    if (database)
        database->transactions_.push_back(this);
}

void TIBTransaction::CheckInTransaction() const
{
    if (!InTransaction())
        ibx::Fail(QStringLiteral("Transaction is not active"));
}

void TIBTransaction::StartTransaction()
{
    if (InTransaction())
        ibx::Fail(QStringLiteral("Transaction is already active"));
    if (!database_)
        ibx::Fail(QStringLiteral("Transaction has no database"));
    database_->CheckConnected();
    // The transaction is opened for writing and read-committed, using record versions.
    std::string tpb = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version};
    if (lockWait_ > 0) {
        tpb += char(isc_tpb_wait);
        tpb += char(isc_tpb_lock_timeout);
        tpb += char(4);
        // The timeout is sent as 4 bytes, low byte first. Example: 10 becomes 0A 00 00 00.
        for (int shift = 0; shift < 32; shift += 8)
            tpb += char((lockWait_ >> shift) & 0xff);
    } else {
        tpb += char(isc_tpb_nowait);
    }
    ISC_STATUS_ARRAY status;
    isc_start_transaction(status, &handle_, 1, database_->Handle(), short(tpb.size()), tpb.data());
    // On failure the handle is cleared before the check raises, so InTransaction reports false.
    if (status[0] == 1 && status[1] != 0) {
        handle_ = 0;
        ibx::Check(status, database_);
    }
}

void TIBTransaction::Commit()
{
    CheckInTransaction();
    // Cursors of this transaction's statements close first. The handle is cleared only when the
    // commit succeeds.
    CloseCursors();
    ISC_STATUS_ARRAY status;
    isc_commit_transaction(status, &handle_);
    ibx::Check(status, database_);
    handle_ = 0;
}

void TIBTransaction::CommitRetaining()
{
    CheckInTransaction();
    ISC_STATUS_ARRAY status;
    // Retaining keeps both the handle and the open cursors.
    isc_commit_retaining(status, &handle_);
    ibx::Check(status, database_);
}

void TIBTransaction::Rollback()
{
    CheckInTransaction();
    CloseCursors();
    ISC_STATUS_ARRAY status;
    isc_rollback_transaction(status, &handle_);
    // A status vector of 1 followed by a nonzero code marks an error.
    if (status[0] == 1 && status[1] != 0) {
        // A transaction whose connection is gone cannot be rolled back; it no longer exists.
        handle_ = 0;
        ibx::Check(status, database_);
    }
    handle_ = 0;
}

// Only statements that use this transaction are touched; a transaction without a database has
// none.
void TIBTransaction::CloseCursors()
{
    if (!database_)
        return;
    for (TIBSQL* sql : database_->statements_) {
        if (sql->Transaction() == this)
            sql->CloseCursor();
    }
}
