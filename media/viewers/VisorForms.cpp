/*
 * Frames one hosted viewer control under a title strip drawn from a style image, with a close
 * button and optional maximise and restore buttons kept in a button list. SetViewer moves a
 * control into the form and remembers its former parent and bounds so it can be handed back. Show
 * makes a viewer through CreateViewer the first time the form is shown without one. Resize lays
 * the buttons out from right to left and fits the viewer below the strip. The mouse handlers give
 * a press to the buttons first and otherwise drag the restored form by how far the cursor has
 * moved since the press.
 */
#include "media/viewers/VisorForms.h"

#include "controls/widgets/CtrlButton.h"
#include "platform/activex/OleControl.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/win32/WinUser.h"
#include "windows/MainStyleList.h"

#include <algorithm>

namespace {

// The rounded ends of the title strip, which the strip's middle is stretched between.
constexpr int kStripEnd = 12;

TCtrlButton* NewTitleButton(Gdiplus::Bitmap* image, int command)
{
    auto* button = new TCtrlButton;
    button->SetImage(image);
    button->SetAction(command);
    button->SetSize(button->FrameWidth(), button->FrameHeight());
    return button;
}

}  // namespace

TFormVisorFiles::TFormVisorFiles(HWND ownerWindow) : TFormVisorBase(ownerWindow)
{
    Width = 640;
    Height = 500;
    // Centred on the primary screen: on a 1920x1080 screen the form starts at 640, 290.
    Left = (GetSystemMetrics(SM_CXSCREEN) - Width) / 2;
    Top = (GetSystemMetrics(SM_CYSCREEN) - Height) / 2;
    const auto add = [this](TCtrlButton* button) {
        // A button reports itself first and its phase second.
        button->OnCommand = [this](TCtrlObject*, int command, std::intptr_t, std::intptr_t phase) {
            ButtonEvent(command, phase);
        };
        buttons_.Add(button);
        return button;
    };
    // The close button is always made, so Resize can line the other two up with it.
    BtnClose = add(NewTitleButton(StyleImages.FlashMin.get(), kVisorCmdClose));
    // The maximise and restore buttons exist only with their pictures.
    if (StyleImages.FlashMaxim && StyleImages.FlashMinim) {
        BtnMaxim = add(NewTitleButton(StyleImages.FlashMaxim.get(), kVisorCmdMaximize));
        BtnMinim = add(NewTitleButton(StyleImages.FlashMinim.get(), kVisorCmdRestore));
    }
    // Shrunk by a border, the form keeps its title strip and its buttons whole, and a border
    // below them to grow it again by.
    const int h = TitleHeight();
    // The smallest width keeps the close button and its right gap. With a 24-pixel strip and
    // 16-pixel buttons that is 16 + 4, plus 18 for the maximise button, plus both 12-pixel strip
    // ends: 62 in all.
    int buttons = BtnClose->Width + std::max(0, (h - BtnClose->Height) / 2);
    if (BtnMaxim)
        buttons += 2 + BtnMaxim->Width;
    Constraints = {buttons + 2 * kStripEnd, h + 2 * kVisorBorder};
}

TFormVisorFiles::~TFormVisorFiles()
{
    Detach();
    SetViewer(nullptr);
    buttons_.DetachAll();
}

// Zero without a strip image, so the viewer then starts at the top of the form.
int TFormVisorFiles::TitleHeight() const { return StyleImages.FlashWnd ? int(StyleImages.FlashWnd->GetHeight()) : 0; }

TOleControlEx* TFormVisorFiles::Viewer() const { return OleControlOf(viewer_); }

void TFormVisorFiles::SetViewer(TOleControlEx* control)
{
    if (control == Viewer())
        return;
    // viewer_ is cleared first, so Viewer() is already null while the old control is handed back
    // or destroyed.
    if (TOleControlEx* previous = OleControlOf(std::exchange(viewer_, nullptr))) {
        if (formerParent_ && IsWindow(formerParent_)) {
            SetNativeParent(previous, formerParent_);
            // formerBounds_ holds edges; width and height come back as right minus left and bottom
            // minus top.
            previous->SetBounds(formerBounds_.left, formerBounds_.top, formerBounds_.right - formerBounds_.left,
                                formerBounds_.bottom - formerBounds_.top);
        } else {
            DestroyWindow(previous->Handle());
        }
    }
    if (!control)
        return;
    viewer_ = control->Handle();
    formerParent_ = GetParent(control->Handle());
    // Parent and bounds are taken before reparenting, while they still describe the control's own
    // place.
    formerBounds_ = {control->Left, control->Top, control->Left + control->Width, control->Top + control->Height};
    SetNativeParent(control, GetHandle());
    ShowWindow(control->Handle(), SW_SHOW);
    Resize(Width, Height);
}

TOleControlEx* TFormVisorFiles::CreateViewer() { return nullptr; }

void TFormVisorFiles::SetWindowState(TWindowState state)
{
    TFormVisorBase::SetWindowState(state);
    // Resizing after the state change drops or restores the frame and swaps the maximise and
    // restore buttons.
    Resize(Width, Height);
}

void TFormVisorFiles::Show(bool value)
{
    if (value && !Viewer()) {
        buttons_.AttachAll(this, GetHandle());
        if (TOleControlEx* created = CreateViewer()) {
            formerParent_ = nullptr;
            SetViewer(created);
            // The control was created with the form as its parent, so SetViewer recorded the form
            // itself. Clearing that makes SetViewer(nullptr) destroy this control instead of
            // handing it back to the form.
            formerParent_ = nullptr;  // made here: it goes with the form
        }
    } else if (value) {
        buttons_.AttachAll(this, GetHandle());
    }
    TFormVisorBase::Show(value);
    Resize(Width, Height);
}

