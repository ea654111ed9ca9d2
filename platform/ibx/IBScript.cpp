/*
 * Splits an isql-style script into statements, runs them one at a time, and builds a new database
 * from such a script. SplitScript scans the text one character at a time. It copies quoted text
 * unchanged, drops comments, and cuts the text at the current terminator, which a SET TERM
 * statement can replace. ExecuteScript starts one transaction object afresh for each piece, runs
 * the piece with execute-immediate and commits it. CreateDatabaseFromScript creates the file with
 * forced writes off, runs the script, and only afterwards switches forced writes on when asked.
 */
#include "platform/ibx/IBScript.h"

#include "platform/ibx/IBDatabase.h"
#include "platform/ibx/IBError.h"

#include <QRegularExpression>

QStringList SplitScript(const QString& script)
{
    // Matches the whole trimmed statement, so "SET TERM ^" makes "^" the terminator for all text
    // scanned after it.
    static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Only these three client-side commands are dropped; any other SET statement is kept and sent
    // to the server.
    static const QRegularExpression clientSet(QStringLiteral("^SET\\s+(SQL\\s+DIALECT|NAMES|AUTODDL)\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    const int n = int(script.size());
    // Empty pieces such as the gap in ";;" are skipped; a SET TERM is consumed here and never
    // becomes a statement.
    auto flush = [&] {
        const QString text = current.trimmed();
        current.clear();
        if (text.isEmpty())
            return;
        const QRegularExpressionMatch term = setTerm.match(text);
        if (term.hasMatch())
            terminator = term.captured(1);
        else if (!clientSet.match(text).hasMatch())
            statements << text;
    };
    for (int i = 0; i < n;) {
        const QChar c = script[i];
        // A doubled quote is an escaped quote, so the search skips such pairs. For 'a''b' at 0 the
        // first hit is at 2, the pair at 2–3 moves the search to 5, and six characters are copied.
        // An unclosed quote takes the rest of the script.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = script.indexOf(c, i + 1);
            while (j >= 0 && j + 1 < n && script[j + 1] == c)
                j = script.indexOf(c, j + 2);
            j = j < 0 ? n : j + 1;
            current += script.mid(i, j - i);
            i = j;
        } else if (script.mid(i, 2) == QLatin1String("--")) {
            int j = script.indexOf(QLatin1Char('\n'), i);
            i = j < 0 ? n : j;
        } else if (script.mid(i, 2) == QLatin1String("/*")) {
            int j = script.indexOf(QLatin1String("*/"), i + 2);
            i = j < 0 ? n : j + 2;
            current += QLatin1Char(' ');
        } else if (script.mid(i, terminator.size()) == terminator) {
            flush();
            i += int(terminator.size());
        } else {
            current += c;
            ++i;
        }
    }
    // Text after the last terminator still counts as a statement.
    flush();
    return statements;
}

void ExecuteScript(TIBDatabase& database, const QString& script)
{
    database.CheckConnected();
    // Each statement is committed before the next one starts, so an object created by one
    // statement is visible to the statements after it.
    TIBTransaction transaction;
    transaction.SetDefaultDatabase(&database);
    for (const QString& statement : SplitScript(script)) {
        if (statement.compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0)
            continue;  // every statement is committed on its own anyway
        transaction.StartTransaction();
        const QByteArray text = statement.toUtf8();
        ISC_STATUS_ARRAY status;
        // A length of 0 makes the client library read the UTF-8 text up to its terminating zero; 3
        // is the SQL dialect.
        isc_dsql_execute_immediate(status, database.Handle(), transaction.Handle(), 0, text.constData(), 3, nullptr);
        // The message is taken from the status vector before the rollback, and it carries the
        // statement's first 80 characters.
        if (status[0] == 1 && status[1] != 0) {
            const QString message = ibx::StatusText(status);
            transaction.Rollback();
            ibx::Fail(message + QStringLiteral("\nStatement: ") + statement.left(80));
        }
        transaction.Commit();
    }
}

void CreateDatabaseFromScript(const QString& name, const QString& script, const QString& user, const QString& password,
                              TWriteMode mode)
{
    TIBDatabase database;
    database.SetDatabaseName(name);
    database.SetLogin(user, password);
    // Forced writes are applied only by the open and close below, after the whole script has run.
    database.SetForcedWrites(false);
    database.CreateDatabase();
    ExecuteScript(database, script);
    database.Close();
    if (mode == TWriteMode::Forced) {
        database.SetForcedWrites(true);
        database.Open();
        database.Close();
    }
}
