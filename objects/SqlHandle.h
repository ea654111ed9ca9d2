#pragma once
// The handle through which every SQL sequence of the program runs: statement text, named
// parameters, rows, fields and blobs, on a statement whose database's default transaction is
// started on demand and made durable with commit-retaining, so it never ends while the
// program runs.
#include "platform/ibx/IBBlob.h"
#include "platform/ibx/IBDatabase.h"
#include "platform/ibx/IBEngine.h"
#include "platform/ibx/IBSQL.h"
#include <QString>
#include <cstdint>
#include <memory>

class QIODevice;
class TBaseObject;
namespace Gdiplus {
class Bitmap;
}

class SqlHandle {
public:
    SqlHandle() = default;
    ~SqlHandle();
    SqlHandle(const SqlHandle&) = delete;
    SqlHandle& operator=(const SqlHandle&) = delete;

    TIBSQL* Query() const { return sql_; }

    void SetSQL(const QString& text);
    void ExecSQL(const QString& text);
    void Open();
    void Execute();
    void OpenWithParam(const QString& text, const QString& name, std::int32_t value);
    void ExecuteWithParam(const QString& text, const QString& name, std::int32_t value);
    void Reset();
    void Close();
    // Commit-retaining; when that fails the transaction is rolled back and the error raised.
    void Commit();
    void Rollback();

    bool Eof() const;
    bool Next();

    void SetParamInt(const QString& name, std::int32_t value);
    void SetParamString(const QString& name, const QString& value);
    void SetParamText(const QString& name, const QString& value);
    void SetParamDateTime(const QString& name, TDateTime value);

    bool IsNull(const QString& name);
    TIBXSQLVAR& Field(const QString& name);
    std::int32_t FieldInt(const QString& name);
    std::int32_t FieldKey(const QString& name);
    QString FieldString(const QString& name);
    // The name as shown to the reader; the row must carry its "opciones" column.
    QString FieldNameText(const QString& name);
    // The blob as UTF-16LE text; an odd last byte is dropped.
    QString FieldBlobText(const QString& name);

    // Owned by the caller; opened on the field's blob when a field is given, read into `memory`
    // when it can be (see ReadBlobData).
    std::unique_ptr<TIBBlobStream> CreateBlobStream(TIBXSQLVAR* field, TBlobStreamMode mode, QByteArray memory = {});
    bool FieldToStream(QIODevice& stream, const QString& name);
    // Creates or truncates the file; raises EFCreateError when it cannot be written.
    void FieldToFile(const QString& path, const QString& name);
    bool LoadObjectFromField(TBaseObject& object, const QString& name);
    // The blob decoded as a picture; none when it is not one.
    std::unique_ptr<Gdiplus::Bitmap> LoadImageFromBlob(const QString& name);
    // None for a NULL or empty blob. The picture reads from a memory copy of the blob that it
    // owns for its life; when asked, the caller gets a pointer to that copy.
    std::unique_ptr<Gdiplus::Bitmap> LoadImageFromBlobStream(const QString& name, QIODevice** stream = nullptr);

    // The field of the first row whose key column equals the key, empty when there is none;
    // the statement is closed afterwards. Table and column names are the program's own
    // identifiers (anything else is refused); the key is bound as a parameter.
    QString LookupField(const QString& table, const QString& field, const QString& keyColumn, std::int32_t key);

private:
    friend void BindSqlHandle(SqlHandle& handle, TIBSQL& sql);
    friend void CreateSqlHandle(SqlHandle& handle, TIBDatabase& database);
    friend void FreeSqlHandle(SqlHandle& handle);

    TIBSQL& Sql() const;
    TIBXSQLVAR& Param(const QString& name);
    void StartOnDemand();

    TIBSQL* sql_ = nullptr;
    std::unique_ptr<TIBSQL> owned_;
};

// Borrowed: the handle runs on a statement that someone else owns (the data module's).
void BindSqlHandle(SqlHandle& handle, TIBSQL& sql);
void InitSqlHandle(SqlHandle& handle, TIBSQL& sql);
// Owned: a new statement on the database, freed by FreeSqlHandle or with the handle.
void CreateSqlHandle(SqlHandle& handle, TIBDatabase& database);
void FreeSqlHandle(SqlHandle& handle);

// Runs the work on the database; a connection to its server found lost is made again first, and
// one lost during the work is made again and the work run once more. While the server does not
// answer, EEngineError (Lost) says so.
template <class Work>
auto RunReconnecting(TIBDatabase& database, Work work)
{
    if (database.Lost())
        database.Reconnect();
    try {
        return work();
    } catch (const EEngineError& error) {
        if (error.Fault != TEngineFault::Lost)
            throw;
    }
    database.Reconnect();
    return work();
}

QString NameFromFieldVars(TIBXSQLVAR& name, TIBXSQLVAR& options);
QString ApplyNameOptions(const QString& text, std::int32_t options);
