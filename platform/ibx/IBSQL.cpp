/*
 * Runs SQL statements through the client library's DSQL calls. TIBSQL holds one statement handle.
 * It rewrites named parameters to markers, prepares and describes the statement, binds the
 * parameter values at each run, and fetches rows into buffers of its own, one per column. A
 * TIBXSQLVAR is either a parameter that holds a value of its own or a column that reads the
 * current row from those buffers. The usual order is SetSQL, then ParamByName (which prepares),
 * then ExecQuery, then Next until it returns false. Each statement adds itself to its database's
 * statements_ list and takes itself out again when the database changes or the statement is
 * destroyed.
 */
#include "platform/ibx/IBSQL.h"

#include "platform/ibx/IBBlob.h"
#include "platform/ibx/IBDatabase.h"
#include "platform/ibx/IBError.h"

#include <QIODevice>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Counts of prepares and runs across every statement, read through IBSQLCounters.
TIBSQLCounters counters;

// The same dialect is passed to every prepare, describe, execute and fetch call.
constexpr int kDialect = 3;
constexpr int kDelphiEpochMjd = 15018;            // 1899-12-30 as a day number of the client library
// A whole day is 86400 seconds times 10000, which is 864000000 ticks.
constexpr std::int64_t kTicksPerDay = 864000000;  // the library's time unit is 1/10000 s

// Frees with free because NewSqlda allocates with calloc.
struct SqldaDeleter {
    void operator()(XSQLDA* p) const { std::free(p); }
};
using SqldaPtr = std::unique_ptr<XSQLDA, SqldaDeleter>;

// Always sizes for at least one variable. calloc leaves every variable zeroed, and sqln records
// the capacity the library may fill.
SqldaPtr NewSqlda(int count)
{
    const int n = std::max(count, 1);
    SqldaPtr sqlda(static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(n))));
    if (!sqlda)
        throw std::bad_alloc();
    sqlda->version = SQLDA_VERSION1;
    sqlda->sqln = short(n);
    return sqlda;
}

ISC_TIMESTAMP ToTimestamp(TDateTime value)
{
    // Negative values count days back while the fraction still runs forward in the day.
    double day = std::trunc(value);
    std::int64_t ticks = std::llround(std::fabs(value - day) * double(kTicksPerDay));
    if (ticks >= kTicksPerDay) {
        ticks -= kTicksPerDay;
        day += value < 0 ? -1 : 1;
    }
    ISC_TIMESTAMP ts;
    ts.timestamp_date = ISC_DATE(day) + kDelphiEpochMjd;
    ts.timestamp_time = ISC_TIME(ticks);
    return ts;
}

// The inverse of ToTimestamp. A day before the epoch subtracts its fraction, so date 15017 with
// 216000000 ticks gives -1.25 again.
TDateTime FromParts(std::int64_t date, std::int64_t ticks)
{
    const double day = double(date - kDelphiEpochMjd);
    const double fraction = double(ticks) / double(kTicksPerDay);
    return day < 0 ? day - fraction : day + fraction;
}

// An n of zero or less gives 1.
std::int64_t Pow10(int n)
{
    std::int64_t r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

// The statement type read at prepare time decides whether ExecQuery opens a cursor, runs a
// procedure through execute2, or just executes.
enum StatementType {
    kSelect = isc_info_sql_stmt_select,
    kSelectForUpdate = isc_info_sql_stmt_select_for_upd,
    kExecProcedure = isc_info_sql_stmt_exec_procedure,
};

}  // namespace

struct TIBSQL::Impl {
    SqldaPtr in;  // the parameters as the prepared statement described them
    // The output descriptor. Its variables point into outBuffers and outNulls, so neither vector
    // may be resized while out is in use.
    SqldaPtr out;
    // One buffer per column, sized in Prepare from the length the server described.
    std::vector<std::vector<char>> outBuffers;
    // One null indicator per column; the library writes -1 here for a null value.
    std::vector<short> outNulls;
};

// ---------------------------------------------------------------------------------------------
// Named parameters

