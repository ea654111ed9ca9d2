// What the program and every process it started (the web helper, the web engine's) cost while
// nothing is shown or touched, after each thing that starts them: the Flash emulator readied ahead
// of the first movie, as the reader readies it at a book's first page; a Flash movie shown and
// closed; a web page shown and closed; a VRML world shown and closed. Each is measured over 10 s
// once what it did has settled. Printed per state: the processor time (ms in 10 s) and the
// wake-ups (per second) of the whole tree, then of each kind of process in it. Run a Release build;
// it draws off screen.
#include "media/protocol/ElementUrl.h"
#include "media/protocol/MimeTable.h"
#include "media/protocol/PlugProtocol.h"
#include "media/viewers/ActiveXViewers.h"
#include "media/viewers/FlashPlayer.h"
#include "objects/BaseDatos.h"
#include "platform/activex/CppWebBrowser.h"
#include "platform/activex/ShockwaveFlash.h"
#include "platform/activex/VrmlViewer.h"
#include "platform/win32/WinUser.h"
#include "tests/fixtures/TreeUse.h"
#include "tests/media/bench/ViewerBench.h"
#include "windows/WndBase.h"

#include <QApplication>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <map>
#include <unistd.h>
#include <utility>

namespace {

constexpr int kWidth = 640, kHeight = 480;

void PrintIdle(const char* state)
{
    double cpu = 0, wakeups = 0;
    std::map<QString, std::pair<double, double>> kinds;
    for (const auto& [pid, process] : kovtest::IdleUse(getpid(), kovtest::Pass)) {
        cpu += process.CpuPer10s * 1000.0;
        wakeups += process.WakeupsPerS;
        kinds[process.Kind].first += process.CpuPer10s * 1000.0;
        kinds[process.Kind].second += process.WakeupsPerS;
    }
    std::printf("%-26s %-16s %12.0f %12.1f\n", state, "whole tree", cpu, wakeups);
    for (const auto& [kind, use] : kinds)
        std::printf("%-26s %-16s %12.0f %12.1f\n", "", qPrintable(kind), use.first, use.second);
    std::fflush(stdout);
}

template <class TViewer>
TViewer* Place(TViewer* viewer)
{
    viewer->SetBounds(0, 0, kWidth, kHeight);
    ShowWindow(viewer->Handle(), SW_SHOW);
    return viewer;
}

bool ShowFilm(HWND host, const QString& url)
{
    auto* player = Place(new TFlashPlayer(host));
    player->SetMovie(url);
    const bool shown = kovtest::WaitOrGiveUp([&] { return kovtest::FirstFrameShown(*player, kWidth, kHeight); });
    DestroyWindow(player->Handle());
    return shown;
}

bool ShowPage(HWND host, const QString& name)
{
    auto* browser = dynamic_cast<TCppWebBrowser*>(CreateFileViewer(host, name));
    if (!browser)
        return false;
    Place(browser);
    bool loaded = false, done = false;
    browser->OnDocumentComplete = [&](bool ok) { loaded = ok, done = true; };
    OpenFileInViewer(browser, BuildElementUrl(name, 1, true));
    kovtest::WaitOrGiveUp([&] { return done; });
    DestroyWindow(browser->Handle());
    return loaded;
}

// Without WebGL (off screen) the world's page says so in its place: that is how it fares too.
bool ShowWorld(HWND host, const QString& name)
{
    auto* world = dynamic_cast<TblaxxunCC3D*>(CreateFileViewer(host, name));
    if (!world)
        return false;
    Place(world);
    bool known = false;
    world->OnWorldState = [&](TWorldState) { known = true; };
    OpenFileInViewer(world, BuildElementUrl(name, 1, true));
    kovtest::WaitOrGiveUp([&] { return known; });
    world->OnWorldState = nullptr;
    DestroyWindow(world->Handle());
    return known;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir data;
    if (!kovtest::WriteMovie(data) ||
        !kovtest::WriteBookFile(data, QStringLiteral("pagina.htm"),
                                "<html><body><h1>Una página</h1><p>Con un texto.</p></body></html>") ||
        !kovtest::WriteBookFile(data, QStringLiteral("caja.wrl"),
                                "#VRML V2.0 utf8\nShape { geometry Box { size 2 2 2 } }\n")) {
        std::fprintf(stderr, "The book's files cannot be written\n");
        return 1;
    }
    DataSettings.DataFolder = data.path();
    RegisterViewerTypes();
    LoadMimeTable();
    if (!RegisterPlugProtocol()) {
        std::fprintf(stderr, "The internal protocol cannot be registered\n");
        return 1;
    }
    kovtest::TBenchHost host;
    host.SetBounds(0, 0, kWidth, kHeight);
    ShowWindow(host.GetHandle(), SW_SHOW);
    std::printf("%-26s %-16s %12s %12s\n", "left alone after", "process", "cpu ms/10 s", "wake-ups/s");
    ReadyFlashEmulator(FlashEmulatorUrl());
    if (!kovtest::WaitOrGiveUp(FlashEmulatorReady)) {
        std::fprintf(stderr, "The emulator was never ready\n");
        return 1;
    }
    PrintIdle("the emulator readied");
    const std::pair<const char*, std::function<bool()>> states[] = {
        {"a Flash movie closed",
         [&] { return ShowFilm(host.GetHandle(), BuildElementUrl(kovtest::kMovieFile, 1, true)); }},
        {"a web page closed", [&] { return ShowPage(host.GetHandle(), QStringLiteral("pagina.htm")); }},
        {"a VRML world closed", [&] { return ShowWorld(host.GetHandle(), QStringLiteral("caja.wrl")); }},
    };
    for (const auto& [state, show] : states) {
        if (!show()) {
            std::fprintf(stderr, "Not shown before \"%s\"\n", state);
            return 1;
        }
        PrintIdle(state);
    }
    EndFlashEmulator();
    UnregisterPlugProtocol();
    return 0;
}
