// How long a Flash movie takes to show, the first time and again: a viewer-sized Flash player is
// opened on a small movie from the data folder, as the dictionary's film button opens one, and
// closed once the movie's first frame shows; after a pause (a pupil watching, closing, choosing
// the next film) the next one opens. Prints per open whether the web helper was started for it or
// kept from the one before, the time to the emulator's ready state and to the first frame on
// screen, then the first open against the median of the later ones. With "ready" as a third
// argument, the emulator is readied first as the reader readies it for a book with Flash movies
// (the time that takes is printed), and the first movie opens once it is.
#include "media/protocol/ElementUrl.h"
#include "media/protocol/PlugProtocol.h"
#include "media/viewers/ActiveXViewers.h"
#include "media/viewers/FlashPlayer.h"
#include "objects/BaseDatos.h"
#include "platform/activex/ShockwaveFlash.h"
#include "platform/win32/WinUser.h"
#include "tests/fixtures/ProcessTree.h"
#include "tests/media/bench/ViewerBench.h"
#include "windows/WndBase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 800, kHeight = 600;

struct TOpening {
    bool NewHelper = false;
    qint64 ReadyMs = -1;
    qint64 ShownMs = -1;
};

TOpening Open(HWND host, const QString& movieUrl, std::vector<pid_t>& helpers)
{
    TOpening opening;
    QElapsedTimer clock;
    clock.start();
    auto* player = new TFlashPlayer(host);
    player->SetBounds(0, 0, kWidth, kHeight);
    ShowWindow(player->Handle(), SW_SHOW);
    player->OnReadyStateChange = [&](int state) {
        if (state == 4 && opening.ReadyMs < 0)
            opening.ReadyMs = clock.elapsed();
    };
    player->SetMovie(movieUrl);
    if (kovtest::WaitOrGiveUp([&] { return kovtest::FirstFrameShown(*player, kWidth, kHeight); }))
        opening.ShownMs = clock.elapsed();
    const std::vector<pid_t> now = kovtest::WebHelpers();
    opening.NewHelper = now != helpers;
    helpers = now;
    DestroyWindow(player->Handle());
    return opening;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int opens = argc > 1 ? std::max(2, std::atoi(argv[1])) : 4;
    const int pauseMs = argc > 2 ? std::atoi(argv[2]) * 1000 : 10000;
    QTemporaryDir data;
    if (!kovtest::WriteMovie(data)) {
        std::fprintf(stderr, "The movie cannot be written\n");
        return 1;
    }
    DataSettings.DataFolder = data.path();
    RegisterViewerTypes();
    if (!RegisterPlugProtocol()) {
        std::fprintf(stderr, "The internal protocol cannot be registered\n");
        return 1;
    }
    kovtest::TBenchHost host;
    host.SetBounds(0, 0, kWidth, kHeight);
    ShowWindow(host.GetHandle(), SW_SHOW);
    const QString url = BuildElementUrl(kovtest::kMovieFile, 1, true);
    std::vector<pid_t> helpers;
    if (argc > 3 && std::strcmp(argv[3], "ready") == 0) {
        QElapsedTimer readying;
        readying.start();
        ReadyFlashEmulator(FlashEmulatorUrl());
        kovtest::WaitOrGiveUp(FlashEmulatorReady);
        std::printf("emulator readied in %lld ms\n", static_cast<long long>(readying.elapsed()));
        helpers = kovtest::WebHelpers();
    }
    std::vector<qint64> later;
    qint64 first = -1;
    std::printf("%-6s %-8s %10s %16s\n", "open", "helper", "ready ms", "first frame ms");
    for (int i = 0; i < opens; ++i) {
        if (i > 0)
            kovtest::Pass(pauseMs);
        const TOpening opening = Open(host.GetHandle(), url, helpers);
        std::printf("%-6d %-8s %10lld %16lld\n", i + 1, opening.NewHelper ? "started" : "kept",
                    static_cast<long long>(opening.ReadyMs), static_cast<long long>(opening.ShownMs));
        if (opening.ShownMs < 0) {
            std::fprintf(stderr, "The movie did not show within %d s\n", kovtest::kBenchGiveUpMs / 1000);
            return 1;
        }
        if (i == 0)
            first = opening.ShownMs;
        else
            later.push_back(opening.ShownMs);
    }
    std::sort(later.begin(), later.end());
    const qint64 median = later[later.size() / 2];
    std::printf("first open %lld ms, later opens (after %d s) median %lld ms [%lld-%lld], %.2f of the first\n",
                static_cast<long long>(first), pauseMs / 1000, static_cast<long long>(median),
                static_cast<long long>(later.front()), static_cast<long long>(later.back()),
                double(median) / double(first));
    EndFlashEmulator();
    UnregisterPlugProtocol();
    return 0;
}
