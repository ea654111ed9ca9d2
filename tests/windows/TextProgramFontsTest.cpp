// Program fonts: the font files of a folder join the private collection and the font table, the
// interface fonts are chosen once, and book fonts get safe file names in the private folder.
#include "tests/fixtures/TestSupport.h"
#include "platform/gdiplus/GdiPlusText.h"
#include "windows/ProgramFonts.h"
#include "windows/TextFont.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Both from the packages scripts/deps.sh installs (fonts-dejavu-core, fonts-liberation2).
const QString kSerif = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");
const QString kMono = QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf");

// Only .ttf and .otf files join, whatever the case of the extension, and the text file is skipped.
// Paths are listed in the order A.TTF then b.otf, and family lookup in the collection ignores
// case.
TEST(ProgramFonts, FolderFilesByExtension)
{
    ASSERT_TRUE(QFile::exists(kSerif));
    kovtest::TempDir folder;
    ASSERT_TRUE(QFile::copy(kSerif, folder.File("A.TTF")));
    ASSERT_TRUE(QFile::copy(kMono, folder.File("b.otf")));
    QFile text(folder.File("c.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a font");
    text.close();

    const QStringList& files = ProgramFonts.ProgramFontFiles;
    // ProgramFontFiles is shared state, so it must start empty here. It also outlives the
    // collection's scope, which is why it is cleared by hand afterwards.
    ASSERT_TRUE(files.isEmpty());
    {
        Gdiplus::PrivateFontCollection collection;
        InstallFontFolder(&collection, folder.Path());
        EXPECT_EQ(files.size(), 2);
        EXPECT_TRUE(files.at(0).endsWith("A.TTF"));
        EXPECT_TRUE(files.at(1).endsWith("b.otf"));
        EXPECT_FALSE(collection.FindFamily("dejavu serif").isEmpty());
        EXPECT_GE(collection.GetFamilyCount(), 2);
        Gdiplus::FontFamily family("Liberation Mono", &collection);
        EXPECT_TRUE(family.IsAvailable());
        EXPECT_FALSE(Gdiplus::FontFamily("Liberation Sans", &collection).IsAvailable());
    }
    ProgramFonts.ProgramFontFiles.clear();
}

// A face found in the private collection reports GetInPrivateCollection, while an installed face
// such as Verdana does not.
TEST(ProgramFonts, TextFontsSearchTheCollectionFirst)
{
    kovtest::TempDir folder;
    ASSERT_TRUE(QFile::copy(kSerif, folder.File("serif.ttf")));
    ProgramFonts.ProgramFontCollection = std::make_unique<Gdiplus::PrivateFontCollection>();
    InstallFontFolder(ProgramFonts.ProgramFontCollection.get(), folder.Path());
    const QString family = ProgramFonts.ProgramFontCollection->FindFamily("DejaVu Serif");
    TFontFormat inCollection;
    inCollection.SetFace("dejavu serif");
    ASSERT_NE(inCollection.GetFont(), nullptr);
    EXPECT_TRUE(inCollection.GetInPrivateCollection());
    EXPECT_GT(inCollection.GetAscent(), 0);
    TTextFont installed;
    installed.SetFace("Verdana");
    installed.GetFont();
    EXPECT_FALSE(installed.GetInPrivateCollection());
    EXPECT_FALSE(family.isEmpty());
    // The font built from the collection is released before the collection itself is reset.
    inCollection.ReleaseFont();
    ProgramFonts.ProgramFontCollection.reset();
    ProgramFonts.ProgramFontFiles.clear();
}

// A second InstallProgramFonts keeps the same interface font object. RemoveProgramFonts drops the
// collection, the fonts and the file list, and calling it again with nothing installed is also
// exercised.
TEST(ProgramFonts, InstallOnceAndRemove)
{
    const TProgramFonts& fonts = ProgramFonts;
    InstallProgramFonts();
    ASSERT_NE(fonts.ProgramFontCollection, nullptr);
    ASSERT_NE(fonts.InterfaceFont, nullptr);
    // No narrow face on this machine: Arial (drawn by Liberation Sans) at 12 and 14 pixels.
    EXPECT_EQ(fonts.InterfaceFontSize, 12);
    EXPECT_EQ(fonts.InterfaceFontSizeLarge, 14);
    EXPECT_EQ(fonts.InterfaceFont->GetUnit(), Gdiplus::UnitPixel);
    EXPECT_FLOAT_EQ(fonts.InterfaceFontBoldLarge->GetSize(), 14);
    EXPECT_EQ(fonts.InterfaceFontBold->GetStyle(), Gdiplus::FontStyleBold);
    const Gdiplus::Font* first = fonts.InterfaceFont.get();
    InstallProgramFonts();
    EXPECT_EQ(fonts.InterfaceFont.get(), first);
    RemoveProgramFonts();
    EXPECT_EQ(fonts.ProgramFontCollection, nullptr);
    EXPECT_EQ(fonts.InterfaceFont, nullptr);
    EXPECT_TRUE(fonts.ProgramFontFiles.isEmpty());
    RemoveProgramFonts();
}

// The extension comes from the archivo and is lowercased, even from a Windows path. A dotless
// archivo, or a slash after its last dot, gives no extension, and an empty guid gives "_". Every
// name contains no separators and resolves directly inside the book font folder.
TEST(ProgramFonts, BookFontFileNamesStayInTheirFolder)
{
    struct {
        QString guid;
        QString archivo;
        QString name;
    } rows[] = {
        {"g1", "Serif.TTF", "g1.ttf"},
        {"g2", "C:\\Fonts\\x.OTF", "g2.otf"},
        {"../../etc/passwd", "a.ttf", "____._etc_passwd.ttf"},
        {"..", "a.ttf", "_..ttf"},
        {"", "a.ttf", "_.ttf"},
        {"a/b\\c", "f.ttf/../..", "a_b_c"},
        {"g3", "noext", "g3"},
        {"g4", "x.t/tf", "g4"},
    };
    const QString folder = BookFontFolder();
    ASSERT_FALSE(folder.isEmpty());
    for (const auto& row : rows) {
        const QString name = BookFontFileName(row.guid, row.archivo);
        EXPECT_EQ(name, row.name) << row.guid.toStdString();
        EXPECT_FALSE(name.contains(u'/'));
        EXPECT_FALSE(name.contains(u'\\'));
        EXPECT_NE(name, "..");
        EXPECT_EQ(QFileInfo(QDir(folder).filePath(name)).absolutePath(), QFileInfo(folder).absoluteFilePath());
    }
}

// With no database, InstallBookFonts returns an empty list rather than null. RemoveBookFonts
// accepts both that list and nullptr.
TEST(ProgramFonts, BookFontsWithoutADatabaseAreNone)
{
    auto list = InstallBookFonts();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->empty());
    RemoveBookFonts(std::move(list));
    RemoveBookFonts(nullptr);
}

}  // namespace
