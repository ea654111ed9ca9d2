#include "reader/app/LibroPrincipal.h"

#include "controls/base/SharedResources.h"
#include "media/core/MediaModule.h"
#include "objects/BaseDatos.h"
#include "objects/FileCache.h"
#include "objects/MsgUtils.h"
#include "platform/shell/SingleInstance.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win32/WinDisplay.h"
#include "platform/win32/WinUser.h"
#include "reader/app/Libro.h"
#include "reader/settings/ReaderConfig.h"
#include "reader/app/StartupTrace.h"
#include "reader/book/WndLibro.h"
#include "reader/tools/WndSplash.h"
#include "windows/WndBase.h"

#include <QApplication>
#include <exception>

TFormLibroPrincipal* FormLibroPrincipal = nullptr;
TWndLibro* BookWindow = nullptr;

namespace {

TNativeClass FormClass(u"TFormLibroPrincipal");
constexpr int kMinimumWidth = 1024;
constexpr int kMinimumHeight = 768;
constexpr int kMinimumDepth = 24;

void ShowError(HWND owner)
{
    MessageBoxHook(owner, ExceptionMessage(std::current_exception()), QStringLiteral("Error"), 0, MB_ICONERROR);
}

bool IsTextField(HWND hwnd)
{
    WCHAR name[16];
    const int length = GetClassNameW(hwnd, name, 16);
    const QString className = QString::fromUtf16(name, length);
    return className.compare(u"EDIT", Qt::CaseInsensitive) == 0 ||
           className.compare(u"COMBOBOX", Qt::CaseInsensitive) == 0;
}

// Every other window of the form passes on the keys it leaves, so they reach the form's key
// handler; a text field keeps its keys, so the form sees them before it does and takes the
// book's keys, leaving the typing to the field.
bool FormTakesFieldKey(const MSG& msg)
{
    if (msg.wParam == 0 || !FormLibroPrincipal || !IsChild(FormLibroPrincipal->Handle, msg.hwnd) ||
        !IsTextField(msg.hwnd))
        return false;
    UINT key = UINT(msg.wParam);
    FormLibroPrincipal->FormKeyDown(key);
    return key == 0;
}

void CloseDatabasesQuietly()
{
    if (!ModuloDatos)
        return;
    try {
        ModuloDatos->CloseDatabases();
    } catch (...) {
        ShowUncaughtException();
    }
}

}  // namespace

TFormLibroPrincipal::TFormLibroPrincipal() : TNativeWindow(true)
{
    const std::u16string title = ReaderSettings.AppTitle.toStdU16String();
    CreateHandle(FormClass, 0, WS_POPUP, 0, 0, kMinimumWidth, kMinimumHeight, nullptr, title.c_str());
    FormLibroPrincipal = this;
    try {
        if (ModuloDatos && !ModuloDatos->IsConnected())
            ConnectDatabases(Handle);
        if (ModuloDatos && ModuloDatos->IsConnected()) {
            MarkStartupStage(kStageDatabases);
            SetFileCacheId(1000);
            // The media start once per process; the protocol goes with each main form's close.
            if (MediaStarted())
                Media().RegisterPlugProtocol();
            CheckDisplayMode();
            SetApplicationMessageHook(&TFormLibroPrincipal::ApplicationMessage);
            if (SingleInstanceMutex)
                SingleInstanceMutex->OnRestore = [this] {
                    COPYDATASTRUCT data;
                    data.dwData = kRestoreRequestCode;
                    SendMessageW(Handle, WM_COPYDATA, 0, LPARAM(&data));
                };
        }
    } catch (...) {
        ShowError(Handle);
        CloseDatabasesQuietly();
    }
}

TFormLibroPrincipal::~TFormLibroPrincipal()
{
    if (!closed_)
        FormClose();
    Detach();
    if (Handle)
        DiscardPostedCommands(Handle);
    ReleaseHandle();
    if (FormLibroPrincipal == this)
        FormLibroPrincipal = nullptr;
}

// The screen must be at least 1024 pixels wide and 24 bits deep; the height is not looked at. The
// book then covers the screen, in the units windows are placed in (a HiDPI screen's scale divides
// its pixels).
void TFormLibroPrincipal::CheckDisplayMode()
{
    const TDisplayMode current = DisplayService().Current();
    const bool narrow = current.Width < kMinimumWidth;
    const bool shallow = current.BitsPerPixel < kMinimumDepth;
    const int width = narrow ? kMinimumWidth : current.Width;
    const int height = narrow ? kMinimumHeight : current.Height;
    const int depth = shallow ? kMinimumDepth : current.BitsPerPixel;
    if ((narrow || shallow) && SetDisplayMode(width, height, depth, current.Frequency))
        SavedMode = current;
    SetWindowPos(Handle, nullptr, 0, 0, ScreenUnits(width), ScreenUnits(height), SWP_NOZORDER | SWP_NOACTIVATE);
}

void TFormLibroPrincipal::Show()
{
    ShowWindow(Handle, SW_SHOW);
    FormShow();
}

