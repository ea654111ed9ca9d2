// Internal URLs: the builder, the parser with its MIME table, and the paths on disk they may name.
#include "media/protocol/ElementUrl.h"
#include "media/protocol/MimeTable.h"
#include "media/protocol/PlugProtocol.h"
#include "media/viewers/ActiveXViewers.h"
#include "media/viewers/OfficeDocuments.h"
#include "tests/media/protocol/ProtocolFixture.h"

#include <QFileInfo>
#include <vector>

namespace {

using kovtest::ProtocolTest;

const QString kBase = kInternalBaseUrl;

TEST_F(ProtocolTest, BuildsElementUrlsFromTheFileNamePart)
{
    struct Case {
        QString path;
        std::int32_t code;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"Tema 1\\index.htm", 123, kBase + "123/0/index.htm"},
        {"C:\\docs\\a b.htm", 0, kBase + "file/0/a%20b.htm"},
        {"web/img/logo.png", 9, kBase + "9/0/logo.png"},
        {"d:Canción.mp3", 4, kBase + "4/0/Canci%C3%B3n.mp3"},
        {"a|b.txt", -2, kBase + "-2/0/a%7Cb.txt"},
        {"", 5, ""},
        {"carpeta\\", 5, ""},
        {QString(300, QLatin1Char('n')) + ".htm", 5, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildElementUrl(c.path, c.code, false), c.expected) << c.path.toStdString();
}

TEST_F(ProtocolTest, RemembersEveryBuiltUrlOnceIgnoringCase)
{
    const QString url = BuildElementUrl(QStringLiteral("Recordar.HTM"), 31, false);
    BuildElementUrl(QStringLiteral("recordar.htm"), 31, false);
    RememberUrl(url.toUpper());
    EXPECT_EQ(IssuedUrls().filter(QStringLiteral("/31/0/"), Qt::CaseInsensitive).size(), 1);
    EXPECT_TRUE(IssuedUrls().contains(url));
}

TEST_F(ProtocolTest, DataFolderElementsGiveThePlainPathOrNothing)
{
    const QString file = Write(QStringLiteral("datos/clip.htm"), "x");
    const qsizetype before = IssuedUrls().size();
    EXPECT_EQ(QFileInfo(BuildElementUrl(QStringLiteral("otra\\clip.htm"), 7, true)).canonicalFilePath(), file);
    EXPECT_EQ(BuildElementUrl(QStringLiteral("falta.htm"), 7, true), QString());
    EXPECT_EQ(IssuedUrls().size(), before);
}

TEST(MimeTableTest, IsSearchedFromTheLastRow)
{
    const std::vector<std::pair<QString, int>> cases = {
        {"", 14},  // the last empty row, never available
        {".htm", 0}, {".HTM", 0}, {".Html", 15}, {".js", 32}, {".pps", 9}, {".xyz", -1}, {"htm", -1},
    };
    for (const auto& [extension, row] : cases)
        EXPECT_EQ(FindMimeRow(extension), row) << extension.toStdString();
}

TEST(MimeTableTest, AvailabilityIsAskedForTheFirstTwoGroupsOnly)
{
    QStringList asked;
    SetMimeAvailability([&](const QString& extension, const QString&) {
        asked << extension;
        return false;
    });
    LoadMimeTable();
    EXPECT_EQ(asked, QStringList({".htm", ".swf", ".co", ".wrl", ".pdf", ".doc", ".xls", ".ppt", ".pps", ".docx",
                                  ".xlsx", ".pptx", ".ppsx"}));
    EXPECT_FALSE(MimeTable()[0].Available);
    EXPECT_TRUE(MimeTable()[15].Available);
    EXPECT_FALSE(MimeTable()[14].Available);

    // By default a type is available when a viewer for it says so.
    SetMimeAvailability({});
    RegisterMimeViewer(QStringLiteral("application/pdf"));
    LoadMimeTable();
    EXPECT_TRUE(MimeTable()[4].Available);
    EXPECT_FALSE(MimeTable()[0].Available);
    UnregisterMimeViewer(QStringLiteral("application/pdf"));
    LoadMimeTable();
    EXPECT_FALSE(MimeTable()[4].Available);
}

// The program's own viewers make their types served: web pages and PDF documents among them,
// and the Office documents the PDF viewer shows while their converter is on the machine (a
// Word document never).
TEST(MimeTableTest, TheProgramsViewersMakeTheirTypesServed)
{
    const TOfficeConverter installed = OfficeConverter();
    const struct {
        QString program;
        bool officeServed;
    } cases[] = {{QStringLiteral("sh"), true}, {QStringLiteral("/nonexistent/soffice"), false}};
    for (const auto& c : cases) {
        SetOfficeConverter({c.program, installed.TimeLimitMs});
        SetMimeAvailability({});
        RegisterViewerTypes();
        LoadMimeTable();
        for (const char* served : {".htm", ".swf", ".co", ".wrl", ".pdf"})
            EXPECT_TRUE(MimeTable()[size_t(FindMimeRow(QString::fromLatin1(served)))].Available) << served;
        for (const char* office : {".xls", ".xlsx", ".ppt", ".pptx", ".pps", ".ppsx"})
            EXPECT_EQ(MimeTable()[size_t(FindMimeRow(QString::fromLatin1(office)))].Available, c.officeServed)
                << office << " " << c.program.toStdString();
        for (const char* unserved : {".doc", ".docx"})
            EXPECT_FALSE(MimeTable()[size_t(FindMimeRow(QString::fromLatin1(unserved)))].Available) << unserved;
        for (const char* type :
             {"text/html", "application/pdf", "application/x-shockwave-flash", "application/x-cult3d-object",
              "model/vrml", "application/x-msexcel", "application/x-mspowerpoint",
              "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
              "application/vnd.openxmlformats-officedocument.presentationml.presentation"})
            UnregisterMimeViewer(QString::fromLatin1(type));
    }
    SetOfficeConverter(installed);
    LoadMimeTable();
}

// What the X3D browser loads besides its scripts is served with its own type, whatever viewers
// there are: its pictures, fonts and compiled helpers.
TEST(MimeTableTest, TheVrmlBrowsersOwnFilesAreAlwaysServed)
{
    SetMimeAvailability([](const QString&, const QString&) { return false; });
    LoadMimeTable();
    const std::pair<const char*, const char*> types[] = {{".svg", "image/svg+xml"},
                                                         {".WOFF2", "font/woff2"},
                                                         {".wasm", "application/wasm"},
                                                         {".js", "application/x-javascript"}};
    for (const auto& [extension, type] : types) {
        const int row = FindMimeRow(QString::fromLatin1(extension));
        ASSERT_GE(row, 0) << extension;
        EXPECT_TRUE(MimeTable()[size_t(row)].Available) << extension;
        EXPECT_EQ(MimeTable()[size_t(row)].MimeType, QLatin1String(type));
    }
    SetMimeAvailability({});
    LoadMimeTable();
}

TEST_F(ProtocolTest, ParsesInternalUrls)
{
    Available({"text/html", "application/x-shockwave-flash", "application/pdf"});
    struct Case {
        QString tail;
        std::int32_t code;
        QString localPath;
        QString extension;
        QString type;
    };
    const std::vector<Case> cases = {
        {"123/0/img/a.png", 123, "img\\a.png", ".png", "image/png"},
        {"123/0/a/b/c.HTML", 123, "a\\b\\c.HTML", ".HTML", "text/html"},
        {"//12//0/x.htm", 12, "x.htm", ".htm", "text/html"},
        {"5/0/C|/x.pdf", 5, "C:\\x.pdf", ".pdf", "application/pdf"},  // an element's name, not a disk path
        {"5/7/x.css", 5, "x.css", ".css", "text/css"},
        {"file/0/a b.txt", 0, "a b.txt", ".txt", "text/plain"},
        {"abc/0/a.txt", 0, "a.txt", ".txt", "text/plain"},
        {"12x/0/a.txt", 0, "a.txt", ".txt", "text/plain"},
        {"99999999999/0/a.txt", 0, "a.txt", ".txt", "text/plain"},
        {"+8/0/a.txt", 8, "a.txt", ".txt", "text/plain"},
        {"-4/0/sub/a.txt", -4, "sub\\a.txt", ".txt", "text/plain"},
        {"0x10/0/a.txt", 0, "a.txt", ".txt", "text/plain"},
        {"7/0/__videoplayer__.SWF", 0, JoinPath(ProgramFolder(), "VideoPlayer.swf"), ".SWF",
         "application/x-shockwave-flash"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TPlugProtocol> protocol = std::make_unique<TPlugProtocol>(nullptr);
        ASSERT_EQ(protocol->ParseUrl(kBase + c.tail), UrlMon::S_OK) << c.tail.toStdString();
        EXPECT_EQ(protocol->ElementCode(), c.code) << c.tail.toStdString();
        EXPECT_EQ(protocol->LocalPath(), c.localPath) << c.tail.toStdString();
        EXPECT_EQ(protocol->Extension(), c.extension) << c.tail.toStdString();
        EXPECT_EQ(protocol->MimeType(), c.type) << c.tail.toStdString();
    }
}

TEST_F(ProtocolTest, RefusesUrls)
{
    Available({"text/html"});
    const std::vector<QString> refused = {
        "7/0/x.pdf",   // no viewer for the type
        "7/0/README",  // no extension: the whole name, not in the table
        "7/0/a.exe",   // a type the table does not list
        "7/0/",        // empty path: the empty row
        "7/0",         // no path at all
        "7",           // no digit segment
        QString(128, QLatin1Char('1')) + "/0/a.htm",
        "7/0/" + QString(256, QLatin1Char('a')) + ".htm",
        // Content from disk may not leave the program's and the data folders.
        "file/0/../x.htm",
        "file/0/a/../../x.htm",
        "file/0/a\\..\\..\\x.htm",
        "file/0/..",
        "file/0/%2e%2e/x.htm",  // an escape left over from a double encoding
        "file/0/%2E%2e\\x.htm",
        "file/0//etc/x.htm",
        "file/0/\\\\server\\x.htm",
        "file/0/C|/x.htm",
        "file/0/C|x.htm",
        "abc/0/../x.htm",
        "-1/0/../x.htm",
        "0/0/../x.htm",
        "file/0/a" + QString(QChar(0)) + ".htm",
    };
    for (const QString& tail : refused) {
        TPlugProtocol protocol(nullptr);
        EXPECT_EQ(protocol.ParseUrl(kBase + tail), UrlMon::E_FAIL) << tail.toStdString();
    }
}

TEST_F(ProtocolTest, ResolvesDiskPathsOnlyInsideTheFolders)
{
    const QString data = Write("datos/a.txt", "a");
    const QString program = Write("b.txt", "b");
    const QString nested = Write("datos/sub/c.txt", "c");
    const QString both = Write("datos/d.txt", "data");
    Write("d.txt", "program");
    const QString secret = QFileInfo(outside.File("secret.txt")).absoluteFilePath();
    QFile(secret).open(QIODevice::WriteOnly);
    QFile::link(secret, dir.File("datos/enlace.txt"));
    QFile::link(outside.Path(), dir.File("datos/fuera"));
    QFile::link(data, dir.File("datos/dentro.txt"));

    const std::vector<std::pair<QString, QString>> cases = {
        {"a.txt", data},
        {"b.txt", ""},  // the program's folder serves only what its viewers need
        {program, ""},
        {"sub\\c.txt", nested},
        {"sub/c.txt", nested},
        {"d.txt", both},            // the data folder first
        {"dentro.txt", data},       // a link that stays inside
        {"enlace.txt", ""},         // a link out of the folder
        {"fuera\\secret.txt", ""},  // through a linked folder
        {"sub", ""},                // not a file
        {"falta.txt", ""},
        {"../b.txt", ""},
        {secret, ""},  // absolute, outside
        {data, data},  // absolute, inside (the program's own files)
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(ResolveContentPath(path), expected) << path.toStdString();
}

// The program's folder holds its configuration (with the database passwords), its style
// package, databases and libraries: whatever the data folder setting, of that folder only the
// files shipped for the viewers are served; book files come from the data folder.
TEST_F(ProtocolTest, ServesOfTheProgramsFolderOnlyTheFilesItShipsForItsViewers)
{
    // The program lives in "programa", with a data folder inside it and one beside it.
    const QString player = Write("programa/VideoPlayer.swf", "FWS");
    const QString browser = Write("programa/x_ite/x_ite.min.js", "X3D");
    const QString font = Write("programa/x_ite/assets/fonts/a.woff2", "wOF2");
    const QString config = Write("programa/Libro.cfg", "Database.Password=secreto\n");
    Write("programa/Libro.dat", "estilo");
    Write("programa/libro.fdb", "base");
    Write("programa/Click.wav", "RIFF");
    Write("programa/plugins/x.js", "x");
    const QString inside = Write("programa/datos/a.txt", "a");
    const QString beside = Write("datos/b.txt", "b");
    UseProgramFolder(dir.File("programa"));
    const QStringList programsOwn = {"Libro.cfg", "Libro.dat", "libro.fdb", "Click.wav", "plugins/x.js", config};

    struct Case {
        QString dataFolder;
        QStringList served, refused;
        QString player;
    };
    const std::vector<Case> cases = {
        {"", {}, programsOwn + QStringList{"datos/a.txt"}, player},  // the data folder is the program's
        {".", {}, programsOwn + QStringList{"datos/a.txt"}, player},
        {"datos", {"a.txt", inside}, programsOwn, player},
        {"..",
         {"datos/b.txt", beside, "programa/VideoPlayer.swf"},
         programsOwn + QStringList{"programa/Libro.cfg"},
         player},
    };
    for (const Case& c : cases) {
        DataSettings.DataFolder = c.dataFolder;
        for (const QString& path : c.served)
            EXPECT_FALSE(ResolveContentPath(path).isEmpty())
                << c.dataFolder.toStdString() << ": " << path.toStdString();
        for (const QString& path : c.refused)
            EXPECT_EQ(ResolveContentPath(path), "") << c.dataFolder.toStdString() << ": " << path.toStdString();
        EXPECT_EQ(ResolveContentPath("VideoPlayer.swf"), c.player) << c.dataFolder.toStdString();
        EXPECT_EQ(ResolveContentPath(JoinPath(ProgramFolder(), "VideoPlayer.swf")), c.player);
        // The X3D browser's folder is shipped whole, and nothing beside it comes with it.
        EXPECT_EQ(ResolveContentPath("x_ite/x_ite.min.js"), QFileInfo(browser).canonicalFilePath());
        EXPECT_EQ(ResolveContentPath("x_ite/assets/fonts/a.woff2"), QFileInfo(font).canonicalFilePath());
        EXPECT_EQ(ResolveContentPath("x_ite/../Libro.cfg"), "");
    }
}

}  // namespace
