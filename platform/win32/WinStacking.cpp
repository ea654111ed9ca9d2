#include "platform/win32/WinStacking.h"

#include <QGuiApplication>
#include <QWidget>

#ifdef KOV_HAVE_X11
#include <QtGui/qguiapplication_platform.h>
#include <X11/Xlib.h>
#endif

namespace {

void RaiseInTurn(const std::vector<QWidget*>& lowestFirst)
{
    for (QWidget* widget : lowestFirst)
        widget->raise();
}

#ifdef KOV_HAVE_X11
// The window's own ancestor among the root's children: the window itself, or the frame a window
// manager put it in; none when the server does not know it.
Window TopOf(Display* display, Window window)
{
    for (;;) {
        Window root = None, parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count))
            return None;
        if (children)
            XFree(children);
        if (parent == root || parent == None)
            return window;
        window = parent;
    }
}

// The window right under the one above it: directly where it is a child of the root, else as a
// request to the window manager that framed it, which only it may grant.
void StackUnder(Display* display, Window window, Window above)
{
    const Window top = TopOf(display, window), aboveTop = TopOf(display, above);
    if (top == None || aboveTop == None)
        return;
    if (top == window) {
        XWindowChanges changes{};
        changes.sibling = aboveTop;
        changes.stack_mode = Below;
        XConfigureWindow(display, window, CWSibling | CWStackMode, &changes);
        return;
    }
    XEvent request{};
    request.xconfigurerequest.type = ConfigureRequest;
    request.xconfigurerequest.send_event = True;
    request.xconfigurerequest.display = display;
    request.xconfigurerequest.parent = DefaultRootWindow(display);
    request.xconfigurerequest.window = window;
    request.xconfigurerequest.above = above;
    request.xconfigurerequest.detail = Below;
    request.xconfigurerequest.value_mask = CWSibling | CWStackMode;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
}
#endif

}  // namespace

void StackOnTop(const std::vector<QWidget*>& lowestFirst)
{
    if (lowestFirst.empty())
        return;
#ifdef KOV_HAVE_X11
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 ? x11->display() : nullptr;
    if (!display) {
        RaiseInTurn(lowestFirst);
        return;
    }
    lowestFirst.back()->raise();
    for (auto it = lowestFirst.rbegin() + 1; it != lowestFirst.rend(); ++it)
        StackUnder(display, Window((*it)->winId()), Window((*(it - 1))->winId()));
    XFlush(display);
#else
    RaiseInTurn(lowestFirst);
#endif
}
