// The same components against a Firebird server on this machine ("host:path" goes over TCP and
// the server checks the login). A missing server is a failure: scripts/test.sh starts one.
// A developer without a server sets KOV_NO_SERVER_TESTS=1 to skip these tests.
#include "platform/ibx/IBDatabase.h"
#include "platform/ibx/IBSQL.h"
#include "platform/ibx/IBStoredProc.h"
#include "platform/ibx/IBScript.h"
#include "platform/vcl/SysUtils.h"
#include "tests/fixtures/DbFixture.h"

#include <QFile>
#include <QRegularExpression>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The server keeps its administrator password where its package put it, which only root can
// read; for a user who cannot, scripts/test.sh hands it to these tests alone in KOV_SERVER_PASSWORD.
QString ServerPassword()
{
    if (const QString given = qEnvironmentVariable("KOV_SERVER_PASSWORD"); !given.isEmpty())
        return given;
    QFile file(QStringLiteral("/etc/firebird/3.0/SYSDBA.password"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const auto match =
        QRegularExpression(QStringLiteral("ISC_PASSWORD=\"?([^\"\\n]+)")).match(QString::fromUtf8(file.readAll()));
    return match.hasMatch() ? match.captured(1) : QString();
}

const QString kServerHost = QStringLiteral("localhost");

// Asked as the client library asks: by the host name, trying each address it resolves to
// (a server bound to "localhost" may listen on ::1 only).
bool ServerListens()
{
    QTcpSocket socket;
    socket.connectToHost(kServerHost, 3050);
    return socket.waitForConnected(5000);
}

class IBXServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIntValue("KOV_NO_SERVER_TESTS") == 1)
            GTEST_SKIP() << "KOV_NO_SERVER_TESTS=1";
        password = ServerPassword();
        ASSERT_FALSE(password.isEmpty())
            << "no /etc/firebird/3.0/SYSDBA.password (or KOV_SERVER_PASSWORD): is firebird3.0-server installed?";
        ASSERT_TRUE(ServerListens()) << "no Firebird server answers on " << kServerHost.toStdString()
                                     << ":3050 (scripts/test.sh starts it; KOV_NO_SERVER_TESTS=1 skips)";
        // The server runs as its own user: the folder must be open to it.
        ::chmod(QFile::encodeName(dir.Path()).constData(), 0777);
        path = dir.File(QStringLiteral("server.fdb"));
        remote = kServerHost + QLatin1Char(':') + path;
    }

    void Login(TIBDatabase& db, const QString& pass)
    {
        db.SetDatabaseName(remote);
        db.SetLogin(QStringLiteral("SYSDBA"), pass);
    }

    kovtest::TempDir dir;
    QString password, path, remote;
};

TEST_F(IBXServer, CreatesTheBookSchemaAndAnswersTheVersionOverTcp)
{
    CreateDatabaseFromScript(remote, kovtest::SchemaScript(QStringLiteral("book.sql")), QStringLiteral("SYSDBA"),
                             password);
    TIBDatabase db;
    TIBTransaction tr;
    Login(db, password);
    db.Open();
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
    CreateDatabaseFromScript(remote, QStringLiteral("CREATE TABLE t (id INTEGER);"), QStringLiteral("SYSDBA"),
                             password);
    TIBDatabase db;
    Login(db, QStringLiteral("not-the-password"));
    try {
        db.Open();
        FAIL() << "the server accepted a wrong password";
    } catch (const EDatabaseError& e) {
        EXPECT_FALSE(e.Message().contains(QStringLiteral("not-the-password")));
    }
    EXPECT_FALSE(db.Connected());
}

}  // namespace
