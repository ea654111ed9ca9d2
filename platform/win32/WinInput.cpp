// Input of the window layer: the widgets that show windows, visibility, focus, activation,
// capture, key state, mouse and keyboard routing, cursors and the screen.
#include "platform/win32/WinDesktop.h"
#include "platform/win32/WinState.h"
#include "platform/win32/WinTest.h"
#include "platform/win32/WinTitles.h"
#include "platform/win32/WinTracking.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleHints>
#include <QVariant>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <cstdlib>

struct HCURSOR__ {
    QCursor cursor;
};

namespace winlayer {
namespace {

HWND focusWnd = nullptr;
TApplicationMessageHook applicationHook = nullptr;
HWND activeWnd = nullptr;
HWND captureWnd = nullptr;
HWND leaveTracked = nullptr;  // the window that asked for WM_MOUSELEAVE
HCURSOR currentCursor = nullptr;
POINT cursorPos;
std::array<bool, 256> keyDown{};
QSize screenOverride;
int clockOffset = 0;
// A test that times steps against limits stops the clock's own running, so load cannot move it.
bool clockFrozen = false;
qint64 frozenAt = 0;

struct TLastPress {
    HWND hwnd = nullptr;  // null also once the window has been destroyed
    UINT message = 0;
    DWORD time = 0;
    POINT pt;
    bool clicked = false;  // its release came while its window was still shown
} lastPress;
// The release that ends a press the layer let go by (WM_LBUTTONUP or WM_RBUTTONUP), or 0.
UINT releaseDropped = 0;

// A window being resized by one of its borders, from the press to the release.
struct TSizing {
    HWND hwnd = nullptr;
    UINT border = 0;  // HTLEFT ... HTBOTTOMRIGHT
    POINT start;      // where the press was, on the screen
    RECT bounds;      // the window's place at the press
    POINT minimum;    // the smallest size it accepts
} sizing;

constexpr std::pair<Qt::KeyboardModifier, UINT> modifierKeys[] = {
    {Qt::ShiftModifier, VK_SHIFT}, {Qt::ControlModifier, VK_CONTROL}, {Qt::AltModifier, VK_MENU}};

// The modifier keys as Qt reports them with an event: a release that went to a window of
// another toolkit (a Qt dialog) leaves no key down here. The event's own key is left to it.
void FollowModifiers(Qt::KeyboardModifiers modifiers, UINT eventKey = 0)
{
    for (const auto& [modifier, virtualKey] : modifierKeys)
        if (virtualKey != eventKey)
            keyDown[virtualKey] = modifiers.testFlag(modifier);
}

// Lets go of the modifier keys Qt no longer reports as held, and only that: where Qt cannot ask
// the keyboard (offscreen) it reports the modifiers of the last key press it was handed, the
// layer's own presses into fields among them, and never hears of their release. A key that does
// go down reaches the layer with the next event's modifiers anyway.
void FollowReleasedModifiers(Qt::KeyboardModifiers held)
{
    for (const auto& [modifier, virtualKey] : modifierKeys)
        if (!held.testFlag(modifier))
            keyDown[virtualKey] = false;
}

// Where the pointer is, as the windowing system reports it: a key pressed before the mouse moved
// over our windows (or while it rested where a Qt dialog was) is otherwise placed at the last
// position the layer saw.
void FollowPointer()
{
    const QPoint pointer = QCursor::pos();
    cursorPos = POINT{pointer.x(), pointer.y()};
}

qint64 RunningClock()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

DWORD LayerClock() { return DWORD((clockFrozen ? frozenAt : RunningClock()) + clockOffset); }

// A window freed while it had Qt's focus can stay, freed, the object the input method sends its
// next composed text to: Qt clears its focus window without telling the input method. Once the
// widget is gone, the input method is told the object that has the focus now, as Qt tells it at
// every change of focus.
void ForgetFreedFocus()
{
    QMetaObject::invokeMethod(qApp, "_q_updateFocusObject", Qt::DirectConnection,
                              Q_ARG(QObject*, QGuiApplication::focusObject()));
}

// Shows one window: its painted surface, or the picture pushed to a layered window. Qt input
// becomes layer input at the matching screen point.
class TWinWidget : public QWidget {
public:
    TWinWidget(HWND hwnd, QWidget* parent, Qt::WindowFlags flags, bool transparent)
        : QWidget(parent, flags), hwnd_(hwnd), transparent_(transparent)
    {
        setMouseTracking(true);
        // The keyboard comes here when the layer gives it (SetFocus), not on every click: a press
        // that only moves a window leaves it, with its selection, in the field that had it.
        setFocusPolicy(Qt::TabFocus);
        // The characters the keyboard composes (a dead key and its letter, a compose sequence, an
        // input method's text) come from the input method, not as keys.
        setAttribute(Qt::WA_InputMethodEnabled);
        connect(this, &QObject::destroyed, qApp, &ForgetFreedFocus);
        if (!transparent)
            setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    bool event(QEvent* e) override
    {
        // Keys released while another application or a Qt dialog had the keyboard never came here.
        if (e->type() == QEvent::WindowActivate)
            FollowReleasedModifiers(QGuiApplication::queryKeyboardModifiers());
        if (e->type() == QEvent::WindowStateChange)
            FollowMinimised();
        return QWidget::event(e);
    }
    void paintEvent(QPaintEvent*) override
    {
        const TWindowRecord* rec = Find(hwnd_);
        if (!rec || transparent_)
            return;
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, (rec->exStyle & WS_EX_LAYERED) ? rec->layered : rec->surface);
    }
    void mouseMoveEvent(QMouseEvent* e) override { Route(WM_MOUSEMOVE, e); }
    void mousePressEvent(QMouseEvent* e) override
    {
        Route(e->button() == Qt::RightButton ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, e);
    }
    // The layer makes its own double clicks from two presses.
    void mouseDoubleClickEvent(QMouseEvent* e) override { mousePressEvent(e); }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        Route(e->button() == Qt::RightButton ? WM_RBUTTONUP : WM_LBUTTONUP, e);
    }
    void wheelEvent(QWheelEvent* e) override
    {
        FollowModifiers(e->modifiers());
        Guarded([&] { InputMouse(WM_MOUSEWHEEL, ScreenPoint(e->position().toPoint()), e->angleDelta().y()); });
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        const UINT key = VirtualKeyFromEvent(*e);
        FollowModifiers(e->modifiers(), key);
        FollowPointer();
        Guarded([&] { InputKey(key, true, e->text()); });
    }
    void keyReleaseEvent(QKeyEvent* e) override
    {
        const UINT key = VirtualKeyFromEvent(*e);
        FollowModifiers(e->modifiers(), key);
        Guarded([&] { InputKey(key, false, QString()); });
    }
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override
    {
        if (query == Qt::ImEnabled)
            return true;
        return QWidget::inputMethodQuery(query);
    }
    // Composed text goes where typed characters go; what is still being composed shows nowhere,
    // as in a window that draws no composition of its own.
    void inputMethodEvent(QInputMethodEvent* e) override
    {
        const QString text = e->commitString();
        if (!text.isEmpty())
            Guarded([&] { InputText(text); });
        e->accept();
    }
    // Tab belongs to the windows, not to Qt's focus chain.
    bool focusNextPrevChild(bool) override { return false; }
    // The desktop's close (its close box, Alt+F4 under a window manager) is the system menu's
    // close, which each window answers for itself; Qt would only hide the widget.
    void closeEvent(QCloseEvent* e) override
    {
        if (!e->spontaneous()) {
            QWidget::closeEvent(e);
            return;
        }
        e->ignore();
        PostMessageW(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0);
    }

private:
    // A window manager minimises a window and brings it back itself (its task list, its window
    // menu): the window is iconic while the desktop shows it so, and a restore request restores it.
    void FollowMinimised()
    {
        if (TWindowRecord* rec = Find(hwnd_); rec && !rec->IsChild()) {
            if (windowState().testFlag(Qt::WindowMinimized))
                rec->style |= WS_MINIMIZE;
            else
                rec->style &= ~WS_MINIMIZE;
        }
    }
    POINT ScreenPoint(QPoint local) const
    {
        POINT p{local.x(), local.y()};
        ClientToScreen(hwnd_, &p);
        return p;
    }
    void Route(UINT message, QMouseEvent* e)
    {
        if (message != WM_MOUSEMOVE && e->button() != Qt::LeftButton && e->button() != Qt::RightButton)
            return;
        FollowModifiers(e->modifiers());
        Guarded([&] { InputMouse(message, ScreenPoint(e->position().toPoint()), 0); });
    }