QString TranslateNamedParams(const QString& sql, std::vector<QString>& names)
{
    // Each :name becomes ? and its name is recorded in marker order; a bare ? records an empty
    // name. Quoted text and comments are copied unchanged, so markers inside them do not count.
    // For example, "b = :a or c = '?' or d = ? or e = :a" becomes "b = ? or c = '?' or d = ? or e
    // = ?" with names a, empty, a.
    names.clear();
    QString result;
    result.reserve(sql.size());
    const int n = int(sql.size());
    auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); };
    for (int i = 0; i < n;) {
        const QChar c = sql[i];
        // A doubled quote inside the quotes stands for one quote and does not end them. Quoted
        // text with no closing quote runs to the end of the text.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            const int end = std::min(j + 1, n);
            result += sql.mid(i, end - i);
            i = end;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            // A line comment is copied up to its newline, and the newline is then copied as an
            // ordinary character.
            int j = sql.indexOf(QLatin1Char('\n'), i);
            j = j < 0 ? n : j;
            result += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            int j = sql.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            result += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameChar(sql[i + 1])) {
            int j = i + 1;
            while (j < n && isNameChar(sql[j]))
                ++j;
            names.push_back(sql.mid(i + 1, j - i - 1));
            result += QLatin1Char('?');
            i = j;
        } else if (c == QLatin1Char('?')) {
            names.emplace_back();
            result += c;
            ++i;
        } else {
            result += c;
            ++i;
        }
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// TIBXSQLVAR

TIBXSQLVAR::TIBXSQLVAR(TIBSQL* owner, const QString& name, int index, bool isParam)
    : owner_(owner), name_(name), index_(index), isParam_(isParam)
{
}

void TIBXSQLVAR::CheckField() const
{
    if (isParam_)
        ibx::Fail(QStringLiteral("\"%1\" is a parameter, not a field").arg(name_));
    if (!owner_->hasRow_)
        ibx::Fail(QStringLiteral("No current row for field \"%1\"").arg(name_));
}

void TIBXSQLVAR::CheckParam() const
{
    if (!isParam_)
        ibx::Fail(QStringLiteral("Field \"%1\" cannot be set").arg(name_));
}

// Only meaningful for a field: index_ points into the output descriptor built by Prepare.
const void* TIBXSQLVAR::Var() const { return &owner_->impl_->out->sqlvar[index_]; }

// Prepare sets the null bit on every column, so for a field it is the indicator alone that
// decides.
bool TIBXSQLVAR::IsNull() const
{
    if (isParam_)
        return kind_ == Kind::Null;
    CheckField();
    const XSQLVAR& v = *static_cast<const XSQLVAR*>(Var());
    return (v.sqltype & 1) && *v.sqlind == -1;
}

// Null gives 0. A scaled number is rounded to a whole number: raw 12345 with scale -2 is 123.45,
// which gives 123. Text is trimmed and must parse in full, or the call fails.
std::int64_t TIBXSQLVAR::AsInt64() const
{
    if (IsNull())
        return 0;
    if (isParam_)
        return kind_ == Kind::Double ? std::llround(double_) : int_;
    const XSQLVAR& v = *static_cast<const XSQLVAR*>(Var());
    std::int64_t raw = 0;
    switch (v.sqltype & ~1) {
    case SQL_SHORT: raw = *reinterpret_cast<const ISC_SHORT*>(v.sqldata); break;
    case SQL_LONG: raw = *reinterpret_cast<const ISC_LONG*>(v.sqldata); break;
    case SQL_INT64: raw = *reinterpret_cast<const ISC_INT64*>(v.sqldata); break;
    case SQL_BOOLEAN: return *reinterpret_cast<const FB_BOOLEAN*>(v.sqldata) ? 1 : 0;
    case SQL_FLOAT:
    case SQL_DOUBLE: return std::llround(AsDouble());
    case SQL_TEXT:
    case SQL_VARYING: {
        bool ok = false;
        const qlonglong value = AsString().trimmed().toLongLong(&ok);
        if (!ok)
            ibx::Fail(QStringLiteral("Field \"%1\" is not a number").arg(name_));
        return value;
    }
    default: ibx::Fail(QStringLiteral("Field \"%1\" is not a number").arg(name_));
    }
    if (v.sqlscale < 0) {
        const std::int64_t div = Pow10(-v.sqlscale);
        return std::llround(double(raw) / double(div));
    }
    return raw;
}

