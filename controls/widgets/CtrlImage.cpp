/*
 * Shows a bitmap scaled into the area inside the control's border and registers the control's
 * three stored flags. Recalc fits the control to the picture under AutoSize without Stretch.
 * SetSize otherwise keeps the picture's proportions by deriving the other side from whichever side
 * changed.
 */
#include "controls/widgets/CtrlImage.h"

#include "controls/base/ControlClass.h"
#include "objects/ProjectStream.h"
#include "objects/ValueText.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusImage.h"

namespace {

TControlClass Describe()
{
    TControlClass cls = DescribeControl<TCtrlImage, TCtrlObject>("TCtrlImage");
    TPropertyList<TCtrlImage> p(cls);
    p.Stored<TTextBool>("Stretch", &TCtrlImage::Stretch, &TCtrlImage::SetStretch);
    p.Stored<TTextBool>("AutoSize", &TCtrlImage::AutoSize, &TCtrlImage::SetAutoSize);
    p.Stored<TTextBool>("Transparent", &TCtrlImage::Transparent, &TCtrlImage::SetTransparent);
    return cls;
}

// a * b / c rounded to the nearest whole number; c is never 0 here.
int MulDiv(int a, int b, int c) { return int((qint64(a) * b + (qint64(c) / 2)) / c); }

}  // namespace

const TControlClass TCtrlImage::Descriptor = Describe();
[[maybe_unused]] static const bool registered = RegisterControlClass(TCtrlImage::Descriptor);

TCtrlImage::TCtrlImage() { BrdSize = 2; }

TCtrlImage::~TCtrlImage() = default;

void TCtrlImage::SetImage(std::unique_ptr<Gdiplus::Bitmap> image)
{
    // The same picture handed in again changes nothing.
    if (image.get() == Image.get())
        return;
    Image = std::move(image);
    Dirty = true;
}

void TCtrlImage::SetStretch(bool value)
{
    if (value == Stretch)
        return;
    Stretch = value;
    Dirty = true;
}

void TCtrlImage::SetAutoSize(bool value)
{
    if (value == AutoSize)
        return;
    AutoSize = value;
    Dirty = true;
}

void TCtrlImage::SetTransparent(bool value)
{
    if (value == Transparent)
        return;
    Transparent = value;
    Dirty = true;
}

void TCtrlImage::Recalc(Gdiplus::Graphics* graphics)
{
    if (Image && AutoSize && !Stretch) {
        // The border counts on both sides: a 100 by 50 picture with border 2 gives 104 by 54.
        Width = int(Image->GetWidth()) + 2 * BrdSize;
        Height = int(Image->GetHeight()) + 2 * BrdSize;
    }
    TCtrlObject::Recalc(graphics);
}

void TCtrlImage::SetSize(int width, int height)
{
    // Without a picture, or when stretched or auto-sized, the size is taken as given.
    if (!Image || Stretch || AutoSize) {
        TCtrlObject::SetSize(width, height);
        return;
    }
    // A locked control keeps its size on every road; a picture of no pixels has no proportion.
    const int iw = int(Image->GetWidth()), ih = int(Image->GetHeight());
    if (Locked || iw <= 0 || ih <= 0)
        return;
    const int border = 2 * BrdSize;
    const bool widthChanged = width != Width, heightChanged = height != Height;
    // Only a change to exactly one side is followed; changing both sides or neither leaves the
    // size as it is.
    if (widthChanged == heightChanged)
        return;
    int innerW = 0, innerH = 0;
    if (widthChanged) {
        innerW = width - border;
        // Example: a 200 by 100 picture with border 4 and a new width of 104 gives an inner width
        // of 100 and an inner height of 100 * 100 / 200 = 50, so 104 by 54. MulDiv rounds, so 3 *
        // 10 / 4 gives 8.
        innerH = MulDiv(ih, innerW, iw);
    } else {
        innerH = height - border;
        innerW = MulDiv(iw, innerH, ih);
    }
    SetWidth(border + innerW);
    SetHeight(border + innerH);
}

void TCtrlImage::Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer)
{
    if (Image) {
        // The whole picture is scaled into the inner rectangle, whatever its proportions.
        const Gdiplus::Rect inner(Left + BrdSize - offsetX, Top + BrdSize - offsetY, Width - 2 * BrdSize,
                                  Height - 2 * BrdSize);
        graphics->DrawImage(Image.get(), inner, 0, 0, int(Image->GetWidth()), int(Image->GetHeight()),
                            Gdiplus::UnitPixel);
    }
    TCtrlObject::Paint(graphics, offsetX, offsetY, layer);
}
