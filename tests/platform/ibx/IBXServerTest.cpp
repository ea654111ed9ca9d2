// The same components against a Firebird server on this machine ("host:path" goes over TCP and
// the server checks the login). A missing server is a failure: scripts/test.sh starts one.
// A developer without a server sets KOV_NO_SERVER_TESTS=1 to skip these tests.
#include "platform/ibx/IBDatabase.h"
#include "platform/ibx/IBSQL.h"
#include "platform/ibx/IBStoredProc.h"
#include "platform/ibx/IBScript.h"
#include "platform/vcl/SysUtils.h"
#include "tests/fixtures/DbFixture.h"
#include "tests/fixtures/FirebirdServer.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a database path inside the fixture's folder and the same file as the server names
// it over TCP.
class IBXServer : public kovtest::ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // When the base setup skipped the test or failed fatally, path and remote stay empty and
        // the test body does not run.
        if (IsSkipped() || HasFatalFailure())
            return;
        path = dir.File(QStringLiteral("server.fdb"));
        remote = Remote(path);
    }

    // Only the name and login are set; callers call Open themselves, so a test can catch Open's
    // failure.
    void Login(TIBDatabase& db, const QString& pass)
    {
        db.SetDatabaseName(remote);
        db.SetLogin(kovtest::kAdmin, pass);
    }

    QString path, remote;
};

TEST_F(IBXServer, CreatesTheBookSchemaAndAnswersTheVersionOverTcp)
{
    CreateDatabaseFromScript(remote, kovtest::SchemaScript(QStringLiteral("book.sql")), kovtest::kAdmin, password);
    TIBDatabase db;
    TIBTransaction tr;
    Login(db, password);
    db.Open();
    // The TIBSQL below is given only the database, not tr.
    db.SetDefaultTransaction(&tr);
    tr.StartTransaction();
    TIBStoredProc proc;
    proc.SetDatabase(&db);
    proc.SetTransaction(&tr);
    proc.SetStoredProcName(QStringLiteral("GET_GENERATOR"));
    proc.ParamByName(QStringLiteral("Gen")).SetInteger(0);
    proc.ExecProc();
    EXPECT_GT(proc.ParamByName(QStringLiteral("Val")).AsInteger(), 0);
    TIBSQL sql(&db);
    sql.SetSQL(QStringLiteral("SELECT COUNT(*) AS n FROM libro"));
    sql.ExecQuery();
    EXPECT_EQ(sql.FieldByName(QStringLiteral("n")).AsInteger(), 0);
    sql.Close();
    tr.Commit();
    db.Close();
}

TEST_F(IBXServer, AWrongPasswordIsRefusedWithoutShowingIt)
{
    CreateDatabaseFromScript(remote, QStringLiteral("CREATE TABLE t (id INTEGER);"), kovtest::kAdmin, password);
    TIBDatabase db;
    Login(db, QStringLiteral("not-the-password"));
    // Open must throw EDatabaseError; the message may not echo the wrong password, and the
    // database must not be left connected after the refusal.
    try {
        db.Open();
        FAIL() << "the server accepted a wrong password";
    } catch (const EDatabaseError& e) {
        EXPECT_FALSE(e.Message().contains(QStringLiteral("not-the-password")));
    }
    EXPECT_FALSE(db.Connected());
}

}  // namespace
