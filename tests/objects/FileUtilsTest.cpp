/*
 * Checks the path and file helpers against tables of inputs and against real files in temporary
 * folders. Inputs mix both separators, and the expected results use forward slashes. The
 * filesystem tests build trees under a kovtest::TempDir and then check what exists afterwards,
 * including that links inside a tree are removed without being followed. The private temporary
 * folder and the process's current folder must stay the same across calls.
 */
#include "objects/FileUtils.h"
#include "tests/fixtures/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

bool Exists(const QString& path) { return QFileInfo::exists(path); }

}  // namespace

TEST(FileUtils, JoinPathPutsExactlyOneSeparatorBetween)
{
    struct Case {
        QString folder, name, joined;
    };
    // Separators of either kind at the joint collapse to a single '/', so "C:\\a\\" + "\\b" gives
    // "C:/a/b". An empty side yields just the other side, still with '/' separators.
    const Case cases[] = {
        {"C:\\a\\", "\\b", "C:/a/b"}, {"C:\\a", "b", "C:/a/b"},  {"", "b", "b"},      {"a", "", "a"},
        {"", "x\\y", "x/y"},          {"/x/", "y\\z", "/x/y/z"}, {"a\\", "b", "a/b"}, {"a", "/b", "a/b"},
        {"a/", "/b", "a/b"},          {"a", "b", "a/b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JoinPath(c.folder, c.name), c.joined) << c.folder.toStdString() << " + " << c.name.toStdString();
}

TEST(FileUtils, SafeFileNameReplacesWhatNamesCannotHold)
{
    struct Case {
        QString text;
        bool fold;
        QString safe;
    };
    // Fold turns accented Spanish letters, º and ª into plain ones but leaves ç and à alone. Every
    // dot except the last becomes '_', so "../../etc/passwd" gives "____._etc_passwd". The
    // characters *?|:<>\/ and NUL become '_', and double quotes become apostrophes.
    const Case cases[] = {
        {"a.b.c", true, "a_b.c"},
        {"Año:1", true, "Ano_1"},
        {"Año:1", false, "Año_1"},
        {"say \"hi\"", false, "say 'hi'"},
        {"*?|:><\\/", false, "________"},
        {"ÁÉÍÓÚÜÑºª áéíóúüñ", true, "AEIOUUNoa aeiouun"},
        {"Pingüino.txt", false, "Pingüino.txt"},
        {"çà", true, "çà"},
        {".", false, "_"},
        {"..", false, "_."},
        {"../../etc/passwd", false, "____._etc_passwd"},
        {QString("a") + QChar(0) + "b", false, "a_b"},
        {"", true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SafeFileName(c.text, c.fold), c.safe) << c.text.toStdString();
}

TEST(FileUtils, ExpandRelativePathResolvesAgainstTheBaseWithoutMovingTheCurrentFolder)
{
    kovtest::TempDir temp;
    ASSERT_TRUE(QDir(temp.Path()).mkdir("sub"));
    ASSERT_TRUE(QDir(temp.Path()).mkpath("p/q/r"));
    const QString base = temp.Path();
    const QString windowsBase = QString(base + "/sub").replace('/', '\\');
    const QString current = QDir::currentPath();
    struct Case {
        QString base, path, expanded;
    };
    // "." and ".." segments are resolved even when the named folders do not exist, and a trailing
    // separator survives. ".." cannot climb above the root or drive, so "/.." gives "/". Absolute
    // and drive paths ignore the base, and an empty path stays empty. A base that is missing or
    // empty falls back to the current folder.
    const Case cases[] = {
        {base, "a\\b\\..\\c", base + "/a/c"},
        {base, "a/./b", base + "/a/b"},
        {base, "x\\", base + "/x/"},
        {base, ".\\", base + "/"},
        {windowsBase, "..\\f.txt", base + "/f.txt"},
        {base, "/abs/x/../y", "/abs/y"},
        {base, "\\abs\\y", "/abs/y"},
        {base, "C:\\w\\x", "C:/w/x"},
        {base + "/p/q/r", "../../../../../../../../../../../x", "/x"},
        {base, "/..", "/"},
        {base, "/../../y/", "/y/"},
        {base, "C:\\..\\..\\w", "C:/w"},
        {base, "", ""},
        {base + "/missing", "rel\\f", current + "/rel/f"},
        {"", "rel", current + "/rel"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExpandRelativePath(c.base, c.path), c.expanded)
            << c.base.toStdString() << " | " << c.path.toStdString();
        // Resolving against a base must leave the process's current folder unchanged, checked
        // after every case.
        EXPECT_EQ(QDir::currentPath(), current);
    }
    // A relative path resolves against the executable's folder; an absolute one comes back as
    // given.
    EXPECT_EQ(ExpandProgramPath("Fonts\\a.ttf"), QCoreApplication::applicationDirPath() + "/Fonts/a.ttf");
    EXPECT_EQ(ExpandProgramPath("/abs/p"), "/abs/p");
}

TEST(FileUtils, FileNamesAndAbsolutePathsWithEitherSeparator)
{
    const struct {
        const char* path;
        const char* name;
        bool absolute;
    } cases[] = {
        {"C:\\Peliculas\\a.swf", "a.swf", true},
        {"media/sonidos/b.wav", "b.wav", false},
        {"d:c.mp3", "c.mp3", true},
        {"/opt/libro/x.fdb", "x.fdb", true},
        {"\\\\srv\\y.fdb", "y.fdb", true},
        {"sola.txt", "sola.txt", false},
        {"web\\", "", false},
    };
    // A drive letter without a separator ("d:c.mp3") and a double-backslash server path both count
    // as absolute, and a trailing separator leaves an empty name.
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFileName(QString::fromUtf8(c.path)), QString::fromUtf8(c.name)) << c.path;
        EXPECT_EQ(IsAbsolutePath(QString::fromUtf8(c.path)), c.absolute) << c.path;
    }
}

TEST(FileUtils, ThePrivateTemporaryFolderIsOneOwnerOnlyFolder)
{
    const QString folder = PrivateTempFolder();
    ASSERT_FALSE(folder.isEmpty());
    // Repeated calls must return the same path.
    EXPECT_EQ(PrivateTempFolder(), folder);
    const QFileInfo info(folder);
    EXPECT_TRUE(info.isDir());
    // No group or other bit may be set, whether read, write or execute.
    EXPECT_EQ(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                    QFileDevice::WriteOther | QFileDevice::ExeGroup | QFileDevice::ExeOther),
              QFileDevice::Permissions());
}

