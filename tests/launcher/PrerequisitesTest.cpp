/*
 * Tests RunPrerequisiteTests, which runs the display, decoder library and VRML checks through the
 * probe, asks through the message box hook, hands installer paths to a callback and returns true
 * when the launcher should end. DecisionTable drives it with rows of settings, probe answers and
 * scripted replies, then compares the texts shown and the installers handed over; the second test
 * checks the captions and flags. Expected texts are kept word for word, line breaks included,
 * because the comparison is exact.
 */
#include "launcher/Prerequisites.h"
#include "tests/launcher/LauncherTestSupport.h"

#include <gtest/gtest.h>

using launchertest::FakeProbe;
using launchertest::ScriptedMessageBox;

namespace {

using D = TDecoderLibrary;

const QString DisplayText = QStringLiteral("Esta aplicación sólo puede ejecutarse en Windows 2000, Windows XP");
// The decoder library's question names the file and the reader's folder ("%1").
const QString WithoutDecoders = QStringLiteral(
    " Sin él, el lector no reproduce algunos sonidos y películas de los libros. Para recuperarlo, instale el lector "
    "de nuevo.\r\n\r\n¿Desea abrir el libro sin él?");
// %1 is filled by Reader with dir/programa, the folder of the reader programa\Libro that each row
// configures.
const QString DecodersMissing =
    QStringLiteral("Falta el archivo libBrumolt.so en la carpeta del lector, %1.") + WithoutDecoders;
const QString DecodersUnusable =
    QStringLiteral("El archivo libBrumolt.so de la carpeta del lector, %1, no se puede usar.") + WithoutDecoders;
const QString VrmlQuestion =
    QStringLiteral("¿Desea instalar el plugin para poder ver mundos virtuales?\r\n\r\n"
                   " El plugin no es necesario para que el programa funcione correctamente,\r\n"
                   "pero, si no lo instala, no podrá ver los mundos virtuales que contiene.");
const QString VrmlRights =
    QStringLiteral("Es necesario que el usuario tenga derechos de administrador para poder instalar el plugin.");

// Columns in order: which of the three checks the settings turn on, what the probe reports, the
// replies given in turn, whether the launcher should end, and the texts and installer paths
// expected.
struct Row {
    const char* name;
    bool testDisplay, testDecoders, testVrml;
    bool display;
    TDecoderLibrary decoders;
    bool vrml, admin;
    std::deque<int> answers;
    bool ends;
    std::vector<QString> texts;
    std::vector<QString> installers;
};

// The launcher's folder, which the reader's path in the settings is relative to.
class PrerequisitesTest : public ::testing::Test {
protected:
    void SetUp() override { SetLauncherFolder(dir.File("Kelvadrin")); }
    void TearDown() override { SetLauncherDefaults(); }
    // Fills %1 of a decoder message with the reader's folder under the launcher's temporary
    // folder.
    QString Reader(const QString& text) const { return text.arg(dir.File("programa")); }
    kovtest::TempDir dir;
};

}  // namespace

