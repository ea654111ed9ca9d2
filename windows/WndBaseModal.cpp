#include "windows/WndBase.h"

#include "platform/win32/WinDialogs.h"
#include "platform/win32/WinUser.h"

#include <QScopeGuard>

// ---- Modal loop ----

namespace {
int modalLoops = 0;
}

int ModalLoopDepth() { return modalLoops; }

int TWndBase::ShowModal()
{
    ++modalLoops;
    const auto countDown = qScopeGuard([] { --modalLoops; });
    // Over a Qt dialog's own modal loop the window joins Qt's modality, which it can only do
    // while hidden: it is made hidden first and shown below as it otherwise would be.
    bool overQtModal = false;
    if (QtWindowIsModal()) {
        if (!Handle)
            Visible = false;
        overQtModal = JoinQtModality(GetHandle());
    }
    const HWND hwnd = Handle;
    Show(true);
    const std::weak_ptr<const bool> life = Liveness();
    TWndBase* owner = Owner;
    const std::weak_ptr<const bool> ownerLife = owner ? owner->Liveness() : std::weak_ptr<const bool>();
    const HWND parent = owner ? nullptr : GetParentHandle();
    const HWND previousActive = GetActiveWindow();
    bool wasEnabled = true;
    if (owner) {
        wasEnabled = owner->Enabled;
        owner->SetEnabled(false);
    } else if (parent) {
        wasEnabled = IsWindowEnabled(parent);
        EnableWindow(parent, 0);
    }
    if (const HWND capture = GetCapture()) {
        SendMessageW(capture, WM_CANCELMODE, 0, 0);
        ReleaseCapture();
    }
    ModalResult = 0;
    // However the loop ends, the owner gets its state back and a living window is hidden.
    const auto release = qScopeGuard([&] {
        ReleaseFromModal(owner, ownerLife, parent, wasEnabled, previousActive);
        if (IsAlive(life))
            Show(false);
        if (overQtModal)
            LeaveQtModality(hwnd);
    });
    while (IsAlive(life) && ModalResult == 0 && !ApplicationTerminated())
        HandleMessage();
    // A window freed meanwhile (its owner went, say), or the program's end, ends the loop as a
    // cancel; a living window's own result stays 0 then, so that it can tell that nobody answered.
    return IsAlive(life) && ModalResult != 0 ? ModalResult : 2;
}

// Gives the window behind a modal loop back its own enabled state, so that loops nested on one
// owner leave it disabled until the outermost one ends. Uses no member: the object may be gone.
void TWndBase::ReleaseFromModal(TWndBase* owner, const std::weak_ptr<const bool>& ownerLife, HWND parent,
                                bool wasEnabled, HWND previousActive)
{
    HWND reactivate = previousActive;
    if (owner && IsAlive(ownerLife)) {
        owner->SetEnabled(wasEnabled);
        if (wasEnabled)
            reactivate = owner->GetHandle();
    } else if (parent) {
        EnableWindow(parent, wasEnabled);
        if (wasEnabled)
            reactivate = parent;
    }
    if (IsWindow(reactivate) && IsWindowEnabled(reactivate))
        SetActiveWindow(reactivate);
}
