// The launcher program.
#include "launcher/Kelvadrin.h"
#include "platform/shell/PrivateFolder.h"
#include "platform/win32/WinTitles.h"

#include <QApplication>
#include <memory>

int main(int argc, char** argv)
{
    ProvideRuntimeFolder();
    // Qt gives up the process when it cannot open a display, so the question comes first;
    // without a display the launcher can only write its messages.
    const bool gui = DisplayUsable(QProcessEnvironment::systemEnvironment());
    std::unique_ptr<QCoreApplication> application;
    if (gui) {
        application = std::make_unique<QApplication>(argc, argv);
        NameWindowsForEveryManager();
    } else
        application = std::make_unique<QCoreApplication>(argc, argv);
    TLinuxProbe probe;
    return LauncherMain(QCoreApplication::applicationFilePath(), probe, gui);
}
