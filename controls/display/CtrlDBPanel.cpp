#include "controls/display/CtrlDBPanel.h"

#include "controls/base/ControlClass.h"
#include "controls/script/ScriptObjects.h"

namespace {

TControlClass Describe()
{
    TControlClass cls;
    cls.Name = QStringLiteral("TCtrlDBPanel");
    cls.Ancestor = QStringLiteral("TCtrlDBLinkObj");
    cls.Create = NewControl<TCtrlDBPanel>;
    cls.InFactory = true;
    cls.Scripted = true;
    cls.ElementTypes = {etPanel};
    cls.IsClass = IsObjectOf<TCtrlDBPanel>;
    TPropertyList<TCtrlDBPanel> p(cls);
    // The frame lives inside the panel: a script's reference to it goes with the panel's.
    p.Part("Panel", "TCtrlMarco",
           [](TCtrlDBPanel& o, TScriptObjects& objects) { return objects.PartOf(&o.Panel, &o); });
    using D = TCtrlDBPanel;
    // Older texts name the body's fill, colour and border as the panel's own.
    p.ReadOnlyText<TTextInteger>("FillMode", [](D& o, int v) { o.Panel.SetType(v); });
    p.ReadOnlyText<TTextColor>("Background", [](D& o, TColor v) { o.Panel.SetClientColor(v); });
    p.ReadOnlyText<TTextInteger>("BrdSize", [](D& o, int v) { o.Panel.SetBorderSize(v); });
    p.Custom("Panel", [](const D& o, TProjectStream& stream) { o.Panel.WriteFrameProperties(stream); },
             [](D& o, QStringView key, QStringView value) { return o.Panel.ReadFrameProperty(key, value); },
             [](D& o, QIODevice& stream, const QString& typeName, const QString& name) {
                 return o.Panel.ReadImageChild(stream, typeName, name);
             });
    return cls;
}

const TControlClass kClass = Describe();
[[maybe_unused]] const bool registered = RegisterControlClass(kClass);

}  // namespace

TCtrlDBPanel::TCtrlDBPanel() : TCtrlDBLinkObj(etPanel)
{
    SetWidth(120);
    SetHeight(80);
    Panel.SetPaintClient(true);
}

TCtrlDBPanel::~TCtrlDBPanel() = default;

QString TCtrlDBPanel::GetTypeName() const { return kClass.Name; }

void TCtrlDBPanel::WriteProperties(TProjectStream& stream) const
{
    TCtrlDBLinkObj::WriteProperties(stream);
    WritePublishedProperties(stream, *this, kClass);
}

void TCtrlDBPanel::ReadProperty(QStringView key, QStringView value)
{
    if (!ReadPublishedProperty(*this, kClass, key, value))
        TCtrlDBLinkObj::ReadProperty(key, value);
}

void TCtrlDBPanel::ReadChild(QIODevice& stream, const QString& typeName, const QString& name)
{
    if (!ReadPublishedChild(*this, kClass, stream, typeName, name))
        TBaseObject::ReadChild(stream, typeName, name);  // skipped, its nesting counted
}

void TCtrlDBPanel::ReadElement(const TElementRow& row)
{
    ReadContent(row);
    TCtrlDBLinkObj::ReadElement(row);
}

bool TCtrlDBPanel::Attach(TObject* ownerComponent, HWND hostWindow)
{
    Panel.UpdateBrushes();
    return TCtrlDBLinkObj::Attach(ownerComponent, hostWindow);
}

void TCtrlDBPanel::Recalc(Gdiplus::Graphics*)
{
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
    r.right += Panel.ShadowSize;
    r.bottom += Panel.ShadowSize;
    return r;
}
