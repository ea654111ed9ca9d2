#include "launcher/Prerequisites.h"
#include "tests/launcher/LauncherTestSupport.h"

#include <gtest/gtest.h>

using launchertest::FakeProbe;
using launchertest::ScriptedMessageBox;

namespace {

const QString DisplayText = QStringLiteral("Esta aplicación sólo puede ejecutarse en Windows 2000, Windows XP");
const QString MediaQuestion = QStringLiteral("Es necesario instalar Windows Media Player");
const QString MediaRights = QStringLiteral(
    "Es necesario que el usuario tenga derechos de administrador para poder instalar Windows Media Player.");
const QString VrmlQuestion =
    QStringLiteral("¿Desea instalar el plugin para poder ver mundos virtuales?\r\n\r\n"
                   " El plugin no es necesario para que el programa funcione correctamente,\r\n"
                   "pero, si no lo instala, no podrá ver los mundos virtuales que contiene.");
const QString VrmlRights =
    QStringLiteral("Es necesario que el usuario tenga derechos de administrador para poder instalar el plugin.");

struct Row {
    const char* name;
    bool testDisplay, testMedia, testVrml;
    bool display, media, vrml, admin;
    std::deque<int> answers;
    bool ends;
    std::vector<QString> texts;
    std::vector<QString> installers;
};

}  // namespace

TEST(PrerequisitesTest, DecisionTable)
{
    const QString mp = "Instalacion\\MP10XP.exe";
    const QString vr = "Instalacion\\blaxxunContact53.exe";
    const Row rows[] = {
        {"all present", 1, 1, 1, 1, 1, 1, 0, {}, false, {}, {}},
        {"no display", 1, 1, 1, 0, 0, 0, 1, {}, true, {DisplayText}, {}},
        {"no display, check off", 0, 1, 1, 0, 1, 1, 0, {}, false, {}, {}},
        {"media missing, admin installs", 1, 1, 0, 1, 0, 1, 1, {IDYES}, false, {MediaQuestion}, {mp}},
        {"media missing, answer no", 1, 1, 0, 1, 0, 1, 0, {IDNO}, false, {MediaQuestion}, {}},
        {"media missing, no rights", 1, 1, 1, 1, 0, 0, 0, {IDYES}, true, {MediaQuestion, MediaRights}, {}},
        {"media missing, check off", 1, 0, 0, 1, 0, 0, 0, {}, false, {}, {}},
        {"vrml missing, admin installs", 1, 1, 1, 1, 1, 0, 1, {IDYES}, false, {VrmlQuestion}, {vr}},
        {"vrml missing, no rights", 1, 1, 1, 1, 1, 0, 0, {IDYES}, false, {VrmlQuestion, VrmlRights}, {}},
        {"vrml missing, answer no", 1, 1, 1, 1, 1, 0, 1, {IDNO}, false, {VrmlQuestion}, {}},
        {"vrml missing, check off", 1, 1, 0, 1, 1, 0, 1, {}, false, {}, {}},
        {"both missing, both installed",
         1,
         1,
         1,
         1,
         0,
         0,
         1,
         {IDYES, IDYES},
         false,
         {MediaQuestion, VrmlQuestion},
         {mp, vr}},
        {"a closed dialog is no", 1, 1, 1, 1, 0, 0, 1, {IDCANCEL, IDCANCEL}, false, {MediaQuestion, VrmlQuestion}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TLauncherSettings settings;
        settings.TestWinVersion = row.testDisplay;
        settings.TestMediaPlayer = row.testMedia;
        settings.TestVrml = row.testVrml;
        FakeProbe probe;
        probe.display = row.display;
        probe.media = row.media;
        probe.vrml = row.vrml;
        probe.admin = row.admin;
        ScriptedMessageBox boxes(row.answers);
        std::vector<QString> installers;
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

TEST(PrerequisitesTest, QuestionsAskYesOrNoAndFailuresAreErrors)
{
    TLauncherSettings settings;
    settings.TestVrml = true;
    FakeProbe probe;
    probe.media = false;
    probe.vrml = false;
    probe.admin = false;
    ScriptedMessageBox boxes({IDNO, IDYES});
    EXPECT_FALSE(RunPrerequisiteTests(settings, probe, [](const QString&) {}));
    const auto& shown = ScriptedMessageBox::Boxes();
    ASSERT_EQ(shown.size(), 3u);
    for (int i : {0, 1}) {
        EXPECT_EQ(shown[i].caption, QStringLiteral("Actualización"));
        EXPECT_EQ(shown[i].flags, MB_ICONQUESTION | MB_YESNO);
    }
    EXPECT_EQ(shown[2].caption, "Error");
    EXPECT_EQ(shown[2].flags, MB_ICONERROR);

    probe.display = false;
    ScriptedMessageBox again;
    EXPECT_TRUE(RunPrerequisiteTests(settings, probe, [](const QString&) {}));
    ASSERT_EQ(ScriptedMessageBox::Boxes().size(), 1u);
    EXPECT_EQ(ScriptedMessageBox::Boxes()[0].caption, "Error");
    EXPECT_EQ(ScriptedMessageBox::Boxes()[0].flags, MB_ICONERROR);
}
