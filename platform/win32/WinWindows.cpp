// Window records: classes, creation, destruction, parent and owner links, z-order, geometry,
// visibility, enable state, texts and the default window procedure.
#include "platform/win32/WinDesktop.h"
#include "platform/win32/WinGdi.h"
#include "platform/win32/WinStacking.h"
#include "platform/win32/WinState.h"
#include "platform/win32/WinTracking.h"

#include <QApplication>

#include <algorithm>
#include <iterator>
#include <map>

namespace winlayer {
namespace {

// Every live window's record, keyed by the handle's integer value and owned through unique_ptr.
// Erasing an entry in RemoveTree is what makes Find, and with it every call on that handle, fail
// from then on.
std::map<std::uintptr_t, std::unique_ptr<TWindowRecord>>& Records()
{
    static std::map<std::uintptr_t, std::unique_ptr<TWindowRecord>> records;
    return records;
}

// Registered classes in the order they were registered. Each window keeps a shared pointer to its
// class in windowClass, and UnregisterClassW compares against that pointer before it erases one.
std::vector<std::shared_ptr<const TWindowClass>>& Classes()
{
    static std::vector<std::shared_ptr<const TWindowClass>> classes;
    return classes;
}

// Handles are never reused, so a stale handle never reaches a newer window.
std::uintptr_t nextHandle = 0x10000;

// Window positions and sizes are held within this bound (the largest a widget can be), so that
// the edges and the size computed from them stay within the integer range.
constexpr int kMaxWindowCoordinate = (1 << 24) - 1;

// Positions are clamped to ±16777215 and sizes to 0..16777215. For example, x = 20000000 becomes
// 16777215 and width −5 becomes 0. So right = left + width is at most 33554430, well inside int.
int WindowPosition(int value) { return std::clamp(value, -kMaxWindowCoordinate, kMaxWindowCoordinate); }
int WindowSize(int value) { return std::clamp(value, 0, kMaxWindowCoordinate); }

// A null pointer gives an empty QString. A window created without a name therefore gets empty
// text.
QString FromWide(LPCWSTR text) { return text ? QString::fromUtf16(text) : QString(); }

// The built-in names are checked before the registered list, compared without case. So "edit" or
// "Combobox" always resolves to the built-in class, and RegisterClassW sees these names as taken.
std::shared_ptr<const TWindowClass> FindClass(const QString& name)
{
    if (name.compare(u"EDIT", Qt::CaseInsensitive) == 0)
        return EditClass();
    if (name.compare(u"COMBOBOX", Qt::CaseInsensitive) == 0)
        return ComboClass();
    for (const auto& cls : Classes())
        if (cls->name.compare(name, Qt::CaseInsensitive) == 0)
            return cls;
    return nullptr;
}

// New windows go on top of their group: topmost windows above the others.
void InsertOnTop(TWindowRecord& rec)
{
    // Index 0 of a sibling list is the top. Children and topmost windows go to the front. A plain
    // top-level window goes just before the first window that is not topmost, i.e. at the top of
    // the lower band. For example, [T (topmost), A, B] plus C gives [T, C, A, B]. If every window
    // is topmost, find_if gives end and C goes last.
    std::vector<HWND>& list = Siblings(rec);
    auto at = list.begin();
    if (!rec.IsChild() && !rec.IsTopMost())
        at = std::find_if(list.begin(), list.end(), [](HWND h) { return !Find(h)->IsTopMost(); });
    list.insert(at, rec.handle);
}

void RemoveFromSiblings(const TWindowRecord& rec)
{
    std::vector<HWND>& list = Siblings(rec);
    list.erase(std::remove(list.begin(), list.end(), rec.handle), list.end());
}

// The whole subtree is marked before any message is sent. From then on, a DestroyWindow call from
// inside a WM_DESTROY handler returns FALSE, and CreateWindowExW refuses these windows as parents.
void MarkDestroying(TWindowRecord& rec)
{
    rec.destroying = true;
    for (HWND child : rec.children)
        if (TWindowRecord* c = Find(child))
            MarkDestroying(*c);
}

// WM_DESTROY goes to the parent before its children. The record is looked up again and its child
// list copied, because the handler may change the tree while this walks it.
void SendDestroyTree(HWND hwnd)
{
    SendMessageW(hwnd, WM_DESTROY, 0, 0);
    if (TWindowRecord* rec = Find(hwnd)) {
        const std::vector<HWND> children = rec->children;
        for (HWND child : children)
            SendDestroyTree(child);
    }
}

// WM_NCDESTROY runs in the reverse order: children first, the window last.
void SendNcDestroyTree(HWND hwnd)
{
    if (TWindowRecord* rec = Find(hwnd)) {
        const std::vector<HWND> children = rec->children;
        for (HWND child : children)
            SendNcDestroyTree(child);
    }
    SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
}

// Children are removed depth-first before the window itself. Then its timers, DCs and sibling
// entry go, and its widget is hidden and deleted through deleteLater, so the deletion waits for
// the event loop. The record is erased last; rec is not touched after that.
void RemoveTree(HWND hwnd)
{
    TWindowRecord* rec = Find(hwnd);
    if (!rec)
        return;
    const std::vector<HWND> children = rec->children;
    for (HWND child : children)
        RemoveTree(child);
    KillWindowTimers(hwnd);
    DeleteDCsOf(hwnd);
    RemoveFromSiblings(*rec);
    if (rec->widget) {
        rec->widget->hide();
        rec->widget->deleteLater();
    }
    Records().erase(std::uintptr_t(hwnd));
}

// Declared ahead because ChildAt and DeepestChildAt call each other.
HWND DeepestChildAt(const TWindowRecord& rec, QPoint local);

// A transparent child (WS_EX_TRANSPARENT) lets the mouse through to what lies beneath it, but
// its own children take it as usual; null when only such a child is at the point.
HWND ChildAt(const TWindowRecord& rec, QPoint local)
{
    // Children are tried front first, i.e. top of the z-order first, so the topmost visible child
    // containing the point wins. Each child's rectangle is in its parent's client coordinates, and
    // so is local.
    for (HWND h : rec.children) {
        const TWindowRecord* c = Find(h);
        if (!c || !c->IsVisible() || !QRect(c->rect.left, c->rect.top, c->Width(), c->Height()).contains(local))
            continue;
        const QPoint inner = local - QPoint(c->rect.left, c->rect.top);
        if (!(c->exStyle & WS_EX_TRANSPARENT))
            return DeepestChildAt(*c, inner);
        // Inside a transparent child only its own children can take the point. If none does, the
        // loop goes on to the siblings beneath it, e.g. to a button lying under a transparent
        // overlay.
        if (HWND below = ChildAt(*c, inner))
            return below;
    }
    return nullptr;
}

// The window itself answers when no child takes the point.
HWND DeepestChildAt(const TWindowRecord& rec, QPoint local)
{
    const HWND child = ChildAt(rec, local);
    return child ? child : rec.handle;
}

// The walk starts at the window's owner, so a window never counts as owned by itself. It follows
// the chain transitively: a dialog owned by a popup owned by W counts as owned by W. It stops at a
// null or destroyed owner.
bool IsOwnedBy(const TWindowRecord& rec, HWND owner)
{
    for (const TWindowRecord* r = Find(rec.owner); r; r = Find(r->owner))
        if (r->handle == owner)
            return true;
    return false;
}

// An owned window lies above its owner: the windows of its band that a window owns come along
// above it, in their order.
void LiftOwnedWindows(const TWindowRecord& rec)
{
    // The owned windows of the same band are collected in their present order, removed, and put
    // back directly before rec, i.e. above it. For example, [A, W, D] with D owned by W becomes
    // [A, D, W].
    std::vector<HWND>& list = TopLevels();
    std::vector<HWND> owned;
    for (HWND h : list)
        if (const TWindowRecord* r = Find(h); r && r->IsTopMost() == rec.IsTopMost() && IsOwnedBy(*r, rec.handle))
            owned.push_back(h);
    if (owned.empty())
        return;
    const auto isOwned = [&](HWND h) { return std::find(owned.begin(), owned.end(), h) != owned.end(); };
    list.erase(std::remove_if(list.begin(), list.end(), isOwned), list.end());
    list.insert(std::find(list.begin(), list.end(), rec.handle), owned.begin(), owned.end());
}

// The screen shows the window and those above it in the layer's order, so that a press goes to
// the window seen where it lands: each is raised in turn, the lowest first, whatever placed them
// otherwise (the server maps a window over the others, a window manager raises one). A modal Qt
// dialog of the program's holds the input, and stays above them.
void ShowOrderFrom(HWND hwnd)
{
    // A platform without a screen has no order to show (and warns at each raise).
    static const bool stacked = QGuiApplication::platformName() != QLatin1String("offscreen");
    // The platform name is read once, on the first call.
    if (!stacked)
        return;
    const std::vector<HWND> list = TopLevels();
    const auto at = std::find(list.begin(), list.end(), hwnd);
    if (at == list.end())
        return;
    std::vector<QWidget*> lowestFirst;
    // The reverse walk starts at hwnd itself and moves toward the front of the list, so it
    // collects hwnd and then each visible window above it, lowest first. For example, with [X, Y,
    // W, Z] and hwnd = W it collects W, Y, X; Z, lying below, is untouched.
    for (auto it = std::make_reverse_iterator(at + 1); it != list.rend(); ++it)
        if (const TWindowRecord* r = Find(*it); r && r->widget && r->widget->isVisible())
            lowestFirst.push_back(r->widget);
    // The active modal widget is appended last, so it ends on top unless it is already among them.
    if (QWidget* modal = QApplication::activeModalWidget())
        if (std::find(lowestFirst.begin(), lowestFirst.end(), modal) == lowestFirst.end())
            lowestFirst.push_back(modal);
    StackOnTop(lowestFirst);
}

// On top of its band, the windows it owns above it.
void PlaceOnTop(TWindowRecord& rec)
{
    // It is removed first so that the insert never leaves a duplicate entry.
    RemoveFromSiblings(rec);
    InsertOnTop(rec);
    LiftOwnedWindows(rec);
}

// HWND_TOPMOST sets the topmost flag only on top-level windows, while HWND_NOTOPMOST and
// HWND_BOTTOM clear it. HWND_BOTTOM appends to the end. A sibling handle places the window right
// after it, i.e. just below it. Anything else goes through InsertOnTop, including HWND_TOP (null)
// and the topmost markers, which Find never matches since handles start at 0x10000.
void MoveInZOrder(TWindowRecord& rec, HWND insertAfter)
{
    const bool wasTopMost = rec.IsTopMost();
    if (insertAfter == HWND_TOPMOST && !rec.IsChild())
        rec.exStyle |= WS_EX_TOPMOST;
    else if (insertAfter == HWND_NOTOPMOST || insertAfter == HWND_BOTTOM)
        rec.exStyle &= ~WS_EX_TOPMOST;
    // The widget is told only when the band actually changed.
    if (rec.IsTopMost() != wasTopMost && rec.widget)
        TellTopMost(*rec.widget, rec.IsTopMost());
    RemoveFromSiblings(rec);
    std::vector<HWND>& list = Siblings(rec);
    if (insertAfter == HWND_BOTTOM) {
        list.push_back(rec.handle);
    } else if (TWindowRecord* after = Find(insertAfter); after && &Siblings(*after) == &list) {
        list.insert(std::find(list.begin(), list.end(), insertAfter) + 1, rec.handle);
    } else {
        InsertOnTop(rec);
    }
    // For top-level windows, their owned windows follow them and the screen order is redone from
    // the window upward.
    if (!rec.IsChild()) {
        LiftOwnedWindows(rec);
        ShowOrderFrom(rec.handle);
    }
    ApplyZOrder(rec);
}

// SWP_NOMOVE keeps the position and SWP_NOSIZE keeps the size; a move alone keeps the old size.
// For example, {10,10,110,60} moved to (20,30) with SWP_NOSIZE becomes {20,30,120,80}.
void Reposition(TWindowRecord& rec, int x, int y, int width, int height, UINT flags)
{
    const RECT old = rec.rect;
    if (!(flags & SWP_NOMOVE)) {
        const int w = rec.Width(), h = rec.Height();
        rec.rect.left = WindowPosition(x);
        rec.rect.top = WindowPosition(y);
        rec.rect.right = rec.rect.left + w;
        rec.rect.bottom = rec.rect.top + h;
    }
    if (!(flags & SWP_NOSIZE)) {
        rec.rect.right = rec.rect.left + WindowSize(width);
        rec.rect.bottom = rec.rect.top + WindowSize(height);
    }
    UpdateWidgetGeometry(rec);
    const HWND hwnd = rec.handle;
    // The changes are measured against the old rectangle, and the new values are copied before any
    // message is sent. The WM_SIZE handler may destroy the window and free rec, which is why
    // WM_MOVE uses the copies and checks IsWindow first.
    const bool sized = old.right - old.left != rec.Width() || old.bottom - old.top != rec.Height();
    const bool moved = old.left != rec.rect.left || old.top != rec.rect.top;
    const int w = rec.Width(), h = rec.Height(), left = rec.rect.left, top = rec.rect.top;
    if (sized) {
        // A change of size marks the whole window for repainting before WM_SIZE is sent.
        InvalidateRect(hwnd, nullptr, 0);
        SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w, h));
    }
    if (moved && IsWindow(hwnd))
        SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(left, top));
}

}  // namespace

