#include "reader/app/ExitGuard.h"

#include "objects/BaseDatos.h"
#include "objects/FileUtils.h"
#include "objects/SettingsKeepers.h"
#include "platform/ibx/IBEngine.h"
#include "platform/shell/SingleInstance.h"
#include "platform/vcl/SysUtils.h"
#include "reader/app/Libro.h"
#include "reader/settings/ReaderConfig.h"

#include <QCoreApplication>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace {

// kClosed: the guard has gone and the reader ends its normal way.
enum TGuardState : int { kOff, kArmed, kEnding, kClosed };

std::atomic<int> guardState{kOff};
// The first status an exit() asked for; 0 while none has.
std::atomic<int> endStatus{0};
std::atomic<bool> saveSettings{false};
// The main thread has taken the end over, its own way or the reader's normal one.
std::atomic<bool> endTaken{false};
std::atomic<std::thread::id> mainThread;

QString& ConfigPath()
{
    static QString path;
    return path;
}

bool OnMainThread() { return std::this_thread::get_id() == mainThread.load(); }

void CloseDatabases()
{
    if (!ModuloDatos)
        return;
    try {
        ModuloDatos->CloseDatabases();
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(DatabaseErrorText(e)));
    }
}

struct TEndStep {
    int Tries;
    void (*Run)();
};

// As at a normal end, the engine's files of this process and the single-instance lock and socket
// go too.
const std::array<TEndStep, 6> kEndSteps = {{
    {2, [] { StoreKeptSettings(); }},
    {2,
     [] {
         // No window can be shown at this end.
         if (saveSettings.load())
             if (const QString lost = SaveReaderConfig(ConfigPath()); !lost.isEmpty())
                 std::fprintf(stderr, "%s\n", qPrintable(lost));
     }},
    {1, [] { CloseDatabases(); }},
    {1, [] { ibx::EndEngine(); }},
    {2, [] { RemovePrivateTempFolder(); }},
    {1,
     [] {
         if (SingleInstanceMutex)
             SingleInstanceMutex->Release();
     }},
}};

// Main thread only. Entered again by an exit() from inside one of its steps: the steps done stay
// done, and the interrupted one is tried again while it has tries left.
[[noreturn]] void RunEnd()
{
    endTaken.store(true);
    static size_t step = 0;
    static std::array<int, kEndSteps.size()> tries{};
    while (step < kEndSteps.size()) {
        const size_t current = step;
        if (tries[current]++ < kEndSteps[current].Tries)
            kEndSteps[current].Run();
        step = current + 1;
    }
    std::fflush(nullptr);
    ::_exit(endStatus.load());
}

void KeepFirstStatus(int status)
{
    int none = 0;
    endStatus.compare_exchange_strong(none, status);
}

// Another thread waits while the main thread ends the process. A main thread that does not take
// the end within two engine waits (the longest it can be held inside the database engine) is
// stuck for good: the process then ends without saving, since that thread may be inside the
// settings or the databases.
[[noreturn]] void WaitForTheEnd()
{
    const auto deadline = std::chrono::steady_clock::now() + 2 * ibx::EngineWait();
    while (!endTaken.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!endTaken.load()) {
        std::fflush(nullptr);
        ::_exit(endStatus.load());
    }
    for (;;)
        ::pause();
}

// Another thread, while the main thread ends its normal way: that end may wait for this thread
// (a pool that joins its workers), so the wait is bounded as above.
[[noreturn]] void WaitForTheNormalEnd()
{
    std::this_thread::sleep_for(2 * ibx::EngineWait());
    std::fflush(nullptr);
    ::_exit(endStatus.load());
}

// The last exit handler: the process ends with the status an exit() asked for on the way.
void EndWithAskedStatus()
{
    if (const int status = endStatus.load(); status != 0) {
        std::fflush(nullptr);
        ::_exit(status);
    }
}

}  // namespace

TExitGuard::TExitGuard(const QString& configPath)
{
    ConfigPath() = configPath;
    mainThread.store(std::this_thread::get_id());
    saveSettings.store(false);
    endTaken.store(false);
    guardState.store(kArmed);
}

TExitGuard::~TExitGuard()
{
    // An end handed over meanwhile waits for this thread's own end of the process.
    endTaken.store(true);
    int armed = kArmed;
    guardState.compare_exchange_strong(armed, kClosed);
}

void TExitGuard::SaveSettings() { saveSettings.store(true); }

bool TExitGuard::SavesSettings() const { return saveSettings.load(); }

void TExitGuard::EndNow(int status)
{
    int state = kArmed;
    if (guardState.compare_exchange_strong(state, kEnding)) {
        KeepFirstStatus(status);
        if (OnMainThread())
            RunEnd();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { RunEnd(); }, Qt::QueuedConnection);
        WaitForTheEnd();
    }
    if (state == kClosed) {
        if (status != 0)
            KeepFirstStatus(status);
        if (OnMainThread())
            return;
        WaitForTheNormalEnd();
    }
    if (state != kEnding)
        return;
    if (OnMainThread())
        RunEnd();
    WaitForTheEnd();
}

void TExitGuard::KeepAskedStatus() { std::atexit(EndWithAskedStatus); }
