// The engine's ICU look-ups: which names go to the loaded ICU's folder, what the loader answers
// for them, and a real embedded database whose Unicode collation needs the engine's ICU.
#include "platform/ibx/EngineIcu.h"
#include "platform/ibx/IBDatabase.h"
#include "platform/ibx/IBSQL.h"
#include "tests/fixtures/DbFixture.h"

#include <QFileInfo>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(EngineIcu, OnlyOtherIcuVersionsAreLookedForInTheLoadedIcusFolder)
{
    const std::string folder = "/usr/lib/x86_64-linux-gnu";
    struct Case {
        const char* Name;
        std::string Folder;
        std::string Expected;
    };
    const Case cases[] = {
        {"libicuuc.so.5", folder, folder + "/libicuuc.so.5"},
        {"libicuuc.so.5_2", folder, folder + "/libicuuc.so.5_2"},
        {"libicui18n.so.419", folder, folder + "/libicui18n.so.419"},
        {"libicuuc.so.7", folder, folder + "/libicuuc.so.7"},  // a prefix of the loaded version
        {"libicuuc.so.720", folder, folder + "/libicuuc.so.720"},
        {"libicuuc.so.72", folder, ""},  // the loaded version: the library already in the process
        {"libicui18n.so.72", folder, ""},
        {"libicudata.so.5", folder, ""},  // not one the engine asks for
        {"libQt6Core.so.6", folder, ""},
        {"libicuuc.so", folder, ""},
        {"/opt/icu/libicuuc.so.5", folder, ""},  // a path is the caller's own choice
        {"libicuuc.so.5", "", ""},               // no ICU in the process: nothing changes
        {nullptr, folder, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ibx::EngineIcuPath(c.Name, c.Folder, "72"), c.Expected) << (c.Name ? c.Name : "(null)");
}

TEST(EngineIcu, TheLoaderAnswersFromTheLoadedIcu)
{
    // Qt's core library links the system's ICU, so every program of the project holds one.
    const std::string& folder = ibx::LoadedIcuFolder();
    const std::string& version = ibx::LoadedIcuVersion();
    ASSERT_FALSE(folder.empty());
    ASSERT_FALSE(version.empty());
    const std::string loaded = "libicuuc.so." + version;
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(folder + "/" + loaded)));
    ibx::UseLoadedIcuForEngine();

    // Another version is looked for in that folder alone; the loader's own error says where.
    EXPECT_EQ(dlopen("libicuuc.so.3_0", RTLD_LAZY), nullptr);
    const char* error = dlerror();
    ASSERT_NE(error, nullptr);
    EXPECT_NE(std::string(error).find(folder + "/libicuuc.so.3_0"), std::string::npos) << error;

    // The loaded version is the library already in the process; other libraries pass unchanged.
    void* present = dlopen(loaded.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    ASSERT_NE(present, nullptr);
    void* asked = dlopen(loaded.c_str(), RTLD_LAZY);
    EXPECT_EQ(asked, present);
    void* zlib = dlopen("libz.so.1", RTLD_LAZY);
    EXPECT_NE(zlib, nullptr) << dlerror();
    for (void* handle : {present, asked, zlib})
        if (handle)
            dlclose(handle);
}

// UNICODE_CI_AI compares through the engine's ICU: the engine found it through the look-ups.
TEST(EngineIcu, TheEmbeddedEngineComparesWithItsIcu)
{
    kovtest::TempDir dir;
    const QString path = kovtest::CreateScriptDatabase(
        dir, QStringLiteral("icu.fdb"), QStringLiteral("CREATE TABLE w (word VARCHAR(20) CHARACTER SET UTF8);"));
    TIBDatabase db;
    db.SetDatabaseName(path);
    db.SetLogin(kovtest::kDbUser, kovtest::kDbPassword);
    db.Open();
    TIBTransaction tr;
    db.SetDefaultTransaction(&tr);
    tr.StartTransaction();
    TIBSQL sql(&db);
    sql.SetSQL(QStringLiteral("SELECT COUNT(*) FROM rdb$database WHERE _UTF8 'ÁRBOL' COLLATE UNICODE_CI_AI = 'arbol'"));
    sql.ExecQuery();
    EXPECT_EQ(sql.Fields(0).AsInteger(), 1);
    sql.Close();
    tr.Commit();
    db.Close();
}

}  // namespace