void TFormLibroPrincipal::Close() { PostMessageW(Handle, WM_CLOSE, 0, 0); }

void TFormLibroPrincipal::FormShow()
{
    AcquireSharedStyles();
    if (ModuloDatos && ModuloDatos->IsConnected()) {
        try {
            BookWindow = new TWndLibro(this, Handle);
            BookWindow->Build();
            BookWindow->AlignChildren();
            MarkStartupStage(kStageWindow);
        } catch (...) {
            ShowError(Handle);
            CloseDatabasesQuietly();
        }
    }
    PostMessageW(Handle, WM_START_BOOK, 0, 0);
}

void TFormLibroPrincipal::FormClose()
{
    if (closed_)
        return;
    closed_ = true;
    SetApplicationMessageHook(nullptr);
    // A reader started from now on waits for this one to let its book go, instead of asking it
    // to come forward.
    if (SingleInstanceMutex) {
        SingleInstanceMutex->OnRestore = nullptr;
        SingleInstanceMutex->StopListening();
    }
    delete BookWindow;
    BookWindow = nullptr;
    if (SavedMode.Width != 0 && SavedMode.Height != 0 && SavedMode.BitsPerPixel != 0)
        SetDisplayMode(SavedMode.Width, SavedMode.Height, SavedMode.BitsPerPixel, SavedMode.Frequency);
    SavedMode = TDisplayMode();
    if (MediaStarted())
        Media().UnregisterPlugProtocol();
    FreeFileCache();
    ReleaseSharedStyles();
}

void TFormLibroPrincipal::FormKeyDown(UINT& key)
{
    if (BookWindow)
        BookWindow->HandleKey(key);
}

// The book comes to the front with the windows it owns above it, and the keyboard goes back to the
// one that had it last: a dialog open over the book (a modal one among them) keeps its keys.
void TFormLibroPrincipal::RestoreApplication()
{
    // Known before the restore, which activates the book when no modal window keeps it disabled: the
    // window the pupil was in, also one the book does not own (the clock's dialog), else the last
    // the book's own windows had (the exam the pupil minimised, which let go of the keys).
    const HWND active = GetActiveWindow();
    const HWND popup =
        active && IsWindowVisible(active) && IsWindowEnabled(active) ? active : GetLastActivePopup(Handle);
    if (IsIconic(Handle))
        ShowWindow(Handle, SW_RESTORE);
    SetWindowPos(Handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The exam minimised by its own button comes back with the book it keeps disabled.
    if (IsIconic(popup))
        ShowWindow(popup, SW_RESTORE);
    SetForegroundWindow(popup);
}

LRESULT TFormLibroPrincipal::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND: return 1;  // the book window's children cover everything
    case WM_COPYDATA: {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (data && data->dwData == kRestoreRequestCode && data->cbData == 0 && !data->lpData)
            RestoreApplication();
        return 0;
    }
    case WM_START_BOOK:
        if (BookWindow && ModuloDatos && ModuloDatos->IsConnected()) {
            PostMessageW(Handle, WM_START_PICTURE, 0, 0);
            BookWindow->GoToCurrentSubject();
        } else {
            Close();
        }
        return 0;
    case WM_START_PICTURE: ShowStartPicture(Handle, ReaderSettings.ImprDescrip2); return 0;
    // The book window lives in this window: what is posted to it arrives here. After the book
    // window has gone the record is only freed.
    case WM_WNDCOMMAND: {
        std::unique_ptr<TWndCommand> record(reinterpret_cast<TWndCommand*>(lParam));
        if (BookWindow)
            TWndBase::ExecuteCommand(BookWindow, std::move(record));
        return 0;
    }
    case WM_SIZE:
        if (BookWindow)
            BookWindow->Resize(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_KEYDOWN: {
        UINT key = UINT(wParam);
        FormKeyDown(key);
        return 0;
    }
    case WM_CLOSE:
        // A handler below runs a loop of its own (the exam, a dialog, a message box): the book
        // stays until every loop has ended as a cancel and the handlers that ran them have
        // returned, then closes from the message posted again or when the form goes.
        if (HandlerDepth() > 1) {
            PostQuitMessage(0);
            PostMessageW(Handle, WM_CLOSE, 0, 0);
            return 0;
        }
        FormClose();
        ShowWindow(Handle, SW_HIDE);
        // Closing the main form ends the message loop.
        PostQuitMessage(0);
        return 0;
    default: return DefWindowProcW(Handle, message, wParam, lParam);
    }
}

// A modal dialog keeps Page Up, Page Down and Home for its own edit field.
bool TFormLibroPrincipal::ApplicationMessage(MSG& msg)
{
    if (msg.message != WM_KEYDOWN || !BookWindow || ModalLoopDepth() > 0 || QApplication::activeModalWidget())
        return false;
    return BookWindow->HandleHookKey(UINT(msg.wParam)) || FormTakesFieldKey(msg);
}
