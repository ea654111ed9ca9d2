// Book fonts from the table `fuente`: written into the private folder under safe names, rows
// without content skipped, and removed again after printing.
#include "objects/BaseDatos.h"
#include "objects/FileUtils.h"
#include "objects/MsgUtils.h"
#include "tests/fixtures/DbFixture.h"
#include "tests/fixtures/MessageBoxes.h"
#include "windows/ProgramFonts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Two fresh databases whose book holds the given `fuente` rows, opened by the data module's
// settings; boxes are answered silently.
class DbTextFonts : public ::testing::Test {
protected:
    // Must run before ConnectDatabases, because it creates the files, plants the rows and sets the
    // file names the connection uses.
    void PlantFonts(const char* rows)
    {
        kovtest::CreateBookDatabase(dir);
        kovtest::CreateUsersDatabase(dir);
        kovtest::RunScript(dir.File("libro.fdb"), rows);
        DataSettings = TDataSettings();
        UseProgramFolder(dir.Path());
        DataSettings.Book.FileName = QStringLiteral("libro.fdb");
        DataSettings.Users.FileName = QStringLiteral("usuarios.fdb");
    }

    kovtest::TempDir dir;
    kovtest::ScriptedMessageBox boxes;
};

// Row 3 has NULL content and is skipped, leaving two files. The file name comes from the guid plus
// the archive's extension in lower case: "g1" with "Serif.TTF" gives "g1.ttf". Row 2's climbing
// guid still lands in the font folder. The bytes are written exactly as stored.
TEST_F(DbTextFonts, BookFontsAreWrittenSafelyAndRemoved)
{
    PlantFonts("INSERT INTO fuente (codigo, guid, archivo, contenido) VALUES (1, 'g1', 'Serif.TTF', x'00010203');\n"
               "INSERT INTO fuente (codigo, guid, archivo, contenido) VALUES (2, '../../escape', 'x.otf', x'0405');\n"
               "INSERT INTO fuente (codigo, guid, archivo, contenido) VALUES (3, 'g3', 'none.ttf', NULL);\n");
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
        // The list is copied before RemoveBookFonts takes ownership of it, so the paths can still
        // be checked afterwards.
        const TBookFontList copy = *list;
        RemoveBookFonts(std::move(list));
        for (const TBookFontFile& file : copy)
            EXPECT_FALSE(QFile::exists(file.Path));
        module.CloseDatabases();
    }
}

// A name already taken gets "~2" before the extension. The third "_" name, index 2, is only
// checked for being distinct, not by name.
TEST_F(DbTextFonts, RowsWhoseNamesCoincideKeepAFileEach)
{
    // ".", an empty guid and a NULL one all reduce to "_"; "a/b" and "a\b" both to "a_b".
    PlantFonts("INSERT INTO fuente (codigo, guid, archivo, contenido) VALUES (1, '.', 'f.ttf', x'01');\n"
               "INSERT INTO fuente (codigo, guid, archivo, contenido) VALUES (2, '', 'f.ttf', x'02');\n"
               "INSERT INTO fuente (codigo, guid, archivo, contenido) VALUES (3, NULL, 'f.ttf', x'03');\n"
               "INSERT INTO fuente (codigo, guid, archivo, contenido) VALUES (4, 'a/b', 'f.otf', x'04');\n"
               "INSERT INTO fuente (codigo, guid, archivo, contenido) VALUES (5, 'a\\b', 'f.otf', x'05');\n");
    {
        TModuloDatos module;
        ASSERT_TRUE(ConnectDatabases(nullptr));
        auto list = InstallBookFonts();
        ASSERT_EQ(list->size(), 5u);
        QSet<QString> paths;
        for (const TBookFontFile& file : *list)
            paths.insert(file.Path);
        EXPECT_EQ(paths.size(), 5);
        // Every row's own bytes are in its own file, in row order.
        for (size_t i = 0; i < list->size(); ++i) {
            QFile font(list->at(i).Path);
            ASSERT_TRUE(font.open(QIODevice::ReadOnly));
            // Row i + 1 holds the single byte i + 1, so each file's content identifies its row.
            EXPECT_EQ(font.readAll(), QByteArray(1, char(i + 1))) << list->at(i).Path.toStdString();
        }
        EXPECT_EQ(QFileInfo(list->at(0).Path).fileName(), "_.ttf");
        EXPECT_EQ(QFileInfo(list->at(1).Path).fileName(), "_~2.ttf");
        EXPECT_EQ(QFileInfo(list->at(3).Path).fileName(), "a_b.otf");
        EXPECT_EQ(QFileInfo(list->at(4).Path).fileName(), "a_b~2.otf");
        RemoveBookFonts(std::move(list));
        for (const QString& path : paths)
            EXPECT_FALSE(QFile::exists(path));
        module.CloseDatabases();
    }
}

}  // namespace
