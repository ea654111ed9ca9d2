/*
 * Registers the panel's stored properties and font block, then sizes and paints the panel. Recalc
 * keeps the panel at least as wide and high as its border on both sides and, with an unstretched
 * picture, sizes it to the picture plus that border; SetSize then ignores outside sizes in that
 * mode. Paint works only on the middle layer: it draws the outline, fills the area inside it
 * through Fill or draws the picture over the whole rectangle, then draws the caption inset from
 * the border. The alignment, stretch and caption setters set Dirty so that Recalc runs again.
 */
#include "controls/widgets/CtrlPanel.h"

#include "controls/base/ControlClass.h"
#include "controls/base/SharedResources.h"
#include "objects/GdiHelpers.h"
#include "objects/ProjectStream.h"
#include "objects/ValueText.h"
#include "platform/gdiplus/GdiPlusBrushes2.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusPen.h"
#include "windows/FileListItem.h"

namespace {

// Each Stored entry pairs a stored name with a getter and a setter. ImageName is read and written
// through the field itself, so restoring it loads no picture; LoadImage does that. The font is a
// named child block, written with WriteFont and read back with ReadFontBlock.
TControlClass Describe()
{
    using P = TCtrlPanel;
    TControlClass cls = DescribeControl<TCtrlPanel, TCtrlObject>("TCtrlPanel");
    TPropertyList<P> p(cls);
    p.Stored<TTextInteger>("FillMode", &P::FillMode, &P::SetFillMode);
    p.Stored<TTextInteger>("ShadowSize", &P::ShadowSize, &P::SetShadowSize);
    p.Stored<TTextColor>("BorderColor", &P::BorderColor, &P::SetBorderColor);
    p.Stored<TTextColor>("ShadowColor", &P::ShadowColor, &P::SetShadowColor);
    p.Stored<TTextColor>("GradColor1", &P::GradColor1, &P::SetGradColor1);
    p.Stored<TTextColor>("GradColor2", &P::GradColor2, &P::SetGradColor2);
    p.Stored<TTextInteger>("GradDirect", &P::GradDirect, &P::SetGradDirect);
    p.Stored<TTextInteger>("VertAlign", &P::VertAlign, &P::SetVertAlign);
    p.Stored<TTextInteger>("HorzAlign", &P::HorzAlign, &P::SetHorzAlign);
    p.Stored<TTextBool>("Stretch", &P::Stretch, &P::SetStretch);
    p.Stored<TTextString>("Caption", &P::Caption, &P::SetCaption);
    p.Stored<TTextString>("ImageName", &P::ImageName, &P::ImageName);
    p.NamedChild(
        "Font", "TFontObject",
        [](const P& o, TProjectStream& stream, const QString& name) { stream.WriteFont(name, o.Font); },
        [](P& o, QIODevice& stream) { ReadFontBlock(stream, o.Font); });
    return cls;
}

// The gradient's direction as the drawing layer names it; directions outside the table shade
// from top to bottom.
Gdiplus::LinearGradientMode GradientMode(int direct)
{
    switch (direct) {
    case 1: return Gdiplus::LinearGradientModeHorizontal;
    case 2: return Gdiplus::LinearGradientModeForwardDiagonal;
    case 3: return Gdiplus::LinearGradientModeBackwardDiagonal;
    default: return Gdiplus::LinearGradientModeVertical;
    }
}

}  // namespace

// The descriptor is defined above the flag in this file, so it is built before
// RegisterControlClass receives it.
const TControlClass TCtrlPanel::Descriptor = Describe();
[[maybe_unused]] static const bool registered = RegisterControlClass(TCtrlPanel::Descriptor);

TCtrlPanel::TCtrlPanel()
{
    // Defaults: Arial at 12, a 2-pixel border, window colour, 120 by 80.
    Font.Name = QStringLiteral("Arial");
    Font.Size = 12;
    BrdSize = 2;
    Background = clWindow;
    SetWidth(120);
    SetHeight(80);
}

TCtrlPanel::~TCtrlPanel() = default;

void TCtrlPanel::SetVertAlign(int value)
{
    VertAlign = value;
    Dirty = true;
}