// Returns null for a null, destroyed or never-issued handle. Handles are not reused, so a stale
// one cannot match a newer window.
TWindowRecord* Find(HWND hwnd)
{
    auto& records = Records();
    auto it = records.find(std::uintptr_t(hwnd));
    return it == records.end() ? nullptr : it->second.get();
}

// A snapshot in ascending handle order, which is creation order since handles only grow. Callers
// can destroy windows while iterating it.
std::vector<HWND> AllWindows()
{
    std::vector<HWND> all;
    for (const auto& entry : Records())
        all.push_back(entry.second->handle);
    return all;
}

std::vector<HWND>& TopLevels()
{
    static std::vector<HWND> topLevels;
    return topLevels;
}

// A child's siblings are its parent's children. A top-level window, or a child whose parent record
// is gone, uses TopLevels.
std::vector<HWND>& Siblings(const TWindowRecord& rec)
{
    if (rec.IsChild())
        if (TWindowRecord* parent = Find(rec.parent))
            return parent->children;
    return TopLevels();
}

// Climbs parent links only, not owners, up to the first top-level window. Returns null for an
// unknown handle.
HWND RootOf(HWND hwnd)
{
    TWindowRecord* rec = Find(hwnd);
    while (rec && rec->IsChild() && Find(rec->parent))
        rec = Find(rec->parent);
    return rec ? rec->handle : nullptr;
}

