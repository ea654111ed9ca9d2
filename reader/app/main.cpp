// The reader program.
#include "objects/BaseDatos.h"
#include "objects/FileUtils.h"
#include "objects/MsgUtils.h"
#include "platform/ibx/IBEngine.h"
#include "platform/shell/AddressSpace.h"
#include "platform/shell/EndRequests.h"
#include "platform/shell/PaintThreads.h"
#include "platform/shell/PrivateFolder.h"
#include "platform/shell/SessionBus.h"
#include "platform/shell/SessionDisplay.h"
#include "platform/win32/WinApplication.h"
#include "reader/app/ExitGuard.h"
#include "reader/app/Libro.h"
#include "reader/app/QtTranslations.h"
#include "reader/app/StartupTrace.h"

#include <QApplication>
#include <cstdio>
#include <dlfcn.h>
#include <unistd.h>

// Stands in front of the C library's exit for every library of the process (the executable
// exports its symbols), so that an exit while the reader runs ends it the reader's way.
extern "C" void exit(int status) noexcept
{
    TExitGuard::EndNow(status);
    static const auto next = reinterpret_cast<void (*)(int)>(dlsym(RTLD_NEXT, "exit"));
    next(status);
    __builtin_unreachable();
}

namespace {

void Say(const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); }

// Says why the reader cannot start, on the error output and, for a pupil who started it from a
// menu and reads no error output, in a box on the display.
int RefuseStart(int& argc, char** argv, const QString& text)
{
    Say(text);
    ShowOnTheDisplay([&] {
        KeepSessionBusUnlaunched();
        TDisplayOpening opening;
        QApplication box(argc, argv);
        opening.Opened();
        LoadQtTranslations();
        // A logout ends the box as its button does, and its folder goes with it.
        const TEndRequestWatch watch(1);
        MessageBoxHook(nullptr, text, QStringLiteral("Error"), 0, MB_ICONERROR);
    });
    return 1;
}

QString NoThreadsText(const QString& refusal)
{
    return QStringLiteral("El lector no puede empezar: no tiene los hilos que necesita para dibujar, porque %1.")
        .arg(refusal);
}

// A box needs threads too (the display's events are read on one), which the machine has just
// refused: without all its painting threads the reader only writes the cause, instead of a box
// that would never show.
bool ReadyToPaint()
{
    const TPaintThreads threads = ReadyPaintThreads();
    if (threads.Refusal.isEmpty())
        return true;
    Say(NoThreadsText(threads.Refusal));
    return false;
}

QString NoTempFolderText(const QString& fault)
{
    return QStringLiteral("El lector no tiene una carpeta temporal propia de este usuario: %1. Corrija esa carpeta o "
                          "indique una carpeta propia de este usuario en la variable de entorno TMPDIR.")
        .arg(fault);
}

// The temporary files and the engine's locks go only where no other user can reach them; a
// folder the environment names that another user could change is passed over, and said.
bool ChoosePrivatePlaces(int& argc, char** argv)
{
    const TPrivateFolder temp = PrivateTempPlace();
    if (temp.Path.isEmpty()) {
        RefuseStart(argc, argv, NoTempFolderText(temp.Fault));
        return false;
    }
    if (!temp.Fault.isEmpty())
        Say(QStringLiteral("Los archivos temporales del lector van a la carpeta %1, porque %2.")
                .arg(temp.Path, temp.Fault));
    // Chosen before Qt or a program the reader starts reads FIREBIRD_LOCK.
    const QString lockFolder = ibx::EngineLockFolder();
    if (!ibx::EngineLockFolderNotice().isEmpty())
        Say(ibx::EngineLockFolderNotice());
    // A book on a server opens all the same; a book of this machine is refused, in a box, when opened.
    if (!ibx::EngineLockFolderFault().isEmpty())
        Say(DatabaseErrorText(EEngineError(TEngineFault::OwnFolder, ibx::EngineLockFolderFault(), lockFolder)));
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    ShareArenasUnderALimit();
    TakeBrokenPipesAsErrors();
    MarkStartupStage(kStageMain);
    TExitGuard::KeepAskedStatus();
    if (!ReadyToPaint())
        return 1;
    // Qt makes a runtime folder under a name in /tmp as it starts, when it is given none: without
    // a folder of the user's own the reader says so and ends first.
    const TPrivateFolder runtime = ProvideRuntimeFolder();
    if (runtime.Path.isEmpty())
        return RefuseStart(argc, argv, NoInstanceFolderText(runtime.Fault));
    // Qt ends the process with an abort on a display it cannot open: the cause is said first.
    if (const QString fault = DisplayFault(); !fault.isEmpty()) {
        Say(fault);
        return 1;
    }
    if (!ChoosePrivatePlaces(argc, argv))
        return 1;
    KeepSessionBusUnlaunched();
    TDisplayOpening opening;
    TWinApplication application(argc, argv);
    opening.Opened();
    MarkStartupStage(kStageQt);
    // A pupil who starts the reader from a menu reads no error output: the lock folder passed over
    // is said on the screen too, for whoever keeps the machine to mend the profile that names it.
    // A request to end while it shows ends the reader there, as at the other boxes of the start.
    if (const QString notice = ibx::EngineLockFolderNotice(); !notice.isEmpty()) {
        LoadQtTranslations();
        const TEndRequestWatch watch(0);
        MessageBoxHook(nullptr, notice, QStringLiteral("Aviso"), 0, MB_ICONWARNING);
        if (watch.Asked()) {
            RemovePrivateTempFolder();
            return 0;
        }
    }
    try {
        const int code = LibroMain(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
        // An engine call still blocked by another process would block the engine's own exit
        // handlers too: the reader has said so and saved what it could, and leaves at once.
        RemovePrivateTempFolder();
        if (ibx::AbandonedEngineCalls() > 0) {
            std::fflush(nullptr);
            ::_exit(code);
        }
        BoundTheExit(code);
        return code;
    } catch (...) {
        // The last handler: what escapes everything else is reported, never left to abort.
        ShowUncaughtException();
        return 1;
    }
}
