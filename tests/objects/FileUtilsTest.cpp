#include "objects/FileUtils.h"
#include "tests/fixtures/TestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QInputDialog>
#include <QPixmap>
#include <QTimer>
#include <QUrl>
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
    struct Case { QString folder, name, joined; };
    const Case cases[] = {
        {"C:\\a\\", "\\b", "C:/a/b"},
        {"C:\\a", "b", "C:/a/b"},
        {"", "b", "b"},
        {"a", "", "a"},
        {"", "x\\y", "x/y"},
        {"/x/", "y\\z", "/x/y/z"},
        {"a\\", "b", "a/b"},
        {"a", "/b", "a/b"},
        {"a/", "/b", "a/b"},
        {"a", "b", "a/b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JoinPath(c.folder, c.name), c.joined) << c.folder.toStdString() << " + " << c.name.toStdString();
}

TEST(FileUtils, SafeFileNameReplacesWhatNamesCannotHold)
{
    struct Case { QString text; bool fold; QString safe; };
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
    struct Case { QString base, path, expanded; };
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
        EXPECT_EQ(ExpandRelativePath(c.base, c.path), c.expanded) << c.base.toStdString() << " | " << c.path.toStdString();
        EXPECT_EQ(QDir::currentPath(), current);
    }
    EXPECT_EQ(ExpandProgramPath("Fonts\\a.ttf"), QCoreApplication::applicationDirPath() + "/Fonts/a.ttf");
    EXPECT_EQ(ExpandProgramPath("/abs/p"), "/abs/p");
}

TEST(FileUtils, FileNamesAndAbsolutePathsWithEitherSeparator)
{
    const struct { const char* path; const char* name; bool absolute; } cases[] = {
        {"C:\\Peliculas\\a.swf", "a.swf", true}, {"media/sonidos/b.wav", "b.wav", false},
        {"d:c.mp3", "c.mp3", true}, {"/opt/libro/x.fdb", "x.fdb", true}, {"\\\\srv\\y.fdb", "y.fdb", true},
        {"sola.txt", "sola.txt", false}, {"web\\", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFileName(QString::fromUtf8(c.path)), QString::fromUtf8(c.name)) << c.path;
        EXPECT_EQ(IsAbsolutePath(QString::fromUtf8(c.path)), c.absolute) << c.path;
    }
}

TEST(FileUtils, ThePrivateTemporaryFolderIsOneOwnerOnlyFolder)
{
    const QString folder = PrivateTempFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(PrivateTempFolder(), folder);
    const QFileInfo info(folder);
    EXPECT_TRUE(info.isDir());
    EXPECT_EQ(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                    | QFileDevice::WriteOther | QFileDevice::ExeGroup | QFileDevice::ExeOther),
              QFileDevice::Permissions());
}

TEST(FileUtils, CreateFolderTreeCreatesEveryMissingLevel)
{
    kovtest::TempDir temp;
    const QString target = QString(temp.Path() + "/x/y/z").replace('/', '\\');
    EXPECT_TRUE(CreateFolderTree(target));
    EXPECT_TRUE(QFileInfo(temp.Path() + "/x/y/z").isDir());
    EXPECT_TRUE(CreateFolderTree(temp.Path() + "/x/y/z/"));  // all there already
}

TEST(FileUtils, CreateFolderTreeStopsAtTheFirstLevelItCannotCreate)
{
    kovtest::TempDir temp;
    const QString tooLong(300, 'n');  // beyond the longest name a folder can have
    EXPECT_FALSE(CreateFolderTree(temp.Path() + "/a/b/" + tooLong + "/c"));
    EXPECT_TRUE(QFileInfo(temp.Path() + "/a/b").isDir());  // the levels before stay
    EXPECT_FALSE(Exists(temp.Path() + "/a/b/" + tooLong));

    WriteFile(temp.File("file"), "x");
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
    EXPECT_LT(GetFileVersion(temp.File("f.bin"), &version), 0);
    EXPECT_LT(GetFileVersion("", &version), 0);
    EXPECT_LT(GetFileVersion(temp.File("f.bin"), nullptr), 0);
    EXPECT_EQ(version, 7u);
}

TEST(FileUtils, SpecialFoldersMapToExistingDesktopFolders)
{
    const QString home = QDir::homePath();
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_PROFILE), home);
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_PROFILE | 0x8000), home);  // the creation flag is ignored
    EXPECT_EQ(GetSpecialFolderPath(0x99), "");
    for (const int folder : {CSIDL_DESKTOP, CSIDL_PERSONAL, CSIDL_COMMON_DOCUMENTS, CSIDL_APPDATA}) {
        const QString path = GetSpecialFolderPath(folder);
        EXPECT_TRUE(path.isEmpty() || (QFileInfo(path).isDir() && !path.endsWith('/'))) << folder;
    }
}

TEST(FileUtils, OpenContentFileOpensOnlyExistingFiles)
{
    kovtest::TempDir temp;
    WriteFile(temp.File("c.dat"), "content");
    auto file = OpenContentFile(QString(temp.File("c.dat")).replace('/', '\\'));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->readAll(), QByteArray("content"));
    EXPECT_FALSE(file->isWritable());
    EXPECT_EQ(OpenContentFile(temp.File("missing.dat")), nullptr);
    EXPECT_EQ(OpenContentFile(temp.Path()), nullptr);
}