    HWND hwnd_;
    bool transparent_;
};

// A double click is two presses with nothing between them: a key, or a press the layer does not
// route (into a field, a web page, a Qt dialog), makes the next press a new click, also one at the
// place of a window that went meanwhile, such as the close button of a viewer opened since.
void ForgetLastPress() { lastPress = TLastPress(); }

bool IsModifierKey(UINT virtualKey)
{
    return std::any_of(std::begin(modifierKeys), std::end(modifierKeys),
                       [virtualKey](const auto& entry) { return entry.second == virtualKey; });
}

// A modal Qt dialog of the program's, which has the keyboard while it is open, leaves it as it
// closes to the window the layer has active (the book below), as the system gives it back to a
// dialog's owner. Left to the display, the keys would follow the pointer, or go to no window under
// a window manager that gives them to the window the pointer enters when the pointer rests beside
// the dialog.
void GiveTheKeysBack(QWidget& hidden)
{
    if (!hidden.isWindow() || !hidden.isModal() || dynamic_cast<TWinWidget*>(&hidden))
        return;
    // A Qt dialog still open below takes them back itself.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != &hidden)
        return;
    if (const TWindowRecord* rec = Find(activeWnd); rec && rec->widget && rec->widget->isVisible())
        rec->widget->activateWindow();
}

// Sees the input that reaches widgets of their own rather than the layer's windows, and the Qt
// dialogs that close.
class TOtherInputWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* receiver, QEvent* e) override
    {
        const QEvent::Type type = e->type();
        if (type == QEvent::Hide && receiver->isWidgetType())
            GiveTheKeysBack(*static_cast<QWidget*>(receiver));
        const bool press =
            type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::TouchBegin ||
            (type == QEvent::KeyPress && !IsModifierKey(VirtualKeyFromEvent(*static_cast<QKeyEvent*>(e))));
        if (press && receiver->isWidgetType() && !dynamic_cast<TWinWidget*>(receiver))
            ForgetLastPress();
        return false;
    }
};

