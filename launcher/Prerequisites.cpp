#include "launcher/Prerequisites.h"

#include "objects/MsgUtils.h"

namespace {

const QString CaptionError = QStringLiteral("Error");
const QString CaptionUpdate = QStringLiteral("Actualización");

bool Ask(const QString& question)
{
    return MessageBoxHook(nullptr, question, CaptionUpdate, 0, MB_ICONQUESTION | MB_YESNO) == IDYES;
}

void ShowError(const QString& text) { MessageBoxHook(nullptr, text, CaptionError, 0, MB_ICONERROR); }

// True when the launcher must end.
bool CheckMediaPlayer(const TLauncherSettings& settings, bool admin, const TInstallerRunner& runInstaller)
{
    if (!Ask(QStringLiteral("Es necesario instalar Windows Media Player")))
        return false;
    if (!admin) {
        ShowError(QStringLiteral("Es necesario que el usuario tenga derechos de administrador para poder instalar "
                                 "Windows Media Player."));
        return true;
    }
    runInstaller(settings.FileMediaPlayerXP);
    return false;
}

void CheckVrml(const TLauncherSettings& settings, bool admin, const TInstallerRunner& runInstaller)
{
    if (!Ask(QStringLiteral("¿Desea instalar el plugin para poder ver mundos virtuales?\r\n\r\n"
                            " El plugin no es necesario para que el programa funcione correctamente,\r\n"
                            "pero, si no lo instala, no podrá ver los mundos virtuales que contiene.")))
        return;
    if (admin)
        runInstaller(settings.FileVrml);
    else
        ShowError(QStringLiteral(
            "Es necesario que el usuario tenga derechos de administrador para poder instalar el plugin."));
}

}  // namespace

bool RunPrerequisiteTests(const TLauncherSettings& settings, TLauncherProbe& probe,
                          const TInstallerRunner& runInstaller)
{
    const bool admin = probe.IsUserAdmin();
    if (settings.TestWinVersion && !probe.HasDisplay()) {
        ShowError(QStringLiteral("Esta aplicación sólo puede ejecutarse en Windows 2000, Windows XP"));
        return true;
    }
    if (settings.TestMediaPlayer && !probe.IsMediaPlayerInstalled() && CheckMediaPlayer(settings, admin, runInstaller))
        return true;
    if (settings.TestVrml && !probe.IsVrmlPluginInstalled())
        CheckVrml(settings, admin, runInstaller);
    return false;
}