void TFormVisorFiles::Resize(int width, int height)
{
    TWndBase::Resize(width, height);
    const int h = TitleHeight();
    int right = width;
    if (BtnClose) {
        // d centres the button in the strip and leaves the same gap at the right edge: a 24-pixel
        // strip and a 16-pixel button give d = 4, so Left is width - 20 and Top is 4.
        const int d = (h - BtnClose->Height) / 2;
        BtnClose->Left = width - BtnClose->Width - d;
        BtnClose->Top = d;
        right = BtnClose->Left - 2;
    }
    const bool maximized = WindowState == TWindowState::Maximized;
    // BtnMinim is made together with BtnMaxim, so both exist here. They share one place, and only
    // the button for the other state is shown.
    if (BtnMaxim) {
        BtnMaxim->Left = right - BtnMaxim->Width;
        BtnMaxim->Top = BtnClose->Top;
        BtnMaxim->SetVisible(!maximized);
        BtnMinim->Left = BtnMaxim->Left;
        BtnMinim->Top = BtnMaxim->Top;
        BtnMinim->SetVisible(maximized);
    }
    // The layer draws no frame: a restored form keeps a frame of its own around the viewer, so
    // that its borders lie on the form, where the pointer finds them, not on the viewer's window.
    const int frame = maximized ? 0 : kVisorBorder;
    // Restored at 640x500 with a 24-pixel strip, the viewer gets x = border, y = 24, width 640 -
    // 2*border and height 476 - border. Both sizes clamp at zero on a smaller form.
    if (TOleControlEx* viewer = Viewer())
        viewer->SetBounds(frame, h, std::max(0, width - 2 * frame), std::max(0, height - h - frame));
    Invalidate(false);
}

void TFormVisorFiles::PaintWindow(Gdiplus::Graphics* graphics)
{
    const int h = TitleHeight();
    if (Gdiplus::Bitmap* strip = StyleImages.FlashWnd.get()) {
        const int w = int(strip->GetWidth());
        // Three-slice drawing. Each end is at most half the image wide, so the ends never overlap:
        // a 40-pixel image gives 12-pixel ends and a 16-pixel middle stretched to Width - 24.
        const int side = std::min(kStripEnd, w / 2);
        graphics->DrawImage(strip, Gdiplus::Rect(0, 0, side, h), 0, 0, side, h, Gdiplus::UnitPixel);
        graphics->DrawImage(strip, Gdiplus::Rect(side, 0, std::max(0, Width - 2 * side), h), side, 0, w - 2 * side, h,
                            Gdiplus::UnitPixel);
        graphics->DrawImage(strip, Gdiplus::Rect(Width - side, 0, side, h), w - side, 0, side, h, Gdiplus::UnitPixel);
    }
    // Drawn after the strip, so the buttons stay on top of it.
    buttons_.Paint(graphics, 0, 0);
}

void TFormVisorFiles::InvalidateTitle() { InvalidateRect(RECT{0, 0, Width, TitleHeight()}, false); }

void TFormVisorFiles::DblClick(int, int)
{
    SetWindowState(WindowState == TWindowState::Maximized ? TWindowState::Normal : TWindowState::Maximized);
    InvalidateTitle();
}

bool TFormVisorFiles::MouseDown(int x, int y)
{
    if (buttons_.MouseDown(x, y))
        InvalidateTitle();
    else if (DragState == 0 && WindowState == TWindowState::Normal) {
        // Screen coordinates are used because the form moves under the pointer and client
        // coordinates would shift with it.
        GetCursorPos(&dragCursor_);
        DragState = 1;
        // Capture keeps move messages arriving when the pointer outruns the form.
        SetCapture(GetHandle());
    }
    // Recorded on each press, so a drag always measures from where the form stood at that press.
    dragLeft_ = Left;
    dragTop_ = Top;
    return true;
}

bool TFormVisorFiles::MouseMove(int x, int y)
{
    if (DragState == 0) {
        if (buttons_.MouseMove(x, y))
            InvalidateTitle();
        return true;
    }
    if (DragState == 1) {
        // DragState is 2 while SetBounds moves the window, so a move message delivered during the
        // move falls through untouched. Pressed at 100,100 with the form at 640,290, a cursor at
        // 130,90 puts the form at 670,280.
        DragState = 2;
        POINT cursor;
        GetCursorPos(&cursor);
        SetBounds(dragLeft_ + cursor.x - dragCursor_.x, dragTop_ + cursor.y - dragCursor_.y, Width, Height);
        DragState = 1;
    }
    return true;
}

bool TFormVisorFiles::MouseUp(int x, int y)
{
    // A press that began a drag ends here without reaching the buttons.
    if (DragState != 0)
        ReleaseCapture();
    else if (buttons_.MouseUp(x, y))
        InvalidateTitle();
    DragState = 0;
    return true;
}

void TFormVisorFiles::SetBounds(int left, int top, int width, int height)
{
    TFormVisorBase::SetBounds(left, top, width, height);
}

void TFormVisorFiles::ButtonEvent(int command, std::intptr_t phase)
{
    // Commands act only on the release phase; any other phase is ignored.
    if (phase != kPhaseRelease)
        return;
    switch (command) {
    case kVisorCmdClose: Close(); break;
    case kVisorCmdMaximize: SetWindowState(TWindowState::Maximized); break;
    case kVisorCmdRestore: SetWindowState(TWindowState::Normal); break;
    }
}