void WatchOtherInput()
{
    static bool watching = false;
    if (watching || !qApp)
        return;
    qApp->installEventFilter(new TOtherInputWatch(qApp));
    watching = true;
}

// Whether a press of that button comes within a double click's time and distance of the last.
bool PairsWithLastPress(UINT message, POINT screen)
{
    return lastPress.message == message && LayerClock() - lastPress.time <= GetDoubleClickTime() &&
           std::abs(screen.x - lastPress.pt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
           std::abs(screen.y - lastPress.pt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
}

UINT PressMessage(HWND target, UINT message, POINT screen)
{
    const TWindowRecord* rec = Find(target);
    if ((rec->windowClass->style & CS_DBLCLKS) && lastPress.hwnd == target && PairsWithLastPress(message, screen)) {
        lastPress = TLastPress();
        return message == WM_LBUTTONDOWN ? WM_LBUTTONDBLCLK : WM_RBUTTONDBLCLK;
    }
    lastPress = {target, message, LayerClock(), screen};
    return message;
}

// Whether a press is the second half of a double click whose first click went wholly to a window
// that has closed since (by its close button, say): a maximised viewer closed by the first click
// leaves the book's own close button under the second, and a double click out of habit would end
// the reader. A window that went at the press itself (a tip) handed that press on.
bool SecondPressOfAGoneWindow(HWND target, UINT message, POINT screen)
{
    return lastPress.clicked && lastPress.hwnd != target && !(lastPress.hwnd && IsWindowVisible(lastPress.hwnd)) &&
           PairsWithLastPress(message, screen);
}

WPARAM MouseKeys()
{
    WPARAM keys = 0;
    if (keyDown[VK_LBUTTON])
        keys |= MK_LBUTTON;
    if (keyDown[VK_RBUTTON])
        keys |= MK_RBUTTON;
    if (keyDown[VK_SHIFT])
        keys |= MK_SHIFT;
    if (keyDown[VK_CONTROL])
        keys |= MK_CONTROL;
    return keys;
}

void TrackButtons(UINT message)
{
    switch (message) {
    case WM_LBUTTONDOWN: keyDown[VK_LBUTTON] = true; break;
    case WM_LBUTTONUP: keyDown[VK_LBUTTON] = false; break;
    case WM_RBUTTONDOWN: keyDown[VK_RBUTTON] = true; break;
    case WM_RBUTTONUP: keyDown[VK_RBUTTON] = false; break;
    default: break;
    }
}

// The window that takes mouse input at a point: a disabled window takes none, nor do the windows
// inside it (the page inside a window a modal dialog disabled): the outermost disabled child
// passes it to its parent, a disabled top-level window swallows it.
HWND MouseTarget(POINT screen)
{
    if (captureWnd)
        return captureWnd;
    HWND target = WindowFromPoint(screen);
    for (const TWindowRecord* rec = Find(target); rec; rec = rec->IsChild() ? Find(rec->parent) : nullptr)
        if (!rec->IsEnabled())
            target = rec->IsChild() ? rec->parent : nullptr;
    return target;
}

void InvalidateTree(HWND hwnd)
{
    InvalidateRect(hwnd, nullptr, 0);
    if (const TWindowRecord* rec = Find(hwnd))
        for (HWND child : rec->children)
            if (Find(child)->IsVisible())
                InvalidateTree(child);
}

void HandOffActivation(HWND hwnd)
{
    if (activeWnd != hwnd)
        return;
    const TWindowRecord* rec = Find(hwnd);
    const TWindowRecord* owner = rec ? Find(rec->owner) : nullptr;
    if (owner && !owner->destroying && owner->IsVisible() && owner->IsEnabled())
        SetActiveWindow(owner->handle);
    else
        SetActiveWindow(nullptr);
}

// Qt keys that have a virtual key of their own; letters and digits map to their upper-case
// character codes.
const std::pair<int, UINT> keyTable[] = {
    {Qt::Key_Backspace, VK_BACK},    {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB},       {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},      {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},   {Qt::Key_Alt, VK_MENU},
    {Qt::Key_Escape, VK_ESCAPE},     {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},      {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},           {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},         {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},       {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Insert, VK_INSERT},     {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Back, VK_BROWSER_BACK}, {Qt::Key_Forward, VK_BROWSER_FORWARD},
};

int QtKeyFromVirtual(UINT vk)
{
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        return int(vk);
    if (vk >= VK_F1 && vk < VK_F1 + 12)
        return Qt::Key_F1 + int(vk - VK_F1);
    for (const auto& [qtKey, virtualKey] : keyTable)
        if (virtualKey == vk)
            return qtKey;
    return Qt::Key_unknown;
}

}  // namespace

// The keypad's plus and minus have keys of their own; the same characters elsewhere do not.
UINT VirtualKeyFromEvent(const QKeyEvent& e)
{
    if (e.modifiers() & Qt::KeypadModifier) {
        if (e.key() == Qt::Key_Plus)
            return VK_ADD;
        if (e.key() == Qt::Key_Minus)
            return VK_SUBTRACT;
    }
    return VirtualKeyFromQt(e.key());
}

UINT VirtualKeyFromQt(int qtKey)
{
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return UINT(qtKey);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return VK_F1 + UINT(qtKey - Qt::Key_F1);
    for (const auto& [key, virtualKey] : keyTable)
        if (key == qtKey)
            return virtualKey;
    return 0;
}

namespace {

// A top-level window as the desktop takes it, asking a window manager for no frame. A tool window
// without a caption (a tip, a drop-down strip, a pop-up) is not the window manager's to name,
// place or raise either, as such windows are not on a desktop; one with a caption, the strip the
// user moves it by, is a window of the desktop's like any other. A transparent one gets no input
// from the desktop either, as it gets none from the layer but through the capture. A window
// another owns is a dialog over it, and an unowned tool window a utility of the program's, both
// transient windows a manager keeps over the program's others (WinDesktop.h).
Qt::WindowFlags TopLevelFlags(const TWindowRecord& rec)
{
    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
    if ((rec.exStyle & WS_EX_TOOLWINDOW) && (rec.style & WS_CAPTION) != WS_CAPTION)
        flags |= Qt::BypassWindowManagerHint;
    else if (rec.owner)
        flags |= Qt::Dialog;
    else if (rec.exStyle & WS_EX_TOOLWINDOW)
        flags |= Qt::Tool;
    if (rec.exStyle & WS_EX_TRANSPARENT)
        flags |= Qt::WindowTransparentForInput;
    return flags;
}

}  // namespace

QWidget* CreateWidget(TWindowRecord& rec)
{
    WatchOtherInput();
    QWidget* parent = nullptr;
    if (rec.IsChild())
        if (const TWindowRecord* parentRec = Find(rec.parent))
            parent = parentRec->widget;
    QWidget* widget = rec.windowClass == EditClass() ? CreateEditWidget(rec, parent)
                      : rec.windowClass == ComboClass()
                          ? CreateComboWidget(rec, parent)
                          : new TWinWidget(rec.handle, parent, parent ? Qt::Widget : TopLevelFlags(rec),
                                           parent && (rec.exStyle & WS_EX_TRANSPARENT));
    if (!parent) {
        // The window's own text is its name on the desktop; without one, the application's.
        widget->setWindowTitle(rec.text);
        NameWindowsForEveryManager();
        DescribeWindowsToTheDesktop();
        widget->setAttribute(Qt::WA_ShowWithoutActivating);
        if (rec.exStyle & WS_EX_LAYERED)
            widget->setAttribute(Qt::WA_TranslucentBackground);
    }
    widget->setGeometry(rec.rect.left, rec.rect.top, rec.Width(), rec.Height());
    if (rec.hasShape)
        widget->setMask(rec.shape);
    widget->hide();
    return widget;
}

// Only a change reaches Qt: on X, Qt sets any place it is given as the window's plain state,
// which would take the full screen from a window that keeps its place over the whole screen.
void UpdateWidgetGeometry(const TWindowRecord& rec)
{
    const QRect place(rec.rect.left, rec.rect.top, rec.Width(), rec.Height());
    if (rec.widget && rec.widget->geometry() != place)
        rec.widget->setGeometry(place);
}

void ApplyZOrder(const TWindowRecord& rec)
{
    const std::vector<HWND>& list = Siblings(rec);
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (const TWindowRecord* sibling = Find(*it); sibling && sibling->widget && sibling->IsChild())
            sibling->widget->raise();
}

void ForgetWindowInput(HWND hwnd)
{
    if (IsInside(captureWnd, hwnd))
        captureWnd = nullptr;
    if (IsInside(focusWnd, hwnd))
        focusWnd = nullptr;
    // The press stays known as one whose window went, for the double click it may begin.
    if (IsInside(lastPress.hwnd, hwnd))
        lastPress.hwnd = nullptr;
    if (IsInside(leaveTracked, hwnd))
        leaveTracked = nullptr;
    if (IsInside(sizing.hwnd, hwnd))
        sizing = TSizing();
    HandOffActivation(hwnd);
}

namespace {

// The window that asked to hear of the mouse leaving it hears it once the mouse is over another
// window; while it holds the capture it sees every move itself.
void TrackLeave(POINT screen)
{
    const HWND tracked = leaveTracked;
    if (!tracked || tracked == captureWnd || IsInside(WindowFromPoint(screen), tracked))
        return;
    leaveTracked = nullptr;
    SendMessageW(tracked, WM_MOUSELEAVE, 0, 0);
}

// The application's message hook sees every key going down before the window it is for.
bool HookTakesKey(HWND target, UINT virtualKey)
{
    if (!applicationHook)
        return false;
    MSG msg;
    msg.hwnd = target;
    msg.message = WM_KEYDOWN;
    msg.wParam = virtualKey;
    msg.lParam = 1;
    return applicationHook(msg);
}

bool IsSizingBorder(LRESULT hit) { return hit >= LRESULT(HTLEFT) && hit <= LRESULT(HTBOTTOMRIGHT); }

// The border of its window a point lies on, HTCLIENT elsewhere. The layer draws no frames, so a
// frameless window's borders lie over its children as a frame would: the top-level window under
// the point is asked.
LRESULT BorderAt(HWND target, POINT screen)
{
    const LRESULT hit = SendMessageW(RootOf(target), WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    return IsSizingBorder(hit) ? hit : LRESULT(HTCLIENT);
}

// A press on a border that the window answers for starts resizing it.
bool StartSizing(HWND target, POINT screen)
{
    if (captureWnd)
        return false;
    const HWND window = RootOf(target);
    const LRESULT hit = BorderAt(target, screen);
    RECT bounds;
    if (!IsSizingBorder(hit) || !GetWindowRect(window, &bounds))
        return false;
    MINMAXINFO limits;
    SendMessageW(window, WM_GETMINMAXINFO, 0, LPARAM(&limits));
    if (!IsWindow(window))
        return false;
    sizing = {window, UINT(hit), screen, bounds,
              POINT{std::max(1, limits.ptMinTrackSize.x), std::max(1, limits.ptMinTrackSize.y)}};
    return true;
}

// The border follows the mouse; the opposite one stays where it was, also at the smallest size.
void FollowSizing(POINT screen)
{
    const UINT b = sizing.border;
    const bool left = b == HTLEFT || b == HTTOPLEFT || b == HTBOTTOMLEFT;
    const bool right = b == HTRIGHT || b == HTTOPRIGHT || b == HTBOTTOMRIGHT;
    const bool top = b == HTTOP || b == HTTOPLEFT || b == HTTOPRIGHT;
    const bool bottom = b == HTBOTTOM || b == HTBOTTOMLEFT || b == HTBOTTOMRIGHT;
    const int dx = screen.x - sizing.start.x, dy = screen.y - sizing.start.y;
    RECT r = sizing.bounds;
    if (left)
        r.left = std::min(r.left + dx, r.right - sizing.minimum.x);
    if (right)
        r.right = std::max(r.right + dx, r.left + sizing.minimum.x);
    if (top)
        r.top = std::min(r.top + dy, r.bottom - sizing.minimum.y);
    if (bottom)
        r.bottom = std::max(r.bottom + dy, r.top + sizing.minimum.y);
    SetWindowPos(sizing.hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// While a window is being resized the mouse resizes it and nothing else hears of it.
bool TakenBySizing(UINT message, POINT screen)
{
    if (!sizing.hwnd)
        return false;
    if (message == WM_MOUSEMOVE || message == WM_LBUTTONUP)
        FollowSizing(screen);
    if (message == WM_LBUTTONUP)
        sizing = TSizing();
    return true;
}

}  // namespace

bool HookTakesFieldKey(HWND field, const QKeyEvent& e)
{
    const UINT key = VirtualKeyFromEvent(e);
    FollowModifiers(e.modifiers(), key);
    // Characters without a key of their own (punctuation, accented letters) are only typing.
    if (key == 0)
        return false;
    bool taken = false;
    Guarded([&] { taken = HookTakesKey(field, key); });
    return taken;
}

void InputMouse(UINT message, POINT screen, int wheelDelta)
{
    cursorPos = screen;
    if (message == WM_MOUSEMOVE)
        TrackLeave(screen);
    TrackButtons(message);
    const WPARAM keys = MouseKeys();
    if (message == WM_MOUSEWHEEL) {
        const HWND target = focusWnd ? focusWnd : MouseTarget(screen);
        SendMessageW(target, WM_MOUSEWHEEL, MAKEWPARAM(int(keys), wheelDelta), MAKELPARAM(screen.x, screen.y));
        return;
    }
    if (TakenBySizing(message, screen))
        return;
    if (message == releaseDropped) {
        releaseDropped = 0;
        return;
    }
    if (message == lastPress.message + 1 && lastPress.hwnd && IsWindowVisible(lastPress.hwnd))
        lastPress.clicked = true;
    const HWND target = MouseTarget(screen);
    if (!target)
        return;
    if ((message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) && SecondPressOfAGoneWindow(target, message, screen)) {
        lastPress = TLastPress();
        releaseDropped = message + 1;
        return;
    }
    // A press brings the window it lands on to the front, as the desktop does with or without a
    // window manager that raises on a click.
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN)
        if (TWindowRecord* root = Find(RootOf(target)))
            RaisePressed(*root);
    if (!IsWindow(target))
        return;
    if (message == WM_LBUTTONDOWN && StartSizing(target, screen))
        return;
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN)
        message = PressMessage(target, message, screen);
    if (message == WM_MOUSEMOVE && !captureWnd) {
        const LRESULT hit = BorderAt(target, screen);
        if (!IsWindow(target))
            return;
        SendMessageW(target, WM_SETCURSOR, WPARAM(target), MAKELPARAM(int(hit), int(WM_MOUSEMOVE)));
        // A border stands for the frame the layer does not draw: what lies under it hears
        // nothing of the move, as over a frame, and cannot put its own pointer back.
        if (!IsWindow(target) || IsSizingBorder(hit))
            return;
    }
    POINT client = screen;
    ScreenToClient(target, &client);
    SendMessageW(target, message, keys, MAKELPARAM(client.x, client.y));
}

void InputKey(UINT virtualKey, bool down, const QString& text)
{
    keyDown[virtualKey & 0xFF] = down;
    if (down && !IsModifierKey(virtualKey))
        ForgetLastPress();
    const HWND target = focusWnd ? focusWnd : activeWnd;
    const TWindowRecord* rec = Find(target);
    if (!rec)
        return;
    if (IsFieldClass(*rec)) {
        // The field reads its keys itself, as it does when Qt hands them to it, with the modifier
        // keys held; it shows them to the hook first.
        Qt::KeyboardModifiers modifiers;
        modifiers.setFlag(Qt::ShiftModifier, keyDown[VK_SHIFT]);
        modifiers.setFlag(Qt::ControlModifier, keyDown[VK_CONTROL]);
        modifiers.setFlag(Qt::AltModifier, keyDown[VK_MENU]);
        int qtKey = QtKeyFromVirtual(virtualKey);
        if (virtualKey == VK_ADD || virtualKey == VK_SUBTRACT) {
            qtKey = virtualKey == VK_ADD ? Qt::Key_Plus : Qt::Key_Minus;
            modifiers |= Qt::KeypadModifier;
        }
        QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, qtKey, modifiers, text);
        if (rec->widget)
            QCoreApplication::sendEvent(rec->widget, &event);
        return;
    }
    if (down && HookTakesKey(target, virtualKey))
        return;
    if (!Find(target))
        return;
    SendMessageW(target, down ? WM_KEYDOWN : WM_KEYUP, virtualKey, down ? 1 : LPARAM(0xC0000001u));
    if (down)
        for (QChar ch : text)
            PostMessageW(target, WM_CHAR, ch.unicode(), 1);
}

void InputText(const QString& text)
{
    ForgetLastPress();
    const HWND target = focusWnd ? focusWnd : activeWnd;
    const TWindowRecord* rec = Find(target);
    if (!rec)
        return;
    if (IsFieldClass(*rec)) {
        QInputMethodEvent event;
        event.setCommitString(text);
        if (rec->widget)
            QCoreApplication::sendEvent(rec->widget, &event);
        return;
    }
    for (QChar ch : text)
        PostMessageW(target, WM_CHAR, ch.unicode(), 1);
}

}  // namespace winlayer

