/*
 * Each viewer is registered in a static map from its native window to itself. The window class's
 * procedure looks the viewer up there and routes messages to its WndProc. On WM_NCDESTROY it
 * removes the entry and deletes the viewer, so the window owns it. The constructor creates the
 * hidden child window, moves the content widget into the Qt widget that hosts that window, and
 * installs a key filter that offers keys to the parent window first. WndProc keeps Left, Top,
 * Width and Height in step with moves and sizes, and while the viewer is disabled it relays mouse
 * messages to the control parent.
 */
#include "platform/activex/OleControl.h"

#include "platform/win32/WinEmbed.h"
#include "platform/win32/WinUser.h"

#include <QEvent>
#include <QKeyEvent>
#include <functional>
#include <stdexcept>
#include <utility>
#include <QWidget>
#include <unordered_map>

namespace {

constexpr char16_t kClassName[] = u"__OLE_CONTROL__";

std::unordered_map<HWND, TOleControlEx*>& Controls()
{
    static std::unordered_map<HWND, TOleControlEx*> controls;
    return controls;
}

LRESULT ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto found = Controls().find(hwnd);
    // The constructor adds the map entry only after CreateWindowExW returns, so messages sent
    // during creation end here.
    if (found == Controls().end())
        return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        TOleControlEx* control = found->second;
        // The entry is erased before the delete, so the destructor's own erase finds nothing and
        // no later message reaches the freed viewer.
        Controls().erase(found);
        delete control;
        return 0;
    }
    return found->second->WndProc(hwnd, message, wParam, lParam);
}

void RegisterViewerClass()
{
    // The lambda runs only on the first call, so the class is registered once per process.
    static const bool registered = [] {
        WNDCLASSW cls{};
        cls.lpfnWndProc = ControlProc;
        cls.hInstance = GetModuleHandleW(nullptr);
        cls.lpszClassName = kClassName;
        return RegisterClassW(&cls) != 0;
    }();
    (void)registered;
}

// Key events of the content become window messages to the viewer first; a parent that takes
// them ends them there.
class TKeyFilter : public QObject {
public:
    explicit TKeyFilter(std::function<bool(UINT, WPARAM, LPARAM)> forward) : forward_(std::move(forward)) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        const auto& key = static_cast<const QKeyEvent&>(*event);
        const UINT virtualKey = VirtualKeyOfEvent(key);
        const bool down = event->type() == QEvent::KeyPress;
        // The parent sees WM_KEYDOWN or WM_KEYUP first, and a nonzero answer keeps the event from
        // the content.
        if (virtualKey && forward_(down ? WM_KEYDOWN : WM_KEYUP, virtualKey, 0))
            return true;
        // Only a press of a printable character goes on as WM_CHAR, and only when the key message
        // was not taken.
        if (down && !key.text().isEmpty() && key.text().at(0).isPrint())
            return forward_(WM_CHAR, key.text().at(0).unicode(), 0);
        return false;
    }

private:
    std::function<bool(UINT, WPARAM, LPARAM)> forward_;
};

}  // namespace

QWidget* TOleControlEx::Content() const { return static_cast<QWidget*>(content_.data()); }

TOleControlEx::TOleControlEx(HWND parent, QWidget* content) : content_(content)
{
    RegisterViewerClass();
    handle_ = CreateWindowExW(0, kClassName, u"", WS_CHILD | WS_CLIPCHILDREN, 0, 0, 0, 0, parent, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    if (!handle_) {
        // No window owns the content yet, so it is freed here before the throw.
        delete content;
        throw std::runtime_error("No se pudo crear la ventana del visor.");
    }
    Controls()[handle_] = this;
    ControlParent = parent;
    // The layer hears nothing of moves over the content, so it never sets a pointer there: the
    // content shows its own, the arrow until it names another, not the one its form showed
    // last (a border's resize pointer) when the mouse crossed no point of the form's own.
    if (!content->testAttribute(Qt::WA_SetCursor))
        content->setCursor(Qt::ArrowCursor);
    // Without a host widget the content stays unparented and is not shown.
    if (QWidget* host = WindowWidget(handle_)) {
        content->setParent(host);
        content->setGeometry(0, 0, 0, 0);
        content->show();
    }
    auto* filter =
        new TKeyFilter([this](UINT message, WPARAM key, LPARAM data) { return ForwardKey(message, key, data); });
    // Parented to the content, the filter is freed with it.
    filter->setParent(content);
    content->installEventFilter(filter);
}

TOleControlEx::~TOleControlEx()
{
    Controls().erase(handle_);
    // content_ is a QPointer, so a widget the host already destroyed makes this a delete of null.
    delete content_;
    if (IsWindow(handle_)) {
        // When the viewer is deleted directly, its map entry is already gone, so the WM_NCDESTROY
        // from DestroyWindow does not delete it again.
        const HWND handle = std::exchange(handle_, nullptr);
        DestroyWindow(handle);
    }
}

void TOleControlEx::SetBounds(int left, int top, int width, int height)
{
    MoveWindow(handle_, left, top, width, height, 1);
}

void TOleControlEx::SetEnabled(bool value)
{
    EnableWindow(handle_, value);
    if (QWidget* content = Content())
        content->setAttribute(Qt::WA_TransparentForMouseEvents, !value);
}

QImage TOleControlEx::Snapshot()
{
    QWidget* content = Content();
    return content ? content->grab().toImage() : QImage();
}

PIXELBITS TOleControlEx::SnapshotBits() { return ImagePixelBits(Snapshot()); }

bool TOleControlEx::ForwardKey(UINT message, WPARAM key, LPARAM data)
{
    const HWND parent = GetParent(handle_);
    // A nonzero result from the parent counts as handled.
    return parent && SendMessageW(parent, message, key, data) != 0;
}

LRESULT TOleControlEx::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // The background is reported as erased, so nothing paints it over the content.
    case WM_ERASEBKGND: return 1;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
        if (ForwardKey(message, wParam, lParam))
            return 0;
        break;
    case WM_MOVE:
        // The short cast keeps negative positions: a low word of 0xFFF6 gives -10.
        Left = short(LOWORD(lParam));
        Top = short(HIWORD(lParam));
        break;
    case WM_SIZE:
        Width = LOWORD(lParam);
        Height = HIWORD(lParam);
        if (QWidget* content = Content())
            content->setGeometry(0, 0, Width, Height);
        Resized();
        break;
    default:
        // For example, a click at (5,7) in a viewer at Left 100, Top 50 goes to the control parent
        // at (105,57).
        if (message >= WM_MOUSEMOVE && message <= WM_RBUTTONDBLCLK && !IsWindowEnabled(hwnd) && ControlParent) {
            const int x = short(LOWORD(lParam)) + Left;
            const int y = short(HIWORD(lParam)) + Top;
            SendMessageW(ControlParent, message, wParam, MAKELPARAM(x, y));
            SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_ARROW)));
            return 1;
        }
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

TOleControlEx* OleControlOf(HWND hwnd)
{
    const auto found = Controls().find(hwnd);
    return found == Controls().end() ? nullptr : found->second;
}

void SetNativeParent(TOleControlEx* control, HWND parent)
{
    if (control)
        SetParent(control->Handle(), parent);
}
