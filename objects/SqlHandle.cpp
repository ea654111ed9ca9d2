/*
 * Wraps one TIBSQL statement, either borrowed (only sql_ set) or owned (owned_ holds it and sql_
 * points at it). Every call reaches it through Sql(), which raises while the handle is unbound.
 * SetSQL gives the statement its text and starts the transaction. Parameters are then bound by
 * name, and Open or Execute runs the statement with one retry after a lost connection. Rows are
 * read through the Field helpers until Close clears the statement. LookupField pastes checked
 * identifiers into its text and binds only the key.
 */
#include "objects/SqlHandle.h"

#include "objects/GdiHelpers.h"
#include "objects/ListObject.h"
#include "objects/StoredBlob.h"
#include "platform/ibx/IBDatabase.h"
#include "platform/vcl/SysUtils.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QtEndian>

namespace {

void CheckIdentifier(const QString& name)
{
    // A letter or underscore, then letters, digits, underscores or dollars: "gen_usuario" passes,
    // while a name with a space, dot or quote is refused before LookupField pastes it into the
    // text.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    if (!identifier.match(name).hasMatch())
        throw EDatabaseError(QStringLiteral("Invalid SQL name \"%1\"").arg(name));
}

}  // namespace

SqlHandle::~SqlHandle() = default;

void BindSqlHandle(SqlHandle& handle, TIBSQL& sql)
{
    // A statement the handle created earlier is freed; the borrowed one is never freed by the
    // handle.
    handle.owned_.reset();
    handle.sql_ = &sql;
}

void InitSqlHandle(SqlHandle& handle, TIBSQL& sql) { BindSqlHandle(handle, sql); }

void CreateSqlHandle(SqlHandle& handle, TIBDatabase& database)
{
    // Assigning owned_ frees any statement the handle owned before.
    handle.owned_ = std::make_unique<TIBSQL>(&database);
    handle.sql_ = handle.owned_.get();
}

void FreeSqlHandle(SqlHandle& handle)
{
    // Cleared first, so sql_ never points at the freed statement; later calls raise from Sql().
    handle.sql_ = nullptr;
    handle.owned_.reset();
}

TIBSQL& SqlHandle::Sql() const
{
    if (!sql_)
        throw EDatabaseError(QStringLiteral("SQL handle without a statement"));
    return *sql_;
}

void SqlHandle::StartOnDemand()
{
    // A server that answers again after its connection was lost is met again here.
    if (TIBDatabase* database = Sql().Database(); database && database->Lost())
        database->Reconnect();
    // A statement with no transaction skips the start; a running one is left as it is.
    TIBTransaction* transaction = Sql().Transaction();
    if (transaction && !transaction->InTransaction())
        transaction->StartTransaction();
}

void SqlHandle::SetSQL(const QString& text)
{
    // Any cursor of the previous text is closed before the text is replaced.
    Sql().Close();
    Sql().SetSQL(QString());
    Sql().SetSQL(text);
    StartOnDemand();
}

void SqlHandle::ExecSQL(const QString& text)
{
    SetSQL(text);
    Execute();
}

void SqlHandle::Open()
{
    TIBDatabase* database = Sql().Database();
    if (!database) {
        Sql().ExecQuery();  // says that the statement has no database
        return;
    }
    // Run again after a lost connection, the statement keeps the values it was given.
    RunReconnecting(*database, [this] {
        // Started inside the work, so the retry after Reconnect begins a transaction on the new
        // connection.
        StartOnDemand();
        Sql().ExecQuery();
    });
}

// Statements without rows take the same path as queries, including the retry.
void SqlHandle::Execute() { Open(); }

void SqlHandle::OpenWithParam(const QString& text, const QString& name, std::int32_t value)
{
    SetSQL(text);
    SetParamInt(name, value);
    Open();
}

void SqlHandle::ExecuteWithParam(const QString& text, const QString& name, std::int32_t value)
{
    SetSQL(text);
    SetParamInt(name, value);
    Execute();
}

void SqlHandle::Reset()
{
    // Unlike Close, the text is kept, so the statement can run again with new parameters.
    Sql().Close();
    StartOnDemand();
}

void SqlHandle::Close()
{
    Sql().Close();
    Sql().SetSQL(QString());
}

void SqlHandle::Commit()
{
    TIBTransaction* transaction = Sql().Transaction();
    if (!transaction || !transaction->InTransaction())
        return;
    auto rollback = qScopeGuard([this] { Rollback(); });
    // Retaining leaves the transaction running, so InTransaction stays true afterwards.
    transaction->CommitRetaining();
    rollback.dismiss();
}

void SqlHandle::Rollback()
{
    TIBTransaction* transaction = Sql().Transaction();
    if (transaction && transaction->InTransaction())
        transaction->Rollback();
}

bool SqlHandle::Eof() const { return Sql().Eof(); }

