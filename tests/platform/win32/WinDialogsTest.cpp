// The layer's windows beside Qt's modal dialogs: the standard message box kept above its owner or
// the modal dialog, and a window of the layer shown modally over a Qt dialog taking part in its
// modality for as long as it shows.
#include "platform/win32/WinDialogs.h"
#include "platform/win32/WinTest.h"
#include "platform/win32/WinUser.h"
#include "tests/fixtures/ModalAnswer.h"

#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

LRESULT PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

class WinDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static const bool registered = [] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = PlainProc;
            wc.lpszClassName = u"DialogsPlain";
            return RegisterClassW(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        TestSetScreenSize(1024, 768);
    }
    void TearDown() override
    {
        DestroyWindow(window);
        TestProcessPosted();
        EXPECT_EQ(TestWindowCount(), 0);
    }
    HWND MakeWindow(DWORD visible)
    {
        window = CreateWindowExW(0, u"DialogsPlain", u"", WS_POPUP | visible, 100, 100, 300, 200, nullptr, nullptr,
                                 nullptr, nullptr);
        return window;
    }
    // The window the message box is kept above while it shows.
    static QWindow* BoxKeptAbove(HWND owner)
    {
        QWindow* above = nullptr;
        kovtest::AnswerModal({.Is = [](QWidget& modal) { return qobject_cast<QMessageBox*>(&modal) != nullptr; },
                              .Answer =
                                  [&above](QWidget& modal) {
                                      above = modal.windowHandle()->transientParent();
                                      kovtest::CloseModal(modal);
                                  }});
        MessageBox(owner, QStringLiteral("Texto"), QStringLiteral("Aviso"), MB_OK);
        return above;
    }
    HWND window = nullptr;
};

TEST_F(WinDialogsTest, TheMessageBoxIsKeptAboveItsOwnerOrElseTheModalDialog)
{
    const HWND owner = MakeWindow(WS_VISIBLE);
    EXPECT_EQ(BoxKeptAbove(owner), TestWindowWidget(owner)->windowHandle());

    QDialog form;
    form.setWindowModality(Qt::ApplicationModal);
    form.show();
    EXPECT_EQ(BoxKeptAbove(nullptr), form.windowHandle());
}

// A window joins a Qt dialog's modality only for its own modal loop: afterwards it is an ordinary
// window again, which the dialog blocks, and the dialog has the keyboard back.
TEST_F(WinDialogsTest, AWindowShownModallyOverAQtDialogIsTheModalWindowUntilItLeaves)
{
    const HWND hwnd = MakeWindow(0);
    EXPECT_FALSE(QtWindowIsModal());
    EXPECT_FALSE(JoinQtModality(hwnd)) << "no Qt window is modal";

    QDialog form;
    form.setWindowModality(Qt::ApplicationModal);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QtWindowIsModal());
    QWidget* widget = TestWindowWidget(hwnd);
    ASSERT_TRUE(JoinQtModality(hwnd));
    ShowWindow(hwnd, SW_SHOW);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), widget);
    EXPECT_EQ(QGuiApplication::focusWindow(), widget->windowHandle());
    EXPECT_EQ(widget->windowHandle()->transientParent(), form.windowHandle());
    EXPECT_FALSE(JoinQtModality(hwnd)) << "a window that shows already";

    ShowWindow(hwnd, SW_HIDE);
    LeaveQtModality(hwnd);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), &form);
    EXPECT_EQ(QGuiApplication::focusWindow(), form.windowHandle());
    ShowWindow(hwnd, SW_SHOW);
    EXPECT_EQ(QApplication::activeModalWidget(), &form);
    EXPECT_FALSE(widget->isModal());
}

}  // namespace