// No decoder library beside the reader is no reason to end the launcher, whoever the user: the
// question names the file and the folder, tells how to get it back, and the book opens without it
// unless the user says no. No installer of another system is ever offered.
TEST_F(PrerequisitesTest, DecisionTable)
{
    const QString missing = Reader(DecodersMissing), unusable = Reader(DecodersUnusable);
    const QString vr = "Instalacion\\blaxxunContact53.exe";
    // Rows show the order and the stops: a failed display check ends at once with nothing else
    // asked; the decoder question comes whenever its check is on and the library is not Usable,
    // whoever the user, and ends the launcher only on no or a closed dialog; the VRML question
    // never ends it, and a yes installs only for an administrator, otherwise the rights message
    // follows.
    const Row rows[] = {
        {"all present", 1, 1, 1, 1, D::Usable, 1, 0, {}, false, {}, {}},
        {"no display", 1, 1, 1, 0, D::Missing, 0, 1, {}, true, {DisplayText}, {}},
        {"no display, check off", 0, 1, 1, 0, D::Usable, 1, 0, {}, false, {}, {}},
        {"decoders missing, the book opens without them", 1, 1, 0, 1, D::Missing, 1, 1, {IDYES}, false, {missing}, {}},
        {"decoders missing, a user who may not install opens the book too",
         1,
         1,
         1,
         1,
         D::Missing,
         1,
         0,
         {IDYES},
         false,
         {missing},
         {}},
        {"decoders missing, answer no", 1, 1, 0, 1, D::Missing, 1, 0, {IDNO}, true, {missing}, {}},
        {"decoders unusable, the book opens without them",
         1,
         1,
         0,
         1,
         D::Unusable,
         1,
         0,
         {IDYES},
         false,
         {unusable},
         {}},
        {"decoders missing, check off", 1, 0, 0, 1, D::Missing, 0, 0, {}, false, {}, {}},
        {"vrml missing, admin installs", 1, 1, 1, 1, D::Usable, 0, 1, {IDYES}, false, {VrmlQuestion}, {vr}},
        {"vrml missing, no rights", 1, 1, 1, 1, D::Usable, 0, 0, {IDYES}, false, {VrmlQuestion, VrmlRights}, {}},
        {"vrml missing, answer no", 1, 1, 1, 1, D::Usable, 0, 1, {IDNO}, false, {VrmlQuestion}, {}},
        {"vrml missing, check off", 1, 1, 0, 1, D::Usable, 0, 1, {}, false, {}, {}},
        {"both missing, the book opens and the plugin is installed",
         1,
         1,
         1,
         1,
         D::Missing,
         0,
         1,
         {IDYES, IDYES},
         false,
         {missing, VrmlQuestion},
         {vr}},
        {"a closed dialog is no", 1, 1, 1, 1, D::Usable, 0, 1, {IDCANCEL}, false, {VrmlQuestion}, {}},
        {"a closed decoders dialog is no", 1, 1, 1, 1, D::Missing, 0, 1, {IDCANCEL}, true, {missing}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TLauncherSettings settings;
        settings.TestWinVersion = row.testDisplay;
        settings.TestMediaPlayer = row.testDecoders;
        settings.TestVrml = row.testVrml;
        settings.FileApplication = "programa\\Libro";
        FakeProbe probe;
        probe.display = row.display;
        probe.decoders = row.decoders;
        probe.vrml = row.vrml;
        probe.admin = row.admin;
        ScriptedMessageBox boxes(row.answers);
        std::vector<QString> installers;
        // True means the launcher ends; the lambda only records each installer path it is given,
        // so nothing runs.
        const bool ends =
            RunPrerequisiteTests(settings, probe, [&](const QString& path) { installers.push_back(path); });
        EXPECT_EQ(ends, row.ends);
        std::vector<QString> texts;
        for (const auto& box : ScriptedMessageBox::Boxes())
            texts.push_back(box.text);
        EXPECT_EQ(texts, row.texts);
        EXPECT_EQ(installers, row.installers);
    }
}

TEST_F(PrerequisitesTest, QuestionsAskYesOrNoAndFailuresAreErrors)
{
    TLauncherSettings settings;
    settings.TestVrml = true;
    FakeProbe probe;
    probe.decoders = D::Missing;
    probe.vrml = false;
    probe.admin = false;
    ScriptedMessageBox boxes({IDYES, IDYES});
    // Decoder question then VRML question, both answered yes; the non-administrator then gets the
    // rights error, and the launcher goes on.
    EXPECT_FALSE(RunPrerequisiteTests(settings, probe, [](const QString&) {}));
    const auto& shown = ScriptedMessageBox::Boxes();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].caption, QStringLiteral("Aviso"));
    EXPECT_EQ(shown[1].caption, QStringLiteral("Actualización"));
    for (int i : {0, 1})
        EXPECT_EQ(shown[i].flags, MB_ICONQUESTION | MB_YESNO);
    EXPECT_EQ(shown[2].caption, "Error");
    EXPECT_EQ(shown[2].flags, MB_ICONERROR);

    // A failed display check is a lone error box and ends the launcher before the other checks ask
    // anything.
    probe.display = false;
    ScriptedMessageBox again;
    EXPECT_TRUE(RunPrerequisiteTests(settings, probe, [](const QString&) {}));
    ASSERT_EQ(ScriptedMessageBox::Boxes().size(), 1u);
    EXPECT_EQ(ScriptedMessageBox::Boxes()[0].caption, "Error");
    EXPECT_EQ(ScriptedMessageBox::Boxes()[0].flags, MB_ICONERROR);
}