bool SqlHandle::Next() { return Sql().Next(); }

TIBXSQLVAR& SqlHandle::Param(const QString& name)
{
    // Naming a parameter prepares the statement, on a connection made again when it was lost.
    if (TIBDatabase* database = Sql().Database(); database && database->Lost())
        database->Reconnect();
    return Sql().ParamByName(name);
}

void SqlHandle::SetParamInt(const QString& name, std::int32_t value) { Param(name).SetInteger(value); }

void SqlHandle::SetParamString(const QString& name, const QString& value) { Param(name).SetString(value); }

void SqlHandle::SetParamText(const QString& name, const QString& value) { SetParamString(name, value); }

void SqlHandle::SetParamDateTime(const QString& name, TDateTime value) { Param(name).SetDateTime(value); }

bool SqlHandle::IsNull(const QString& name) { return Field(name).IsNull(); }

TIBXSQLVAR& SqlHandle::Field(const QString& name) { return Sql().FieldByName(name); }

std::int32_t SqlHandle::FieldInt(const QString& name) { return Field(name).AsInteger(); }

std::int32_t SqlHandle::FieldKey(const QString& name) { return FieldInt(name); }

QString SqlHandle::FieldString(const QString& name) { return Field(name).AsString(); }

QString SqlHandle::FieldNameText(const QString& name)
{
    // ApplyNameOptions returns the name unchanged whatever the options hold.
    return NameFromFieldVars(Field(name), Field(QStringLiteral("opciones")));
}

QString SqlHandle::FieldBlobText(const QString& name) { return BlobText(Field(name).AsBytes()); }

std::unique_ptr<TIBBlobStream> SqlHandle::CreateBlobStream(TIBXSQLVAR* field, TBlobStreamMode mode, QByteArray memory)
{
    auto stream = std::make_unique<TIBBlobStream>(Sql().Database(), Sql().Transaction(), mode);
    // With a null field the stream is returned without opening any blob.
    if (field)
        stream->OpenBlob(field->AsBlobId(), std::move(memory));
    return stream;
}

bool SqlHandle::FieldToStream(QIODevice& stream, const QString& name)
{
    const QByteArray bytes = Field(name).AsBytes();
    // Returns true or raises; a short write raises EFCreateError.
    if (stream.write(bytes) != bytes.size())
        throw EFCreateError(QStringLiteral("Cannot write the stream"));
    return true;
}

void SqlHandle::FieldToFile(const QString& path, const QString& name)
{
    // Read before the file is opened, so a field that cannot be read fails before the file is
    // created or truncated.
    const QByteArray bytes = Field(name).AsBytes();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
    if (file.write(bytes) != bytes.size())
        throw EFCreateError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.errorString()));
}

bool SqlHandle::LoadObjectFromField(TBaseObject& object, const QString& name)
{
    LoadObjectFromBytes(object, Field(name).AsBytes());
    return true;
}

std::unique_ptr<Gdiplus::Bitmap> SqlHandle::LoadImageFromBlob(const QString& name)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(Field(name).AsBytes());
    buffer->open(QIODevice::ReadOnly);
    return ImageFromStream(std::move(buffer));
}

std::unique_ptr<Gdiplus::Bitmap> SqlHandle::LoadImageFromBlobStream(const QString& name, QIODevice** stream)
{
    // Cleared first, so every early return leaves the caller without a pointer.
    if (stream)
        *stream = nullptr;
    TIBXSQLVAR& field = Field(name);
    if (field.IsNull())
        return nullptr;
    QByteArray bytes = field.AsBytes();
    if (bytes.isEmpty())
        return nullptr;
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    // Taken before the buffer is moved into the picture, after which the unique_ptr is empty.
    QIODevice* copy = buffer.get();
    auto image = ImageFromStream(std::move(buffer));
    if (image && stream)
        *stream = copy;
    return image;
}

QString SqlHandle::LookupField(const QString& table, const QString& field, const QString& keyColumn, std::int32_t key)
{
    CheckIdentifier(table);
    CheckIdentifier(field);
    CheckIdentifier(keyColumn);
    // LookupField("libro", "titulo", "codigo", 7) runs "SELECT titulo FROM libro WHERE codigo=
    // :key" with key 7.
    SetSQL(QStringLiteral("SELECT %1 FROM %2 WHERE %3= :key").arg(field, table, keyColumn));
    SetParamInt(QStringLiteral("key"), key);
    Open();
    const QString text = Eof() ? QString() : FieldString(field);
    // Close also clears the text, so the handle holds no statement afterwards.
    Close();
    return text;
}

QString NameFromFieldVars(TIBXSQLVAR& name, TIBXSQLVAR& options)
{
    return ApplyNameOptions(name.AsString(), options.AsInteger());
}

QString ApplyNameOptions(const QString& text, std::int32_t options)
{
    Q_UNUSED(options);  // the options do not change how a name is shown
    return text;
}
