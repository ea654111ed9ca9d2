// Panels show the book background behind them; a loaded style
// puts the styled message box behind MessageBoxHook and unloading it puts the default back.
#include "tests/fixtures/MessageBoxes.h"
#include "tests/fixtures/TestSupport.h"
#include "tests/windows/WindowsTestSupport.h"

#include "objects/MsgUtils.h"
#include "platform/win32/WinTest.h"
#include "platform/win32/WinUser.h"
#include "windows/FileListItem.h"
#include "windows/MainStyleList.h"
#include "windows/StyleList.h"
#include "windows/WndPanel.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Used here only for its address, which the test compares with MessageBoxHook.
int FakeStyledBox(HWND, const QString&, const QString&, int, UINT) { return 6; }

class WndPanelTest : public ::testing::Test {
protected:
    void SetUp() override { TestSetScreenSize(1024, 768); }
    void TearDown() override
    {
        TestProcessPosted();
        EXPECT_EQ(TestWindowCount(), 0);
    }
    kovtest::TempDir dir;
};

// A top-level panel: the base makes child windows, which need a parent.
class TTopPanel : public TWndPanel {
public:
    // A popup needs no parent, unlike the child window the base would make.
    void CreateParams(DWORD& style, DWORD&) override { style = WS_POPUP; }
};

TEST_F(WndPanelTest, APanelShowsTheBookBackgroundBehindIt)
{
    auto* style = new TStyleList;
    style->BackgStyle = 0;
    // 0x00FF00 is green whether read as RGB or as a colour with red in the low byte.
    style->ColorBackg = 0x00FF00;  // green: red is the low byte
    // The test style is swapped into the global and swapped back at the end, so the previous style
    // returns and the test's own is deleted.
    std::swap(style, CurrentStyle);
    TTopPanel panel;
    EXPECT_EQ(panel.GetTypeName(), QStringLiteral("TWndPanel"));
    EXPECT_EQ(panel.Background->BackMode, bmNone);
    panel.SetBounds(10, 10, 60, 40);
    panel.Show(true);
    UpdateWindow(panel.Handle);
    EXPECT_EQ(TestWindowPicture(panel.Handle).pixelColor(30, 20), QColor(0, 255, 0));
    std::swap(style, CurrentStyle);
    delete style;
}

TEST_F(WndPanelTest, LoadedStylePutsTheStyledBoxBehindTheHookUnlessAnotherHookIsThere)
{
    const QString path = dir.File(QStringLiteral("Libro.dat"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        kovtest::BuildPackage(kPackageWideVersion, {{QStringLiteral("Estilos.prj"), kovtest::StyleProject(0x123456)}}));
    file.close();
    const TMessageBoxFunc previousStyled = StyledMessageBox;
    const kovtest::ScriptedMessageBox restoresTheHook;
    StyledMessageBox = FakeStyledBox;
    // Starting from the default hook is what lets loading a style install the styled box.
    MessageBoxHook = DefaultMessageBox;
    {
        TMainStyleList list(path);
        ASSERT_TRUE(list.SelectStyle(0));
        EXPECT_EQ(MessageBoxHook, FakeStyledBox);
        list.UnloadStyle();
        EXPECT_EQ(MessageBoxHook, DefaultMessageBox);
        const kovtest::ScriptedMessageBox another;
        const TMessageBoxFunc anotherHook = MessageBoxHook;
        ASSERT_TRUE(list.SelectStyle(0));
        // A hook other than the default is left alone both by loading and by unloading.
        EXPECT_EQ(MessageBoxHook, anotherHook);
        list.UnloadStyle();
        EXPECT_EQ(MessageBoxHook, anotherHook);
    }
    // Selecting the style left it in CurrentStyle, which the test frees before restoring
    // StyledMessageBox.
    delete CurrentStyle;
    CurrentStyle = nullptr;
    StyledMessageBox = previousStyled;
}

}  // namespace