// Only the low 32 bits are kept, so 4294967296 gives 0.
std::int32_t TIBXSQLVAR::AsInteger() const
{
    // Flag words with bit 31 set are stored as negative integers; the cut keeps their bits.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(AsInt64()));
}

// Scaled integers are divided by ten to the power of the scale: 12345 with scale -2 gives 123.45.
// A positive scale is ignored. Boolean and text columns go through AsInt64.
double TIBXSQLVAR::AsDouble() const
{
    if (IsNull())
        return 0;
    if (isParam_)
        return kind_ == Kind::Double ? double_ : double(int_);
    const XSQLVAR& v = *static_cast<const XSQLVAR*>(Var());
    switch (v.sqltype & ~1) {
    case SQL_FLOAT: return *reinterpret_cast<const float*>(v.sqldata);
    case SQL_DOUBLE: return *reinterpret_cast<const double*>(v.sqldata);
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        std::int64_t raw = (v.sqltype & ~1) == SQL_SHORT  ? *reinterpret_cast<const ISC_SHORT*>(v.sqldata)
                           : (v.sqltype & ~1) == SQL_LONG ? *reinterpret_cast<const ISC_LONG*>(v.sqldata)
                                                          : *reinterpret_cast<const ISC_INT64*>(v.sqldata);
        return double(raw) / double(Pow10(-std::min<int>(v.sqlscale, 0)));
    }
    default: return double(AsInt64());
    }
}

// Fixed text keeps its blank padding to the full length. Varying text reads a 2-byte length first
// and is capped at the described length. A blob is read through the statement's current
// transaction.
QByteArray TIBXSQLVAR::AsBytes() const
{
    if (IsNull())
        return {};
    if (isParam_)
        return bytes_;
    const XSQLVAR& v = *static_cast<const XSQLVAR*>(Var());
    switch (v.sqltype & ~1) {
    case SQL_TEXT: return QByteArray(v.sqldata, v.sqllen);
    case SQL_VARYING: {
        const auto length = *reinterpret_cast<const unsigned short*>(v.sqldata);
        return QByteArray(v.sqldata + 2, std::min<int>(length, v.sqllen));
    }
    case SQL_BLOB: {
        TIBTransaction* transaction = owner_->Transaction();
        if (!owner_->database_ || !transaction)
            ibx::Fail(QStringLiteral("Blob \"%1\" has no transaction").arg(name_));
        return ReadBlobData(*owner_->database_, *transaction, AsBlobId());
    }
    default: return AsString().toUtf8();
    }
}

// Parameters give the text form of their own value. A scaled integer prints with as many decimals
// as its scale, so 12345 with scale -2 gives "123.45".
QString TIBXSQLVAR::AsString() const
{
    if (IsNull())
        return {};
    if (isParam_) {
        switch (kind_) {
        case Kind::Text:
        case Kind::BlobData: return QString::fromUtf8(bytes_);
        case Kind::Double: return QString::number(double_);
        default: return QString::number(int_);
        }
    }
    const XSQLVAR& v = *static_cast<const XSQLVAR*>(Var());
    switch (v.sqltype & ~1) {
    case SQL_TEXT: {
        // Fixed-length text comes padded with blanks up to its byte length.
        QByteArray bytes = AsBytes();
        while (bytes.endsWith(' '))
            bytes.chop(1);
        return QString::fromUtf8(bytes);
    }
    case SQL_VARYING:
    case SQL_BLOB: return QString::fromUtf8(AsBytes());
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: return v.sqlscale < 0 ? QString::number(AsDouble(), 'f', -v.sqlscale) : QString::number(AsInt64());
    case SQL_FLOAT:
    case SQL_DOUBLE: return QString::number(AsDouble());
    case SQL_BOOLEAN: return AsInt64() ? QStringLiteral("true") : QStringLiteral("false");
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME: {
        struct tm t;
        // Any fields of t that the decode call does not set stay zero for strftime.
        std::memset(&t, 0, sizeof t);
        char text[32];
        const int type = v.sqltype & ~1;
        if (type == SQL_TIMESTAMP)
            isc_decode_timestamp(reinterpret_cast<ISC_TIMESTAMP*>(v.sqldata), &t);
        else if (type == SQL_TYPE_DATE)
            isc_decode_sql_date(reinterpret_cast<ISC_DATE*>(v.sqldata), &t);
        else
            isc_decode_sql_time(reinterpret_cast<ISC_TIME*>(v.sqldata), &t);
        const char* format = type == SQL_TIMESTAMP   ? "%Y-%m-%d %H:%M:%S"
                             : type == SQL_TYPE_DATE ? "%Y-%m-%d"
                                                     : "%H:%M:%S";
        std::strftime(text, sizeof text, format, &t);
        return QString::fromLatin1(text);
    }
    default: ibx::Fail(QStringLiteral("Field \"%1\" has a type without text form").arg(name_));
    }
}

