#pragma once
// Without a compositing manager an X server cannot blend a translucent window with what lies
// under it: the transparent pixels show black. Such a window is then cut to the shape of its
// picture instead.
#include <QImage>
#include <QRegion>

class QWidget;

// Whether the display blends translucent windows: true on a composited X server and on the
// platforms that always blend, false on an X server without a compositing manager.
bool CompositingActive();

// The pixels of the picture that are at least half opaque.
QRegion OpaqueRegion(const QImage& picture);

// Cuts the widget to the opaque part of its picture where the display cannot blend it, and
// gives it back its whole box where it can.
void ShapeToPicture(QWidget* widget, const QImage& picture);
