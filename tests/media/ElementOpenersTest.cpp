// Element openers without a book: the path macros of web files with the registry file, the
// alternatives of which the first existing file opens, programs refused, addresses handed to the
// desktop, and the private temporary folder that goes with the process.
#include "media/protocol/ElementFiles.h"
#include "media/protocol/PathMacros.h"
#include "media/viewers/ElementViewers.h"
#include "objects/FileUtils.h"
#include "platform/shell/Shell.h"
#include "tests/fixtures/DesktopRecorder.h"
#include "tests/fixtures/MessageBoxes.h"
#include "tests/fixtures/TestSupport.h"
#include "windows/Language.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

using namespace kovtest;

namespace {

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// A program folder of the test's own with its registry file.
class PathMacrosTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        docs = dir.File("docs");
        QDir().mkpath(docs);
        UseProgramFolder(dir.Path());
        WriteFile(dir.File("Registro.ini"),
                  "HKEY_LOCAL_MACHINE\\Software\\Kov\\Docs=" + docs.toUtf8() +
                      "\n"
                      "HKEY_CURRENT_USER\\Software\\Kov\\Usuario=/home/lector\n"
                      "HKEY_CLASSES_ROOT\\Kov.Documento=/usr/share/kov\n"
                      "HKEY_LOCAL_MACHINE\\Software\\Kov\\Otra=$(HkeyCurrentUser\\Software\\Kov\\Usuario)/otra\n"
                      "HKEY_LOCAL_MACHINE\\Software\\Kov\\Bucle=$(HkeyLocalMachine\\Software\\Kov\\Bucle)x\n");
    }
    void TearDown() override { UseProgramFolder(QString()); }
    TempDir dir;
    QString docs;
};