// A time-only column becomes a fraction of day 0, and a date-only column becomes midnight of that
// date.
TDateTime TIBXSQLVAR::AsDateTime() const
{
    if (IsNull())
        return 0;
    if (isParam_)
        return double_;
    const XSQLVAR& v = *static_cast<const XSQLVAR*>(Var());
    switch (v.sqltype & ~1) {
    case SQL_TIMESTAMP: {
        const auto* ts = reinterpret_cast<const ISC_TIMESTAMP*>(v.sqldata);
        return FromParts(ts->timestamp_date, ts->timestamp_time);
    }
    case SQL_TYPE_DATE: return FromParts(*reinterpret_cast<const ISC_DATE*>(v.sqldata), 0);
    case SQL_TYPE_TIME: return FromParts(kDelphiEpochMjd, *reinterpret_cast<const ISC_TIME*>(v.sqldata));
    default: ibx::Fail(QStringLiteral("Field \"%1\" is not a date").arg(name_));
    }
}

// A null value gives an empty id; a field that is not a blob fails.
TIBBlobId TIBXSQLVAR::AsBlobId() const
{
    if (IsNull())
        return {};
    if (isParam_)
        return blob_;
    const XSQLVAR& v = *static_cast<const XSQLVAR*>(Var());
    if ((v.sqltype & ~1) != SQL_BLOB)
        ibx::Fail(QStringLiteral("Field \"%1\" is not a blob").arg(name_));
    const auto* quad = reinterpret_cast<const ISC_QUAD*>(v.sqldata);
    TIBBlobId id;
    id.High = quad->gds_quad_high;
    id.Low = quad->gds_quad_low;
    return id;
}

// Makes the parameter null and drops any text or blob bytes it held.
void TIBXSQLVAR::Clear()
{
    CheckParam();
    kind_ = Kind::Null;
    bytes_.clear();
}

void TIBXSQLVAR::SetInt64(std::int64_t value)
{
    CheckParam();
    kind_ = Kind::Int64;
    int_ = value;
}

void TIBXSQLVAR::SetDouble(double value)
{
    CheckParam();
    kind_ = Kind::Double;
    double_ = value;
}

void TIBXSQLVAR::SetString(const QString& value)
{
    CheckParam();
    kind_ = Kind::Text;
    bytes_ = value.toUtf8();
}

void TIBXSQLVAR::SetDateTime(TDateTime value)
{
    CheckParam();
    kind_ = Kind::DateTime;
    double_ = value;
}

void TIBXSQLVAR::SetBlobId(TIBBlobId id)
{
    CheckParam();
    // A null id makes the parameter null rather than a blob reference.
    kind_ = id.IsNull() ? Kind::Null : Kind::BlobId;
    blob_ = id;
}

void TIBXSQLVAR::SetBlobData(const QByteArray& bytes)
{
    CheckParam();
    kind_ = Kind::BlobData;
    bytes_ = bytes;
}

// Takes whatever is left in the stream as the blob's bytes.
void TIBXSQLVAR::LoadFromStream(QIODevice& stream) { SetBlobData(stream.readAll()); }

// ---------------------------------------------------------------------------------------------
// TIBSQL

TIBSQL::TIBSQL(TIBDatabase* database) : impl_(std::make_unique<Impl>()) { SetDatabase(database); }

