#pragma once
// The reader's main form: a borderless window over the whole screen that hosts the book window
// on its own window. It opens the databases, switches the screen to a usable mode, turns Page
// Up, Page Down and Home into book window commands for the whole program, shows the first page
// from a message it posts to itself, answers the restore request of a second reader, and undoes
// all of it when it closes.
#include "platform/vcl/Classes.h"
#include "platform/win32/WinTypes.h"
#include "reader/app/DisplayMode.h"
#include "windows/NativeWindow.h"

class TWndLibro;

// Messages the form posts to itself.
constexpr UINT WM_START_BOOK = 0x800;
constexpr UINT WM_START_PICTURE = 0x801;
// dwData of the restore request that a second reader sends.
constexpr std::uintptr_t kRestoreRequestCode = 0xF120;

class TFormLibroPrincipal : public TObject, public TNativeWindow {
public:
    // Connects the databases when needed; on success switches the screen when it is below
    // 1024 pixels wide or 24 bits deep, covers it and installs the key hook.
    TFormLibroPrincipal();
    ~TFormLibroPrincipal();
    TFormLibroPrincipal(const TFormLibroPrincipal&) = delete;
    TFormLibroPrincipal& operator=(const TFormLibroPrincipal&) = delete;

    // The screen's mode before the form changed it; all zero when nothing was changed.
    TDisplayMode SavedMode;

    // Shows the form and runs its show handler.
    void Show();
    // Closes the form as the close command does: the reader ends.
    void Close();

    void FormShow();
    void FormClose();
    void FormKeyDown(UINT& key);
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT WndProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        return WndProc(message, wParam, lParam);
    }
    // The application's message hook: the book window's keys that no window may keep (Page Up,
    // Page Down and Home) go to it first.
    static bool ApplicationMessage(MSG& msg);

private:
    void CheckDisplayMode();
    void RestoreApplication();

    bool closed_ = false;
};

// The main form while the reader runs; none before and after.
extern TFormLibroPrincipal* FormLibroPrincipal;