// True for the window itself and for any window on its parent chain; owners are not followed.
bool IsInside(HWND hwnd, HWND ancestor)
{
    for (TWindowRecord* rec = Find(hwnd); rec; rec = rec->IsChild() ? Find(rec->parent) : nullptr)
        if (rec->handle == ancestor)
            return true;
    return false;
}

void RaiseInBand(TWindowRecord& rec) { MoveInZOrder(rec, HWND_TOP); }

// If placing it on top changed the order, the screen is restacked from the window up.
void RaisePressed(TWindowRecord& rec)
{
    const std::vector<HWND> before = TopLevels();
    PlaceOnTop(rec);
    if (TopLevels() != before) {
        ShowOrderFrom(rec.handle);
        return;
    }
    // In its place already (a press on the book under its dialogs): only what a window manager
    // may have raised over it goes back under what lies above it, and nothing is exposed anew.
    const auto at = std::find(before.begin(), before.end(), rec.handle);
    // If the window was already in place and is not the very top, restacking starts at the window
    // just above it. Everything above is put back over it, and the window itself is not raised
    // over anything.
    if (at != before.begin() && at != before.end())
        ShowOrderFrom(*(at - 1));
}

// Records active in the window itself and in every owner up the chain; GetLastActivePopup reads it
// back.
void NoteActivePopup(HWND active)
{
    for (TWindowRecord* rec = Find(active); rec; rec = Find(rec->owner))
        rec->lastActivePopup = active;
}

