#include "platform/win32/WinTitles.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#ifdef KOV_HAVE_X11
#include <QtGui/qguiapplication_platform.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace {

#ifdef KOV_HAVE_X11
QByteArray Property(Display* display, Window window, Atom name, Atom type)
{
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, name, 0, 4096, False, type, &actual, &format, &count, &after, &data) !=
        Success)
        return {};
    const bool wanted = type == AnyPropertyType || actual == type;
    QByteArray value = wanted && format == 8 ? QByteArray(reinterpret_cast<char*>(data), int(count)) : QByteArray();
    if (data)
        XFree(data);
    return value;
}

// The name Qt gave the window for newer managers (_NET_WM_NAME, UTF-8), in Latin-1 as the older
// property's plain type holds it; a character outside Latin-1 shows as "?". Only where Qt left the
// older property empty, or holding the name written here before (the window was renamed since):
// a name Qt wrote itself is kept. Returns the name written here, or nothing where it is Qt's.
QByteArray NameForOlderManagers(Display* display, Window window, const QByteArray& writtenBefore)
{
    const QByteArray older = Property(display, window, XA_WM_NAME, AnyPropertyType);
    if (!older.isEmpty() && older != writtenBefore)
        return {};
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const QByteArray name = Property(display, window, XInternAtom(display, "_NET_WM_NAME", False), utf8);
    const QByteArray latin1 = QString::fromUtf8(name).toLatin1();
    if (latin1.isEmpty() || latin1 == older)
        return older;
    XChangeProperty(display, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(latin1.constData()), int(latin1.size()));
    XFlush(display);
    return latin1;
}

// Where a widget keeps the older name written for it.
constexpr char kWrittenName[] = "kovOlderName";
#endif

class TWindowNamer : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if ((event->type() == QEvent::Show || event->type() == QEvent::WindowTitleChange) && object->isWidgetType())
            Name(*static_cast<QWidget*>(object));
        return false;
    }

private:
    static void Name(QWidget& widget)
    {
#ifdef KOV_HAVE_X11
        // Only a window the server already has: asking for its id would create one.
        const QWindow* window = widget.isWindow() ? widget.windowHandle() : nullptr;
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (window && window->handle() && x11 && x11->display())
            widget.setProperty(kWrittenName, NameForOlderManagers(x11->display(), Window(window->winId()),
                                                                  widget.property(kWrittenName).toByteArray()));
#else
        (void)widget;
#endif
    }
};

}  // namespace

void NameWindowsForEveryManager()
{
    static QPointer<TWindowNamer> namer;
    if (namer || !qGuiApp)
        return;
    namer = new TWindowNamer(qGuiApp);
    qGuiApp->installEventFilter(namer);
}