// The handle is freed first because FreeHandle needs database_, which Unregister clears; the other
// order would leave the handle unfreed.
TIBSQL::~TIBSQL()
{
    FreeHandle();
    Unregister();
}

void TIBSQL::Unregister()
{
    if (!database_)
        return;
    // Removes every occurrence of this statement from the database's list.
    auto& list = database_->statements_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    database_ = nullptr;
}

// Setting the same database again does nothing. Otherwise the handle made on the old connection is
// freed before the switch.
void TIBSQL::SetDatabase(TIBDatabase* database)
{
    if (database == database_)
        return;
    FreeHandle();
    Unregister();
    database_ = database;
    if (database)
        database->statements_.push_back(this);
}

// The statement's own transaction when one is set, otherwise the database's default transaction,
// or null when there is no database.
TIBTransaction* TIBSQL::Transaction() const
{
    if (transaction_)
        return transaction_;
    return database_ ? database_->DefaultTransaction() : nullptr;
}

// Only the cursor is closed; the prepared statement stays and runs next time in the new
// transaction.
void TIBSQL::SetTransaction(TIBTransaction* transaction)
{
    Close();
    transaction_ = transaction;
}

// Drops the prepared statement together with every parameter and field, so values set before this
// call are lost.
void TIBSQL::SetSQL(const QString& text)
{
    FreeHandle();
    sql_ = text;
    params_.clear();
    paramOrder_.clear();
    fields_.clear();
}

// The library is called only on a live connection, but the flags are reset in every case.
void TIBSQL::CloseCursor()
{
    if (cursorOpen_ && statement_ && database_ && database_->Connected()) {
        ISC_STATUS_ARRAY status;
        isc_dsql_free_statement(status, &statement_, DSQL_close);
    }
    cursorOpen_ = false;
    hasRow_ = false;
    eof_ = true;
}

void TIBSQL::Close() { CloseCursor(); }

// statement_ is cleared even when the connection is gone and nothing was freed.
void TIBSQL::FreeHandle()
{
    CloseCursor();
    if (statement_ && database_ && database_->Connected()) {
        ISC_STATUS_ARRAY status;
        isc_dsql_free_statement(status, &statement_, DSQL_drop);
    }
    statement_ = 0;
}

// Fails when there is no database, the database is not connected, there is no active transaction,
// or the SQL is empty.
void TIBSQL::CheckRunnable() const
{
    if (!database_)
        ibx::Fail(QStringLiteral("Statement has no database"));
    database_->CheckConnected();
    TIBTransaction* transaction = Transaction();
    if (!transaction)
        ibx::Fail(QStringLiteral("Statement has no transaction"));
    transaction->CheckInTransaction();
    if (sql_.trimmed().isEmpty())
        ibx::Fail(QStringLiteral("Empty SQL statement"));
}

