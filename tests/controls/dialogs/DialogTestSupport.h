#pragma once
// Shared pieces of the dialog and tool-window tests: the demo style package and its style made
// current on a 1024 × 768 screen with the built-in language, a window that records the presses
// and commands it receives, and a way to act from inside a modal loop.
#include "tests/controls/CtrlTestSupport.h"
#include "tests/fixtures/TestSupport.h"

#include "db/demo/DemoStyle.h"
#include "platform/win32/WinTest.h"
#include "platform/win32/WinUser.h"
#include "windows/FileListItem.h"
#include "windows/Language.h"
#include "windows/MainStyleList.h"
#include "windows/StyleList.h"
#include "windows/WndBase.h"

#include <QCoreApplication>
#include <QTimer>
#include <functional>
#include <vector>

namespace kovtest {

class DialogTest : public SharedResourcesTest {
protected:
    void SetUp() override
    {
        SharedResourcesTest::SetUp();
        TestSetScreenSize(1024, 768);
        const QString path = dir.File(QStringLiteral("Libro.dat"));
        BuildDemoStylePackage(path);
        // The shared resources free the package and the style when the test ends.
        StylePackage = new TFileList(path);
        ASSERT_GT(StylePackage->Count(), 0);
        CurrentStyle->LoadFromFileList(StylePackage, QStringLiteral("Estilos.prj"));
        previousLanguage = ProgramLanguage;
        ProgramLanguage = new TLanguage;
        ProgramLanguage->LoadBuiltIn();
    }
    void TearDown() override
    {
        TestProcessPosted();
        EXPECT_EQ(TestWindowCount(), 0);
        delete ProgramLanguage;
        ProgramLanguage = previousLanguage;
        SharedResourcesTest::TearDown();
    }
    // The picture into the test's build folder, for a person to look at.
    static void SavePicture(const QImage& picture, const QString& name)
    {
        EXPECT_TRUE(picture.save(QCoreApplication::applicationDirPath() + u'/' + name));
    }
    TempDir dir;
    TLanguage* previousLanguage = nullptr;
};

// The window object behind a native window of the program's own class.
template <class T>
T* WindowObject(HWND hwnd)
{
    return dynamic_cast<T*>(reinterpret_cast<TNativeWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)));
}

// Runs once the modal loop started next is running, on the window active then. A window the
// action leaves unanswered is cancelled, so a test never hangs in the loop.
template <class T>
void OnModal(std::function<void(T&)> action)
{
    QTimer::singleShot(0, [action] {
        T* window = WindowObject<T>(GetActiveWindow());
        if (!window) {
            ADD_FAILURE() << "no modal window of the expected class is active";
            if (auto* any = WindowObject<TWndBase>(GetActiveWindow()))
                any->SetModalResult(-1);
            return;
        }
        const std::weak_ptr<const bool> life = window->Liveness();
        action(*window);
        if (IsAlive(life) && window->ModalResult == 0)
            window->SetModalResult(-1);
    });
}

// A top-level window that keeps the presses and commands it receives.
class TRecordingWindow : public TWndBase {
public:
    void CreateParams(DWORD& style, DWORD&) override { style = WS_POPUP; }
    bool MouseDown(int x, int y) override
    {
        Presses.push_back(POINT{x, y});
        return false;
    }
    void HandleCommand(TWndCommand& command) override
    {
        Codes.push_back(command.Code);
        if (OnCommand)
            OnCommand(command);
    }
    std::vector<POINT> Presses;
    std::vector<int> Codes;
    std::function<void(TWndCommand&)> OnCommand;
};

// A click at a point of a window's client area.
inline void Click(HWND hwnd, int x, int y)
{
    TestMouseAt(hwnd, WM_LBUTTONDOWN, x, y);
    if (IsWindow(hwnd))
        TestMouseAt(hwnd, WM_LBUTTONUP, x, y);
}

}  // namespace kovtest
