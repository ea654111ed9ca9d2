#pragma once
// A book and a users database made from the schemas for each test, the data-module settings
// pointing at them, and a scripted message box that records every box shown.
#include "objects/BaseDatos.h"
#include "objects/FileUtils.h"
#include "objects/MsgUtils.h"
#include "platform/vcl/SysUtils.h"
#include "tests/fixtures/DbFixture.h"
#include "tests/fixtures/MessageBoxes.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <optional>

namespace kovtest {

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        boxes_.emplace();
        bookPath = CreateBookDatabase(dir);
        usersPath = CreateUsersDatabase(dir);
        DataSettings = TDataSettings();
        UseProgramFolder(dir.Path());
        DataSettings.Book.FileName = QStringLiteral("libro.fdb");
        DataSettings.Users.FileName = QStringLiteral("usuarios.fdb");
    }
    void TearDown() override { boxes_.reset(); }

    static void SetVersion(const QString& path, std::uint32_t version)
    {
        RunScript(path, QStringLiteral(
            "SET TERM ^ ;\n"
            "ALTER PROCEDURE GET_GENERATOR (GEN INTEGER) RETURNS (VAL INTEGER) AS "
            "BEGIN VAL = 0; IF (GEN = 0) THEN VAL = %1; END^\n"
            "SET TERM ; ^\n").arg(std::int32_t(version)));
    }

    TempDir dir;
    QString bookPath;
    QString usersPath;

private:
    std::optional<ScriptedMessageBox> boxes_;
};

}  // namespace kovtest
