/*
 * Cuts a widget to its picture's opaque pixels when the display cannot blend translucent windows.
 * CompositingActive answers from the test override first, then from X11 selection ownership, else
 * assumes blending; ShapeToPicture uses it to choose between clearing the mask and setting one
 * from OpaqueRegion.
 */
#include "platform/win32/WinShape.h"
#include "platform/win32/WinTest.h"

#include <QGuiApplication>
#include <QWidget>

#ifdef KOV_HAVE_X11
#include <QtGui/qguiapplication_platform.h>
#include <X11/Xlib.h>
#endif

namespace {

// -1 asks the display; 0 or 1 is the answer TestSetCompositing forces.
int compositingOverride = -1;

}  // namespace

void TestSetCompositing(int state) { compositingOverride = state; }

bool CompositingActive()
{
    if (compositingOverride >= 0)
        return compositingOverride != 0;
#ifdef KOV_HAVE_X11
    if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        // A compositing manager owns the selection "_NET_WM_CM_S<screen>" while it runs.
        Display* display = x11->display();
        // No display to ask counts as blending, so no mask is set.
        if (!display)
            return true;
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
        const Atom selection = XInternAtom(display, name.constData(), False);
        return XGetSelectionOwner(display, selection) != None;
    }
#endif
    return true;
}

QRegion OpaqueRegion(const QImage& picture)
{
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    QRegion region;
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        int x = 0;
        while (x < argb.width()) {
            // Runs with alpha under 128 are skipped; each opaque run adds one rectangle a pixel
            // high, e.g. alphas 0,200,255,10 give QRect(1, y, 2, 1).
            while (x < argb.width() && qAlpha(row[x]) < 128)
                ++x;
            const int start = x;
            while (x < argb.width() && qAlpha(row[x]) >= 128)
                ++x;
            if (x > start)
                region += QRect(start, y, x - start, 1);
        }
    }
    return region;
}

void ShapeToPicture(QWidget* widget, const QImage& picture)
{
    if (!widget)
        return;
    // A picture without alpha has nothing to cut, so its mask is cleared too.
    if (CompositingActive() || !picture.hasAlphaChannel())
        widget->clearMask();
    else
        widget->setMask(OpaqueRegion(picture));
}