TEST(FileUtils, CreateFolderTreeCreatesEveryMissingLevel)
{
    kovtest::TempDir temp;
    // Given with backslashes, all three missing levels must be made; repeating the call on the
    // existing tree with a trailing '/' must also succeed.
    const QString target = QString(temp.Path() + "/x/y/z").replace('/', '\\');
    EXPECT_TRUE(CreateFolderTree(target));
    EXPECT_TRUE(QFileInfo(temp.Path() + "/x/y/z").isDir());
    EXPECT_TRUE(CreateFolderTree(temp.Path() + "/x/y/z/"));  // all there already
}

TEST(FileUtils, CreateFolderTreeStopsAtTheFirstLevelItCannotCreate)
{
    kovtest::TempDir temp;
    const QString tooLong(300, 'n');  // beyond the longest name a folder can have
    // Levels are made one at a time, so a and b already exist when the 300-character name fails.
    EXPECT_FALSE(CreateFolderTree(temp.Path() + "/a/b/" + tooLong + "/c"));
    EXPECT_TRUE(QFileInfo(temp.Path() + "/a/b").isDir());  // the levels before stay
    EXPECT_FALSE(Exists(temp.Path() + "/a/b/" + tooLong));

    WriteFile(temp.File("file"), "x");
    // A path that runs through a regular file cannot become a folder tree.
    EXPECT_FALSE(CreateFolderTree(temp.File("file") + "/d"));
    EXPECT_FALSE(Exists(temp.File("file") + "/d"));
}

