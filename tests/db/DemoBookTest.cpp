// The demo book built by the project's own builder, read back through the data module.
#include "db/DatabaseBuilder.h"
#include "db/demo/DemoBook.h"
#include "objects/BaseDatos.h"
#include "objects/BookIndexTree.h"
#include "objects/FileUtils.h"
#include "objects/ListIndex.h"
#include "tests/fixtures/MessageBoxes.h"
#include "tests/fixtures/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

using kovtest::ShownBoxes;
using kovtest::ShownTexts;

// Builds both demo databases in a temporary folder before each test and points the program's
// settings at them.
class DemoBook : public ::testing::Test {
protected:
    void SetUp() override
    {
        BuildDemoDatabases(dir.Path());
        // Fresh settings, so nothing a previous test set carries over.
        DataSettings = TDataSettings();
        UseProgramFolder(dir.Path());
        DataSettings.Book.FileName = QStringLiteral("libro.fdb");
        DataSettings.Users.FileName = QStringLiteral("usuarios.fdb");
    }

    // Message boxes are scripted, and the texts of any shown boxes can be read back.
    kovtest::ScriptedMessageBox boxes;
    kovtest::TempDir dir;
};

TEST_F(DemoBook, BuildsBothDatabasesThatTheDataModuleAccepts)
{
    TModuloDatos module;
    // On failure, the texts of any boxes shown are printed.
    ASSERT_TRUE(ConnectDatabases(nullptr)) << ShownTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(ShownBoxes().empty());
    EXPECT_EQ(module.BookVersion, BookSchemaVersion);
    EXPECT_EQ(module.UsersVersion, UsersSchemaVersion);
    module.CloseDatabases();

    // Building again replaces the databases in place.
    BuildDemoDatabases(dir.Path());
    EXPECT_TRUE(QDir(dir.Path()).exists(QStringLiteral("libro.fdb")));
    EXPECT_FALSE(QDir(dir.Path()).exists(QStringLiteral("libro.fdb.new")));
}

TEST_F(DemoBook, BookStructureNumbersBooksSectionsAndPages)
{
    TModuloDatos module;
    ASSERT_TRUE(ConnectDatabases(nullptr));
    TListObject rows;
    std::int32_t start = -1;
    std::int32_t back = -1;
    // Fills the index rows and the start and return page codes.
    LoadBookIndex(rows, start, back);
    EXPECT_EQ(start, 101);
    EXPECT_EQ(back, 101);  // no book names a return page: the start page serves

    struct Row {
        int code;
        int level;
        const char* number;
        const char* caption;
        bool expanded;
    };
    // Headings have code 0 and pages carry their page code. Only the top-level books are expanded.
    const Row expected[] = {
        {0, 0, "", "Ciencias de la naturaleza", true},
        {0, 1, "1.", "Los seres vivos", false},
        {0, 2, "1.1.", "Las plantas", false},
        {101, 3, "1.1.1.", "Raíz, tallo y hoja", false},
        {102, 3, "1.1.2.", "La fotosíntesis", false},
        {0, 2, "1.2.", "Los animales", false},
        {103, 3, "1.2.1.", "Vertebrados", false},
        {300, 3, "1.2.2.", "Ejercicios de repaso", false},
        {0, 1, "2.", "La materia", false},
        {0, 2, "2.a.", "Mezclas", false},
        {104, 3, "2.a.1.", "Mezclas homogéneas", false},
        {105, 3, "2.a.2.", "Mezclas heterogéneas", false},
        {0, 2, "2.b.", "Disoluciones", false},
        {106, 3, "2.b.1.", "Solubilidad", false},
        {0, 1, "", "Anexos", false},
        {107, 2, "1.", "Glosario", false},
        {108, 2, "2.", "Créditos", false},
        {310, 2, "3.", "Enlaces, formas e imágenes", false},
        {320, 2, "4.", "Ecuaciones", false},
        {360, 2, "5.", "Fórmulas y gráficas", false},
        {0, 0, "", "Historia", true},
        {0, 1, "I.", "Prehistoria", false},
        {201, 2, "I.1.", "El Paleolítico", false},
        {202, 2, "I.2.", "El Neolítico", false},
        {0, 1, "II.", "Edad Antigua", false},
        {0, 2, "II.A.", "Egipto", false},
        {203, 3, "II.A.1.", "Las pirámides", false},
        {0, 2, "B.", "Grecia", false},
        {204, 3, "B.1.", "La polis", false},
        {0, 1, "J.", "Edad Media", false},
        {205, 2, "J.1.", "El feudalismo", false},
    };
    // ASSERT on the count first, so the indexed loop cannot run past the table.
    ASSERT_EQ(rows.Count(), int(std::size(expected)));
    for (int i = 0; i < rows.Count(); ++i) {
        const auto* row = static_cast<TIndexRow*>(rows.GetItem(i));
        const Row& want = expected[i];
        EXPECT_EQ(row->Code, want.code) << i;
        EXPECT_EQ(row->Level, want.level) << i;
        EXPECT_EQ(row->Number, QString::fromUtf8(want.number)) << i;
        EXPECT_EQ(row->Caption, QString::fromUtf8(want.caption)) << i;
        EXPECT_EQ(row->Expanded, want.expanded) << i;
    }
}

TEST_F(DemoBook, SchemasAreBuiltIntoTheProgram)
{
    // Each script is recognised by a table it creates.
    EXPECT_TRUE(BookSchemaScript().contains(QStringLiteral("CREATE TABLE bloque_elemento")));
    EXPECT_TRUE(UsersSchemaScript().contains(QStringLiteral("CREATE TABLE bloque_visitado")));
}

}  // namespace
