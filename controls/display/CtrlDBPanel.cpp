/*
 * Wraps a TCtrlMarco frame as a page control. The frame paints into the control's box and holds
 * the border, fill and image settings, which are stored as the panel's own keys. Scripts reach the
 * frame as a part of the panel, and older key names are routed to it.
 */
#include "controls/display/CtrlDBPanel.h"

#include "controls/base/ControlClass.h"
#include "controls/script/ScriptObjects.h"

namespace {

TControlClass Describe()
{
    TControlClass cls = DescribeControl<TCtrlDBPanel, TCtrlDBLinkObj>("TCtrlDBPanel", "TCtrlDBLinkObj", {etPanel});
    TPropertyList<TCtrlDBPanel> p(cls);
    // The frame lives inside the panel: a script's reference to it goes with the panel's.
    p.Part("Panel", "TCtrlMarco",
           [](TCtrlDBPanel& o, TScriptObjects& objects) { return objects.PartOf(&o.Panel, &o); });
    using D = TCtrlDBPanel;
    // Older texts name the body's fill, colour and border as the panel's own.
    p.ReadOnlyText<TTextInteger>("FillMode", [](D& o, int v) { o.Panel.SetType(v); });
    p.ReadOnlyText<TTextColor>("Background", [](D& o, TColor v) { o.Panel.SetClientColor(v); });
    p.ReadOnlyText<TTextInteger>("BrdSize", [](D& o, int v) { o.Panel.SetBorderSize(v); });
    // Writing and reading of the frame's keys, and of image children found in the stream, are
    // handed to the frame itself.
    p.Custom(
        "Panel", [](const D& o, TProjectStream& stream) { o.Panel.WriteFrameProperties(stream); },
        [](D& o, QStringView key, QStringView value) { return o.Panel.ReadFrameProperty(key, value); },
        [](D& o, QIODevice& stream, const QString& typeName, const QString& name) {
            return o.Panel.ReadImageChild(stream, typeName, name);
        });
    return cls;
}

}  // namespace

const TControlClass TCtrlDBPanel::Descriptor = Describe();
[[maybe_unused]] static const bool registered = RegisterControlClass(TCtrlDBPanel::Descriptor);

TCtrlDBPanel::TCtrlDBPanel() : TCtrlDBLinkObj(etPanel)
{
    SetWidth(120);
    SetHeight(80);
    Panel.SetPaintClient(true);
}

TCtrlDBPanel::~TCtrlDBPanel() = default;

void TCtrlDBPanel::ReadElement(const TElementRow& row)
{
    ReadContent(row);
    TCtrlDBLinkObj::ReadElement(row);
}

bool TCtrlDBPanel::Attach(TObject* ownerComponent, HWND hostWindow)
{
    // The frame's brushes are rebuilt from its current settings before the base attach, so
    // painting after attach uses the settings loaded so far.
    Panel.UpdateBrushes();
    return TCtrlDBLinkObj::Attach(ownerComponent, hostWindow);
}

void TCtrlDBPanel::Recalc(Gdiplus::Graphics*)
{
    // The box must fit the border on both sides plus the frame's minimum body: with BrdSize 3 and
    // a minimum width of 20, any width under 26 grows to 26.
    const int m = 2 * BrdSize;
    if (Width < m + Panel.GetMinWidth())
        SetWidth(m + Panel.GetMinWidth());
    if (Height < m + Panel.GetMinHeight())
        SetHeight(m + Panel.GetMinHeight());
    SetDirty(false);
}

void TCtrlDBPanel::Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer)
{
    Panel.PaintFrame(graphics, Left - offsetX, Top - offsetY, Width, Height, layer);
}

void TCtrlDBPanel::PaintSnapshot(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer)
{
    Panel.PaintFrameSnapshot(graphics, Left - offsetX, Top - offsetY, Width, Height, layer);
}

RECT TCtrlDBPanel::GetPaintRect() const
{
    RECT r = TCtrlDBLinkObj::GetPaintRect();
    // The paint area reaches ShadowSize further right and down, so it covers the shadow drawn past
    // the box's right and bottom edges.
    r.right += Panel.ShadowSize;
    r.bottom += Panel.ShadowSize;
    return r;
}
