#pragma once
// The running reader of ReaderFixture on a real X display, a virtual one of the test program's
// own (Xvfb), with a window manager (twm, the case's parameter true) or without: for what only
// shows there, where the user's input goes and what the server shows. The display is made before
// the program's application, so such a program's main is RunOnOwnDisplay.
#include "media/core/MediaModule.h"
#include "platform/shell/SessionBus.h"
#include "platform/win32/WinEmbed.h"
#include "platform/win32/WinUser.h"
#include "tests/fixtures/EventWait.h"
#include "tests/fixtures/LongCaseReport.h"
#include "tests/fixtures/MessageBoxes.h"
#include "tests/fixtures/XDisplay.h"
#include "tests/reader/ReaderFixture.h"

#include <QApplication>
#include <QLocale>
#include <QProcess>
#include <QWidget>
#include <clocale>
#include <cstdio>
#include <memory>

namespace readertest {

// The test's own connection to the display, as a user at it.
inline kovtest::TXClient* TheDisplay = nullptr;

// Only reached when what is waited for never comes.
inline bool WaitFor(const std::function<bool()>& condition) { return kovtest::WaitFor(condition, 30000); }

// The X window that shows a top-level window of the reader's, or the one a child lies in.
inline unsigned long XWindow(HWND hwnd) { return WindowWidget(hwnd)->window()->winId(); }

// The server shows the top-level window at that point of it, once it has the window where the
// reader put it (a window manager places it after the reader asks): only then does input given
// there reach it.
inline bool ShownAt(HWND window, QPoint at)
{
    const unsigned long id = XWindow(window);
    return WaitFor([&] {
        RECT bounds{};
        POINT point{at.x(), at.y()};
        return GetWindowRect(window, &bounds) && ClientToScreen(window, &point) &&
               TheDisplay->Bounds(id) ==
                   QRect(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top) &&
               TheDisplay->Shows(id, QPoint(point.x, point.y));
    });
}

class DisplayReaderFixture : public ReaderFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TheDisplay && TheDisplay->Connected());
        if (GetParam()) {
            manager.start(QStringLiteral("twm"), {});
            ASSERT_TRUE(WaitFor([] { return TheDisplay->Managed(); })) << "the window manager did not start";
        }
        ReaderFixture::SetUp();
        // The reader starts its media module once its first page is painted; a page's web views
        // and Office documents are served through it.
        PreloadMedia();
    }
    void TearDown() override
    {
        for (const kovtest::ShownBox& box : kovtest::ShownBoxes())
            ADD_FAILURE() << "a message was shown: " << box.text.toStdString();
        ReaderFixture::TearDown();
        if (manager.state() != QProcess::NotRunning) {
            manager.terminate();
            manager.waitForFinished();
        }
    }

    QProcess manager;
    // A message the reader shows is answered at once and fails the case, instead of waiting.
    kovtest::ScriptedMessageBox boxes;
};

inline std::string DisplayCaseName(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "UnderAWindowManager" : "WithoutAWindowManager";
}

// The program's main: its display first, then its application on it (the test library's main is
// not linked in).
inline int RunOnOwnDisplay(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(kovtest::NewLongCaseReport());
    qputenv("LC_ALL", "C.UTF-8");
    std::setlocale(LC_ALL, "C.UTF-8");
    std::unique_ptr<kovtest::TXServer> server;
    if (!GTEST_FLAG_GET(list_tests)) {
        server = std::make_unique<kovtest::TXServer>(1280, 1024);
        if (server->Name().isEmpty()) {
            std::fprintf(stderr, "The virtual X display (Xvfb) did not start\n");
            return 1;
        }
        qputenv("DISPLAY", server->Name().toLatin1());
        qunsetenv("WAYLAND_DISPLAY");
    }
    qputenv("QT_QPA_PLATFORM", server ? "xcb" : "offscreen");
    // As the reader's main does: no session bus of the tests' user is started on the display.
    KeepSessionBusUnlaunched();
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    std::unique_ptr<kovtest::TXClient> client;
    if (server) {
        client = std::make_unique<kovtest::TXClient>(server->Name());
        TheDisplay = client.get();
    }
    return RUN_ALL_TESTS();
}

}  // namespace readertest
