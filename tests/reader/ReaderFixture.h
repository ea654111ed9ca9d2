#pragma once
// The running reader in the test's own process on the demo book: both demo databases built in
// a temporary folder, the demo style package beside the test program (as its default package),
// a fake screen, the shared resources, the data module and the main form shown with its first
// page requested.
#include "controls/base/SharedResources.h"
#include "controls/widgets/CtrlButton.h"
#include "db/demo/DemoBook.h"
#include "objects/BaseDatos.h"
#include "platform/win32/WinTest.h"
#include "platform/win32/WinUser.h"
#include "reader/app/LibroPrincipal.h"
#include "reader/settings/ReaderConfig.h"
#include "reader/book/History.h"
#include "reader/book/WndLibro.h"
#include "reader/indexes/WndIdxMateria.h"
#include "tests/fixtures/DemoDatabases.h"
#include "tests/fixtures/TestSupport.h"
#include "tests/reader/app/FakeDisplay.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace readertest {

// A screen point of the strip along a window's top edge, where a press drags the window: shown
// (not in a soft edge the picture leaves clear) and on none of its controls or fields. (-1, -1)
// when the strip is covered.
inline POINT StripPoint(TWndBase& window)
{
    constexpr int kStrip = 13;
    const QImage picture = TestWindowPicture(window.Handle);
    for (int y = 1; y < kStrip; ++y)
        for (int x = window.Width / 2; x < window.Width; ++x) {
            POINT at{x, y};
            ClientToScreen(window.Handle, &at);
            if (picture.valid(x, y) && qAlpha(picture.pixel(x, y)) == 255 && !window.ControlAt(x, y) &&
                WindowFromPoint(at) == window.Handle)
                return at;
        }
    return POINT{-1, -1};
}

class ReaderFixture : public ::testing::Test {
public:
    // The screen the reader starts on; tests of the display check choose their own.
    virtual TDisplayMode Screen() const { return {1280, 1024, 24, 60}; }
    virtual std::vector<TDisplayMode> Modes() const { return {Screen()}; }
    // Settings a test wants before the reader starts.
    virtual void Configure() {}

    void SetUp() override
    {
        kovtest::LayDemoDatabases(dir.Path());
        SetConfigDefaults();
        DataSettings.Book.FileName = dir.File(QStringLiteral("libro.fdb"));
        DataSettings.Users.FileName = dir.File(QStringLiteral("usuarios.fdb"));
        Configure();
        // Each reader starts with its keyboard let go, whatever an earlier test left held.
        TestReleaseKeys();
        display.emplace(Screen(), Modes());
        TestSetScreenSize(Screen().Width, Screen().Height);
        CreateSharedResources();
        module = std::make_unique<TModuloDatos>();
        form = std::make_unique<TFormLibroPrincipal>();
        ASSERT_TRUE(module->IsConnected());
        form->Show();
        TestProcessPosted();
        ASSERT_NE(BookWindow, nullptr);
    }

    void TearDown() override
    {
        form.reset();
        module.reset();
        FreeSharedResources();
        TestSetScreenSize(0, 0);
        TestResetTerminated();
        display.reset();
    }

    TWndLibro& Book() const { return *BookWindow; }
    FakeDisplay& Display() const { return **display; }
    TWndIdxMateria& Index() const { return *BookWindow->SubjectsIndex(); }
    // The right-hand bar's button of that command; none when the bar has no such button.
    TCtrlButton* RightBarButton(int action) const
    {
        for (int i = 0; i < Book().RightBar()->Controls->Count(); ++i)
            if (auto* button = dynamic_cast<TCtrlButton*>(Book().RightBar()->GetControl(i));
                button && button->Action == action)
                return button;
        return nullptr;
    }

    // The blocks of the history, oldest first.
    std::vector<int> HistoryBlocks() const
    {
        std::vector<int> blocks;
        for (int i = 0; i < Book().History()->Count(); ++i)
            blocks.push_back(Book().History()->Item(i)->Block);
        return blocks;
    }
    int CurrentBlock() const
    {
        const THistoryList& history = *Book().History();
        return history.Count() ? history.Item(history.Position)->Block : 0;
    }
    // The content window reports the page it has shown itself; this runs what the event loop
    // does next (posted commands, paints), so that the page is on screen as the reader sees it.
    void ReportShown() const { TestProcessPosted(); }
    void Command(int code, std::intptr_t value = 0) const
    {
        TWndBase::ExecuteCommand(BookWindow, std::make_unique<TWndCommand>(BookWindow, code, value));
        ReportShown();
    }
    void Key(UINT key, bool ctrl = false) const
    {
        if (ctrl)
            TestKey(VK_CONTROL, true);
        TestKey(key, true);
        TestKey(key, false);
        if (ctrl)
            TestKey(VK_CONTROL, false);
        ReportShown();
    }

    kovtest::TempDir dir;
    std::optional<ScopedFakeDisplay> display;
    std::unique_ptr<TModuloDatos> module;
    std::unique_ptr<TFormLibroPrincipal> form;
};

}  // namespace readertest
