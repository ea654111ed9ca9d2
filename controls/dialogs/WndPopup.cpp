#include "controls/dialogs/WndPopup.h"

#include "controls/widgets/CtrlText.h"
#include "platform/win32/WinTracking.h"
#include "platform/win32/WinUser.h"
#include "windows/MainStyleList.h"
#include "windows/StyleList.h"

#include <cstdlib>

namespace {

constexpr UINT_PTR kCloseTimer = kHintTimer;  // a pop-up shows no hints of its own
constexpr int kTipWrapWidth = 600;

// The window base shows its controls' hints through these tips.
const bool registered = [] {
    ShowToolTipHandler = [](TWndBase* owner, int x, int y, TWndControl* control, const QString& text) {
        ShowToolTip(owner, x, y, control, text);
    };
    return true;
}();

}  // namespace

// ---- TWndPopup ----

TWndPopup::TWndPopup() = default;

void TWndPopup::SetCloseDelay(int milliseconds)
{
    CloseDelay = milliseconds;
    if (!Visible)
        return;
    KillTimer(GetHandle(), kCloseTimer);
    if (milliseconds != 0)
        SetTimer(GetHandle(), kCloseTimer, UINT(milliseconds), nullptr);
}

void TWndPopup::UpdateLayout() { CloseRect = RECT{0, 0, Width, Height}; }

void TWndPopup::PlaceAt(int x, int y) { SetPosition(x, y); }

void TWndPopup::Show(bool value)
{
    TWndToolBar::Show(value);
    if (Visible && Handle && CloseDelay != 0)
        SetTimer(Handle, kCloseTimer, UINT(CloseDelay), nullptr);
}

void TWndPopup::Timer(UINT_PTR id)
{
    if (id == kCloseTimer)
        Close();
}

// The pop-up holds the mouse, so it sees every move; its controls get no hover. The first move
// notes where the mouse is for the distance test; the hot rectangle is checked on every move,
// the first too, so a pointer that jumps out of it at once closes the pop-up.
bool TWndPopup::MouseMove(int x, int y)
{
    if (FirstPoint.x == -30000 && FirstPoint.y == -30000)
        FirstPoint = POINT{x, y};
    if (HotRect.right > HotRect.left && HotRect.bottom > HotRect.top) {
        POINT screen{x, y};
        ClientToScreen(GetHandle(), &screen);
        if (screen.x >= HotRect.left && screen.x < HotRect.right && screen.y >= HotRect.top &&
            screen.y < HotRect.bottom)
            PlaceAt(screen.x, screen.y);
        else
            Close();
    } else if (std::abs(x - FirstPoint.x) > kPopupStillDistance || std::abs(y - FirstPoint.y) > kPopupStillDistance) {
        Close();
    }
    return false;
}

// ---- TWndToolTip ----

TWndToolTip::TWndToolTip() { TopMost = true; }

void TWndToolTip::SetX(int x)
{
    if (x == X)
        return;
    X = x;
    UpdateLayout();
}

void TWndToolTip::SetY(int y)
{
    if (y == Y)
        return;
    Y = y;
    UpdateLayout();
}

void TWndToolTip::SetText(const QString& text)
{
    Text = text;
    if (Label) {
        // Wrapped at the full width again: the label shrank to the previous text.
        Label->Width = kTipWrapWidth;
        Label->SetText(text);
        Label->RecalcNow();
    }
    UpdateLayout();
}

void TWndToolTip::PlaceAt(int x, int y)
{
    X = x;
    Y = y;
    UpdateLayout();
}

