#include "platform/win32/WinDesktop.h"

#include "platform/win32/WinState.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#ifdef KOV_HAVE_X11
#include <QtGui/qguiapplication_platform.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

#include <algorithm>
#include <vector>

namespace winlayer {
namespace {

const TWindowRecord* RecordOf(const QWidget& widget)
{
    for (HWND hwnd : AllWindows())
        if (const TWindowRecord* rec = Find(hwnd); rec && rec->widget == &widget)
            return rec;
    return nullptr;
}

QWindow* NativeWindowOf(HWND hwnd)
{
    const TWindowRecord* rec = Find(hwnd);
    return rec && rec->widget ? rec->widget->windowHandle() : nullptr;
}

// What the window manager is to keep of a window, beside what Qt tells it itself.
struct TDesktopState {
    bool skipTaskList = false;
    bool fullScreen = false;
    bool above = false;
};

bool CoversTheScreen(const QWidget& widget)
{
    const QScreen* screen = widget.screen();
    return screen && widget.geometry() == screen->geometry();
}

#ifdef KOV_HAVE_X11
Display* XDisplay()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

Atom Intern(Display* display, const char* name) { return XInternAtom(display, name, False); }

std::vector<Atom> StateAtoms(Display* display, Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<Atom> atoms;
    if (XGetWindowProperty(display, window, Intern(display, "_NET_WM_STATE"), 0, 1024, False, XA_ATOM, &type, &format,
                           &count, &after, &data) == Success &&
        type == XA_ATOM && format == 32)
        atoms.assign(reinterpret_cast<const Atom*>(data), reinterpret_cast<const Atom*>(data) + count);
    if (data)
        XFree(data);
    return atoms;
}

// Written on the window before it is mapped, where the window manager reads it as it takes the
// window; Qt adds its own states to those it finds there.
void WriteInitialState(Window window, const TDesktopState& state)
{
    Display* display = XDisplay();
    if (!display)
        return;
    std::vector<Atom> atoms = StateAtoms(display, window);
    const auto add = [&](bool wanted, const char* name) {
        const Atom atom = Intern(display, name);
        if (wanted && std::find(atoms.begin(), atoms.end(), atom) == atoms.end())
            atoms.push_back(atom);
    };
    add(state.skipTaskList, "_NET_WM_STATE_SKIP_TASKBAR");
    add(state.skipTaskList, "_NET_WM_STATE_SKIP_PAGER");
    add(state.fullScreen, "_NET_WM_STATE_FULLSCREEN");
    add(state.above, "_NET_WM_STATE_ABOVE");
    if (atoms.empty())
        return;
    XChangeProperty(display, window, Intern(display, "_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms.data()), int(atoms.size()));
    XFlush(display);
}

// A request to the window manager about a window it manages, sent to the root window.
void SendToManager(Window window, const char* request, long first, long second)
{
    Display* display = XDisplay();
    if (!display)
        return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = Intern(display, request);
    event.xclient.format = 32;
    event.xclient.data.l[0] = first;
    event.xclient.data.l[1] = second;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}
#endif

// The program's main window, a tool window's: the highest shown window that is neither owned nor
// a tool window.
HWND MainWindow()
{
    for (HWND hwnd : TopLevels())
        if (const TWindowRecord* rec = Find(hwnd);
            rec && rec->IsVisible() && !rec->owner && !(rec->exStyle & WS_EX_TOOLWINDOW) && rec->widget)
            return hwnd;
    return nullptr;
}

// A layer window over another (owned) is transient for it and out of the task list, as is a tool
// window, over the program's main window; one that covers the screen is full screen; a topmost one
// stays above.
TDesktopState LayerWindowState(const TWindowRecord& rec, QWidget& widget)
{
    QWindow* native = widget.windowHandle();
    const HWND over = rec.owner ? rec.owner : (rec.exStyle & WS_EX_TOOLWINDOW) ? MainWindow() : nullptr;
    if (QWindow* under = NativeWindowOf(over); under && native && under != native)
        native->setTransientParent(under);
    return {rec.owner != nullptr || (rec.exStyle & WS_EX_TOOLWINDOW) != 0, CoversTheScreen(widget), rec.IsTopMost()};
}

// A Qt form opened over a window of the layer without a parent of its own is the active window's,
// as a dialog belongs to the window the user was in; then it is out of the task list too.
TDesktopState FormState(QWidget& widget)
{
    QWindow* native = widget.windowHandle();
    if (!native || (widget.windowType() != Qt::Dialog && widget.windowType() != Qt::Sheet))
        return {};
    if (!native->transientParent())
        if (QWindow* active = NativeWindowOf(GetActiveWindow()); active && active != native)
            native->setTransientParent(active);
    return {native->transientParent() != nullptr, false, false};
}

void Describe(QWidget& widget)
{
    if (!widget.isWindow() || !widget.windowHandle() || !widget.windowHandle()->handle() ||
        widget.windowFlags().testFlag(Qt::BypassWindowManagerHint) || widget.windowType() == Qt::Popup ||
        widget.windowType() == Qt::ToolTip)
        return;
    const TWindowRecord* rec = RecordOf(widget);
    const TDesktopState state = rec ? LayerWindowState(*rec, widget) : FormState(widget);
#ifdef KOV_HAVE_X11
    WriteInitialState(Window(widget.windowHandle()->winId()), state);
#else
    (void)state;
#endif
}

class TDesktopDescriber : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // Sent before Qt maps the window: what is written now is what the manager reads.
        if (event->type() == QEvent::Show && object->isWidgetType())
            Describe(*static_cast<QWidget*>(object));
        return false;
    }
};

}  // namespace

void DescribeWindowsToTheDesktop()
{
    static QPointer<TDesktopDescriber> describer;
    if (describer || !qGuiApp)
        return;
    describer = new TDesktopDescriber(qGuiApp);
    qGuiApp->installEventFilter(describer);
}

void TellTopMost(QWidget& window, bool topMost)
{
#ifdef KOV_HAVE_X11
    if (XDisplay() && window.isVisible() && window.windowHandle() && window.windowHandle()->handle())
        SendToManager(Window(window.windowHandle()->winId()), "_NET_WM_STATE", topMost ? 1 : 0,
                      long(Intern(XDisplay(), "_NET_WM_STATE_ABOVE")));
#else
    (void)window;
    (void)topMost;
#endif
}

}  // namespace winlayer