TEST_F(PathMacrosTest, MacrosExpandUntilNoneIsLeft)
{
    const QString programs = GetSpecialFolderPath(CSIDL_PROGRAM_FILES);
    const struct {
        QString text, expanded;
    } cases[] = {
        {"$(ProgramFiles)\\Kov\\visor.pdf", programs + "\\Kov\\visor.pdf"},
        {"$(ProgramFiles)|$(ProgramFiles)", programs + "|" + programs},
        {"$(HkeyLocalMachine\\Software\\Kov\\Docs)\\nota.pdf", docs + "\\nota.pdf"},
        // The text before a registry macro is dropped; the ")" after it are skipped.
        {"antes $(HkeyLocalMachine\\Software\\Kov\\Docs)))\\nota.pdf", docs + "\\nota.pdf"},
        {"$(HkeyLocalMachine\\Software\\Kov\\Docs", docs},
        {"$(HkeyCurrentUser\\Software\\Kov\\Usuario)/a.txt", "/home/lector/a.txt"},
        {"$(HkeyClassesRoot\\Kov.Documento)/b.txt", "/usr/share/kov/b.txt"},
        // Each macro reads under its own root only.
        {"$(HkeyClassesRoot\\Software\\Kov\\Docs)\\nota.pdf", ""},
        {"$(HkeyLocalMachine\\Software\\Kov\\Falta)\\nota.pdf", ""},
        // A value that names a macro is expanded in turn; one that names itself ends empty.
        {"$(HkeyLocalMachine\\Software\\Kov\\Otra)/c.txt", "/home/lector/otra/c.txt"},
        {"$(HkeyLocalMachine\\Software\\Kov\\Bucle)", ""},
        {"$(Desconocida)\\a.pdf", "$(Desconocida)\\a.pdf"},
        {"sin macros.pdf", "sin macros.pdf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandPathMacros(c.text), c.expanded) << c.text.toStdString();
    EXPECT_EQ(ExpandRegistryMacros("$(HkeyLocalMachine)", 0, TRegistryRoot::LocalMachine), "");
    EXPECT_EQ(ExpandRegistryMacros("x$(HkeyLocalMachine\\Software\\Kov\\Docs)y", 1, TRegistryRoot::LocalMachine),
              docs + "y");
}

TEST_F(PathMacrosTest, TheFirstExistingAlternativeOpensAndAProgramIsRefused)
{
    WriteFile(docs + "/segunda.pdf", "%PDF-1.4\n");
    WriteFile(docs + "/tercera.pdf", "%PDF-1.4\n");
    WriteFile(docs + "/visor.exe", "MZ");
    const QString missing = "$(HkeyLocalMachine\\Software\\Kov\\Falta)\\primera.pdf";
    const QString second = "$(HkeyLocalMachine\\Software\\Kov\\Docs)\\segunda.pdf";
    const QString third = "$(HkeyLocalMachine\\Software\\Kov\\Docs)\\tercera.pdf";
    const QString program = "$(HkeyLocalMachine\\Software\\Kov\\Docs)\\visor.exe";
    // Files of types the desktop would run or install, whatever their content.
    WriteFile(docs + "/juego.jar", QByteArray("PK\x03\x04", 4));
    WriteFile(docs + "/juego.jnlp", "<?xml version=\"1.0\"?><jnlp/>");
    WriteFile(docs + "/Juego.class", QByteArray("\xca\xfe\xba\xbe", 4));
    WriteFile(docs + "/app.flatpakref", "[Flatpak Ref]\nName=x\n");
    const QString inDocs = "$(HkeyLocalMachine\\Software\\Kov\\Docs)\\";
    // Outside every macro's folder: beside the documents folder.
    WriteFile(dir.File("fuera.pdf"), "%PDF-1.4\n");
    const struct {
        QString path;
        QList<QUrl> opened;
        QString refused;  // the file named in the refusal, none when nothing is refused
    } cases[] = {
        {missing + "|" + second + "|" + third, {QUrl::fromLocalFile(docs + "/segunda.pdf")}, ""},
        {third + "|" + second, {QUrl::fromLocalFile(docs + "/tercera.pdf")}, ""},
        {missing + "|$(ProgramFiles)\\no\\esta.pdf", {}, ""},
        {program + "|" + second, {}, "visor.exe"},
        {"http://example.org/ficha.pdf", {QUrl("http://example.org/ficha.pdf")}, ""},
        {inDocs + "juego.jar|" + second, {}, "juego.jar"},
        {inDocs + "juego.jnlp", {}, "juego.jnlp"},
        {inDocs + "Juego.class", {}, "Juego.class"},
        {inDocs + "app.flatpakref", {}, "app.flatpakref"},
        // An expanded path stays inside its macro's folder: ".." cannot leave it.
        {inDocs + "..\\fuera.pdf|" + second, {QUrl::fromLocalFile(docs + "/segunda.pdf")}, ""},
        {"$(ProgramFiles)/.." + dir.File("fuera.pdf"), {}, ""},
        {"$(ProgramFiles)\\..\\.." + docs + "\\segunda.pdf", {}, ""},
        // An alternative that names no macro names no known folder.
        {dir.File("fuera.pdf") + "|$(ProgramFiles)\\no\\esta.pdf", {}, ""},
    };
    for (const auto& c : cases) {
        DesktopRecorder desktop;
        ScriptedMessageBox boxes;
        EXPECT_EQ(OpenWebFileElement(nullptr, 1, c.path, 0), nullptr);
        EXPECT_EQ(desktop.Opened, c.opened) << c.path.toStdString();
        ASSERT_EQ(ShownBoxes().size(), c.refused.isEmpty() ? 0u : 1u) << c.path.toStdString();
        if (!c.refused.isEmpty())
            EXPECT_EQ(ShownBoxes()[0].text, RefusedProgramText(c.refused));
    }
}

TEST_F(PathMacrosTest, ExpandedPathsStayInsideTheFolderOfTheirMacro)
{
    const QString programs = GetSpecialFolderPath(CSIDL_PROGRAM_FILES);
    const struct {
        QString text, file;
    } cases[] = {
        {"$(HkeyLocalMachine\\Software\\Kov\\Docs)\\sub\\.\\nota.pdf", docs + "/sub/nota.pdf"},
        {"$(HkeyLocalMachine\\Software\\Kov\\Docs)\\sub\\..\\nota.pdf", docs + "/nota.pdf"},
        {"$(HkeyLocalMachine\\Software\\Kov\\Docs)\\..\\nota.pdf", ""},
        {"$(HkeyLocalMachine\\Software\\Kov\\Docs)..\\nota.pdf", ""},
        {"$(HkeyLocalMachine\\Software\\Kov\\Docs)", ""},
        // A value that names a macro is held inside that value's expansion.
        {"$(HkeyLocalMachine\\Software\\Kov\\Otra)/c.txt", "/home/lector/otra/c.txt"},
        {"$(HkeyLocalMachine\\Software\\Kov\\Otra)/../c.txt", ""},
        {"$(HkeyLocalMachine\\Software\\Kov\\Bucle)/c.txt", ""},
        {"$(HkeyLocalMachine\\Software\\Kov\\Falta)\\nota.pdf", ""},
        {"$(ProgramFiles)/../x.pdf", ""},
        {"$(ProgramFiles)/Kov/../../x.pdf", ""},
        {"antes$(ProgramFiles)/x.pdf", ""},
        {"/etc/x.pdf", ""},
        {"x.pdf", ""},
        {"$(Desconocida)\\a.pdf", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandMacroPath(c.text), c.file) << c.text.toStdString();
    if (!programs.isEmpty())
        EXPECT_EQ(ExpandMacroPath("$(ProgramFiles)\\Kov\\visor.pdf"), programs + "/Kov/visor.pdf");
}

TEST(ElementFiles, FilesGoOnlyDirectlyIntoThePrivateFolderUnderASafeName)
{
    const QString folder = PrivateTempFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(TempElementPath("docs\\ficha.pdf"), folder + "/ficha.pdf");
    EXPECT_EQ(TempElementPath("../../etc/passwd"), folder + "/passwd");
    EXPECT_EQ(TempElementPath(".."), folder + "/_.");
    TempDir elsewhere;
    // Outside the private folder nothing is written, without asking the book for anything.
    EXPECT_FALSE(ExtractElementToFile(1, elsewhere.File("ficha.pdf")));
    EXPECT_FALSE(ExtractElementToFile(1, folder + "/sub/ficha.pdf"));
    EXPECT_FALSE(QFileInfo::exists(elsewhere.File("ficha.pdf")));
}

// A copy that cannot be removed (here a folder in its place) is left alone, and the reader says why.
TEST(ElementFiles, ACopyThatCannotBeRemovedIsNeverWrittenOver)
{
    const QString path = TempElementPath("ocupado.pdf");
    ASSERT_TRUE(QDir().mkpath(path));
    WriteFile(path + "/dentro", "x");
    ScriptedMessageBox boxes;
    EXPECT_FALSE(ExtractElementToFile(1, path));
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].text,
              LanguageText("CantCreateFile") + "\"ocupado.pdf\". " + LanguageText("CantCreateInUse"));
    EXPECT_EQ(ShownBoxes()[0].caption, "Error");
    EXPECT_TRUE(QFileInfo::exists(path + "/dentro"));
    QDir(path).removeRecursively();
}

// The child half of the test below: it writes into the private folder, says where, and ends.
TEST(ElementFilesChild, WritesIntoThePrivateFolder)
{
    if (qEnvironmentVariableIsEmpty("KOV_TEMP_CHILD"))
        GTEST_SKIP() << "run by PrivateFolderIsGoneAfterTheProcessEnds";
    const QString file = TempElementPath("ficha.pdf");
    WriteFile(file, "%PDF-1.4\n");
    printf("FILE=%s\n", qPrintable(file));
    fflush(stdout);
}

TEST(ElementFiles, ThePrivateFolderIsGoneAfterTheProcessEnds)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("KOV_TEMP_CHILD", "1");
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ElementFilesChild.*"});
    ASSERT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.exitCode(), 0);
    const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
    const qsizetype at = output.indexOf("FILE=");
    ASSERT_GE(at, 0) << output.toStdString();
    const QString file = output.mid(at + 5).section('\n', 0, 0).trimmed();
    ASSERT_TRUE(file.endsWith("/ficha.pdf")) << file.toStdString();
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(file).absolutePath()));
}

}  // namespace
