#include "windows/WndBase.h"

#include "platform/win32/WinUser.h"
#include "platform/win32/WinTracking.h"
#include "windows/WndControl.h"

namespace {

// A window that lost the capture (to a drop-down, a dialog) or never held it (a press handed on
// by a tip) no longer sees the mouse leave its hot control: the window layer tells it when the
// mouse is over another window.
void HearLeave(HWND hwnd)
{
    TRACKMOUSEEVENT track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = hwnd;
    TrackMouseEvent(&track);
}

}  // namespace

// ---- Drawn controls ----

TListObject* TWndBase::GetControls()
{
    if (!Controls)
        Controls = std::make_unique<TListObject>(32);
    return Controls.get();
}

int TWndBase::AddControl(TWndControl* control)
{
    if (!control)
        return -1;
    if (control->OwnerWindow == this)
        return GetControls()->Add(control);
    // A control is among a window's controls only while that window owns it: one coming from
    // elsewhere is appended without searching, so attaching a page of many controls stays
    // linear.
    if (control->OwnerWindow)
        control->OwnerWindow->RemoveControl(control, false);
    control->OwnerWindow = this;
    return GetControls()->AddNew(control);
}

void TWndBase::RemoveControl(TWndControl* control, bool free)
{
    if (!control)
        return;
    // A control that goes is no longer hovered or focused.
    if (HotControl == control)
        HotControl = nullptr;
    if (FocusedControl == control)
        FocusedControl = nullptr;
    if (control->OwnerWindow == this)
        control->OwnerWindow = nullptr;
    if (Controls)
        Controls->Remove(control, free);
}

TWndControl* TWndBase::GetControl(int index) const
{
    return Controls ? static_cast<TWndControl*>(Controls->GetItem(index)) : nullptr;
}

TWndControl* TWndBase::ControlAt(int x, int y) const
{
    for (int i = Controls ? Controls->Count() - 1 : -1; i >= 0; --i)
        if (TWndControl* control = GetControl(i); control->HitTest(x, y))
            return control;
    return nullptr;
}

// ---- Painting the controls ----

void TWndBase::PaintControls(Gdiplus::Graphics* graphics)
{
    for (int layer : {1, 2, 4})
        for (int i = 0; Controls && i < Controls->Count(); ++i) {
            TWndControl* control = GetControl(i);
            if ((control->GetLayerMask() & layer) && (control->GetVisible() || control->IsEditMode()))
                control->Draw(graphics, 0, 0, layer);
        }
}

// ---- Mouse and focus over the controls ----

void TWndBase::SetFocusedControl(TWndControl* control)
{
    if (control && control != FocusedControl) {
        if (FocusedControl)
            FocusedControl->DoExit();
        FocusedControl = control;
        control->DoEnter();
    }
    HotControl = control;
}

bool TWndBase::MouseMoveControl(TWndControl* control, int x, int y)
{
    if (!control)
        return false;
    const bool result = control->MouseMove(x, y);
    if (result && Controls && Controls->Contains(control))
        InvalidateRect(control->GetControlRect(), false);
    return result;
}

bool TWndBase::MouseDownControl(TWndControl* control, int x, int y)
{
    bool result = false;
    if (control) {
        result = control->MouseDown(x, y);
        if (result && Controls && Controls->Contains(control))
            InvalidateRect(control->GetControlRect(), false);
    }
    CancelHint();
    return result;
}

bool TWndBase::MouseUpControl(TWndControl* control, int x, int y)
{
    if (!control)
        return false;
    // The handler may replace the window's controls: only a control still shown is repainted.
    // It may even free the window (the reader closing while the command's dialog was open).
    const std::weak_ptr<const bool> alive = Liveness();
    const TListObject* list = Controls.get();
    const bool result = control->MouseUp(x, y);
    if (result && IsAlive(alive) && list && Controls.get() == list && Controls->Contains(control))
        InvalidateRect(control->GetControlRect(), false);
    return result;
}

bool TWndBase::TrackMouse(int x, int y)
{
    bool result = MouseMoveControl(HotControl, x, y);
    if (!ButtonDown) {
        TWndControl* control = ControlAt(x, y);
        if (control != HotControl) {
            CancelHint();
            if (control && control->GetShowHint() && !control->GetHint().isEmpty()) {
                if (control->GetWaitHint() < 1)
                    ShowHintFor(control);
                else
                    HintTimer = SetTimer(GetHandle(), kHintTimer, control->GetWaitHint(), nullptr);
            }
            result = MouseMoveControl(control, x, y);
        }
        HotControl = control;
    } else if (Dragging) {
        SetBounds(x + Left - PressX, y + Top - PressY, Width, Height);
    }
    return result;
}

bool TWndBase::MouseMove(int x, int y)
{
    const HWND before = GetCapture();
    const bool result = TrackMouse(x, y);
    // A window the move showed (a tip without delay) may have taken the mouse to follow it away:
    // it keeps it.
    const HWND now = GetCapture();
    const bool takenByOther = now && now != before && now != GetHandle();
    if ((CaptureOnHover || Dragging) && !takenByOther)
        SetCapture(HotControl || Dragging ? GetHandle() : nullptr);
    if (HotControl)
        HearLeave(GetHandle());
    return result;
}

bool TWndBase::MouseDown(int x, int y)
{
    PressX = x;
    PressY = y;
    PressLeft = Left;
    PressTop = Top;
    ButtonDown = true;
    TWndControl* pressed = ControlAt(x, y);
    const bool drags = !pressed && Movable && CaptureOnHover;
    // Moving a window leaves the keys where they went: in one of its fields, with what is
    // selected there. A window whose keys went to another one gets them back as it is activated,
    // a dialog in the field that had them.
    if (!drags) {
        SetFocus(GetHandle());
    } else if (!IsChild(GetHandle(), GetFocus())) {
        SetActiveWindow(GetHandle());
        if (!IsChild(GetHandle(), GetFocus()))
            SetFocus(GetHandle());
    }
    SetFocusedControl(pressed);
    // A press the window saw no move before (a tip that held the mouse handed it on) makes the
    // control hot here.
    if (HotControl)
        HearLeave(GetHandle());
    Dragging = drags;
    // The window follows the mouse from the press on, wherever the first move lands: a quick
    // pull leaves the window before the move is reported.
    if (Dragging)
        SetCapture(GetHandle());
    return HotControl ? MouseDownControl(HotControl, x, y) : false;
}

bool TWndBase::MouseUp(int x, int y)
{
    if (CaptureOnHover)
        ReleaseCapture();
    ButtonDown = false;
    Dragging = false;
    return HotControl ? MouseUpControl(HotControl, x, y) : false;
}

// ---- Hints ----

void TWndBase::ShowHint() { ShowHintFor(HotControl); }

void TWndBase::ShowHintFor(TWndControl* control)
{
    if (!control || !control->GetShowHint())
        return;
    const QString text = control->GetHint();
    if (text.isEmpty())
        return;
    POINT cursor;
    GetCursorPos(&cursor);
    if (ShowToolTipHandler)
        ShowToolTipHandler(this, cursor.x, cursor.y, control, text);
}

void TWndBase::CancelHint()
{
    if (!HintTimer)
        return;
    if (Handle)
        KillTimer(Handle, kHintTimer);
    HintTimer = 0;
}
