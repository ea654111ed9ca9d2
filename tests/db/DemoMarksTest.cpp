// A reader's marks added to the demo users database by the demo builder, read back through the
// users-database rows; the reader's own next marks are numbered after them.
#include "db/demo/DemoBook.h"
#include "db/demo/DemoMarks.h"
#include "objects/BaseDatos.h"
#include "objects/FileUtils.h"
#include "objects/UserRows.h"
#include "tests/fixtures/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(DemoMarks, PostitsAndReadingPointsLieOnTheDemoPages)
{
    kovtest::TempDir dir;
    BuildDemoDatabases(dir.Path());
    FillDemoMarksFile(dir.File(QStringLiteral("usuarios.fdb")), QStringLiteral("SYSDBA"), QString());
    DataSettings = TDataSettings();
    UseProgramFolder(dir.Path());
    DataSettings.Book.FileName = QStringLiteral("libro.fdb");
    DataSettings.Users.FileName = QStringLiteral("usuarios.fdb");
    TModuloDatos module;
    ASSERT_TRUE(ConnectDatabases(nullptr));

    const std::vector<TMarkRow> postits = ReadPostitMarks(102, 1);
    ASSERT_EQ(postits.size(), 1u);
    EXPECT_EQ(postits[0].Name, QStringLiteral("Repasar"));
    EXPECT_EQ(ReadPostitText(postits[0].Code)->Text.count(u'\n'), 1);
    EXPECT_EQ(ReadReadingPointMarks(101, 1).size(), 1u);
    EXPECT_EQ(ReadPostitTitles(1).size(), 2u);
    EXPECT_EQ(ReadReadingPointNames(1).size(), 2u);
    EXPECT_EQ(NextGeneratorValue(kPostitGenerator), 3);
    EXPECT_EQ(NextGeneratorValue(kReadingPointGenerator), 3);
}

}  // namespace
