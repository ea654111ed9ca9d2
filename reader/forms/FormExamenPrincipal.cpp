/*
 * Hosts a TWndExamen in a borderless native popup and runs it modally with its own message loop.
 * FormShow creates the exam window only when the database module is connected and none exists yet,
 * then fits it to the client area, and WM_SIZE keeps it fitted. WM_CLOSE goes through FormClose,
 * where the exam window may cancel the close. Otherwise the exam window is destroyed and closed_
 * ends the loop in ShowModal.
 */
#include "reader/forms/FormExamenPrincipal.h"

#include "objects/BaseDatos.h"
#include "platform/win32/WinUser.h"
#include "reader/tools/WndExamen.h"

namespace {

TNativeClass ExamFormClass(u"TFormExamenPrincipal");

}  // namespace

TFormExamenPrincipal::TFormExamenPrincipal(HWND owner) : TNativeWindow(true)
{
    // WS_POPUP gives a window with no border or caption at 385×282. Being owned keeps it above its
    // owner.
    CreateHandle(ExamFormClass, 0, WS_POPUP, 0, 0, 385, 282, owner, u"Exámen");
}

TFormExamenPrincipal::~TFormExamenPrincipal()
{
    // The exam window's children go while the form's window is still there.
    ExamWindow.reset();
}

void TFormExamenPrincipal::SetBounds(int left, int top, int width, int height)
{
    SetWindowPos(Handle, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

int TFormExamenPrincipal::ShowModal()
{
    // Reset so that a form shown again after an earlier close runs its loop once more.
    closed_ = false;
    ShowWindow(Handle, SW_SHOW);
    SetActiveWindow(Handle);
    FormShow();
    // The weak pointer reports whether this object was destroyed while a message was handled, so
    // neither the loop test nor the hide below touches a destroyed form.
    const std::weak_ptr<const bool> life = Liveness();
    while (IsAlive(life) && !closed_ && !ApplicationTerminated())
        HandleMessage();
    if (IsAlive(life))
        ShowWindow(Handle, SW_HIDE);
    return 2;
}

void TFormExamenPrincipal::Close() { SendMessageW(Handle, WM_CLOSE, 0, 0); }

void TFormExamenPrincipal::FormShow()
{
    // A second show while the exam window exists keeps the running exam rather than starting a new
    // one.
    if (!ModuloDatos || !ModuloDatos->IsConnected() || ExamWindow)
        return;
    ExamWindow = std::make_unique<TWndExamen>(this, Handle, ExamCode);
    ExamWindow->Build();
    FormResize();
    ExamWindow->SelectFirstQuestion();
}

void TFormExamenPrincipal::FormClose(TCloseAction& action)
{
    if (!ExamWindow)
        return;
    // When the exam window returns IDCANCEL, caNone leaves closed_ false, so ShowModal keeps
    // looping and the exam continues.
    if (ExamWindow->ConfirmClose() == IDCANCEL) {
        action = caNone;
        return;
    }
    ExamWindow.reset();
}

void TFormExamenPrincipal::FormResize()
{
    if (!ExamWindow)
        return;
    RECT client{};
    GetClientRect(Handle, &client);
    ExamWindow->SetSize(client.right - client.left, client.bottom - client.top);
    ExamWindow->AlignChildren();
}

LRESULT TFormExamenPrincipal::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND: return 1;  // the exam window's children cover everything
    case WM_SIZE: FormResize(); return 0;
    case WM_CLOSE: {
        TCloseAction action = caHide;
        FormClose(action);
        if (action != caNone)
            closed_ = true;
        return 0;
    }
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}
