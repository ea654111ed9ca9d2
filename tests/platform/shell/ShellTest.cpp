// The desktop shell: special folders, opening documents, the folder and computer dialogs and
// the file-type icons.
#include "platform/shell/Registry.h"
#include "platform/shell/Shell.h"
#include "tests/fixtures/DesktopRecorder.h"
#include "tests/fixtures/TestSupport.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QInputDialog>
#include <QPixmap>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// QFile truncates an existing file on WriteOnly and closes it when it leaves scope. A failed
// ASSERT_TRUE returns from this helper only, so the calling test carries on after the failure is
// recorded.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

}  // namespace

TEST(Shell, SpecialFoldersMapToExistingDesktopFolders)
{
    const QString home = QDir::homePath();
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_PROFILE), home);
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_PROFILE | 0x8000), home);  // the creation flag is ignored
    // An id the shell does not know gives an empty string, not an error.
    EXPECT_EQ(GetSpecialFolderPath(0x99), "");
    // A desktop may lack any of these folders, so an empty answer passes. A path that is given
    // must be an existing directory with no trailing slash.
    for (const int folder : {CSIDL_DESKTOP, CSIDL_PERSONAL, CSIDL_COMMON_DOCUMENTS, CSIDL_APPDATA}) {
        const QString path = GetSpecialFolderPath(folder);
        EXPECT_TRUE(path.isEmpty() || (QFileInfo(path).isDir() && !path.endsWith('/'))) << folder;
    }
}

