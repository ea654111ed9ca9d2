// Book fonts from the table `fuente`: written into the private folder under safe names, rows
// without content skipped, and removed again after printing.
#include "objects/BaseDatos.h"
#include "objects/FileUtils.h"
#include "objects/MsgUtils.h"
#include "tests/fixtures/DbFixture.h"
#include "windows/ProgramFonts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

int SilentBox(HWND, const QString&, const QString&, int, UINT)
{
    return IDOK;
}

TEST(DbTextFonts, BookFontsAreWrittenSafelyAndRemoved)
{
    kovtest::TempDir dir;
    kovtest::CreateBookDatabase(dir);
    kovtest::CreateUsersDatabase(dir);
    kovtest::RunScript(dir.File("libro.fdb"),
                       "INSERT INTO fuente (codigo, guid, archivo, contenido) VALUES (1, 'g1', 'Serif.TTF', x'00010203');\n"
                       "INSERT INTO fuente (codigo, guid, archivo, contenido) VALUES (2, '../../escape', 'x.otf', x'0405');\n"
                       "INSERT INTO fuente (codigo, guid, archivo, contenido) VALUES (3, 'g3', 'none.ttf', NULL);\n");
    const TMessageBoxFunc previous = MessageBoxHook;
    MessageBoxHook = SilentBox;
    DataSettings = TDataSettings();
    UseProgramFolder(dir.Path());
    DataSettings.Book.FileName = QStringLiteral("libro.fdb");
    DataSettings.Users.FileName = QStringLiteral("usuarios.fdb");
    {
        TModuloDatos module;
        ASSERT_TRUE(ConnectDatabases(nullptr));
        auto list = InstallBookFonts();
        ASSERT_EQ(list->size(), 2u);
        const QString folder = QFileInfo(BookFontFolder()).absoluteFilePath();
        EXPECT_EQ(QFileInfo(list->at(0).Path).fileName(), "g1.ttf");
        for (const TBookFontFile& file : *list) {
            EXPECT_TRUE(file.Installed);
            EXPECT_EQ(QFileInfo(file.Path).absolutePath(), folder);
            EXPECT_TRUE(QFile::exists(file.Path));
        }
        QFile first(list->at(0).Path);
        ASSERT_TRUE(first.open(QIODevice::ReadOnly));
        EXPECT_EQ(first.readAll(), QByteArray("\x00\x01\x02\x03", 4));
        first.close();
        const TBookFontList copy = *list;
        RemoveBookFonts(std::move(list));
        for (const TBookFontFile& file : copy)
            EXPECT_FALSE(QFile::exists(file.Path));
        module.CloseDatabases();
    }
    MessageBoxHook = previous;
}

}  // namespace