// Sums the offsets along the parent chain onto the top-level window's screen position. For
// example, a top-level at (100,50) with a child at (10,20) gives (110,70).
QPoint ScreenOrigin(const TWindowRecord& rec)
{
    const QPoint own(rec.rect.left, rec.rect.top);
    if (rec.IsChild())
        if (const TWindowRecord* parent = Find(rec.parent))
            return ScreenOrigin(*parent) + own;
    return own;
}

}  // namespace winlayer

using namespace winlayer;

// Returns the same constant for any name.
HINSTANCE GetModuleHandleW(LPCWSTR) { return reinterpret_cast<HINSTANCE>(std::uintptr_t(0x400000)); }

// A window procedure and a non-empty, unused name are required. The atom is 0xC000 plus the
// class's index at registration, so the first class registered gets 0xC000.
ATOM RegisterClassW(const WNDCLASSW* wc)
{
    if (!wc || !wc->lpfnWndProc || !wc->lpszClassName)
        return 0;
    const QString name = FromWide(wc->lpszClassName);
    if (name.isEmpty() || FindClass(name))
        return 0;
    auto cls = std::make_shared<TWindowClass>();
    cls->name = name;
    cls->proc = wc->lpfnWndProc;
    cls->style = wc->style;
    cls->cursor = wc->hCursor;
    cls->instance = wc->hInstance;
    Classes().push_back(cls);
    return ATOM(0xC000 + Classes().size() - 1);
}

