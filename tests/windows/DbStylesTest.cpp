// Styles and the interface language out of a real book database: book styles written to the
// private temporary folder under safe names and read once, and the language of table `idioma`.
#include "tests/windows/WindowsTestSupport.h"

#include "objects/BaseDatos.h"
#include "objects/Container.h"
#include "objects/FileUtils.h"
#include "objects/MsgUtils.h"
#include "objects/SqlHandle.h"
#include "tests/fixtures/DbFixture.h"
#include "tests/fixtures/MessageBoxes.h"
#include "windows/FileListItem.h"
#include "windows/Language.h"
#include "windows/MainStyleList.h"
#include "windows/StyleList.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using kovtest::ShownBoxes;
using kovtest::ShownLines;

namespace {

// Builds a package with one wide entry, "Estilos.prj", whose style project sets the given page
// colour. It returns the package as an SQL binary literal for an INSERT: bytes 01 AB would give
// x'01ab', since toHex writes lower-case pairs.
QString PackageLiteral(TColor pages)
{
    const QByteArray package =
        kovtest::BuildPackage(kPackageWideVersion, {{QStringLiteral("Estilos.prj"), kovtest::StyleProject(pages)}});
    return QStringLiteral("x'%1'").arg(QString::fromLatin1(package.toHex()));
}

// SetUp creates both databases in the temporary folder, resets the global DataSettings and points
// the program folder there, so the relative file names resolve to the new files. TearDown deletes
// the global CurrentStyle, so a style selected in one test never reaches the next. `boxes_`
// captures every message box shown while the test runs.
class DbStylesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kovtest::CreateBookDatabase(dir);
        kovtest::CreateUsersDatabase(dir);
        DataSettings = TDataSettings();
        UseProgramFolder(dir.Path());
        DataSettings.Book.FileName = QStringLiteral("libro.fdb");
        DataSettings.Users.FileName = QStringLiteral("usuarios.fdb");
    }
    void TearDown() override
    {
        delete CurrentStyle;
        CurrentStyle = nullptr;
    }
    kovtest::TempDir dir;

private:
    kovtest::ScriptedMessageBox boxes_;
};

TEST_F(DbStylesTest, BookStylesAreWrittenSafelyReadOnceAndRemoved)
{
    // Row 7 has a guid that climbs out of any folder; row 8 has no content.
    kovtest::RunScript(
        dir.File("libro.fdb"),
        QStringLiteral("INSERT INTO estilo (codigo, nombre, guid, contenido) VALUES (7, 'Siete', '../../fuera', %1);\n"
                       "INSERT INTO estilo (codigo, nombre, guid, contenido) VALUES (8, 'Vacío', 'g8', NULL);\n")
            .arg(PackageLiteral(0x070707)));
    TModuloDatos module;
    ASSERT_TRUE(ConnectDatabases(nullptr));
    QString written;
    {
        TMainStyleList list{QString()};
        ASSERT_TRUE(list.SelectStyle(7));
        EXPECT_EQ(CurrentStyle->ColorPages, 0x070707);
        TMainStyleObject* entry = list.FindByCode(7);
        ASSERT_NE(entry, nullptr);
        written = entry->FileName;
        EXPECT_TRUE(entry->Temporary);
        EXPECT_EQ(entry->Name, QStringLiteral("Siete"));
        // Below the process's private folder, whatever the book's guid says.
        EXPECT_EQ(QFileInfo(written).absolutePath(),
                  QFileInfo(PrivateTempFolder() + QStringLiteral("/styles")).absoluteFilePath());
        EXPECT_FALSE(QFileInfo(written).fileName().contains(u'/'));
        EXPECT_TRUE(QFile::exists(written));
        // The pointer is kept to show that failed selections leave the current style and code
        // untouched.
        TStyleList* seven = CurrentStyle;
        EXPECT_FALSE(list.SelectStyle(8));  // no content
        EXPECT_FALSE(list.SelectStyle(0));  // no row and no package beside the program
        EXPECT_EQ(CurrentStyle, seven);
        EXPECT_EQ(list.CurrentCode, 7);
        // Both failures are silent: no message box is shown.
        EXPECT_TRUE(ShownBoxes().empty()) << ShownLines().join(u'\n').toStdString();
        // A second selection reuses the written package: the row may be gone by then.
        kovtest::RunScript(dir.File("libro.fdb"), QStringLiteral("DELETE FROM estilo WHERE codigo = 7;\n"));
        list.UnloadStyle();
        ASSERT_TRUE(list.SelectStyle(7));
        EXPECT_EQ(CurrentStyle->ColorPages, 0x070707);
        EXPECT_EQ(list.Count(), 1);
    }
    EXPECT_FALSE(QFile::exists(written));
    module.CloseDatabases();
}

// An empty `idioma` table leaves an item added by hand in place and fills the built-in set around
// it. Once a row exists, its document replaces everything: the hand-added "Propio" is gone,
// DialogOk is overridden, and DialogCancel falls back to the built-in text.
TEST_F(DbStylesTest, LanguageComesFromTheBookOrTheBuiltInSet)
{
    TModuloDatos module;
    ASSERT_TRUE(ConnectDatabases(nullptr));
    TLanguage language;
    const QString select = QStringLiteral("SELECT guid, contenido FROM idioma");
    {
        SqlHandle sql;
        BindSqlHandle(sql, ModuloDatos->SqlMaster);
        language.AddText(QStringLiteral("Propio"), QString(), QStringLiteral("se queda"));
        sql.SetSQL(select);
        sql.Open();
        language.LoadFromQuery(sql, QStringLiteral("contenido"));  // no row: kept, completed
        sql.Close();
        EXPECT_EQ(language.GetText(QStringLiteral("Propio")), QStringLiteral("se queda"));
        EXPECT_EQ(language.GetText(QStringLiteral("DialogOk")), QStringLiteral("Aceptar"));
    }
    // The databases are closed before the script writes the new row into the book file, and
    // reconnected afterwards.
    module.CloseDatabases();
    kovtest::RunScript(dir.File("libro.fdb"),
                       QStringLiteral("INSERT INTO idioma (codigo, guid, contenido) VALUES (1, 'es', '%1');\n")
                           .arg(QStringLiteral("<Language><String name=\"DialogOk\" text=\"Vale\"/></Language>")));
    ASSERT_TRUE(ConnectDatabases(nullptr));
    SqlHandle sql;
    BindSqlHandle(sql, ModuloDatos->SqlMaster);
    sql.SetSQL(select);
    sql.Open();
    language.LoadFromQuery(sql, QStringLiteral("contenido"));
    sql.Close();
    EXPECT_EQ(language.GetText(QStringLiteral("DialogOk")), QStringLiteral("Vale"));
    EXPECT_EQ(language.GetText(QStringLiteral("Propio")), QString());
    EXPECT_EQ(language.GetText(QStringLiteral("DialogCancel")), QStringLiteral("Cancelar"));
    EXPECT_TRUE(ShownBoxes().empty());
    module.CloseDatabases();
}

}  // namespace
