// The reader program.
#include "objects/FileUtils.h"
#include "platform/ibx/IBEngine.h"
#include "platform/shell/PrivateFolder.h"
#include "reader/app/ExitGuard.h"
#include "reader/app/Libro.h"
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

int main(int argc, char** argv)
{
    MarkStartupStage(kStageMain);
    TExitGuard::KeepAskedStatus();
    // Qt makes a runtime folder under a name in /tmp as it starts, when it is given none: without
    // a folder of the user's own the reader says so and ends first.
    const TPrivateFolder runtime = ProvideRuntimeFolder();
    if (runtime.Path.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(NoInstanceFolderText(runtime.Fault)));
        return 1;
    }
    KeepSessionBusUnlaunched();
    QApplication application(argc, argv);
    MarkStartupStage(kStageQt);
    try {
        const int code = LibroMain(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
        // An engine call still blocked by another process would block the engine's own exit
        // handlers too: the reader has said so and saved what it could, and leaves at once.
        RemovePrivateTempFolder();
        if (ibx::AbandonedEngineCalls() > 0) {
            std::fflush(nullptr);
            ::_exit(code);
        }
        return code;
    } catch (...) {
        // The last handler: what escapes everything else is reported, never left to abort.
        ShowUncaughtException();
        return 1;
    }
}