namespace {

// Takes the place of the desktop's handlers, so that nothing is really opened.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    UrlRecorder()
    {
        for (const char* scheme : {"file", "http", "https", "mailto"})
            QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    ~UrlRecorder() override
    {
        for (const char* scheme : {"file", "http", "https", "mailto"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> Opened;
public slots:
    void Open(const QUrl& url) { Opened.append(url); }
};

}  // namespace

TEST(FileUtils, ShellOpenFileOpensDocumentsAndAddressesButNeverPrograms)
{
    kovtest::TempDir temp;
    WriteFile(temp.File("doc.pdf"), "%PDF-1.4\n");
    WriteFile(temp.File("run.sh"), "#!/bin/sh\necho hi\n");
    WriteFile(temp.File("app.desktop"), "[Desktop Entry]\nType=Application\nExec=/bin/true\n");
    QFile::copy("/bin/true", temp.File("tool"));
    UrlRecorder recorder;

    struct Case { QString path; bool opened; QUrl url; };
    const Case cases[] = {
        {temp.File("doc.pdf"), true, QUrl::fromLocalFile(temp.File("doc.pdf"))},
        {QString(temp.File("doc.pdf")).replace('/', '\\'), true, QUrl::fromLocalFile(temp.File("doc.pdf"))},
        {"https://example.org/a?b=1", true, QUrl("https://example.org/a?b=1")},
        {"HTTP://example.org/", true, QUrl("http://example.org/")},
        {"mailto:alguien@example.org", true, QUrl("mailto:alguien@example.org")},
        {temp.File("run.sh"), false, {}},
        {temp.File("app.desktop"), false, {}},
        {temp.File("tool"), false, {}},
        {temp.File("missing.pdf"), false, {}},
        {"javascript:alert(1)", false, {}},
        {"ftp://example.org/f", false, {}},
    };
    for (const Case& c : cases) {
        recorder.Opened.clear();
        EXPECT_EQ(ShellOpenFile(c.path), c.opened) << c.path.toStdString();
        if (c.opened) {
            ASSERT_EQ(recorder.Opened.size(), 1) << c.path.toStdString();
            EXPECT_EQ(recorder.Opened.front(), c.url);
        } else {
            EXPECT_TRUE(recorder.Opened.isEmpty()) << c.path.toStdString();
        }
    }
}

namespace {

// Answers the next modal dialog: accept with the text given (when it asks for one) or reject.
void AnswerNextDialog(bool accept, const QString& text = QString())
{
    QTimer::singleShot(0, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        if (auto* input = qobject_cast<QInputDialog*>(modal); input && !text.isNull())
            input->setTextValue(text);
        if (accept)
            qobject_cast<QDialog*>(modal)->accept();
        else
            qobject_cast<QDialog*>(modal)->reject();
    });
}

}  // namespace

TEST(FileUtils, BrowseDialogsChangeTheValueOnlyWhenConfirmed)
{
    kovtest::TempDir temp;
    QString folder = temp.Path();
    AnswerNextDialog(false);
    EXPECT_FALSE(BrowseForFolder(nullptr, "Seleccione la carpeta", folder));
    EXPECT_EQ(folder, temp.Path());
    AnswerNextDialog(true);
    EXPECT_TRUE(BrowseForFolder(nullptr, "Seleccione la carpeta", folder));
    EXPECT_EQ(QFileInfo(folder).canonicalFilePath(), QFileInfo(temp.Path()).canonicalFilePath());

    QString server = "viejo";
    AnswerNextDialog(false, "nuevo");
    EXPECT_FALSE(BrowseForComputer(nullptr, "Seleccione el servidor", server));
    EXPECT_EQ(server, "viejo");
    AnswerNextDialog(true, " nuevo ");
    EXPECT_TRUE(BrowseForComputer(nullptr, "Seleccione el servidor", server));
    EXPECT_EQ(server, "nuevo");
}

TEST(FileUtils, IconCachePairsLargeAndSmallPictures)
{
    const qsizetype before = LargeFileIcons().size();
    ASSERT_GE(before, 6);  // the six start icons
    EXPECT_EQ(SmallFileIcons().size(), before);
    EXPECT_EQ(AddIconPair(QIcon(), QIcon()), -1);

    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::red);
    const QIcon icon(pixmap);
    EXPECT_EQ(AddIconPair(icon, icon), before);
    EXPECT_EQ(LargeFileIcons().back().size(), QSize(32, 32));
    EXPECT_EQ(SmallFileIcons().back().size(), QSize(16, 16));
    EXPECT_EQ(SmallFileIcons().back().pixelColor(8, 8), QColor(Qt::red));

    const int index = GetFileIconIndex(".zz-no-such-type");
    EXPECT_TRUE(index == 3 || index == LargeFileIcons().size() - 1);
}

#include "FileUtilsTest.moc"
