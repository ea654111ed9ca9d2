// The main style list: the package beside the program, switching styles, and a failed switch
// that keeps the style in use.
#include "tests/windows/WindowsTestSupport.h"

#include "objects/Container.h"
#include "objects/MsgUtils.h"
#include "tests/fixtures/MessageBoxes.h"
#include "tests/fixtures/TestSupport.h"
#include "windows/FileListItem.h"
#include "windows/MainStyleList.h"
#include "windows/StyleList.h"

#include <QFile>
#include <gtest/gtest.h>

using kovtest::BuildPackage;
using kovtest::EncodePng;
using kovtest::StyleProject;

using kovtest::ShownBoxes;
using kovtest::ShownLines;

namespace {

QImage Square(QColor colour)
{
    QImage image(6, 6, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

class MainStyleListTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        delete CurrentStyle;
        CurrentStyle = nullptr;
    }
    QString WritePackage(const QString& name, TColor pages)
    {
        const QString path = dir.File(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(BuildPackage(kPackageWideVersion, {{QStringLiteral("Estilos.prj"), StyleProject(pages)},
                                                      {QStringLiteral("ParaButton.png"), EncodePng(Square(Qt::red))},
                                                      {QStringLiteral("TabImage07.png"), EncodePng(Square(Qt::green))},
                                                      {QStringLiteral("FlashMax1.bmp"), EncodePng(Square(Qt::blue))}}));
        return path;
    }
    static TMainStyleObject* AddEntry(TMainStyleList& list, int code, const QString& path, bool temporary = false)
    {
        auto* entry = new TMainStyleObject;
        entry->Code = code;
        entry->FileName = path;
        entry->Temporary = temporary;
        list.Add(entry);
        return entry;
    }
    kovtest::TempDir dir;

private:
    kovtest::ScriptedMessageBox boxes_;
};

TEST_F(MainStyleListTest, PackageBesideTheProgramIsStyleZero)
{
    // The path names the package beside the program, which becomes entry code 0; nothing is loaded
    // yet, so CurrentCode starts at -1 until SelectStyle runs.
    TMainStyleList list(WritePackage(QStringLiteral("Libro.dat"), 0x123456));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.CurrentCode, -1);
    // SelectStyle returns true only when it actually loads a style, which is why the repeat below
    // returns false.
    ASSERT_TRUE(list.SelectStyle(0));
    EXPECT_EQ(list.CurrentCode, 0);
    ASSERT_NE(StylePackage, nullptr);
    ASSERT_NE(CurrentStyle, nullptr);
    EXPECT_EQ(CurrentStyle->ColorPages, 0x123456);
    EXPECT_NE(StyleImages.ParaButton, nullptr);
    EXPECT_NE(StyleImages.TabImages[7], nullptr);
    EXPECT_EQ(StyleImages.TabImages[8], nullptr);
    EXPECT_NE(StyleImages.FlashMax, nullptr);  // the ".bmp" stands in for a missing ".png"
    EXPECT_EQ(StyleImages.CheckBox, nullptr);
    // Kept to show that selecting the code already in use leaves the same package object in place.
    TFileList* package = StylePackage;
    EXPECT_FALSE(list.SelectStyle(0));  // already current: nothing reloads
    EXPECT_EQ(StylePackage, package);
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(MainStyleListTest, NoPackageBesideTheProgramAndNoBookKeepsTheStartUpStyle)
{
    // A start-up style is put in place first, so the test can show that a list with nothing to
    // select never replaces it; TearDown deletes it.
    CurrentStyle = new TStyleList;
    TStyleList* startUp = CurrentStyle;
    // A path to a file that does not exist yields a list with no entries at all.
    TMainStyleList list(dir.File(QStringLiteral("falta.dat")));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(list.SelectStyle(0));
    EXPECT_EQ(CurrentStyle, startUp);
    EXPECT_EQ(StylePackage, nullptr);
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(MainStyleListTest, FailedSwitchKeepsTheCurrentStyle)
{
    // Style 0 is loaded first, so every failed switch below has a style, a package and images that
    // must survive it.
    TMainStyleList list(WritePackage(QStringLiteral("Libro.dat"), 0x111111));
    ASSERT_TRUE(list.SelectStyle(0));
    TStyleList* loaded = CurrentStyle;
    TFileList* package = StylePackage;
    // Two entries that cannot be opened: a file that was never written and a folder path.
    AddEntry(list, 7, dir.File(QStringLiteral("borrado.dat")));
    AddEntry(list, 8, dir.Path());  // a folder, not a package file
    // Each failing code must raise exactly one error box and leave code 0, its style, its package
    // and its images untouched.
    for (int code : {7, 8}) {
        ShownBoxes().clear();
        EXPECT_FALSE(list.SelectStyle(code)) << code;
        ASSERT_EQ(ShownBoxes().size(), 1u) << code;
        EXPECT_TRUE(ShownLines()[0].startsWith(QStringLiteral("Error|No se puede abrir el archivo "))) << code;
        EXPECT_EQ(list.CurrentCode, 0);
        EXPECT_EQ(CurrentStyle, loaded);
        EXPECT_EQ(StylePackage, package);
        EXPECT_NE(StyleImages.ParaButton, nullptr);
    }
    // The lines still hold the last case, the folder, and the message names only the final path
    // component, not the whole path.
    EXPECT_EQ(ShownLines()[0],
              QStringLiteral("Error|No se puede abrir el archivo ") + QFileInfo(dir.Path()).fileName());
    ShownBoxes().clear();
    EXPECT_FALSE(list.SelectStyle(9));  // unknown, and no book to look in: no message
    EXPECT_TRUE(ShownBoxes().empty());
    EXPECT_EQ(CurrentStyle, loaded);
}

TEST_F(MainStyleListTest, SwitchReplacesStyleAndImages)
{
    TMainStyleList list(WritePackage(QStringLiteral("Libro.dat"), 0x111111));
    ASSERT_TRUE(list.SelectStyle(0));
    const QString other = dir.File(QStringLiteral("otro.dat"));
    QFile file(other);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // This package holds only a style project and no images, so switching to it must clear the
    // images of style 0.
    file.write(BuildPackage(kPackageWideVersion, {{QStringLiteral("Estilos.prj"), StyleProject(0x222222)}}));
    file.close();
    AddEntry(list, 7, other);
    ASSERT_TRUE(list.SelectStyle(7));
    EXPECT_EQ(list.CurrentCode, 7);
    EXPECT_EQ(CurrentStyle->ColorPages, 0x222222);
    EXPECT_EQ(StyleImages.ParaButton, nullptr);
    // Code 0 is no longer current at this point, so selecting it loads again and brings back its
    // page colour.
    ASSERT_TRUE(list.SelectStyle(0));
    EXPECT_EQ(CurrentStyle->ColorPages, 0x111111);
}

TEST_F(MainStyleListTest, InvalidPackageLoadsWithTheDefaults)
{
    // Bytes that are not a package at all; the test expects them to load as an empty package with
    // the default colours.
    const QString path = dir.File(QStringLiteral("roto.dat"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("esto no es un paquete de estilos");
    file.close();
    TMainStyleList list(path);
    ASSERT_TRUE(list.SelectStyle(0));
    EXPECT_EQ(StylePackage->Count(), 0);
    EXPECT_EQ(CurrentStyle->ColorBackg, 0xD4D4D4);
    EXPECT_EQ(StyleImages.ParaButton, nullptr);
}

TEST_F(MainStyleListTest, UnloadingLeavesTheDefaultLookAndTemporaryFilesGo)
{
    const QString temporary = WritePackage(QStringLiteral("libro-7.dat"), 0x333333);
    {
        // An empty path gives a list with no package beside the program, so entry 7 is the only
        // one.
        TMainStyleList list{QString()};
        // The entry is marked temporary; the test expects its file to outlive UnloadStyle but to
        // be removed once the list is destroyed.
        AddEntry(list, 7, temporary, true);
        ASSERT_TRUE(list.SelectStyle(7));
        // Unloading resets the code to -1 and drops the package, but leaves a blank style in
        // CurrentStyle rather than none.
        list.UnloadStyle();
        EXPECT_EQ(list.CurrentCode, -1);
        EXPECT_EQ(StylePackage, nullptr);
        ASSERT_NE(CurrentStyle, nullptr);  // windows still find a style to read
        EXPECT_EQ(CurrentStyle->ColorPages, 0);
        EXPECT_EQ(StyleImages.ParaButton, nullptr);
        EXPECT_TRUE(QFile::exists(temporary));
    }
    EXPECT_FALSE(QFile::exists(temporary));
}

}  // namespace