using namespace winlayer;

void SetApplicationMessageHook(TApplicationMessageHook hook) { applicationHook = hook; }

BOOL IsIconic(HWND hwnd)
{
    const TWindowRecord* rec = Find(hwnd);
    return rec && (rec->style & WS_MINIMIZE) != 0;
}

BOOL ShowWindow(HWND hwnd, int command)
{
    TWindowRecord* rec = Find(hwnd);
    if (!rec)
        return 0;
    const BOOL wasVisible = rec->IsVisible();
    if (command == SW_MINIMIZE && !rec->IsChild()) {
        rec->style |= WS_MINIMIZE;
        if (rec->widget)
            rec->widget->showMinimized();
        HandOffActivation(hwnd);
        return wasVisible;
    }
    if (command == SW_RESTORE && (rec->style & WS_MINIMIZE)) {
        rec->style &= ~WS_MINIMIZE;
        // Only un-minimised: a window over the whole screen stays full screen.
        if (rec->widget && wasVisible) {
            rec->widget->setWindowState(rec->widget->windowState() & ~Qt::WindowMinimized);
            RaiseInBand(*rec);
        }
        command = SW_SHOW;
    }
    if (command == SW_HIDE) {
        if (!wasVisible)
            return 0;
        rec->style &= ~WS_VISIBLE;
        SendMessageW(hwnd, WM_SHOWWINDOW, 0, 0);
        if (TWindowRecord* after = Find(hwnd); after && after->widget)
            after->widget->hide();
        HandOffActivation(hwnd);
        return 1;
    }
    if (!wasVisible) {
        rec->style |= WS_VISIBLE;
        SendMessageW(hwnd, WM_SHOWWINDOW, 1, 0);
        rec = Find(hwnd);
        if (!rec)
            return 0;
        if (rec->widget)
            rec->widget->show();
        // A window shown lies over the others, as the screen maps it.
        if (!rec->IsChild())
            RaiseInBand(*rec);
        InvalidateTree(hwnd);
    }
    const bool activates = command == SW_SHOW || command == SW_SHOWNORMAL;
    if (activates && !rec->IsChild() && rec->IsEnabled() && !(rec->exStyle & WS_EX_NOACTIVATE))
        SetActiveWindow(hwnd);
    return wasVisible;
}

