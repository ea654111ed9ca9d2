/*
 * Calls a stored procedure by name. It builds an EXECUTE PROCEDURE statement from that name and
 * the input parameter names read from the system tables. Prepare does its work only while the
 * statement is unprepared; SetStoredProcName clears the text, so a new name is prepared again.
 * ParamByName and ExecProc both prepare first.
 */
#include "platform/ibx/IBStoredProc.h"

#include "platform/ibx/IBDatabase.h"
#include "platform/ibx/IBError.h"

#include <QRegularExpression>

namespace {

bool IsIdentifier(const QString& name)
{
    // The name is pasted into the statement text, so only a letter followed by letters, digits,
    // "_" or "$" passes.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    return identifier.match(name).hasMatch();
}

void StartOnDemand(TIBSQL& sql)
{
    TIBTransaction* transaction = sql.Transaction();
    if (!transaction)
        ibx::Fail(QStringLiteral("Stored procedure has no transaction"));
    if (!transaction->InTransaction())
        transaction->StartTransaction();
}

}  // namespace

TIBStoredProc::TIBStoredProc() = default;

void TIBStoredProc::SetDatabase(TIBDatabase* database) { sql_.SetDatabase(database); }

void TIBStoredProc::SetTransaction(TIBTransaction* transaction) { sql_.SetTransaction(transaction); }

void TIBStoredProc::SetStoredProcName(const QString& name)
{
    name_ = name;
    sql_.SetSQL({});
}

void TIBStoredProc::Prepare()
{
    if (sql_.Prepared())
        return;
    if (!IsIdentifier(name_))
        ibx::Fail(QStringLiteral("Invalid stored procedure name \"%1\"").arg(name_));
    if (!sql_.Database())
        ibx::Fail(QStringLiteral("Stored procedure has no database"));
    StartOnDemand(sql_);

    // The input parameters in their declared order.
    TIBSQL meta(sql_.Database());
    meta.SetTransaction(sql_.Transaction());
    meta.SetSQL(
        QStringLiteral("SELECT TRIM(RDB$PARAMETER_NAME) FROM RDB$PROCEDURE_PARAMETERS "
                       "WHERE RDB$PROCEDURE_NAME = :name AND RDB$PARAMETER_TYPE = 0 ORDER BY RDB$PARAMETER_NUMBER"));
    // The name is looked up in upper case, so "myProc" is looked up as MYPROC. TRIM removes the
    // padding of the stored parameter names, and parameter type 0 selects the inputs.
    meta.ParamByName(QStringLiteral("name")).SetString(name_.toUpper());
    meta.ExecQuery();
    QStringList inputs;
    for (; !meta.Eof(); meta.Next())
        inputs << QLatin1Char(':') + meta.Fields(0).AsString();
    meta.Close();

    QString call = QStringLiteral("EXECUTE PROCEDURE ") + name_;
    if (!inputs.isEmpty())
        call += QLatin1Char('(') + inputs.join(QStringLiteral(", ")) + QLatin1Char(')');
    sql_.SetSQL(call);
    sql_.Prepare();
}

TIBXSQLVAR& TIBStoredProc::ParamByName(const QString& name)
{
    Prepare();
    // Output fields are searched first, so an output with the same name as an input hides the
    // input.
    if (TIBXSQLVAR* output = sql_.FindField(name))
        return *output;
    return sql_.ParamByName(name);
}

void TIBStoredProc::ExecProc()
{
    Prepare();
    // The transaction may have ended since Prepare, so it is checked and started again if needed.
    StartOnDemand(sql_);
    sql_.ExecQuery();
}
