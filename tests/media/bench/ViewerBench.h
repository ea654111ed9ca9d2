#pragma once
// What the benchmarks of the viewers that the web helper draws share: the window they are placed
// in, a movie to show, and waits on the application's events that give up only long after
// anything takes, so that a busy machine makes a figure worse but never ends a run.
#include "media/viewers/FlashPlayer.h"
#include "platform/win32/WinUser.h"
#include "tests/media/viewers/SwfBuilder.h"
#include "windows/WndBase.h"

#include <QByteArray>
#include <QColor>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdint>
#include <functional>

namespace kovtest {

// Nothing takes longer to show, even in a sanitized build on a busy machine.
inline constexpr int kBenchGiveUpMs = 180000;
// The colour the benchmarks' movie fills its stage with.
inline constexpr std::uint32_t kMovieFill = 0x00FF00;

// The book's window the viewers are placed in.
class TBenchHost : public TWndBase {
public:
    void CreateParams(DWORD& style, DWORD&) override { style = WS_POPUP | WS_CLIPCHILDREN; }
};

// Runs the application's events for a while.
inline void Pass(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the application's events until the condition holds, looking every 10 ms; false when it
// had not held when the bench gave up.
inline bool WaitOrGiveUp(const std::function<bool()>& done)
{
    bool held = false;
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (!held && done()) {
            held = true;
            loop.quit();
        }
    });
    look.start(10);
    QTimer::singleShot(kBenchGiveUpMs, &loop, &QEventLoop::quit);
    loop.exec();
    return held;
}

// Whether the movie's first frame shows: its stage fills the middle of the player in its colour.
inline bool FirstFrameShown(TFlashPlayer& player, int width, int height)
{
    return player.Snapshot().pixelColor(width / 2, height / 2) == QColor(QRgb(kMovieFill));
}

// Writes a file of the book into its data folder.
inline bool WriteBookFile(const QTemporaryDir& folder, const QString& name, const QByteArray& content)
{
    QFile file(folder.filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// The book's movie, whose stage FirstFrameShown finds.
inline const QString kMovieFile = QStringLiteral("pelicula.swf");

// Writes the book's movie into its data folder.
inline bool WriteMovie(const QTemporaryDir& folder)
{
    SwfMovie swf;
    swf.Fill = kMovieFill;
    return WriteBookFile(folder, kMovieFile, swf.Bytes());
}

}  // namespace kovtest