HWND SetFocus(HWND hwnd)
{
    HWND old = focusWnd;
    if (!hwnd) {
        focusWnd = nullptr;
        if (old)
            SendMessageW(old, WM_KILLFOCUS, 0, 0);
        return old;
    }
    const TWindowRecord* rec = Find(hwnd);
    if (!rec || rec->destroying || !rec->IsEnabled())
        return nullptr;
    if (hwnd == old)
        return old;
    if (RootOf(hwnd) != activeWnd) {
        SetActiveWindow(hwnd);
        if (!IsWindow(hwnd) || focusWnd == hwnd)
            return old;
        old = focusWnd;
    }
    focusWnd = hwnd;
    if (old)
        SendMessageW(old, WM_KILLFOCUS, WPARAM(hwnd), 0);
    if (focusWnd == hwnd) {
        SendMessageW(hwnd, WM_SETFOCUS, WPARAM(old), 0);
        if (TWindowRecord* after = Find(hwnd); after && after->widget && after->widget->isVisible())
            after->widget->setFocus(Qt::OtherFocusReason);
    }
    return old;
}

HWND GetFocus() { return focusWnd; }

HWND SetActiveWindow(HWND hwnd)
{
    const HWND root = RootOf(hwnd);
    const TWindowRecord* rec = Find(root);
    if (hwnd && (!rec || rec->destroying))
        return nullptr;
    const HWND old = activeWnd;
    if (root == old)
        return old;
    activeWnd = root;
    NoteActivePopup(root);
    if (old)
        SendMessageW(old, WM_ACTIVATE, WA_INACTIVE, LPARAM(root));
    if (root && activeWnd == root) {
        SendMessageW(root, WM_ACTIVATE, WA_ACTIVE, LPARAM(old));
        if (const TWindowRecord* after = Find(root); after && after->widget && after->widget->isVisible())
            after->widget->activateWindow();
    }
    return old;
}

