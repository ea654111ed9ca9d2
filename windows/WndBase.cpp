/*
 * Turns native window messages into calls of the window object's virtual operations, and keeps the
 * owner tree, child layout, drawn controls and command records in step with one another. A window
 * is made lazily by GetHandle, laid out by Resize and AlignChildren, painted as background and
 * then controls, and torn down either by WM_DESTROY or by the destructor, which frees children and
 * owned controls after detaching them so that they do not call back into it. Commands go up the
 * Owner chain until a window handles them; a posted command is a heap record whose pointer rides
 * in lParam of WM_WNDCOMMAND until it runs or is discarded. The free helpers place dialogs clear
 * of topmost windows and wrap native edit fields and bitmap line sizes.
 */
#include "windows/WndBase.h"

#include "objects/GdiHelpers.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/win32/WinGdi.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/WinTracking.h"

#include <QScopeGuard>
#include <algorithm>
#include <vector>

TShowToolTipFunc ShowToolTipHandler = nullptr;

namespace {

TNativeClass baseClass{u"__WINDOW_BASE__"};

// Frees what a list owns and lets go of the rest.
void FreeOwnedItems(TListObject& list)
{
    // Works from the end, so no item shifts while the list empties; the second argument of Delete
    // frees only an item whose owner is this list, and others are just dropped from it.
    while (list.Count() > 0) {
        const int last = list.Count() - 1;
        TBaseObject* item = list.GetItem(last);
        list.Delete(last, item->Owner() == &list);
    }
}

// The mouse is over another window: the hot control hears a move far outside every control,
// which takes back its look of the mouse being on it. A pressed control keeps the mouse.
void LeaveHotControl(TWndBase& window)
{
    TWndControl* control = window.HotControl;
    if (!control || window.ButtonDown)
        return;
    window.CancelHint();
    window.HotControl = nullptr;
    // A point this far outside the window lies outside every control, so the control sees the
    // mouse leave it.
    constexpr int kAway = -32768;
    window.MouseMoveControl(control, kAway, kAway);
}

// A press handed on to the window (a drop-down posts the press that closed it to the window it
// was opened from) has its release go to the window under the pointer: the first move without
// the button ends it here, or the window would never follow the mouse over its controls again.
void EndPressWithoutRelease(TWndBase& window)
{
    // GetKeyState gives a negative value while the key is down, so a value of 0 or more means the
    // left button is already up.
    if (window.ButtonDown && GetKeyState(VK_LBUTTON) >= 0) {
        window.ButtonDown = false;
        window.Dragging = false;
    }
}

}  // namespace

void DiscardPostedCommands(HWND hwnd)
{
    MSG msg;
    // The filter takes only WM_WNDCOMMAND, so other queued messages stay; each such lParam is a
    // record that PostCommand gave up to the queue.
    while (PeekMessageW(&msg, hwnd, WM_WNDCOMMAND, WM_WNDCOMMAND, PM_REMOVE))
        delete reinterpret_cast<TWndCommand*>(msg.lParam);
}