void TCtrlPanel::SetHorzAlign(int value)
{
    HorzAlign = value;
    Dirty = true;
}

void TCtrlPanel::SetStretch(bool value)
{
    Stretch = value;
    Dirty = true;
}

void TCtrlPanel::SetCaption(const QString& text)
{
    Caption = text;
    Dirty = true;
}

void TCtrlPanel::LoadImage(TFileList* package, const QString& name)
{
    // Reset first, so that a call without a package leaves the panel with no picture rather than
    // the old one.
    Image.reset();
    if (package)
        Image = package->LoadImage(name);
}

void TCtrlPanel::Recalc(Gdiplus::Graphics*)
{
    // Both sides count: with BrdSize 2 and a 40 by 30 picture, the panel becomes 44 by 34.
    const int border = 2 * BrdSize;
    if (FillMode == kFillImage && !Stretch && Image) {
        SetWidth(border + int(Image->GetWidth()));
        SetHeight(border + int(Image->GetHeight()));
    }
    // The panel never gets smaller than its two borders, so the inner area Paint computes is never
    // negative: Width 1 with BrdSize 2 becomes 4, leaving an inner width of 0.
    if (Width < border)
        SetWidth(border);
    if (Height < border)
        SetHeight(border);
    Dirty = false;
}

void TCtrlPanel::SetSize(int width, int height)
{
    // While the picture sets the size, requested sizes are dropped; Recalc applies the picture's
    // size instead.
    if (FillMode == kFillImage && !Stretch)
        return;
    TCtrlObject::SetSize(width, height);
}

void TCtrlPanel::Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer)
{
    // The panel draws only on the middle layer; other layer passes do nothing.
    if (layer != kLayerMiddle)
        return;
    const float x = float(Left - offsetX), y = float(Top - offsetY);
    float areaX = x, areaY = y, areaW = float(Width), areaH = float(Height);
    // The fill area shrinks by BrdSize on every side: a 120 by 80 panel with BrdSize 2 fills 116
    // by 76, starting 2 pixels in.
    if (BrdSize != 0) {
        Gdiplus::Pen pen(Gdiplus::Color(ColorToGdiColor(BorderColor, 255)), float(BrdSize));
        graphics->DrawRectangle(&pen, x, y, float(Width), float(Height));
        areaX += BrdSize;
        areaY += BrdSize;
        areaW -= 2 * BrdSize;
        areaH -= 2 * BrdSize;
    }
    // The picture is drawn after the outline and over the full rectangle, so it covers the
    // outline; a missing picture leaves only the outline.
    if (FillMode == kFillImage) {
        if (Image)
            graphics->DrawImage(Image.get(), x, y, float(Width), float(Height));
    } else {
        Fill(graphics, areaX, areaY, areaW, areaH);
    }
    if (Caption.isEmpty())
        return;
    // The caption box is inset by the border and 4 more pixels left and right: at Left 10, Width
    // 120 and BrdSize 2 it spans 16 to 124.
    const int left = Left - offsetX, top = Top - offsetY;
    DrawTextInRect(graphics, Caption, HorzAlign, Font, VertAlign,
                   RECT{left + BrdSize + 4, top + BrdSize, left + Width - BrdSize - 4, top + Height - BrdSize});
}

void TCtrlPanel::Fill(Gdiplus::Graphics* graphics, float x, float y, float width, float height)
{
    // Only solid and gradient modes fill here; any other FillMode, including the picture mode,
    // leaves the area as it is.
    if (FillMode == kFillSolid) {
        Gdiplus::SolidBrush brush(Gdiplus::Color(ColorToGdiColor(Background, 255)));
        graphics->FillRectangle(&brush, x, y, width, height);
    } else if (FillMode == kFillGradient && width > 0 && height > 0) {
        const Gdiplus::RectF area(x, y, width, height);
        Gdiplus::LinearGradientBrush brush(area, Gdiplus::Color(ColorToGdiColor(GradColor1, 255)),
                                           Gdiplus::Color(ColorToGdiColor(GradColor2, 255)), GradientMode(GradDirect));
        graphics->FillRectangle(&brush, area);
    }
}