HWND GetActiveWindow() { return activeWnd; }

BOOL SetForegroundWindow(HWND hwnd)
{
    TWindowRecord* rec = Find(RootOf(hwnd));
    if (!rec || rec->destroying || !rec->IsVisible())
        return 0;
    const HWND root = rec->handle;
    RaiseInBand(*rec);
    SetActiveWindow(root);
    rec = Find(root);
    if (!rec || activeWnd != root)
        return 0;
    if (rec->widget && rec->widget->isVisible())
        rec->widget->activateWindow();
    return 1;
}

HWND SetCapture(HWND hwnd)
{
    const HWND old = captureWnd;
    if (hwnd && !IsWindow(hwnd))
        return old;
    captureWnd = hwnd;
    if (old && old != hwnd)
        SendMessageW(old, WM_CAPTURECHANGED, 0, LPARAM(hwnd));
    return old;
}

BOOL ReleaseCapture()
{
    SetCapture(nullptr);
    return 1;
}

HWND GetCapture() { return captureWnd; }

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track)
{
    if (!track || !(track->dwFlags & TME_LEAVE))
        return 0;
    if (track->dwFlags & TME_CANCEL) {
        if (leaveTracked == track->hwndTrack)
            leaveTracked = nullptr;
        return 1;
    }
    if (!IsWindow(track->hwndTrack))
        return 0;
    leaveTracked = track->hwndTrack;
    return 1;
}