TStyleToolTip* TWndToolTip::ChooseStyle(TStyleToolTips& styles, int& dx, int& dy) const
{
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int labelWidth = Label ? Label->Width : 0, labelHeight = Label ? Label->Height : 0;
    TStyleToolTips& tips = styles;
    struct TSize {
        int W, H;
    };
    auto size = [&](const TStyleToolTip& tip) {
        const RECT& cl = tip.BackInfo.ClRect;
        return TSize{cl.left + cl.right + labelWidth, cl.top + cl.bottom + labelHeight};
    };
    auto fitsRight = [&](const TStyleToolTip& tip) { return X - tip.HotPoint.x + size(tip).W < screenWidth; };
    auto fitsAbove = [&](const TStyleToolTip& tip) { return Y - tip.HotPoint.y - size(tip).H >= 0; };
    auto usable = [](const TStyleToolTip& tip) { return !tip.BackgImage.isEmpty(); };

    if (usable(tips.LeftDown) && fitsRight(tips.LeftDown) && fitsAbove(tips.LeftDown)) {
        dx = tips.LeftDown.HotPoint.x;
        dy = size(tips.LeftDown).H - tips.LeftDown.HotPoint.y;
        return &tips.LeftDown;
    }
    if (usable(tips.RightDown) && fitsAbove(tips.RightDown)) {
        dx = size(tips.RightDown).W - tips.RightDown.HotPoint.x;
        dy = size(tips.RightDown).H - tips.RightDown.HotPoint.y;
        return &tips.RightDown;
    }
    // A bubble below the point is one above it turned over: its pointer lies on the row under the
    // point, as the other's lies on the row over it. A bubble that points from its edge then never
    // lies where the mouse points.
    if (usable(tips.LeftTop) && fitsRight(tips.LeftTop)) {
        dx = tips.LeftTop.HotPoint.x;
        dy = tips.LeftTop.HotPoint.y - 1;
        return &tips.LeftTop;
    }
    if (usable(tips.RightTop)) {
        dx = size(tips.RightTop).W - tips.RightTop.HotPoint.x;
        dy = tips.RightTop.HotPoint.y - 1;
        return &tips.RightTop;
    }
    return nullptr;
}

void TWndToolTip::UpdateLayout()
{
    if (!Label)
        return;
    if (Label->Dirty)
        Label->RecalcSize();
    int dx = 0, dy = 0;
    TStyleToolTip* style = ::CurrentStyle ? ChooseStyle(::CurrentStyle->ToolTips, dx, dy) : nullptr;
    if (!style) {
        Background->SetBackMode(bmNone);
        Invalidate(false);
        return;
    }
    const RECT& cl = style->BackInfo.ClRect;
    const int width = cl.left + cl.right + Label->Width, height = cl.top + cl.bottom + Label->Height;
    if (style != CurrentStyle) {
        Label->MoveTo(cl.left, cl.top);
        Background->SetBackInfo(style->BackInfo);
        Background->SetImage(StylePackage, style->BackgImage);
        Background->SetBackMode(bmNineGrid);
        CurrentStyle = style;
    }
    Background->SetSize(width, height);
    SetBounds(X - dx, Y - dy, width, height);
    Invalidate(false);
}

void TWndToolTip::HandleCreated()
{
    Label = new TCtrlLabel;
    Label->Width = kTipWrapWidth;
    Label->SetAutoSize(true);
    Label->SetSingleLine(false);
    Label->SetTransparent(true);
    if (::CurrentStyle) {
        Label->SetFont(::CurrentStyle->ToolTips.Font);
        Label->SetAntiAlias(::CurrentStyle->ToolTips.AntiAlias);
    }
    Label->SetText(Text);
    Label->RecalcNow();
    Label->SetOwnerWindow(this);
    UpdateLayout();
}

void TWndToolTip::CreateParams(DWORD& style, DWORD& exStyle)
{
    style = WS_POPUP;
    // Transparent: the mouse over the tip is over what the tip lies on, so that the tip never takes
    // a click meant for that; it takes a press only through the capture it holds, and hands it on.
    exStyle = WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT;
}

// Made hidden first, so that showing it neither activates it nor moves the keyboard focus.
void TWndToolTip::Show(bool value)
{
    if (value && !Handle) {
        Visible = false;
        GetHandle();
    }
    TWndPopup::Show(value);
    if (Visible && Handle)
        SetWindowPos(Handle, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TWndToolTip::PaintBackground(Gdiplus::Graphics* graphics)
{
    if (CurrentStyle)
        TWndPopup::PaintBackground(graphics);
}

// A tip never takes a click meant for what it describes: it goes first, then the press goes where
// it would have gone without the tip, at the same screen point (the window under it may be a
// child of the tip's owner, as the page is of the book window). That window may close (and free
// the tip with it) while handling the press.
bool TWndToolTip::MouseDown(int x, int y)
{
    POINT screen{x, y};
    ClientToScreen(GetHandle(), &screen);
    Close();
    if (const HWND target = MouseTargetFromPoint(screen)) {
        POINT client = screen;
        ScreenToClient(target, &client);
        SendMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.x, client.y));
    }
    return false;
}

TWndToolTip* ShowToolTip(TWndBase* window, int x, int y, TWndControl*, const QString& text)
{
    auto* tip = new TWndToolTip;
    tip->SetX(x);
    tip->SetY(y);
    tip->SetText(text);
    tip->SetOwner(window);
    tip->Show(true);
    return tip;
}