void TIBSQL::Prepare()
{
    // A statement already prepared is left as it is; only SetSQL, SetDatabase or the destructor
    // free it.
    if (statement_)
        return;
    CheckRunnable();
    std::vector<QString> names;
    const QByteArray text = TranslateNamedParams(sql_, names).toUtf8();

    ISC_STATUS_ARRAY status;
    isc_dsql_allocate_statement(status, database_->Handle(), &statement_);
    ibx::Check(status, database_);
    // A statement that fails to prepare is dropped, so that the next attempt starts afresh.
    auto drop = qScopeGuard([this] {
        ISC_STATUS_ARRAY freed;
        isc_dsql_free_statement(freed, &statement_, DSQL_drop);
        statement_ = 0;
    });
    // The first try allows 16 columns. When the server reports more, the statement is described
    // again with room for all of them.
    SqldaPtr out = NewSqlda(16);
    isc_dsql_prepare(status, Transaction()->Handle(), &statement_, 0, text.constData(), kDialect, out.get());
    ibx::Check(status, database_);
    ++counters.Prepares;
    if (out->sqld > out->sqln) {
        const int count = out->sqld;
        out = NewSqlda(count);
        isc_dsql_describe(status, &statement_, kDialect, out.get());
        ibx::Check(status, database_);
    }
    const char items[] = {isc_info_sql_stmt_type};
    char info[16] = {};
    // The reply is the tag, a 2-byte length, and then the value, both read low byte first by
    // isc_vax_integer. A reply with any other first byte leaves the type 0, which ExecQuery treats
    // as a plain execute.
    isc_dsql_sql_info(status, &statement_, sizeof items, items, sizeof info, info);
    ibx::Check(status, database_);
    statementType_ =
        info[0] == isc_info_sql_stmt_type ? isc_vax_integer(info + 3, short(isc_vax_integer(info + 1, 2))) : 0;

    // Output buffers, one per column.
    impl_->outBuffers.assign(size_t(out->sqld), {});
    impl_->outNulls.assign(size_t(out->sqld), 0);
    fields_.clear();
    for (int i = 0; i < out->sqld; ++i) {
        XSQLVAR& v = out->sqlvar[i];
        // Varying text gets 2 more bytes for its length prefix, and every buffer gets 8 spare
        // bytes.
        const int extra = (v.sqltype & ~1) == SQL_VARYING ? 2 : 0;
        impl_->outBuffers[size_t(i)].assign(size_t(v.sqllen + extra + 8), 0);
        v.sqldata = impl_->outBuffers[size_t(i)].data();
        v.sqlind = &impl_->outNulls[size_t(i)];
        v.sqltype |= 1;  // always ask for the null flag
        // Fields are named by the column alias, and FindField compares those names without regard
        // to case.
        fields_.push_back(std::unique_ptr<TIBXSQLVAR>(
            new TIBXSQLVAR(this, QString::fromUtf8(v.aliasname, v.aliasname_length), i, false)));
    }
    impl_->out = std::move(out);

    // Parameters by name; a name used twice is one parameter. A statement prepared again (its
    // connection was made again) keeps the values it was given.
    const std::vector<std::unique_ptr<TIBXSQLVAR>> given = std::move(params_);
    params_.clear();
    paramOrder_.clear();
    for (const QString& name : names) {
        int found = -1;
        for (size_t k = 0; k < params_.size(); ++k) {
            // An empty name never matches, so each bare ? gets a parameter of its own, while a
            // name used twice maps both markers to one index.
            if (!name.isEmpty() && params_[k]->Name().compare(name, Qt::CaseInsensitive) == 0)
                found = int(k);
        }
        if (found < 0) {
            found = int(params_.size());
            params_.push_back(std::unique_ptr<TIBXSQLVAR>(new TIBXSQLVAR(this, name, found, true)));
        }
        paramOrder_.push_back(found);
    }
    // Old values are copied onto the new parameters by name, without regard to case.
    for (const auto& value : given) {
        for (auto& param : params_) {
            if (param->Name().compare(value->Name(), Qt::CaseInsensitive) == 0)
                param->CopyValue(*value);
        }
    }
    // Described once: a statement that stays prepared runs again without asking.
    impl_->in.reset();
    // With no markers, impl_->in stays empty and ExecQuery passes no input descriptor.
    if (!paramOrder_.empty()) {
        SqldaPtr in = NewSqlda(int(paramOrder_.size()));
        isc_dsql_describe_bind(status, &statement_, kDialect, in.get());
        ibx::Check(status, database_);
        impl_->in = std::move(in);
    }
    // Reached only when every step succeeded, so the handle is kept.
    drop.dismiss();
}

// Copies every value member whatever the kind, so the stored kind alone decides which one is read.
void TIBXSQLVAR::CopyValue(const TIBXSQLVAR& other)
{
    kind_ = other.kind_;
    int_ = other.int_;
    double_ = other.double_;
    bytes_ = other.bytes_;
    blob_ = other.blob_;
}

