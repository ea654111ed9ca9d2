/*
 * Builds and runs the slide-in tool windows. A drop-down's constructor calls ApplyStyle, which
 * calls the virtual AddButtons; since that constructor is the one running, the call reaches the
 * drop-down's own AddButtons, which appends buttons from its row table. The window is then sized
 * around the buttons and given its nine-grid background. Show slides the window in and takes the
 * mouse, keeping the previous holder in PrevCapture. A press outside the window is passed on to
 * ForwardWindow, and Close then gives the mouse back. A button's command destroys the window
 * before it reaches the owner.
 */
#include "controls/dialogs/WndToolBar.h"

#include "controls/widgets/CtrlButton.h"
#include "platform/win32/WinUser.h"
#include "windows/CommandCodes.h"
#include "windows/Language.h"
#include "windows/MainStyleList.h"
#include "windows/StyleList.h"

#include <algorithm>
#include <span>

namespace {

// The time in ms that every drop-down takes to slide in or out.
constexpr int kSlideTime = 100;

// One button: the key whose language text becomes its hint, its image name, and the command code
// it sends.
struct TToolButtonRow {
    const char16_t* HintKey;
    const char16_t* Image;
    int Code;
};

// The rows are laid out left to right in table order.
constexpr TToolButtonRow kFindButtons[] = {{u"BtnFindPage", u"BtnBuscarPagina.png", cmGoToPageNumber},
                                           {u"BtnFindText", u"BtnBuscarTexto.png", cmFindText},
                                           {u"BtnLastPage", u"BtnBuscarUltimo.png", cmLastPageRead},
                                           {u"BtnFindPoint", u"BtnBuscarPunto.png", cmFindReadingPoint},
                                           {u"BtnFindPostit", u"BtnBuscarPostit.png", cmFindPostit}};
constexpr TToolButtonRow kInsertButtons[] = {{u"BtnInsertPrint", u"BtnInsertPrint.png", cmPrint},
                                             {u"BtnInsertPoint", u"BtnInsertPunto.png", cmInsertPoint},
                                             {u"BtnInsertPostit", u"BtnInsertTooltip.png", cmInsertPostit}};
constexpr TToolButtonRow kZoomButtons[] = {{u"BtnZoomViewer", u"BtnZoomViewer.png", cmMagnifier},
                                           {u"BtnZoomIn", u"BtnZoomIn.png", cmZoomIn},
                                           {u"BtnZoomOut", u"BtnZoomOut.png", cmZoomOut},
                                           {u"BtnZoomDefault", u"BtnZoomDefault.png", cmZoomStep},
                                           {u"BtnZoomFullScr", u"BtnZoomFullScr.png", cmBarsToggle}};

// Each button moves x on by its width, so afterwards x is the right edge of the last button.
void AppendRows(TWndToolBar& bar, int& x, int y, std::span<const TToolButtonRow> rows)
{
    for (const TToolButtonRow& row : rows)
        bar.AppendToolButton(x, y, QString::fromUtf16(row.HintKey), QString::fromUtf16(row.Image), row.Code);
}

// The drop-downs' styles; without a loaded style, a bar of bare buttons.
const TStyleToolBar& BarStyle(TStyleToolBar TStyleList::*member)
{
    // A single object shared by all calls; its margins are zeroed on each call, so with no loaded
    // style the bar has no margins.
    static TStyleToolBar bare;
    bare.BackgRect = RECT{0, 0, 0, 0};
    return CurrentStyle ? CurrentStyle->*member : bare;
}

// A zero or negative width or height counts as empty, so the default CloseRect of all zeros
// disables the close area.
bool RectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Half-open: a point on the right or bottom edge is outside.
bool InRect(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

// ---- TWndToolBar ----

TWndToolBar::TWndToolBar()
{
    CaptureOnHover = false;
    Movable = false;
    Visible = false;
}

void TWndToolBar::ApplyStyle(const TStyleToolBar& style)
{
    // BackgRect holds the four margin widths, not a rectangle.
    const RECT margins = style.BackgRect;
    int x = margins.left;
    AddButtons(x, margins.top);
    int height = 0;
    // The tallest control sets the row height; with no Controls the height is 0.
    for (int i = 0; Controls && i < Controls->Count(); ++i)
        height = std::max(height, static_cast<TCtrlObject*>(GetControl(i))->Height);
    for (int i = 0; Controls && i < Controls->Count(); ++i) {
        auto* control = static_cast<TCtrlObject*>(GetControl(i));
        // Example: row height 32, a 24-high button and top margin 4 give y = (32 - 24) / 2 + 4 =
        // 8.
        control->MoveTo(control->Left, (height - control->Height) / 2 + margins.top);
    }
    // Example: left margin 6 and five 30-wide buttons leave x at 156; a right margin of 6 makes
    // the window 162 wide.
    SetSize(x + margins.right, height + margins.top + margins.bottom);

    // The margins serve as all four corner sizes and as every rectangle, so the picture's corners
    // keep their size and only its edges and centre stretch.
    const TBackInfo info(SIZE{margins.left, margins.top}, SIZE{margins.left, margins.bottom},
                         SIZE{margins.right, margins.top}, SIZE{margins.right, margins.bottom}, margins, margins,
                         margins, POINT{0, 0});
    Background->SetBackInfo(info);
    Background->SetImage(StylePackage, style.BackgImage);
    Background->SetBackMode(bmNineGrid);
    Background->SetSize(Width, Height);
    // 2 makes the drop-downs slide from right to left.
    HorzSlide = 2;
    SlideTime = kSlideTime;
}

void TWndToolBar::AddButtons(int&, int) {}

TCtrlButton* TWndToolBar::AddToolButton(int x, int y, const QString& hintKey, const QString& imageName, int code)
{
    auto* button = new TCtrlButton;
    button->SetImageName(imageName);
    button->MoveTo(x, y);
    button->SetHint(LanguageText(hintKey));
    button->SetShowHint(true);
    button->SetDrawBack(ButtonDrawBack);
    button->SetBackground(ButtonColor);
    button->SetAction(code);
    button->SetOwnerWindow(this);
    return button;
}

TCtrlButton* TWndToolBar::AppendToolButton(int& x, int y, const QString& hintKey, const QString& imageName, int code)
{
    TCtrlButton* button = AddToolButton(x, y, hintKey, imageName, code);
    // No gap is added, so the buttons sit edge to edge.
    x += button->Width;
    return button;
}

void TWndToolBar::EnableButton(int code, bool enabled)
{
    bool changed = false;
    for (int i = 0; Controls && i < Controls->Count(); ++i)
        if (auto* button = dynamic_cast<TCtrlButton*>(GetControl(i)); button && button->Action == code) {
            button->SetEnabled(enabled);
            changed = true;
        }
    if (changed)
        Invalidate(false);
}

// Once the window is destroyed the object may already be freed (when no message of its own is
// running): nothing of it is read after that.
void TWndToolBar::Close()
{
    if (!Handle)
        return;
    // The mouse goes back to the previous holder only if this window still held it, so a capture
    // another window has taken since is left alone.
    const HWND previous = PrevCapture;
    const bool holdsCapture = GetCapture() == Handle;
    DestroyHandle();
    if (holdsCapture)
        SetCapture(previous);
}

void TWndToolBar::CreateParams(DWORD& style, DWORD& exStyle)
{
    TWndDialog::CreateParams(style, exStyle);
    exStyle |= WS_EX_TOOLWINDOW;
}

void TWndToolBar::Show(bool value)
{
    // The window slides only when both a time and a direction are set; otherwise the dialog shows
    // it at once.
    if (SlideTime != 0 && (VertSlide != 0 || HorzSlide != 0)) {
        DWORD directions = 0;
        if (value) {
            // These run first so that Handle exists and the content is drawn before AnimateWindow
            // slides it in.
            GetHandle();
            Update();
            directions = (VertSlide == 1 ? AW_VER_POSITIVE : 0) | (VertSlide == 2 ? AW_VER_NEGATIVE : 0) |
                         (HorzSlide == 1 ? AW_HOR_POSITIVE : 0) | (HorzSlide == 2 ? AW_HOR_NEGATIVE : 0);
            AnimateWindow(Handle, DWORD(SlideTime), AW_SLIDE | AW_ACTIVATE | directions);
        } else if (Handle) {
            // The directions are swapped compared with showing, so the window slides out the way
            // it came in.
            directions = (VertSlide == 2 ? AW_VER_POSITIVE : 0) | (VertSlide == 1 ? AW_VER_NEGATIVE : 0) |
                         (HorzSlide == 2 ? AW_HOR_POSITIVE : 0) | (HorzSlide == 1 ? AW_HOR_NEGATIVE : 0);
            AnimateWindow(Handle, DWORD(SlideTime), AW_SLIDE | AW_HIDE | directions);
        }
        // Set by hand because AnimateWindow bypasses TWndDialog::Show.
        Visible = value;
    } else {
        TWndDialog::Show(value);
    }
    // Skipped when this window already holds the mouse, so PrevCapture is never overwritten with
    // its own handle.
    if (Visible && Handle && GetCapture() != Handle)
        PrevCapture = SetCapture(Handle);
}

POINT TWndToolBar::ClientPointIn(HWND other, int x, int y)
{
    POINT point{x, y};
    // Client coordinates go to the screen and then into the other window's client area.
    ClientToScreen(GetHandle(), &point);
    ScreenToClient(other, &point);
    return point;
}

bool TWndToolBar::MouseDown(int x, int y)
{
    // A press inside goes to the dialog, unless it hits a non-empty CloseRect; such a press, like
    // any press outside, falls through to Close.
    if (Inside(x, y)) {
        if (RectEmpty(CloseRect) || !InRect(CloseRect, POINT{x, y}))
            return TWndDialog::MouseDown(x, y);
    } else if (ForwardWindow) {
        // The press also acts where it was made.
        const HWND target = ForwardWindow->GetHandle();
        const POINT point = ClientPointIn(target, x, y);
        // The press is posted rather than sent, so the target handles it after this handler and
        // Close have returned.
        PostMessageW(target, WM_LBUTTONDOWN, 0, MAKELPARAM(point.x, point.y));
    }
    // Returns false right after Close, because the object may no longer be read.
    Close();
    return false;
}

void TWndToolBar::Activate(bool active)
{
    // Only a loss of activation does anything; gaining it is ignored.
    if (!active && CloseOnDeactivate)
        DestroyHandle();
}

// A tool tip over one of the buttons must not close the window.
void TWndToolBar::ShowHint()
{
    // The flag is restored after the base call, so the pause holds only while the hint is shown.
    const bool closes = CloseOnDeactivate;
    CloseOnDeactivate = false;
    TWndDialog::ShowHint();
    CloseOnDeactivate = closes;
}

// The window goes before the owner sees the command; the record stays the caller's.
void TWndToolBar::HandleCommand(TWndCommand& command)
{
    // Owner is copied first, because the object may be gone after DestroyHandle.
    TWndBase* owner = Owner;
    DestroyHandle();
    if (owner)
        owner->HandleCommand(command);
}

// A window of the tool window's own (a message box it asks) takes the activation without
// closing it: the box could not be answered otherwise.
LRESULT TWndToolBar::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // For WA_INACTIVE, lParam is the window being activated. If this window owns it, DefWindowProc
    // handles the message and TWndDialog's deactivation handling is skipped.
    if (message == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE && OwnsWindow(reinterpret_cast<HWND>(lParam)))
        return DefWindowProcW(hwnd, message, wParam, lParam);
    return TWndDialog::WndProc(hwnd, message, wParam, lParam);
}

bool TWndToolBar::OwnsWindow(HWND hwnd) const
{
    // GetParent returns the owner of an owned top-level window, so a box owned by this window is
    // found. The search starts at the parent, so a null handle or this window itself gives false.
    for (HWND up = hwnd ? GetParent(hwnd) : nullptr; up; up = GetParent(up))
        if (up == Handle)
            return true;
    return false;
}

// ---- TWndToolButton ----

TWndToolButton::TWndToolButton() { OpaqueCentre = false; }

// The opener's own rectangle, wherever its window lies under the press.
bool TWndToolButton::OnOpener(int x, int y)
{
    // With no opener, or its window gone, the press is handled as any other.
    TWndBase* window = OpenerControl ? OpenerControl->OwnerWindow : nullptr;
    if (!window || !window->Handle)
        return false;
    // The control's rectangle is compared in the opener window's client coordinates.
    const POINT point = ClientPointIn(window->Handle, x, y);
    return InRect(OpenerControl->GetControlRect(), point);
}

bool TWndToolButton::MouseDown(int x, int y)
{
    // The window closes without forwarding anything, so the opener never receives this press.
    if (OnOpener(x, y)) {
        Close();
        return false;
    }
    return TWndToolBar::MouseDown(x, y);
}

// ---- The drop-downs ----

TWndToolBuscar::TWndToolBuscar() { ApplyStyle(BarStyle(&TStyleList::ToolFind)); }

// The find buttons come from kFindButtons, added left to right.
void TWndToolBuscar::AddButtons(int& x, int y) { AppendRows(*this, x, y, kFindButtons); }

TWndToolInsert::TWndToolInsert() { ApplyStyle(BarStyle(&TStyleList::ToolInsert)); }

void TWndToolInsert::AddButtons(int& x, int y) { AppendRows(*this, x, y, kInsertButtons); }

TWndToolZoom::TWndToolZoom() { ApplyStyle(BarStyle(&TStyleList::ToolZoom)); }

void TWndToolZoom::AddButtons(int& x, int y) { AppendRows(*this, x, y, kZoomButtons); }