namespace {

// Takes the place of the desktop's handlers, so that nothing is really opened.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Routes every QDesktopServices::openUrl call for these four schemes to the Open slot, so a
    // test can see what would have been opened. The slot is found by name, so Open must stay a
    // slot with that signature.
    UrlRecorder()
    {
        for (const char* scheme : {"file", "http", "https", "mailto"})
            QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    // Unregisters the four schemes so that no later openUrl call reaches this object after it is
    // destroyed.
    ~UrlRecorder() override
    {
        for (const char* scheme : {"file", "http", "https", "mailto"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    // Each URL handed over, in order. Every case clears it first, so its size is that case's
    // count.
    QList<QUrl> Opened;
public slots:
    void Open(const QUrl& url) { Opened.append(url); }
};

}  // namespace

TEST(Shell, ShellOpenFileOpensDocumentsAndAddressesButNeverPrograms)
{
    kovtest::TempDir temp;
    WriteFile(temp.File("doc.pdf"), "%PDF-1.4\n");
    WriteFile(temp.File("run.sh"), "#!/bin/sh\necho hi\n");
    WriteFile(temp.File("app.desktop"), "[Desktop Entry]\nType=Application\nExec=/bin/true\n");
    QFile::copy("/bin/true", temp.File("tool"));
    UrlRecorder recorder;

    // opened is the expected return of ShellOpenFile. url is the exact URL the handler must get,
    // and is left empty where nothing may reach it.
    struct Case {
        QString path;
        bool opened;
        QUrl url;
    };
    // The backslash case and the upper-case scheme both become the normal URL. Scripts, desktop
    // entries, a copied binary, a missing file and other schemes all return false and reach
    // nothing.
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
            // This is an ASSERT so that front() is never read from an empty list. An opened case
            // hands over exactly one URL.
            ASSERT_EQ(recorder.Opened.size(), 1) << c.path.toStdString();
            EXPECT_EQ(recorder.Opened.front(), c.url);
        } else {
            EXPECT_TRUE(recorder.Opened.isEmpty()) << c.path.toStdString();
        }
    }
}

// A hook in the desktop's place sees what would be opened; a desktop that declines is a failure.
TEST(Shell, TheDesktopOpenerCanBeReplacedAndIsNeverAskedForAProgram)
{
    kovtest::TempDir temp;
    WriteFile(temp.File("nota.txt"), "hola\n");
    WriteFile(temp.File("run.sh"), "#!/bin/sh\necho hi\n");
    {
        // Scoped so that this recorder is gone before the declining one below is made.
        kovtest::DesktopRecorder recorder;
        EXPECT_TRUE(ShellOpenFile(temp.File("nota.txt")));
        EXPECT_FALSE(ShellOpenFile(temp.File("run.sh")));
        EXPECT_FALSE(ShellOpenFile(temp.Path()));  // a folder is no document
        // Only nota.txt reached the hook; the script and the folder were stopped before it.
        ASSERT_EQ(recorder.Opened.size(), 1);
        EXPECT_EQ(recorder.Opened.front(), QUrl::fromLocalFile(temp.File("nota.txt")));
    }
    kovtest::DesktopRecorder declining(false);
    EXPECT_FALSE(ShellOpenFile(temp.File("nota.txt")));
    // The declining hook was still asked once, yet ShellOpenFile reports false: a refusal from the
    // desktop counts as failure.
    EXPECT_EQ(declining.Opened.size(), 1);
    EXPECT_TRUE(IsProgramFile(temp.File("run.sh")));
    EXPECT_FALSE(IsProgramFile(temp.File("nota.txt")));
    // A missing file is not judged a program, even with a script's extension.
    EXPECT_FALSE(IsProgramFile(temp.File("falta.sh")));
}

// The desktop is given documents of the known kinds only: a type it would run or install is
// refused even when nothing marks it as a program.
TEST(Shell, OnlyDocumentsOfTheAllowedKindsGoToTheDesktop)
{
    kovtest::TempDir temp;
    const struct {
        const char* name;
        QByteArray content;
        // This is the expected answer of both IsDesktopDocument and ShellOpenFile. The same first
        // bytes open a.docx, a.odt, a.jar and a.zip, yet only the first two are documents, so the
        // kind does not come from those bytes alone.
        bool document;
    } cases[] = {
        {"a.pdf", "%PDF-1.4\n", true},
        {"a.doc", "", true},
        {"a.docx", QByteArray("PK\x03\x04", 4), true},
        {"a.xls", "", true},
        {"a.pptx", QByteArray("PK\x03\x04", 4), true},
        {"a.pps", "", true},
        {"a.odt", QByteArray("PK\x03\x04", 4), true},
        {"a.htm", "<html></html>", true},
        {"a.html", "<html></html>", true},
        {"a.png", QByteArray("\x89PNG\r\n\x1a\n", 8), true},
        {"a.jpg", QByteArray("\xff\xd8\xff", 3), true},
        {"a.mp3", "ID3", true},
        {"a.wav", "RIFF", true},
        {"a.mp4", "", true},
        {"a.txt", "hola\n", true},
        {"a.jar", QByteArray("PK\x03\x04", 4), false},
        {"a.jnlp", "<?xml version=\"1.0\"?><jnlp/>", false},
        {"a.class", QByteArray("\xca\xfe\xba\xbe", 4), false},
        {"a.flatpakref", "[Flatpak Ref]\nName=x\n", false},
        {"a.sh", "#!/bin/sh\n", false},
        {"a.py", "print(1)\n", false},
        {"a.desktop", "[Desktop Entry]\nType=Application\nExec=/bin/true\n", false},
        {"a.zip", QByteArray("PK\x03\x04", 4), false},
        {"a.swf", "FWS", false},
        {"a.bin", "", false},
        {"ejecutable",
         QByteArray("\x7f"
                    "ELF\x02\x01\x01",
                    7),
         false},
    };
    kovtest::DesktopRecorder desktop;
    for (const auto& c : cases) {
        const QString path = temp.File(QString::fromLatin1(c.name));
        // Each file exists before it is judged, so ShellOpenFile has a real file to refuse or hand
        // on.
        WriteFile(path, c.content);
        EXPECT_EQ(IsDesktopDocument(path), c.document) << c.name;
        desktop.Opened.clear();
        EXPECT_EQ(ShellOpenFile(path), c.document) << c.name;
        // A refused file never reaches the desktop, and an accepted one reaches it exactly once.
        EXPECT_EQ(desktop.Opened.size(), c.document ? 1 : 0) << c.name;
    }
    // Judged by the name alone when the file is missing; never opened then.
    EXPECT_TRUE(IsDesktopDocument(temp.File("falta.pdf")));
    EXPECT_FALSE(IsDesktopDocument(temp.File("falta.jar")));
    EXPECT_FALSE(ShellOpenFile(temp.File("falta.pdf")));
}

TEST(Registry, DefaultValuesAreReadFromTheFileByRootAndKeyInAnyCase)
{
    kovtest::TempDir temp;
    const QString file = temp.File("Registro.ini");
    // Lines starting with ';' or '#' and lines without '=' are ignored. Spaces around the value
    // are trimmed, so " /home/otro " reads as "/home/otro". An empty value is present, distinct
    // from an absent key.
    WriteFile(file, "; valores de prueba\n"
                    "HKEY_LOCAL_MACHINE\\Software\\Kov\\Visor=/opt/visor\n"
                    "# HKEY_LOCAL_MACHINE\\Software\\Kov\\Oculto=/no\n"
                    "HKEY_CURRENT_USER\\Software\\Kov\\Visor = /home/otro \n"
                    "HKEY_CLASSES_ROOT\\.pdf=documento.pdf\n"
                    "una línea sin signo igual\n"
                    "HKEY_LOCAL_MACHINE\\Software\\Vacio=\n");
    struct Case {
        TRegistryRoot root;
        const char* key;
        std::optional<QString> value;
    };
    // Keys match in any case and with or without a leading backslash. The root must match as well:
    // the ClassesRoot lookup of Visor finds nothing. A prefix such as Software\Kov is no match.
    const Case cases[] = {
        {TRegistryRoot::LocalMachine, "Software\\Kov\\Visor", QStringLiteral("/opt/visor")},
        {TRegistryRoot::LocalMachine, "\\SOFTWARE\\kov\\visor", QStringLiteral("/opt/visor")},
        {TRegistryRoot::CurrentUser, "Software\\Kov\\Visor", QStringLiteral("/home/otro")},
        {TRegistryRoot::ClassesRoot, "\\.pdf", QStringLiteral("documento.pdf")},
        {TRegistryRoot::LocalMachine, "Software\\Vacio", QString()},
        {TRegistryRoot::ClassesRoot, "Software\\Kov\\Visor", std::nullopt},
        {TRegistryRoot::LocalMachine, "Software\\Kov\\Oculto", std::nullopt},
        {TRegistryRoot::LocalMachine, "Software\\Kov", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadRegistryDefault(file, c.root, QString::fromUtf8(c.key)), c.value) << c.key;
    // A missing file reads as no value rather than an error.
    EXPECT_EQ(ReadRegistryDefault(temp.File("falta.ini"), TRegistryRoot::LocalMachine, "Software\\Kov\\Visor"),
              std::nullopt);
}

namespace {

// Answers the next modal dialog: accept with the text given (when it asks for one) or reject.
void AnswerNextDialog(bool accept, const QString& text = QString())
{
    // The timer fires only once an event loop runs, which is inside the modal dialog that the next
    // Browse call opens. It must therefore be set just before that call.
    QTimer::singleShot(0, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        // Text is set only on an input dialog and only when given. A null text leaves the dialog's
        // own value.
        if (auto* input = qobject_cast<QInputDialog*>(modal); input && !text.isNull())
            input->setTextValue(text);
        if (accept)
            qobject_cast<QDialog*>(modal)->accept();
        else
            qobject_cast<QDialog*>(modal)->reject();
    });
}

}  // namespace

TEST(Shell, BrowseDialogsChangeTheValueOnlyWhenConfirmed)
{
    kovtest::TempDir temp;
    QString folder = temp.Path();
    // Rejected, the call returns false and the folder keeps its value.
    AnswerNextDialog(false);
    EXPECT_FALSE(BrowseForFolder(nullptr, "Seleccione la carpeta", folder));
    EXPECT_EQ(folder, temp.Path());
    AnswerNextDialog(true);
    EXPECT_TRUE(BrowseForFolder(nullptr, "Seleccione la carpeta", folder));
    // Accepting the preselected folder gives it back. Paths are compared canonically, as their
    // spelling may differ.
    EXPECT_EQ(QFileInfo(folder).canonicalFilePath(), QFileInfo(temp.Path()).canonicalFilePath());

    QString server = "viejo";
    // Text typed into a rejected dialog is thrown away.
    AnswerNextDialog(false, "nuevo");
    EXPECT_FALSE(BrowseForComputer(nullptr, "Seleccione el servidor", server));
    EXPECT_EQ(server, "viejo");
    // Accepted text is trimmed: " nuevo " becomes "nuevo".
    AnswerNextDialog(true, " nuevo ");
    EXPECT_TRUE(BrowseForComputer(nullptr, "Seleccione el servidor", server));
    EXPECT_EQ(server, "nuevo");
}

TEST(Shell, IconCachePairsLargeAndSmallPictures)
{
    const qsizetype before = LargeFileIcons().size();
    // The large and small lists stay paired, one entry each per index.
    ASSERT_GE(before, 6);  // the six start icons
    EXPECT_EQ(SmallFileIcons().size(), before);
    // A pair of null icons returns -1 and adds nothing. The next pair therefore gets index before.
    EXPECT_EQ(AddIconPair(QIcon(), QIcon()), -1);

    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::red);
    const QIcon icon(pixmap);
    // The new pair is appended, so its index equals the old size.
    EXPECT_EQ(AddIconPair(icon, icon), before);
    // The 40×40 picture is scaled to 32×32 for the large list and 16×16 for the small one, keeping
    // its colour.
    EXPECT_EQ(LargeFileIcons().back().size(), QSize(32, 32));
    EXPECT_EQ(SmallFileIcons().back().size(), QSize(16, 16));
    EXPECT_EQ(SmallFileIcons().back().pixelColor(8, 8), QColor(Qt::red));

    // An unknown type gets either icon 3 of the start set or a pair just added at the end.
    const int index = GetFileIconIndex(".zz-no-such-type");
    EXPECT_TRUE(index == 3 || index == LargeFileIcons().size() - 1);
}

#include "ShellTest.moc"
