// A folder a process made or found, removed through the descriptors it holds: whatever another
// program does to the path meanwhile, nothing outside the folder goes with it.
#include "platform/shell/HeldFolder.h"
#include "tests/fixtures/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <sys/stat.h>
#include <gtest/gtest.h>

namespace {

QByteArray PathBytes(const QString& path) { return QFile::encodeName(path); }

bool LayFolder(const QString& path, mode_t mode)
{
    return QDir().mkpath(path) && ::chmod(PathBytes(path).constData(), mode) == 0;
}

bool WriteFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

}  // namespace

TEST(HeldFolderTest, AFreshFolderIsTheOwnersAloneUnderANewName)
{
    kovtest::TempDir place;
    const mode_t before = ::umask(0);
    THeldFolder first = THeldFolder::Make(place.Path(), QStringLiteral("libro-"));
    THeldFolder second = THeldFolder::Make(place.Path(), QStringLiteral("libro-"));
    ::umask(before);
    ASSERT_TRUE(first.IsValid() && second.IsValid()) << first.Fault().toStdString();
    EXPECT_NE(first.Path(), second.Path());
    for (const THeldFolder* folder : {&first, &second}) {
        const QFileInfo info(folder->Path());
        EXPECT_EQ(info.path(), place.Path());
        EXPECT_TRUE(info.fileName().startsWith(QStringLiteral("libro-")) && info.fileName().size() == 12);
        struct stat mode {};
        ASSERT_EQ(::lstat(PathBytes(folder->Path()).constData(), &mode), 0);
        EXPECT_EQ(mode.st_mode & 07777, 0700u);
    }
    const THeldFolder none = THeldFolder::Make(place.File(QStringLiteral("falta")), QStringLiteral("libro-"));
    EXPECT_FALSE(none.IsValid());
    EXPECT_TRUE(none.Fault().contains(place.File(QStringLiteral("falta")))) << none.Fault().toStdString();
}

// What another program does to the folder before it is removed: nothing outside it goes, and what
// is the folder's goes, wherever it was moved.
TEST(HeldFolderTest, RemovalTakesNothingOutsideTheFolder)
{
    const struct {
        const char* Case;
        // Changes the folder (its path given) in the place; what then stands at its path.
        std::function<void(const QString& folder, const QString& place, const QString& outside)> Change;
        const char* AtThePath;  // "none", "link" or "folder"
    } cases[] = {
        {"links inside lead outside", [](const QString&, const QString&, const QString&) {}, "none"},
        {"renamed away and swapped for a link to another folder",
         [](const QString& folder, const QString& place, const QString& outside) {
             QFile::rename(folder, place + "/movida");
             QFile::link(outside, folder);
         },
         "link"},
        {"renamed away and swapped for another folder",
         [](const QString& folder, const QString& place, const QString&) {
             QFile::rename(folder, place + "/movida");
             LayFolder(folder, 0700);
             WriteFile(folder + "/ajeno.txt");
         },
         "folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        kovtest::TempDir place, outside;
        ASSERT_TRUE(LayFolder(outside.File("sub"), 0700) && WriteFile(outside.File("keep.txt")) &&
                    WriteFile(outside.File("sub/deep.txt")));
        const QStringList outsideBefore = kovtest::TreeOf(outside.Path());
        THeldFolder held = THeldFolder::Make(place.Path(), QStringLiteral("libro-"));
        const QString folder = held.Path();
        ASSERT_TRUE(LayFolder(folder + "/solo-lectura/dentro", 0700) && WriteFile(folder + "/a.txt") &&
                    WriteFile(folder + "/solo-lectura/b.txt"));
        ASSERT_TRUE(QFile::link(outside.Path(), folder + "/fuera"));
        // Laid before the folder is made read-only: only root could add to it afterwards.
        ASSERT_TRUE(QFile::link(outside.File("keep.txt"), folder + "/solo-lectura/keep"));
        ASSERT_EQ(::chmod(PathBytes(folder + "/solo-lectura").constData(), 0500), 0);
        c.Change(folder, place.Path(), outside.Path());
        const QStringList atThePathBefore = kovtest::TreeOf(folder);

        held.Remove();
        EXPECT_FALSE(held.IsValid());
        EXPECT_EQ(kovtest::TreeOf(outside.Path()), outsideBefore);
        const QString atThePath = QString::fromLatin1(c.AtThePath);
        if (atThePath == u"none") {
            EXPECT_EQ(Entries(place.Path()), QStringList());
        } else {
            // What another program put at the path stays as it was; the folder, moved, is emptied.
            EXPECT_EQ(QFileInfo(folder).isSymLink(), atThePath == u"link");
            EXPECT_EQ(kovtest::TreeOf(folder), atThePathBefore);
            EXPECT_EQ(Entries(place.File("movida")), QStringList());
        }
    }
}

TEST(HeldFolderTest, OnlyARealFolderOfTheUsersIsOpened)
{
    kovtest::TempDir place, outside;
    ASSERT_TRUE(WriteFile(outside.File("keep.txt")));
    ASSERT_TRUE(LayFolder(place.File("libro-propia"), 0700));
    ASSERT_TRUE(QFile::link(outside.Path(), place.File("libro-enlace")));
    ASSERT_TRUE(WriteFile(place.File("libro-archivo")));
    EXPECT_TRUE(THeldFolder::Open(place.Path(), QStringLiteral("libro-propia")).IsValid());
    for (const char* name : {"libro-enlace", "libro-archivo", "libro-falta"}) {
        THeldFolder opened = THeldFolder::Open(place.Path(), QString::fromLatin1(name));
        EXPECT_FALSE(opened.IsValid()) << name;
        opened.Remove();
    }
    EXPECT_TRUE(QFileInfo(outside.File("keep.txt")).isFile());
    EXPECT_TRUE(QFileInfo(place.File("libro-enlace")).isSymLink());
}
