// The launcher program.
#include "launcher/Kelvadrin.h"
#include "launcher/ShowMsg.h"
#include "platform/shell/EndRequests.h"
#include "platform/shell/PaintThreads.h"
#include "platform/shell/PrivateFolder.h"
#include "platform/shell/SessionBus.h"
#include "platform/shell/SessionDisplay.h"
#include "platform/win32/WinTitles.h"

#include <QApplication>
#include <cstdio>
#include <memory>

namespace {

// Says why the launcher cannot start, on the error output and, where it can be drawn, in a box
// too, for a user who started the launcher from a menu.
int RefuseStart(int& argc, char** argv, const QString& text, bool box)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
    if (!box)
        return 1;
    ShowOnTheDisplay([&] {
        KeepSessionBusUnlaunched();
        TDisplayOpening opening;
        QApplication application(argc, argv);
        opening.Opened();
        NameWindowsForEveryManager();
        // A logout ends the box as its button does, and its folder goes with it.
        const TEndRequestWatch watch(1);
        FormMessageBox(nullptr, text, QStringLiteral("Error"), 0, MB_ICONERROR);
    });
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    TakeBrokenPipesAsErrors();
    // A box needs threads too (the display's events are read on one), which the machine has just
    // refused: the cause is only written.
    if (const TPaintThreads threads = ReadyPaintThreads(); !threads.Refusal.isEmpty())
        return RefuseStart(argc, argv,
                           QStringLiteral("Este programa no puede empezar: no tiene los hilos que necesita para "
                                          "dibujar, porque %1.")
                               .arg(threads.Refusal),
                           false);
    // Qt makes a runtime folder under a name in /tmp as it starts, when it is given none: without
    // a folder of the user's own the launcher says so and ends first.
    const TPrivateFolder runtime = ProvideRuntimeFolder();
    if (runtime.Path.isEmpty())
        return RefuseStart(argc, argv, NoRuntimeFolderText(runtime.Fault), true);
    // Qt gives up the process when it cannot open a display, so the question comes first: a
    // display the session names that does not open is said, and the launcher ends; without any
    // display the launcher can only write its messages.
    const QString displayFault = DisplayFault();
    if (!displayFault.isEmpty() && DisplayNamed()) {
        std::fprintf(stderr, "%s\n", qPrintable(displayFault));
        return 1;
    }
    const bool gui = displayFault.isEmpty() && DisplayUsable(QProcessEnvironment::systemEnvironment());
    std::unique_ptr<QCoreApplication> application;
    if (gui) {
        KeepSessionBusUnlaunched();
        TDisplayOpening opening;
        application = std::make_unique<QApplication>(argc, argv);
        opening.Opened();
        NameWindowsForEveryManager();
    } else
        application = std::make_unique<QCoreApplication>(argc, argv);
    TLinuxProbe probe;
    return LauncherMain(QCoreApplication::applicationFilePath(), probe, gui);
}