// Fails while any live window uses the class; the instance argument is not looked at.
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE)
{
    const QString name = FromWide(className);
    auto& classes = Classes();
    auto it = std::find_if(classes.begin(), classes.end(),
                           [&](const auto& c) { return c->name.compare(name, Qt::CaseInsensitive) == 0; });
    if (it == classes.end())
        return 0;
    for (HWND h : AllWindows())
        if (Find(h)->windowClass == *it)
            return 0;  // still in use
    classes.erase(it);
    return 1;
}

// Truncates through CopyTextOut. For example, a class "MyFrame" with maxCount 4 yields "MyF" and
// returns 3.
int GetClassNameW(HWND hwnd, LPWSTR name, int maxCount)
{
    const TWindowRecord* rec = Find(hwnd);
    if (!rec || maxCount <= 0)
        return 0;
    return int(CopyTextOut(rec->windowClass->name, WPARAM(maxCount), LPARAM(name)));
}

// A child needs a live parent that is not being destroyed. The same holds for a top-level window
// given a parent, whose owner becomes that parent's root. So naming a child as the parent makes
// the child's top-level window the owner.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, void* param)
{
    auto cls = FindClass(FromWide(className));
    if (!cls)
        return nullptr;
    const bool child = (style & WS_CHILD) != 0;
    const TWindowRecord* parentRec = Find(parent);
    if ((child || parent) && (!parentRec || parentRec->destroying))
        return nullptr;

    auto rec = std::make_unique<TWindowRecord>();
    // Handles start at 0x10000 and step by 0x10.
    const HWND hwnd = reinterpret_cast<HWND>(nextHandle);
    nextHandle += 0x10;
    rec->handle = hwnd;
    rec->windowClass = cls;
    rec->proc = cls->proc;
    // WS_VISIBLE is held back so the window stays hidden through the creation messages; ShowWindow
    // at the end applies it.
    rec->style = style & ~WS_VISIBLE;
    rec->exStyle = exStyle;
    x = WindowPosition(x);
    y = WindowPosition(y);
    rec->rect = {x, y, x + WindowSize(width), y + WindowSize(height)};
    rec->text = FromWide(windowName);
    if (child) {
        rec->parent = parent;
        // For a child, the menu argument is its control id, read back with GWLP_ID.
        rec->id = LONG_PTR(menu);
    } else
        rec->owner = RootOf(parent);
    TWindowRecord& r = *rec;
    // The record is in the table before any message, so handlers can already use the handle. r
    // stays valid because moving the unique_ptr does not move the record.
    Records()[std::uintptr_t(hwnd)] = std::move(rec);
    InsertOnTop(r);
    r.widget = CreateWidget(r);
    ApplyZOrder(r);

    CREATESTRUCTW cs;
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    cs.cx = r.Width();
    cs.cy = r.Height();
    cs.x = x;
    cs.y = y;
    cs.style = LONG(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    // Only top-level windows are asked, and before WM_NCCREATE.
    if (!child) {
        MINMAXINFO info;
        SendMessageW(hwnd, WM_GETMINMAXINFO, 0, LPARAM(&info));
    }
    // Zero from WM_NCCREATE or −1 from WM_CREATE destroys the window and returns null. WM_CREATE
    // is not sent when WM_NCCREATE already failed.
    if (!SendMessageW(hwnd, WM_NCCREATE, 0, LPARAM(&cs)) || SendMessageW(hwnd, WM_CREATE, 0, LPARAM(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // Each later step looks the window up again, since any handler may have destroyed it.
    if (TWindowRecord* created = Find(hwnd))
        SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(created->Width(), created->Height()));
    if (TWindowRecord* created = Find(hwnd))
        SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(created->rect.left, created->rect.top));
    if ((style & WS_VISIBLE) && IsWindow(hwnd))
        ShowWindow(hwnd, SW_SHOW);
    return IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd)
{
    TWindowRecord* rec = Find(hwnd);
    if (!rec || rec->destroying)
        return 0;
    // Windows it owns are destroyed first, each taking its own owned windows with it, over a copy
    // of the list they alter. The window is looked up again afterwards because that cascade may
    // already have destroyed it; it still answers 1 then.
    const std::vector<HWND> topLevels = TopLevels();
    for (HWND other : topLevels)
        if (TWindowRecord* owned = Find(other); owned && owned->owner == hwnd)
            DestroyWindow(other);
    rec = Find(hwnd);
    if (!rec || rec->destroying)
        return 1;
    MarkDestroying(*rec);
    // The window is hidden before any destroy message, so nothing shows it half torn down.
    if (rec->IsVisible()) {
        rec->style &= ~WS_VISIBLE;
        if (rec->widget)
            rec->widget->hide();
    }
    ForgetWindowInput(hwnd);
    SendDestroyTree(hwnd);
    SendNcDestroyTree(hwnd);
    RemoveTree(hwnd);
    return 1;
}

BOOL IsWindow(HWND hwnd) { return Find(hwnd) != nullptr; }

// Styles widen through signed LONG, so a style with WS_POPUP (0x80000000) comes back negative. An
// unknown index gives 0.
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index)
{
    const TWindowRecord* rec = Find(hwnd);
    if (!rec)
        return 0;
    switch (index) {
    case GWLP_USERDATA: return rec->userData;
    case GWLP_ID: return rec->id;
    case GWL_STYLE: return LONG_PTR(LONG(rec->style));
    case GWL_EXSTYLE: return LONG_PTR(LONG(rec->exStyle));
    default: return 0;
    }
}

// Returns the old value, or 0 with no change for an unknown index. The value is only stored here:
// nothing is resent or redrawn.
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value)
{
    TWindowRecord* rec = Find(hwnd);
    if (!rec)
        return 0;
    const LONG_PTR old = GetWindowLongPtrW(hwnd, index);
    switch (index) {
    case GWLP_USERDATA: rec->userData = value; break;
    case GWLP_ID: rec->id = value; break;
    case GWL_STYLE: rec->style = DWORD(value); break;
    case GWL_EXSTYLE: rec->exStyle = DWORD(value); break;
    default: return 0;
    }
    return old;
}

