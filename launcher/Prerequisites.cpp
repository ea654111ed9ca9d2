/*
 * Wraps MessageBoxHook into a yes/no question and an error box, and builds two checks on them that
 * RunPrerequisiteTests calls with what the probe reports. Each check decides alone whether its
 * failure ends the launcher, and the public function stops at the first check that says it must.
 */
#include "launcher/Prerequisites.h"

#include "objects/MsgUtils.h"

#include <QFileInfo>

namespace {

const QString CaptionError = QStringLiteral("Error");
const QString CaptionUpdate = QStringLiteral("Actualización");
const QString CaptionWarning = QStringLiteral("Aviso");

bool Ask(const QString& question, const QString& caption = CaptionUpdate)
{
    // Only an IDYES answer counts as yes; any other answer, such as a closed box, counts as no.
    return MessageBoxHook(nullptr, question, caption, 0, MB_ICONQUESTION | MB_YESNO) == IDYES;
}

void ShowError(const QString& text) { MessageBoxHook(nullptr, text, CaptionError, 0, MB_ICONERROR); }

// The decoder library comes with the reader, so the user is told which file of the reader's is at
// fault and that installing the reader again brings it back; a book without it still opens, only
// the sounds and films that need it stay silent. True when the launcher must end.
bool CheckDecoderLibrary(const TLauncherSettings& settings, TDecoderLibrary state)
{
    const QFileInfo library(DecoderLibraryPath(settings));
    const QString fault = state == TDecoderLibrary::Missing
                              ? QStringLiteral("Falta el archivo %1 en la carpeta del lector, %2.")
                              : QStringLiteral("El archivo %1 de la carpeta del lector, %2, no se puede usar.");
    // The answer is inverted: yes (open the book without the library) gives false and the launcher
    // goes on, while no gives true and ends it.
    return !Ask(fault.arg(library.fileName(), library.absolutePath()) +
                    QStringLiteral(" Sin él, el lector no reproduce algunos sonidos y películas de los libros. "
                                   "Para recuperarlo, instale el lector de nuevo.\r\n\r\n"
                                   "¿Desea abrir el libro sin él?"),
                CaptionWarning);
}

void CheckVrml(const TLauncherSettings& settings, bool admin, const TInstallerRunner& runInstaller)
{
    if (!Ask(QStringLiteral("¿Desea instalar el plugin para poder ver mundos virtuales?\r\n\r\n"
                            " El plugin no es necesario para que el programa funcione correctamente,\r\n"
                            "pero, si no lo instala, no podrá ver los mundos virtuales que contiene.")))
        return;
    // Without administrator rights the installer is never run and only the error is shown;
    // declining the question returns before the rights matter.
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
    // The rights are asked for before any check, even when the VRML check is switched off or never
    // reached.
    const bool admin = probe.IsUserAdmin();
    if (settings.TestWinVersion && !probe.HasDisplay()) {
        ShowError(QStringLiteral("Esta aplicación sólo puede ejecutarse en Windows 2000, Windows XP"));
        return true;
    }
    if (settings.TestMediaPlayer) {
        const TDecoderLibrary decoders = probe.DecoderLibrary();
        // Only a library that is not usable raises the question; CheckDecoderLibrary words it by
        // whether the library is missing or unusable.
        if (decoders != TDecoderLibrary::Usable && CheckDecoderLibrary(settings, decoders))
            return true;
    }
    if (settings.TestVrml && !probe.IsVrmlPluginInstalled())
        CheckVrml(settings, admin, runInstaller);
    // The VRML check never ends the launcher, whatever the user answers.
    return false;
}