// Builds one buffer per marker in marker order, so a parameter used by two markers is written
// twice. A blob with data is created anew in the statement's transaction on every run. A null
// parameter gets 8 zero bytes here, which ExecQuery replaces.
void TIBSQL::BindInput(std::vector<std::vector<char>>& buffers, const std::vector<bool>& blobMarkers)
{
    // Every marker gets its value in a type of the value's own; the server converts it.
    buffers.assign(paramOrder_.size(), {});
    for (size_t k = 0; k < paramOrder_.size(); ++k) {
        const TIBXSQLVAR& p = *params_[size_t(paramOrder_[k])];
        std::vector<char>& b = buffers[k];
        auto put = [&b](const void* data, size_t size) {
            b.insert(b.end(), static_cast<const char*>(data), static_cast<const char*>(data) + size);
        };
        switch (p.kind_) {
        case TIBXSQLVAR::Kind::Int64: put(&p.int_, 8); break;
        case TIBXSQLVAR::Kind::Double: put(&p.double_, 8); break;
        case TIBXSQLVAR::Kind::DateTime: {
            const ISC_TIMESTAMP ts = ToTimestamp(p.double_);
            put(&ts, sizeof ts);
            break;
        }
        case TIBXSQLVAR::Kind::Text: {
            // Text for a blob marker becomes a blob when the statement runs, whatever its length.
            if (blobMarkers[k])
                break;
            // Text longer than 32765 bytes fails rather than being cut.
            if (p.bytes_.size() > 32765)
                ibx::Fail(QStringLiteral("Parameter \"%1\" is too long").arg(p.Name()));
            const auto length = static_cast<unsigned short>(p.bytes_.size());
            put(&length, 2);
            put(p.bytes_.constData(), size_t(p.bytes_.size()));
            break;
        }
        case TIBXSQLVAR::Kind::BlobId:
        case TIBXSQLVAR::Kind::BlobData: {
            const TIBBlobId id =
                p.kind_ == TIBXSQLVAR::Kind::BlobId ? p.blob_ : CreateBlobData(*database_, *Transaction(), p.bytes_);
            ISC_QUAD quad;
            quad.gds_quad_high = id.High;
            quad.gds_quad_low = id.Low;
            put(&quad, sizeof quad);
            break;
        }
        case TIBXSQLVAR::Kind::Null: b.assign(8, 0); break;
        }
    }
}