// Refuses a parent that lies inside the window, the window itself included, since that would make
// a loop. A top-level window only changes its owner, to the new parent's root. A child with a null
// parent is left as it is.
HWND SetParent(HWND hwnd, HWND parent)
{
    TWindowRecord* rec = Find(hwnd);
    TWindowRecord* parentRec = Find(parent);
    if (!rec || (parent && !parentRec) || (parent && IsInside(parent, hwnd)))
        return nullptr;
    if (!rec->IsChild()) {
        const HWND old = rec->owner;
        rec->owner = parent ? RootOf(parent) : nullptr;
        return old;
    }
    if (!parentRec)
        return nullptr;
    const HWND old = rec->parent;
    // The child goes to the top of its new parent's children and keeps its coordinates, which are
    // now relative to that parent. Visibility is set again because QWidget::setParent hides the
    // widget.
    RemoveFromSiblings(*rec);
    rec->parent = parent;
    InsertOnTop(*rec);
    if (rec->widget) {
        rec->widget->setParent(parentRec->widget);
        UpdateWidgetGeometry(*rec);
        rec->widget->setVisible(rec->IsVisible());
    }
    ApplyZOrder(*rec);
    return old;
}

HWND GetParent(HWND hwnd)
{
    const TWindowRecord* rec = Find(hwnd);
    if (!rec)
        return nullptr;
    return rec->IsChild() ? rec->parent : rec->owner;
}

// Only GW_OWNER of a top-level window is answered; every other case gives null.
HWND GetWindow(HWND hwnd, UINT command)
{
    const TWindowRecord* rec = Find(hwnd);
    return rec && command == GW_OWNER && !rec->IsChild() ? rec->owner : nullptr;
}

// A copy of the order: the call may open, close or raise windows.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam)
{
    // The copy lets the callback reorder the list. IsWindow skips windows an earlier callback
    // destroyed.
    for (HWND hwnd : std::vector<HWND>(TopLevels()))
        if (IsWindow(hwnd) && !proc(hwnd, lParam))
            return 0;
    return 1;
}

// GA_ROOT climbs to the top-level window. Any other flag gives a child's parent, and null for a
// top-level window, whose owner is not its parent.
HWND GetAncestor(HWND hwnd, UINT flags)
{
    const TWindowRecord* rec = Find(hwnd);
    if (!rec)
        return nullptr;
    if (flags == GA_ROOT)
        return RootOf(hwnd);
    return rec->IsChild() ? rec->parent : nullptr;
}

// False for the window itself and for a parent that is not a live window.
BOOL IsChild(HWND parent, HWND hwnd) { return hwnd != parent && Find(parent) && IsInside(hwnd, parent); }

// Any hidden window on the parent chain makes the answer 0. The final Find gives 0 for a handle
// that is no window at all.
BOOL IsWindowVisible(HWND hwnd)
{
    for (const TWindowRecord* rec = Find(hwnd); rec; rec = rec->IsChild() ? Find(rec->parent) : nullptr)
        if (!rec->IsVisible())
            return 0;
    return Find(hwnd) ? 1 : 0;
}