short GetKeyState(int virtualKey) { return keyDown[size_t(virtualKey) & 0xFF] ? short(0x8000) : short(0); }

namespace {

// The program's cursor resources are pictures ":/CURSOR/<id>" whose text "HotSpot" ("x,y")
// gives the hot spot; each is made once and lives as long as the process, as on Windows.
HCURSOR ProgramCursor(WORD id)
{
    static std::map<WORD, std::unique_ptr<HCURSOR__>> cursors;
    if (auto found = cursors.find(id); found != cursors.end())
        return found->second.get();
    const QImage image(QStringLiteral(":/CURSOR/%1").arg(id));
    if (image.isNull())
        return nullptr;
    const QStringList hotSpot = image.text(QStringLiteral("HotSpot")).split(u',');
    const int x = hotSpot.size() == 2 ? hotSpot[0].toInt() : 0;
    const int y = hotSpot.size() == 2 ? hotSpot[1].toInt() : 0;
    auto cursor = std::make_unique<HCURSOR__>(HCURSOR__{QCursor(QPixmap::fromImage(image), x, y)});
    return cursors.emplace(id, std::move(cursor)).first->second.get();
}

}  // namespace

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name)
{
    static HCURSOR__ arrow{QCursor(Qt::ArrowCursor)}, ibeam{QCursor(Qt::IBeamCursor)}, wait{QCursor(Qt::WaitCursor)},
        cross{QCursor(Qt::CrossCursor)}, sizeAll{QCursor(Qt::SizeAllCursor)}, hand{QCursor(Qt::PointingHandCursor)},
        sizeWE{QCursor(Qt::SizeHorCursor)}, sizeNS{QCursor(Qt::SizeVerCursor)}, sizeNWSE{QCursor(Qt::SizeFDiagCursor)},
        sizeNESW{QCursor(Qt::SizeBDiagCursor)};
    switch (std::uintptr_t(name)) {
    case IDC_ARROW: return &arrow;
    case IDC_IBEAM: return &ibeam;
    case IDC_WAIT: return &wait;
    case IDC_CROSS: return &cross;
    case IDC_SIZEALL: return &sizeAll;
    case IDC_SIZEWE: return &sizeWE;
    case IDC_SIZENS: return &sizeNS;
    case IDC_SIZENWSE: return &sizeNWSE;
    case IDC_SIZENESW: return &sizeNESW;
    case IDC_HAND: return &hand;
    default: return instance ? ProgramCursor(WORD(std::uintptr_t(name))) : nullptr;
    }
}

