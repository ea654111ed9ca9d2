#pragma once
// A book and a users database made from the schemas for each test, the data-module settings
// pointing at them, and a message hook that records every box shown.
#include "objects/BaseDatos.h"
#include "objects/FileUtils.h"
#include "objects/MsgUtils.h"
#include "platform/vcl/SysUtils.h"
#include "tests/fixtures/DbFixture.h"

#include <QStringList>
#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

namespace kovtest {

struct ShownBox {
    QString Text;
    QString Caption;
    UINT Flags;
    bool OnGuiThread;
};

inline std::vector<ShownBox>& ShownBoxes()
{
    static std::vector<ShownBox> boxes;
    return boxes;
}

inline int CaptureBox(HWND, const QString& text, const QString& caption, int, UINT flags)
{
    ShownBoxes().push_back({text, caption, flags, QThread::currentThread() == QCoreApplication::instance()->thread()});
    return IDOK;
}

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShownBoxes().clear();
        previousHook_ = MessageBoxHook;
        MessageBoxHook = CaptureBox;
        bookPath = CreateBookDatabase(dir);
        usersPath = CreateUsersDatabase(dir);
        DataSettings = TDataSettings();
        UseProgramFolder(dir.Path());
        DataSettings.Book.FileName = QStringLiteral("libro.fdb");
        DataSettings.Users.FileName = QStringLiteral("usuarios.fdb");
    }
    void TearDown() override { MessageBoxHook = previousHook_; }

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
    TMessageBoxFunc previousHook_ = nullptr;
};

}  // namespace kovtest