HWND CreateEditControl(HWND parent, int x, int y, int width, int height, DWORD style)
{
    const HWND edit = CreateWindowExW(0, u"EDIT", u"", style | WS_CHILD | WS_VISIBLE | WS_TABSTOP, x, y, width, height,
                                      parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetParent(edit, parent);
    return edit;
}

namespace {

constexpr int kClearGap = 8;  // between a dialog and a window it keeps clear of

// Where the windows the user works with that stay on top of the others (the clock) lie now; tips
// and pop-ups, which go by themselves, are not among them.
std::vector<RECT> TopmostPlaces()
{
    std::vector<RECT> places;
    // The callback returns 1 to keep the enumeration going; windows that never take activation
    // (tips, pop-ups) and hidden ones are skipped.
    EnumWindows(
        [](HWND hwnd, LPARAM out) -> BOOL {
            const LONG_PTR exStyle = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
            RECT at{};
            if ((exStyle & WS_EX_TOPMOST) && !(exStyle & WS_EX_NOACTIVATE) && IsWindowVisible(hwnd) &&
                GetWindowRect(hwnd, &at))
                reinterpret_cast<std::vector<RECT>*>(out)->push_back(at);
            return 1;
        },
        LPARAM(&places));
    return places;
}

// Sums the overlap with each place, so a point covered by two places counts twice; e.g. a 100x100
// dialog at (0,0) against {50,50,200,200} gives across 50, down 50, area 2500.
qint64 CoveredArea(const POINT& at, int width, int height, const std::vector<RECT>& places)
{
    qint64 area = 0;
    for (const RECT& place : places) {
        const qint64 across = std::min<qint64>(at.x + width, place.right) - std::max<qint64>(at.x, place.left);
        const qint64 down = std::min<qint64>(at.y + height, place.bottom) - std::max<qint64>(at.y, place.top);
        if (across > 0 && down > 0)
            area += across * down;
    }
    return area;
}

// The centre first, then beside each window on top (left, right, above, below), kept on the
// screen; the place covered least wins, the nearer to the centre of equal ones.
POINT CentredOnScreen(int width, int height, const std::vector<RECT>& places)
{
    // Example: a 1920x1080 screen and a 400x300 dialog give the centre (760,390). A place
    // {1800,0,1920,100} adds (1392,390), (1928,390) clamped to (1520,390), (760,-308) clamped to
    // (760,0) and (760,108); the centre covers nothing, so it stays.
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const POINT centred{(screenWidth - width) / 2, (screenHeight - height) / 2};
    std::vector<POINT> candidates{centred};
    for (const RECT& place : places) {
        candidates.push_back({place.left - kClearGap - width, centred.y});
        candidates.push_back({place.right + kClearGap, centred.y});
        candidates.push_back({centred.x, place.top - kClearGap - height});
        candidates.push_back({centred.x, place.bottom + kClearGap});
    }
    const auto onScreen = [&](POINT at) {
        return POINT{std::max(0, std::min(at.x, screenWidth - width)),
                     std::max(0, std::min(at.y, screenHeight - height))};
    };
    const auto distance = [&](POINT at) {
        return qint64(at.x - centred.x) * (at.x - centred.x) + qint64(at.y - centred.y) * (at.y - centred.y);
    };
    // The centre is scored unclamped; candidates are clamped first, so a dialog larger than the
    // screen can still end up at 0,0.
    POINT best = centred;
    qint64 bestCovered = CoveredArea(centred, width, height, places);
    for (POINT candidate : candidates) {
        const POINT at = onScreen(candidate);
        const qint64 covered = CoveredArea(at, width, height, places);
        // A tie goes to the candidate nearer the centre; on equal distance the earlier one is
        // kept.
        if (covered < bestCovered || (covered == bestCovered && distance(at) < distance(best))) {
            best = at;
            bestCovered = covered;
        }
    }
    return best;
}

}  // namespace

void PlaceCentred(TWndBase& dialog)
{
    const std::vector<RECT> places = TopmostPlaces();
    const POINT at = CentredOnScreen(dialog.Width, dialog.Height, places);
    dialog.SetPosition(at.x, at.y);
    // Nowhere free was found, so the dialog is raised above the topmost windows rather than lying
    // under them.
    if (CoveredArea(at, dialog.Width, dialog.Height, places) > 0)
        dialog.SetTopMost(true);
}

QString GetControlText(HWND hwnd)
{
    // The length leaves out the terminator, hence the extra element; the count copied is clamped
    // so a shorter answer or a failure gives no overread.
    const int length = int(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
    if (length <= 0)
        return QString();
    std::vector<WCHAR> buffer(size_t(length) + 1, 0);
    const int copied = int(SendMessageW(hwnd, WM_GETTEXT, WPARAM(length + 1), LPARAM(buffer.data())));
    return QString::fromUtf16(buffer.data(), std::clamp(copied, 0, length));
}

void SetControlText(HWND hwnd, const QString& text) { SetWindowTextW(hwnd, reinterpret_cast<LPCWSTR>(text.utf16())); }

int DibLineSize(int width, int bitsPerPixel)
{
    // Example: 3 pixels at 24 bits give 9 bytes, rounded to 12.
    const qint64 bytes = qint64(width) * bitsPerPixel / 8;
    return int((bytes + 3) & ~qint64(3));
}

// ---- Creation and destruction ----

TWndBase::TWndBase() : TPlacedWindow(true), Background(std::make_unique<TBackground>()) {}

// Left and Top come out 0, as a client rectangle starts at the origin.
TWndBase::TWndBase(HWND adopted) : TWndBase()
{
    OwnsHandle = false;
    Handle = adopted;
    RECT client;
    if (GetClientRect(adopted, &client)) {
        Left = client.left;
        Top = client.top;
        Width = client.right - client.left;
        Height = client.bottom - client.top;
    }
}

// The order matters: the children list is moved out before it is freed, so each child's
// RemoveChild call back here finds no list; Owner is cleared before RemoveChild, so the
// SetOwner(nullptr) inside it returns at once.
TWndBase::~TWndBase()
{
    // Detached first, so that destroying the window does not reach (and free) this object again.
    Detach();
    HotControl = nullptr;
    if (Handle && OwnsHandle)
        DiscardPostedCommands(Handle);
    // Called by class name: in a destructor the derived overrides are already gone.
    TWndBase::DestroyHandle();
    if (auto children = std::move(Children))
        FreeOwnedItems(*children);
    // Controls lose their window pointer before being freed, so none of them reaches back into
    // this half-destroyed object.
    if (auto controls = std::move(Controls)) {
        for (int i = 0; i < controls->Count(); ++i)
            static_cast<TWndControl*>(controls->GetItem(i))->OwnerWindow = nullptr;
        FreeOwnedItems(*controls);
    }
    FocusedControl = nullptr;
    if (TWndBase* owner = Owner) {
        Owner = nullptr;
        owner->RemoveChild(this, false);
    }
}

// Creates the native window on first call and returns the same handle afterwards; nullptr when
// creation fails.
HWND TWndBase::GetHandle()
{
    if (Handle)
        return Handle;
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    DWORD exStyle = 0;
    CreateParams(style, exStyle);
    // Making the owner's window lays out its children, this one included.
    const HWND parent = GetParentHandle();
    // Creating the owner's window lays out its children, which calls GetHandle on this one, so the
    // handle may exist now.
    if (Handle)
        return Handle;
    if (!CreateHandle(baseClass, exStyle, style, Left, Top, Width, Height, parent))
        return nullptr;
    if (ParentHandle && (style & WS_CHILD))
        SetParent(Handle, ParentHandle);
    EnableWindow(Handle, Enabled);
    HandleCreated();
    // A visible window is shown, given focus and put into or out of the topmost band as TopMost
    // says.
    if (Visible && Handle) {
        ShowWindow(Handle, SW_SHOWNORMAL);
        SetFocus(Handle);
        SetWindowPos(Handle, TopMost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    return Handle;
}

void TWndBase::DestroyHandle()
{
    // Without a window there is nothing to close, and OnDestroy is not called.
    if (!Handle)
        return;
    if (OnDestroy)
        OnDestroy();
    ReleaseHandle();
}

// ---- Messages ----

LRESULT TWndBase::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    switch (message) {
    case WM_DESTROY: {
        // Unbound first, so no later message of the dying window reaches this object.
        Unbind(hwnd);
        const LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
        // Records still queued for this window would never run; they are freed here.
        DiscardPostedCommands(hwnd);
        // The derived close steps run while the whole object is still there.
        DestroyHandle();
        FreeAfterMessage();
        return result;
    }
    case WM_SIZE:
        // WM_SIZE carries the new client width in the low word and the height in the high word.
        Resize(LOWORD(std::uintptr_t(lParam)), HIWORD(std::uintptr_t(lParam)));
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // A top-level window can be moved by the window layer itself (a border dragged): its place
    // follows. A child's place is its owner's to keep.
    case WM_MOVE:
        // Only a top-level window takes its place from WM_MOVE.
        if (!(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD)) {
            Left = x;
            Top = y;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_ACTIVATE: {
        const bool active = LOWORD(wParam) != WA_INACTIVE;
        Activate(active);
        SetFocus(active ? GetHandle() : nullptr);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: FocusChanged(message == WM_SETFOCUS); return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_PAINT: Paint(reinterpret_cast<HDC>(wParam)); return 0;
    case WM_NEXTDLGCTL: FocusNextControl(); return 0;
    // KeyDown may set the key to 0 (Tab is consumed), and then the parent does not see it.
    case WM_KEYDOWN: {
        UINT key = UINT(wParam);
        KeyDown(key);
        if (key != 0)
            PassKeyToParent(WM_KEYDOWN, wParam, lParam);
        return 0;
    }
    case WM_KEYUP: PassKeyToParent(WM_KEYUP, wParam, lParam); return 0;
    case WM_CHAR: KeyPress(QChar(LOWORD(wParam))); return 0;
    case WM_COMMAND: Command(wParam, lParam); return 0;
    case WM_SYSCOMMAND:
        // The low four bits of the system command are masked off before the compare; a close from
        // the system menu is swallowed here.
        if ((wParam & 0xFFF0) == SC_CLOSE)
            return 0;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_TIMER: Timer(wParam); return 0;
    case WM_MOUSEMOVE:
        EndPressWithoutRelease(*this);
        MouseMove(x, y);
        return 0;
    case WM_MOUSELEAVE: LeaveHotControl(*this); return 0;
    case WM_LBUTTONDOWN: MouseDown(x, y); return 0;
    case WM_LBUTTONUP: MouseUp(x, y); return 0;
    case WM_LBUTTONDBLCLK: DblClick(x, y); return 0;
    case WM_RBUTTONDOWN:
        SetFocus(hwnd);
        RightMouseDown(x, y);
        return 0;
    case WM_RBUTTONUP: RightMouseUp(x, y); return 0;
    // The low word holds the mouse keys; the wheel message carries screen coordinates, not client
    // ones.
    case WM_MOUSEWHEEL: MouseWheel(LOWORD(wParam), GET_WHEEL_DELTA_WPARAM(wParam), x, y); return 0;
    case WM_WNDCOMMAND:
        // Ownership of the posted record passes back to a unique_ptr, which frees it once the
        // command has run.
        ExecuteCommand(this, std::unique_ptr<TWndCommand>(reinterpret_cast<TWndCommand*>(lParam)));
        return 0;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// A window that a modal loop has disabled takes no keys, also not those passed on to it.
void TWndBase::PassKeyToParent(UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND parent = GetParentHandle();
    if (IsWindowEnabled(parent))
        SendMessageW(parent, message, wParam, lParam);
}

// ---- State ----

void TWndBase::SetAlign(BYTE align) { Align = align; }

void TWndBase::SetOwner(TWndBase* owner)
{
    // Returning on an unchanged owner ends the mutual calls between SetOwner, AddChild and
    // RemoveChild.
    if (owner == Owner)
        return;
    TWndBase* old = Owner;
    Owner = owner;
    if (old)
        old->RemoveChild(this, false);
    if (owner)
        owner->AddChild(this);
    // The native window follows the new owner only if it already exists; otherwise GetHandle picks
    // the parent when it creates it.
    if (Handle)
        SetParent(GetHandle(), GetParentHandle());
}

// Asking for the owner's handle creates the owner's window when it has none yet.
HWND TWndBase::GetParentHandle() { return Owner ? Owner->GetHandle() : ParentHandle; }

int TWndBase::AddChild(TWndBase* child)
{
    if (!child)
        return -1;
    if (!Children)
        Children = std::make_unique<TListObject>(32);
    child->SetOwner(this);  // comes back here once, and is then nothing to do
    return Children->Add(child);
}

void TWndBase::RemoveChild(TWndBase* child, bool free)
{
    if (!Children || !child)
        return;
    // Checked before the owner is cleared, so only a window that was a child here is ever deleted.
    const bool present = Children->Contains(child);
    child->SetOwner(nullptr);
    Children->Remove(child, false);
    if (free && present)
        delete child;
}

void TWndBase::ClearControls()
{
    HotControl = nullptr;
    FocusedControl = nullptr;
    if (!Controls)
        return;
    // Controls lose their window pointer before being freed, and HotControl and FocusedControl are
    // cleared first so no freed control stays referenced.
    for (int i = 0; i < Controls->Count(); ++i)
        GetControl(i)->OwnerWindow = nullptr;
    FreeOwnedItems(*Controls);
}

// ---- Bounds and layout ----

void TWndBase::Resize(int width, int height)
{
    Width = width;
    Height = height;
    // The background fills from its own offset to the window's edge; e.g. 800x600 with a
    // background at 10,20 gives 790x580.
    Background->SetSize(width - Background->Left, height - Background->Top);
    AlignChildren();
}

// Children claim room in list order; each aligned one narrows the free rectangle. Example in
// 800x600: a top child 50 high gets (0,0,800,50); a left child 200 wide then gets (0,50,200,550);
// a client child gets (200,50,600,550).
void TWndBase::AlignChildren()
{
    if (!Children)
        return;
    int left = 0, top = 0, right = Width, bottom = Height;
    for (int i = 0; i < Children->Count(); ++i) {
        auto* child = static_cast<TWndBase*>(Children->GetItem(i));
        // A hidden child takes no room.
        if (!child->Visible)
            continue;
        // Makes sure the child has its window before it is given bounds.
        child->GetHandle();
        switch (child->Align) {
        case alTop:
            child->SetBounds(left, top, right - left, child->Height);
            top += child->Height;
            break;
        case alBottom:
            child->SetBounds(left, bottom - child->Height, right - left, child->Height);
            bottom -= child->Height;
            break;
        case alLeft:
            child->SetBounds(left, top, child->Width, bottom - top);
            left += child->Width;
            break;
        case alRight:
            child->SetBounds(right - child->Width, top, child->Width, bottom - top);
            right -= child->Width;
            break;
        case alClient: child->SetBounds(left, top, right - left, bottom - top); break;
        default: break;
        }
        child->Invalidate(false);
    }
}

void TWndBase::RectToScreen(RECT& rect)
{
    POINT topLeft{rect.left, rect.top}, bottomRight{rect.right, rect.bottom};
    ClientToScreen(GetHandle(), &topLeft);
    ClientToScreen(GetHandle(), &bottomRight);
    rect = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

void TWndBase::ContentToScreen(POINT&) {}

void TWndBase::BringToFront()
{
    SetWindowPos(GetHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Invalidate(false);
}

// ---- Showing and painting ----

void TWndBase::Show(bool value)
{
    Visible = value;
    // A hidden window that has no native window yet is not created just to be hidden.
    if (Handle || value)
        ShowWindow(GetHandle(), value ? SW_SHOW : SW_HIDE);
}

void TWndBase::Invalidate(bool updateNow)
{
    if (!Handle)
        return;
    ::InvalidateRect(Handle, nullptr, 0);
    if (updateNow)
        UpdateWindow(Handle);
}

void TWndBase::InvalidateRect(const RECT& rect, bool updateNow)
{
    if (!Handle)
        return;
    ::InvalidateRect(Handle, &rect, 0);
    if (updateNow)
        UpdateWindow(Handle);
}

void TWndBase::Update() { UpdateWindow(GetHandle()); }

void TWndBase::Paint(HDC dc)
{
    PAINTSTRUCT ps;
    const HWND hwnd = GetHandle();
    // A device context passed in wParam is drawn on as given; otherwise the update region is
    // painted between BeginPaint and EndPaint.
    const HDC target = dc ? dc : BeginPaint(hwnd, &ps);
    // EndPaint runs when the scope ends, also if painting raises.
    const auto end = qScopeGuard([&] {
        if (!dc)
            EndPaint(hwnd, &ps);
    });
    Gdiplus::Graphics graphics(target);
    PaintWindow(&graphics);
}

void TWndBase::PaintWindow(Gdiplus::Graphics* graphics)
{
    PaintBackground(graphics);
    PaintControls(graphics);
}

void TWndBase::PaintBackground(Gdiplus::Graphics* graphics)
{
    EraseBackground(graphics);
    Background->Paint(graphics);
}

// The background colour is drawn fully opaque.
void TWndBase::EraseBackground(Gdiplus::Graphics* graphics) { graphics->Clear(Gdiplus::Color(GetBackColor())); }

Gdiplus::ARGB TWndBase::GetBackColor() { return ColorToGdiColor(Background->BackColor, 255); }

void TWndBase::HandleCreated() {}
void TWndBase::CreateParams(DWORD&, DWORD&) {}

// ---- Input ----

void TWndBase::FocusNextControl() {}

void TWndBase::KeyDown(UINT& key)
{
    // Tab only moves focus; the key is set to 0 so the window procedure does not pass it on.
    if (key == VK_TAB) {
        FocusNextControl();
        key = 0;
    } else if (FocusedControl) {
        // The focused control may change the key, or set it to 0 to keep it from the parent.
        WORD code = WORD(key);
        FocusedControl->KeyDown(code);
        key = code;
    }
}

void TWndBase::KeyPress(QChar ch)
{
    if (FocusedControl)
        FocusedControl->KeyPress(ch);
}

void TWndBase::Command(WPARAM, LPARAM) {}

void TWndBase::FocusChanged(bool gained)
{
    if (!FocusedControl)
        return;
    if (gained)
        FocusedControl->DoEnter();
    else
        FocusedControl->DoExit();
}

void TWndBase::Activate(bool) {}
void TWndBase::MouseWheel(int, int, int, int) {}
void TWndBase::DblClick(int, int) {}
void TWndBase::RightMouseDown(int, int) {}
void TWndBase::RightMouseUp(int, int) {}

// ---- Hints and timers ----

void TWndBase::Timer(UINT_PTR id)
{
    // The hint timer is stopped before the hint shows, so a hint appears once per wait; any other
    // id goes to the general timer.
    if (id == kHintTimer) {
        CancelHint();
        ShowHint();
    } else {
        GeneralTimerTick(id);
    }
}

// ---- Commands ----

void TWndBase::SendCommand(int code, std::intptr_t value)
{
    // Runs at once on this window; the record is freed when ExecuteCommand returns.
    ExecuteCommand(this, std::make_unique<TWndCommand>(this, code, value));
}

void TWndBase::HandleCommand(TWndCommand& command)
{
    // An unhandled command climbs the Owner chain; at a window without an owner it is dropped.
    if (Owner)
        Owner->HandleCommand(command);
}

void TWndBase::ExecuteCommand(TWndBase* target, std::unique_ptr<TWndCommand> record)
{
    if (target && record)
        target->HandleCommand(*record);
}

BOOL TWndBase::PostCommand(TWndBase* target, std::unique_ptr<TWndCommand> record)
{
    if (!target || !record)
        return 0;
    const HWND hwnd = target->GetHandle();
    // The target's window is created if needed; the record stays owned here, and is freed on
    // return, when the window or the post fails.
    if (!hwnd || !PostMessageW(hwnd, WM_WNDCOMMAND, 0, LPARAM(record.get())))
        return 0;
    record.release();  // the queue holds it now
    return 1;
}