// Falls back to hwnd when the remembered popup is gone, being destroyed, disabled, hidden, or not
// owned by hwnd. That includes hwnd itself being the one remembered, since IsOwnedBy never counts
// a window as its own.
HWND GetLastActivePopup(HWND hwnd)
{
    const TWindowRecord* rec = Find(hwnd);
    if (!rec)
        return nullptr;
    const TWindowRecord* popup = Find(rec->lastActivePopup);
    const bool usable = popup && !popup->destroying && popup->IsEnabled() && IsWindowVisible(popup->handle);
    return usable && IsOwnedBy(*popup, hwnd) ? popup->handle : hwnd;
}

BOOL IsWindowEnabled(HWND hwnd)
{
    const TWindowRecord* rec = Find(hwnd);
    return rec && rec->IsEnabled();
}

// The time is ignored. Without AW_ACTIVATE the window is shown without activation.
BOOL AnimateWindow(HWND hwnd, DWORD, DWORD flags)
{
    if (!Find(hwnd))
        return 0;
    if (flags & AW_HIDE)
        return ShowWindow(hwnd, SW_HIDE) ? 1 : 0;
    ShowWindow(hwnd, (flags & AW_ACTIVATE) ? SW_SHOW : SW_SHOWNA);
    return IsWindowVisible(hwnd);
}

// Returns the earlier disabled state. If nothing changes it returns early, and no WM_ENABLE is
// sent.
BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    TWindowRecord* rec = Find(hwnd);
    if (!rec)
        return 0;
    const BOOL wasDisabled = !rec->IsEnabled();
    if (bool(enable) == !wasDisabled)
        return wasDisabled;
    if (enable)
        rec->style &= ~WS_DISABLED;
    else
        rec->style |= WS_DISABLED;
    // Only text fields mirror the state on their widget.
    if (IsFieldClass(*rec) && rec->widget)
        rec->widget->setEnabled(enable);
    // Disabling a window takes the focus away when the focus lies in it or in one of its children.
    if (!enable && IsInside(GetFocus(), hwnd))
        SetFocus(nullptr);
    SendMessageW(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
    return wasDisabled;
}

// The steps run in a fixed order: z-order, geometry, showing or hiding, then activation. Geometry
// is skipped only when both SWP_NOMOVE and SWP_NOSIZE are set.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    TWindowRecord* rec = Find(hwnd);
    if (!rec)
        return 0;
    if (!(flags & SWP_NOZORDER))
        MoveInZOrder(*rec, insertAfter);
    if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE))
        Reposition(*rec, x, y, width, height, flags);
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(hwnd, SW_SHOWNA);
    if (flags & SWP_HIDEWINDOW)
        ShowWindow(hwnd, SW_HIDE);
    // Looked up again because handlers sent by the earlier steps may have destroyed it. Only a
    // visible, enabled top-level window is activated.
    rec = Find(hwnd);
    if (rec && !(flags & SWP_NOACTIVATE) && !rec->IsChild() && IsWindowVisible(hwnd) && rec->IsEnabled())
        SetActiveWindow(hwnd);
    return IsWindow(hwnd);
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    // MoveWindow never changes the z-order or activates.
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW);
    return SetWindowPos(hwnd, nullptr, x, y, width, height, flags);
}

// With no frame, the client area is the whole window, at (0,0).
BOOL GetClientRect(HWND hwnd, RECT* rect)
{
    const TWindowRecord* rec = Find(hwnd);
    if (!rec || !rect)
        return 0;
    *rect = {0, 0, rec->Width(), rec->Height()};
    return 1;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect)
{
    const TWindowRecord* rec = Find(hwnd);
    if (!rec || !rect)
        return 0;
    const QPoint origin = ScreenOrigin(*rec);
    *rect = {origin.x(), origin.y(), origin.x() + rec->Width(), origin.y() + rec->Height()};
    return 1;
}

BOOL ClientToScreen(HWND hwnd, POINT* point)
{
    const TWindowRecord* rec = Find(hwnd);
    if (!rec || !point)
        return 0;
    const QPoint origin = ScreenOrigin(*rec);
    point->x += origin.x();
    point->y += origin.y();
    return 1;
}

BOOL ScreenToClient(HWND hwnd, POINT* point)
{
    const TWindowRecord* rec = Find(hwnd);
    if (!rec || !point)
        return 0;
    const QPoint origin = ScreenOrigin(*rec);
    point->x -= origin.x();
    point->y -= origin.y();
    return 1;
}

