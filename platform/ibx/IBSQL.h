#pragma once
// An SQL statement with named parameters (":name", translated to the client library's
// positional markers) and the values of its current row.
#include "platform/ibx/IBTypes.h"
#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class QIODevice;
class TIBDatabase;
class TIBTransaction;
class TIBSQL;

// One parameter or one field of the current row.
class TIBXSQLVAR {
public:
    const QString& Name() const { return name_; }

    bool IsNull() const;
    std::int32_t AsInteger() const;
    std::int64_t AsInt64() const;
    double AsDouble() const;
    // Text columns as text, numbers in decimal, blobs decoded as UTF-8.
    QString AsString() const;
    TDateTime AsDateTime() const;
    TIBBlobId AsBlobId() const;
    // The raw bytes of a text or blob value.
    QByteArray AsBytes() const;

    // Parameter setters; a parameter never set is NULL.
    void Clear();
    void SetInteger(std::int32_t value) { SetInt64(value); }
    void SetInt64(std::int64_t value);
    void SetDouble(double value);
    void SetString(const QString& value);
    void SetDateTime(TDateTime value);
    void SetBlobId(TIBBlobId id);
    // Bytes written into a new blob when the statement runs.
    void SetBlobData(const QByteArray& bytes);
    void LoadFromStream(QIODevice& stream);

private:
    friend class TIBSQL;
    enum class Kind { Null, Int64, Double, Text, DateTime, BlobId, BlobData };

    TIBXSQLVAR(TIBSQL* owner, const QString& name, int index, bool isParam);
    void CheckField() const;
    void CheckParam() const;
    void CopyValue(const TIBXSQLVAR& other);
    const void* Var() const;

    TIBSQL* owner_;
    QString name_;
    int index_;  // field position, unused for parameters
    bool isParam_;
    Kind kind_ = Kind::Null;
    std::int64_t int_ = 0;
    double double_ = 0;
    QByteArray bytes_;
    TIBBlobId blob_;
};

class TIBSQL {
public:
    explicit TIBSQL(TIBDatabase* database = nullptr);
    ~TIBSQL();
    TIBSQL(const TIBSQL&) = delete;
    TIBSQL& operator=(const TIBSQL&) = delete;

    TIBDatabase* Database() const { return database_; }
    void SetDatabase(TIBDatabase* database);
    // The statement's own transaction, else its database's default transaction.
    TIBTransaction* Transaction() const;
    void SetTransaction(TIBTransaction* transaction);

    const QString& SQL() const { return sql_; }
    // Closes the statement and drops its prepared form.
    void SetSQL(const QString& text);

    void Prepare();
    bool Prepared() const { return statement_ != 0; }
    // Runs the statement; a SELECT stands on its first row afterwards (Eof when none).
    void ExecQuery();
    bool Eof() const { return eof_; }
    // True between a query's run and its Close.
    bool CursorOpen() const { return cursorOpen_; }
    // Steps to the next row; false at the end.
    bool Next();
    // Closes an open result; text and parameters stay for another run.
    void Close();

    TIBXSQLVAR& ParamByName(const QString& name);
    int ParamCount() const { return int(params_.size()); }
    TIBXSQLVAR& FieldByName(const QString& name);
    TIBXSQLVAR* FindField(const QString& name);
    int FieldCount() const { return int(fields_.size()); }
    TIBXSQLVAR& Fields(int index) { return *fields_.at(size_t(index)); }

private:
    friend class TIBDatabase;
    friend class TIBTransaction;
    friend class TIBXSQLVAR;
    struct Impl;

    void FreeHandle();
    void CloseCursor();
    void Unregister();
    void CheckRunnable() const;
    // Text for a blob marker is left to the statement run, which stores it as a blob.
    void BindInput(std::vector<std::vector<char>>& buffers, const std::vector<bool>& blobMarkers);

    TIBDatabase* database_ = nullptr;
    TIBTransaction* transaction_ = nullptr;
    QString sql_;
    TIBHandle statement_ = 0;
    int statementType_ = 0;
    bool cursorOpen_ = false;
    bool eof_ = true;
    bool hasRow_ = false;
    std::unique_ptr<Impl> impl_;
    std::vector<std::unique_ptr<TIBXSQLVAR>> params_;
    std::vector<int> paramOrder_;  // for each marker, its entry in params_
    std::vector<std::unique_ptr<TIBXSQLVAR>> fields_;
};

// Statements run and prepared by this process, for measuring what a piece of work costs.
struct TIBSQLCounters {
    std::uint64_t Runs = 0;
    std::uint64_t Prepares = 0;
};
const TIBSQLCounters& IBSQLCounters();

// The statement text with ":name" markers replaced by "?" and the names in marker order.
// Literals, quoted names and comments are left alone.
QString TranslateNamedParams(const QString& sql, std::vector<QString>& names);
