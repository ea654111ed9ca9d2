#pragma once
// The borderless form the exam window fills: shown modally over the main form, which owns it so
// that it stays above the book wherever the book is brought (a second start brings both), it asks
// before it closes whether the exam is to be marked.
#include "platform/vcl/Classes.h"
#include "platform/win32/WinTypes.h"
#include "windows/NativeWindow.h"

#include <cstdint>
#include <memory>

class TLstContentPregunta;
class TWndExamen;

// What closing does: close, or keep the form open.
enum TCloseAction { caNone, caHide };

class TFormExamenPrincipal : public TObject, public TNativeWindow {
public:
    explicit TFormExamenPrincipal(HWND owner = nullptr);
    ~TFormExamenPrincipal() override;

    std::int32_t ExamCode = 0;
    std::unique_ptr<TWndExamen> ExamWindow;

    void SetBounds(int left, int top, int width, int height);
    // Shows the form and returns once it closed.
    int ShowModal();
    // Closing as the close button does: the form may stay open.
    void Close();

    void FormShow();
    void FormClose(TCloseAction& action);
    void FormResize();
    LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool closed_ = false;
};