TEST(FileUtils, DeleteFolderTreeRemovesLinksButNeverWhatTheyPointTo)
{
    kovtest::TempDir temp;
    const QString outside = temp.File("outside");
    const QString tree = temp.File("tree");
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(QDir().mkpath(tree + "/sub/deeper"));
    WriteFile(outside + "/keep.txt", "keep");
    WriteFile(tree + "/a.txt", "a");
    WriteFile(tree + "/sub/b.txt", "b");
    WriteFile(tree + "/sub/deeper/c.txt", "c");
    WriteFile(tree + "/readonly.txt", "r");
    QFile::setPermissions(tree + "/readonly.txt", QFile::ReadOwner);
    ASSERT_TRUE(QFile::link(outside, tree + "/sub/linked-folder"));
    ASSERT_TRUE(QFile::link(outside + "/keep.txt", tree + "/linked-file"));

    // With both flags set, nested files, the read-only file, the link to a folder, the link to a
    // file and finally the tree itself must go, while keep.txt outside stays a regular file.
    DeleteFolderTree(QString(tree).replace('/', '\\'), true, true);

    EXPECT_FALSE(Exists(tree));
    EXPECT_TRUE(QFileInfo(outside + "/keep.txt").isFile());
}

TEST(FileUtils, DeleteFolderTreeLeavesWhatItWasNotAskedToDelete)
{
    kovtest::TempDir temp;
    const QString tree = temp.File("tree");
    ASSERT_TRUE(QDir().mkpath(tree + "/sub"));
    WriteFile(tree + "/a.txt", "a");
    WriteFile(tree + "/sub/b.txt", "b");

    DeleteFolderTree(tree, false, true);  // files only: the subfolder keeps the folder alive
    EXPECT_FALSE(Exists(tree + "/a.txt"));
    EXPECT_TRUE(Exists(tree + "/sub/b.txt"));

    DeleteFolderTree(tree, true, false);  // folders only: the file keeps both alive
    EXPECT_TRUE(Exists(tree + "/sub/b.txt"));

    // A folder given as a link is not entered.
    ASSERT_TRUE(QFile::link(tree, temp.File("link")));
    DeleteFolderTree(temp.File("link"), true, true);
    EXPECT_TRUE(Exists(tree + "/sub/b.txt"));
}

TEST(FileUtils, GetFileVersionFailsForEveryFileOnLinux)
{
    kovtest::TempDir temp;
    WriteFile(temp.File("f.bin"), "data");
    std::uint64_t version = 7;
    // Each call must give a negative result, with or without an output pointer, and must leave the
    // value 7 set beforehand untouched.
    EXPECT_LT(GetFileVersion(temp.File("f.bin"), &version), 0);
    EXPECT_LT(GetFileVersion("", &version), 0);
    EXPECT_LT(GetFileVersion(temp.File("f.bin"), nullptr), 0);
    EXPECT_EQ(version, 7u);
}

TEST(FileUtils, OpenContentFileOpensOnlyExistingFiles)
{
    kovtest::TempDir temp;
    WriteFile(temp.File("c.dat"), "content");
    // Backslashes are accepted and the file opens read-only; a missing file or a folder gives
    // nullptr.
    auto file = OpenContentFile(QString(temp.File("c.dat")).replace('/', '\\'));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->readAll(), QByteArray("content"));
    EXPECT_FALSE(file->isWritable());
    EXPECT_EQ(OpenContentFile(temp.File("missing.dat")), nullptr);
    EXPECT_EQ(OpenContentFile(temp.Path()), nullptr);
}
