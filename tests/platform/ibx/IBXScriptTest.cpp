// Text handling of the database layer: named parameters, script splitting, connection names.
#include "platform/ibx/IBDatabase.h"
#include "platform/ibx/IBEngine.h"
#include "platform/ibx/IBSQL.h"
#include "platform/ibx/IBScript.h"

#include <gtest/gtest.h>

// Each case runs TranslateNamedParams, which turns every :name outside quoted text and comments
// into a ? marker and appends the name in order of appearance, so a repeated name such as codigo
// yields one entry per use (three markers, three names).
TEST(IBXText, NamedParametersBecomeMarkersOutsideLiteralsAndComments)
{
    struct Case {
        const char* sql;
        const char* translated;
        // One name per marker, in order; a bare ? in the input gives an empty name, so positions
        // still line up with the markers.
        std::vector<QString> names;
    };
    // The doubled quote in 'it''s :no' stays inside one literal, so :no is not a parameter; a --
    // comment ends at the newline, so :e on the next line is one.
    const Case cases[] = {
        {"SELECT a FROM t WHERE x= :x and y=:y", "SELECT a FROM t WHERE x= ? and y=?", {"x", "y"}},
        {"INSERT INTO t VALUES ( :codigo,:usuario,:codigo)",
         "INSERT INTO t VALUES ( ?,?,?)",
         {"codigo", "usuario", "codigo"}},
        {"SELECT ':x', \":y\" FROM t WHERE a= :a", "SELECT ':x', \":y\" FROM t WHERE a= ?", {"a"}},
        {"SELECT 'it''s :no' FROM t WHERE b= :b", "SELECT 'it''s :no' FROM t WHERE b= ?", {"b"}},
        {"SELECT a -- :c\nFROM t /* :d */ WHERE e= :e", "SELECT a -- :c\nFROM t /* :d */ WHERE e= ?", {"e"}},
        {"SELECT a FROM t WHERE f= ?", "SELECT a FROM t WHERE f= ?", {""}},
        {"SELECT a FROM t", "SELECT a FROM t", {}},
    };
    for (const Case& c : cases) {
        // A fresh vector for each case, so the comparison sees only this statement's names.
        std::vector<QString> names;
        EXPECT_EQ(TranslateNamedParams(QString::fromUtf8(c.sql), names), QString::fromUtf8(c.translated)) << c.sql;
        EXPECT_EQ(names, c.names) << c.sql;
    }
}

// The script mixes comments, a semicolon inside a string literal, SET statements and a terminator
// switch, and exactly four statements must come out.
TEST(IBXText, ScriptSplitsOnTheCurrentTerminator)
{
    const QString script = QStringLiteral("/* header; with a semicolon */\n"
                                          "CREATE TABLE a (x VARCHAR(10) DEFAULT 'a;b');\n"
                                          "-- comment; here\n"
                                          "SET SQL DIALECT 3;\n"
                                          "SET TERM ^ ;\n"
                                          "CREATE PROCEDURE p RETURNS (v INTEGER) AS BEGIN v = 1; END^\n"
                                          "SET TERM ; ^\n"
                                          "CREATE TABLE b (y INTEGER);\n"
                                          "COMMIT;");
    const QStringList statements = SplitScript(script);
    // Four, not seven: the SET SQL DIALECT and both SET TERM lines produce no statement, and the
    // comments are dropped along with each terminator.
    ASSERT_EQ(statements.size(), 4);
    EXPECT_EQ(statements[0], QStringLiteral("CREATE TABLE a (x VARCHAR(10) DEFAULT 'a;b')"));
    // While ^ is the terminator, the ; after v = 1 is part of the procedure body and does not end
    // the statement.
    EXPECT_EQ(statements[1], QStringLiteral("CREATE PROCEDURE p RETURNS (v INTEGER) AS BEGIN v = 1; END"));
    EXPECT_EQ(statements[2], QStringLiteral("CREATE TABLE b (y INTEGER)"));
    EXPECT_EQ(statements[3], QStringLiteral("COMMIT"));
}

// A UNC name \\srv\path and srv@path both become srv:path; a host:path name, a local path and a
// drive letter pass through unchanged, and an @ inside a path that starts with / is not read as a
// host.
TEST(IBXText, WindowsNetworkNamesAreReachedOverTcp)
{
    const std::pair<const char*, const char*> cases[] = {
        {"\\\\srv\\C:\\b.gdb", "srv:C:\\b.gdb"},
        {"srv@C:\\b.gdb", "srv:C:\\b.gdb"},
        {"srv@/data/b.fdb", "srv:/data/b.fdb"},
        {"localhost:/data/b.fdb", "localhost:/data/b.fdb"},
        {"/home/a@b/x.fdb", "/home/a@b/x.fdb"},
        {"/tmp/x.fdb", "/tmp/x.fdb"},
        {"C:\\b.gdb", "C:\\b.gdb"},
    };
    for (const auto& [name, mapped] : cases)
        EXPECT_EQ(MapConnectionName(QString::fromUtf8(name)), QString::fromUtf8(mapped)) << name;
}

// A name with a host, or a host and a port, goes to that server, which messages name; a path
// with a colon further on, or a drive letter, is the embedded engine's.
TEST(IBXText, ANameWithAHostOrAHostAndPortGoesToThatServer)
{
    // The expected server is the host, or the host/number pair, before the colon; it is empty when
    // that prefix is a host with a non-numeric port (srv/gds_db), a path (/data/a, datos/a) or a
    // drive letter.
    const std::pair<const char*, const char*> cases[] = {
        {"localhost:/data/b.fdb", "localhost"},
        {"127.0.0.1/3051:/data/b.fdb", "127.0.0.1/3051"},
        {"srv/gds_db:/data/b.fdb", ""},
        {"/data/a:b.fdb", ""},
        {"datos/a:b.fdb", ""},
        {"C:\\b.gdb", ""},
        {"/tmp/x.fdb", ""},
    };
    for (const auto& [name, server] : cases) {
        EXPECT_EQ(ibx::ServerOfName(name), QString::fromUtf8(server)) << name;
        // IsLocalName must agree with ServerOfName: a name is local exactly when its expected
        // server string is empty.
        EXPECT_EQ(ibx::IsLocalName(name), *server == '\0') << name;
    }
}