// The cursor is closed before Prepare, so a run never leaves an old cursor open. The described
// input descriptor is copied for each run, so the server's own types stay in impl_->in; both the
// blob test and the null case read those types.
void TIBSQL::ExecQuery()
{
    CheckRunnable();
    CloseCursor();
    Prepare();
    ++counters.Runs;

    ISC_STATUS_ARRAY status;
    SqldaPtr in = NewSqlda(int(paramOrder_.size()));
    std::vector<std::vector<char>> buffers;
    std::vector<short> nulls(paramOrder_.size(), 0);
    if (!paramOrder_.empty()) {
        // Copies the header and every variable of the stored descriptor.
        std::memcpy(in.get(), impl_->in.get(), XSQLDA_LENGTH(std::max<int>(impl_->in->sqln, 1)));
        // The server's marker count must match the markers found in the text.
        if (in->sqld != short(paramOrder_.size()))
            ibx::Fail(QStringLiteral("Parameter count does not match the statement"));
        std::vector<bool> blobMarkers(paramOrder_.size());
        for (size_t k = 0; k < paramOrder_.size(); ++k)
            blobMarkers[k] = (in->sqlvar[k].sqltype & ~1) == SQL_BLOB;
        BindInput(buffers, blobMarkers);
        for (size_t k = 0; k < paramOrder_.size(); ++k) {
            XSQLVAR& v = in->sqlvar[k];
            const TIBXSQLVAR& p = *params_[size_t(paramOrder_[k])];
            v.sqldata = buffers[k].data();
            v.sqlind = &nulls[k];
            v.sqlscale = 0;
            switch (p.kind_) {
            case TIBXSQLVAR::Kind::Int64:
                v.sqltype = SQL_INT64 | 1;
                v.sqllen = 8;
                break;
            case TIBXSQLVAR::Kind::Double:
                v.sqltype = SQL_DOUBLE | 1;
                v.sqllen = 8;
                break;
            case TIBXSQLVAR::Kind::DateTime:
                v.sqltype = SQL_TIMESTAMP | 1;
                v.sqllen = 8;
                break;
            case TIBXSQLVAR::Kind::Text:
                // BindInput left this buffer empty, so the blob is created here and its id
                // replaces the text.
                if ((v.sqltype & ~1) == SQL_BLOB) {
                    // Text for a blob column goes in as a blob of its bytes.
                    const TIBBlobId id = CreateBlobData(*database_, *Transaction(), p.bytes_);
                    ISC_QUAD quad{id.High, id.Low};
                    buffers[k].assign(reinterpret_cast<const char*>(&quad),
                                      reinterpret_cast<const char*>(&quad) + sizeof quad);
                    v.sqldata = buffers[k].data();
                    v.sqltype = SQL_BLOB | 1;
                    v.sqllen = 8;
                } else {
                    v.sqltype = SQL_VARYING | 1;
                    // sqllen is the text's byte length; the buffer starts with the 2-byte prefix
                    // that BindInput wrote.
                    v.sqllen = short(p.bytes_.size());
                    v.sqlsubtype = 4;  // UTF8, the form every text of the program is sent in
                }
                break;
            case TIBXSQLVAR::Kind::BlobId:
            case TIBXSQLVAR::Kind::BlobData:
                v.sqltype = SQL_BLOB | 1;
                v.sqllen = 8;
                break;
            // A null keeps the type the server described, with indicator -1 and a zeroed buffer of
            // the described length plus 8.
            case TIBXSQLVAR::Kind::Null:
                v.sqltype |= 1;
                nulls[k] = -1;
                buffers[k].assign(size_t(std::max<int>(v.sqllen, 0) + 8), 0);
                v.sqldata = buffers[k].data();
                break;
            }
        }
    }
    XSQLDA* inPtr = paramOrder_.empty() ? nullptr : in.get();
    TIBHandle* tr = Transaction()->Handle();
    // A procedure returns its outputs, if it has any, straight into the output buffers with no
    // cursor; the row is current at once and Next then returns false.
    if (statementType_ == kExecProcedure) {
        isc_dsql_execute2(status, tr, &statement_, kDialect, inPtr, impl_->out->sqld ? impl_->out.get() : nullptr);
        ibx::Check(status, database_);
        hasRow_ = impl_->out->sqld > 0;
        eof_ = !hasRow_;
        return;
    }
    isc_dsql_execute(status, tr, &statement_, kDialect, inPtr);
    ibx::Check(status, database_);
    // A select opens a cursor and fetches the first row, so after ExecQuery either the first row
    // is current or eof_ is true.
    if (statementType_ == kSelect || statementType_ == kSelectForUpdate) {
        cursorOpen_ = true;
        Next();
    } else {
        eof_ = true;
        hasRow_ = false;
    }
}

const TIBSQLCounters& IBSQLCounters() { return counters; }

// A fetch result of 100 means no more rows. On an error the cursor is closed before Check throws,
// so the statement is not left on a broken cursor.
bool TIBSQL::Next()
{
    if (!cursorOpen_) {
        eof_ = true;
        hasRow_ = false;
        return false;
    }
    ISC_STATUS_ARRAY status;
    const ISC_STATUS result = isc_dsql_fetch(status, &statement_, kDialect, impl_->out.get());
    if (result == 100) {
        eof_ = true;
        hasRow_ = false;
        return false;
    }
    if (status[0] == 1 && status[1] != 0) {
        CloseCursor();
        ibx::Check(status, database_);
    }
    eof_ = false;
    hasRow_ = true;
    return true;
}

// Prepares first so that the parameters exist, then matches names without regard to case. A name
// not in the SQL fails.
TIBXSQLVAR& TIBSQL::ParamByName(const QString& name)
{
    Prepare();
    for (auto& p : params_) {
        if (p->Name().compare(name, Qt::CaseInsensitive) == 0)
            return *p;
    }
    ibx::Fail(QStringLiteral("Parameter \"%1\" not found").arg(name));
}

// Fields exist only after Prepare; a name not found gives null.
TIBXSQLVAR* TIBSQL::FindField(const QString& name)
{
    for (auto& f : fields_) {
        if (f->Name().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    }
    return nullptr;
}

// Fails instead of giving null when no field has that name.
TIBXSQLVAR& TIBSQL::FieldByName(const QString& name)
{
    TIBXSQLVAR* field = FindField(name);
    if (!field)
        ibx::Fail(QStringLiteral("Field \"%1\" not found").arg(name));
    return *field;
}