HCURSOR SetCursor(HCURSOR cursor)
{
    const HCURSOR old = currentCursor;
    currentCursor = cursor;
    const HWND under = captureWnd ? captureWnd : WindowFromPoint(cursorPos);
    if (const TWindowRecord* rec = Find(under); rec && rec->widget)
        rec->widget->setCursor(cursor ? cursor->cursor : QCursor(Qt::BlankCursor));
    return old;
}

HCURSOR GetCursor() { return currentCursor; }

BOOL GetCursorPos(POINT* point)
{
    if (!point)
        return 0;
    *point = cursorPos;
    return 1;
}

BOOL SetCursorPos(int x, int y)
{
    cursorPos = {x, y};
    return 1;
}

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
        QSize size = screenOverride;
        if (size.isEmpty())
            if (const QScreen* screen = QGuiApplication::primaryScreen())
                size = screen->geometry().size();
        return index == SM_CXSCREEN ? size.width() : size.height();
    }
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    default: return 0;
    }
}

UINT GetDoubleClickTime() { return qGuiApp ? UINT(QGuiApplication::styleHints()->mouseDoubleClickInterval()) : 500; }

// ---- Test hooks ----

void TestMouse(UINT message, POINT screen, int wheelDelta)
{
    Guarded([&] { InputMouse(message, screen, wheelDelta); });
}

void TestMouseAt(HWND hwnd, UINT message, int x, int y)
{
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    TestMouse(message, p);
}

void TestKey(UINT virtualKey, bool down, const QString& text)
{
    Guarded([&] { InputKey(virtualKey, down, text); });
}

void TestReleaseKeys()
{
    keyDown.fill(false);
    lastPress = TLastPress();
    releaseDropped = 0;
}

DWORD GetTickCount() { return LayerClock(); }

void TestAdvanceClock(int milliseconds) { clockOffset += milliseconds; }

void TestFreezeClock(bool frozen)
{
    if (frozen == clockFrozen)
        return;
    // The layer's time goes on from where it stood, without a jump either way.
    const qint64 now = RunningClock();
    clockOffset += frozen ? 0 : int(frozenAt - now);
    frozenAt = now;
    clockFrozen = frozen;
}

QImage TestWindowPicture(HWND hwnd)
{
    const TWindowRecord* rec = Find(hwnd);
    if (!rec)
        return QImage();
    return (rec->exStyle & WS_EX_LAYERED) ? rec->layered : rec->surface;
}

QWidget* TestWindowWidget(HWND hwnd)
{
    const TWindowRecord* rec = Find(hwnd);
    return rec ? rec->widget.data() : nullptr;
}

int TestWindowCount() { return int(AllWindows().size()); }

void TestSetScreenSize(int width, int height) { screenOverride = QSize(width, height); }

QImage TestCursorImage(HCURSOR cursor, POINT* hotSpot)
{
    if (hotSpot)
        *hotSpot = POINT{};
    if (!cursor)
        return QImage();
    if (hotSpot)
        *hotSpot = POINT{cursor->cursor.hotSpot().x(), cursor->cursor.hotSpot().y()};
    return cursor->cursor.pixmap().toImage();
}

HWND MouseTargetFromPoint(POINT point) { return winlayer::MouseTarget(point); }