// Top-level windows are tried in stacking order, top first, and a transparent one is passed over.
// The screen point is made window-relative before descending.
HWND WindowFromPoint(POINT point)
{
    for (HWND h : TopLevels()) {
        const TWindowRecord* rec = Find(h);
        if (rec && rec->IsVisible() && !(rec->exStyle & WS_EX_TRANSPARENT) &&
            QRect(rec->rect.left, rec->rect.top, rec->Width(), rec->Height()).contains(point.x, point.y))
            return DeepestChildAt(*rec, QPoint(point.x - rec->rect.left, point.y - rec->rect.top));
    }
    return nullptr;
}

// Goes through WM_SETTEXT so the window's procedure, e.g. the EDIT class, can handle it. A dead
// window gives FALSE.
BOOL SetWindowTextW(HWND hwnd, LPCWSTR text)
{
    return IsWindow(hwnd) && SendMessageW(hwnd, WM_SETTEXT, 0, LPARAM(text)) != 0;
}

// Returns the number of characters copied, without the terminator.
int GetWindowTextW(HWND hwnd, LPWSTR buffer, int maxCount)
{
    if (!IsWindow(hwnd) || !buffer || maxCount <= 0)
        return 0;
    return int(SendMessageW(hwnd, WM_GETTEXT, WPARAM(maxCount), LPARAM(buffer)));
}

int GetWindowTextLengthW(HWND hwnd) { return IsWindow(hwnd) ? int(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0)) : 0; }

namespace winlayer {

// The text answers of the default procedure, shared with the EDIT class.
LRESULT CopyTextOut(const QString& text, WPARAM size, LPARAM buffer)
{
    // Copies at most size − 1 characters and always writes a terminator. For example, "Hello" with
    // size 4 gives "Hel" and returns 3, while size 1 writes only the terminator. A null buffer or
    // size 0 writes nothing and returns 0.
    auto* out = reinterpret_cast<WCHAR*>(buffer);
    if (!out || size == 0)
        return 0;
    const qsizetype count = std::min<qsizetype>(text.size(), qsizetype(size) - 1);
    std::copy_n(text.utf16(), count, out);
    out[count] = 0;
    return LRESULT(count);
}

namespace {

// The cursor that shows a border can be dragged; 0 away from the borders.
int BorderCursor(UINT hit)
{
    // Opposite edges and opposite corners share a cursor.
    switch (hit) {
    case HTLEFT:
    case HTRIGHT: return IDC_SIZEWE;
    case HTTOP:
    case HTBOTTOM: return IDC_SIZENS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: return IDC_SIZENWSE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: return IDC_SIZENESW;
    default: return 0;
    }
}

}  // namespace

}  // namespace winlayer

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    TWindowRecord* rec = Find(hwnd);
    if (!rec)
        return 0;
    // WM_NCCREATE answers 1 so creation goes on.
    switch (message) {
    case WM_NCCREATE: return 1;
    case WM_SETTEXT:
        rec->text = FromWide(reinterpret_cast<LPCWSTR>(lParam));
        // Only top-level windows show their text as the widget's title.
        if (!rec->IsChild() && rec->widget)
            rec->widget->setWindowTitle(rec->text);
        return 1;
    case WM_GETTEXTLENGTH: return LRESULT(rec->text.size());
    case WM_GETTEXT: return CopyTextOut(rec->text, wParam, lParam);
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SETCURSOR:
        // A hit on a border sets the sizing cursor and answers 1. Otherwise the class cursor, if
        // any, is set and the answer is 0.
        if (const int cursor = BorderCursor(LOWORD(std::uintptr_t(lParam)))) {
            SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(cursor)));
            return 1;
        }
        if (rec->windowClass->cursor)
            SetCursor(rec->windowClass->cursor);
        return 0;
    case WM_ACTIVATE:
        // Activation gives the window the focus unless the focus already lies inside it.
        if (LOWORD(wParam) != WA_INACTIVE && !IsInside(GetFocus(), hwnd))
            SetFocus(hwnd);
        return 0;
    case WM_NCHITTEST: return HTCLIENT;
    // The wheel climbs the parent chain until some procedure handles it; a top-level window
    // answers 0.
    case WM_MOUSEWHEEL: return rec->IsChild() ? SendMessageW(rec->parent, message, wParam, lParam) : 0;
    // The low four bits of the command are masked off, so any variant of SC_CLOSE closes the
    // window.
    case WM_SYSCOMMAND: return (wParam & 0xFFF0) == SC_CLOSE ? SendMessageW(hwnd, WM_CLOSE, 0, 0) : 0;
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    default: return 0;
    }
}
