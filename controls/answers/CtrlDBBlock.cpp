/*
 * Drag-and-join answer blocks: a source (A) is dragged onto a destination (B) and an arrow joins
 * the source's origin point to the destination's hot point. Each block resolves Target, the
 * destination its stored code or name points to, and keeps Connected, the join actually made; the
 * mouse handlers track Dragging and DragPoint and connect the block under the pointer on release.
 * Paint draws the frame, the arrow in the bottom and top layers and the text in the middle one.
 * EvaluateAnswer compares Connected with Target.
 */
#include "controls/answers/CtrlDBBlock.h"

#include "controls/base/ControlClass.h"
#include "controls/base/CtrlList.h"
#include "controls/base/SharedResources.h"
#include "controls/script/ScriptObjects.h"
#include "objects/ProjectStream.h"
#include "objects/ValueText.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusText.h"
#include "platform/win32/WinUser.h"

#include <algorithm>

namespace {

using enum TPropertyText;

// Properties with a setter write through it, so an alignment change refreshes the string format.
// TextAntiAlias is a second stored name for the same AntiAlias member.
void Publish(TPropertyList<TCtrlDBBlock>& p)
{
    using B = TCtrlDBBlock;
    p.Prop(
        "Text", "string", [](B& o) { return o.Text; }, [](B& o, const TScriptValue& v) { o.SetText(v.ToString()); },
        Stored);
    p.Field("HorzAlign", "Integer", &B::HorzAlign, &B::SetHorzAlign, Stored);
    p.Field("VertAlign", "Integer", &B::VertAlign, &B::SetVertAlign, Stored);
    p.Field("AntiAlias", "Boolean", &B::AntiAlias, &B::SetAntiAlias);
    p.Stored<TTextBool>("TextAntiAlias", &B::AntiAlias, &B::AntiAlias);
    // A joined block names the destination it is joined to.
    p.Stored<TTextString>(
        "BlockName", [](const B& o) { return o.Target ? o.Target->ElementName : o.BlockName; }, &B::BlockName);
    p.Field("OrgPointX", "Integer", &B::OrgPointX, &B::SetOrgPointX);
    p.Field("OrgPointY", "Integer", &B::OrgPointY, &B::SetOrgPointY);
    p.Field("OrgPoint", "Integer", &B::OrgPoint, &B::SetOrgPoint, Stored);
    // Read from texts but not written back: ResolveTarget replaces it with the found destination's
    // placement code.
    p.ReadOnlyText<TTextInteger>("BlockCode", &B::BlockCode);
    // The arrow is no class of the scripts: they see it as the object it derives from.
    p.Part("Arrow", "TBaseObject", [](B& o, TScriptObjects& objects) { return objects.PartOf(&o.Arrow, &o); });
    // The arrow writes and parses its own keys; the reader's result tells whether it took the key.
    p.Custom(
        "Arrow", [](const B& o, TProjectStream& stream) { o.Arrow.WriteArrowProperties(stream); },
        [](B& o, QStringView key, QStringView value) { return o.Arrow.ReadArrowProperty(key, value); });
    p.Part("Panel", "TCtrlMarco", [](B& o, TScriptObjects& objects) { return objects.PartOf(&o.Panel, &o); });
    // A picture frame places the origin point by its own coordinates.
    p.Custom(
        "Panel", [](const B& o, TProjectStream& stream) { o.Panel.WriteFrameProperties(stream); },
        [](B& o, QStringView key, QStringView value) { return o.Panel.ReadFrameProperty(key, value); },
        [](B& o, QIODevice& stream, const QString& typeName, const QString& name) {
            if (!o.Panel.ReadImageChild(stream, typeName, name))
                return false;
            if (o.Panel.GetType() == kFrameImage)
                o.OrgPoint = kSideCustom;
            return true;
        });
}

TControlClass DescribeBase()
{
    // The base gets no element type, so only A and B below are tied to elements.
    TControlClass cls = DescribeClass<TCtrlDBBlock, TCtrlDBTestObj>("TCtrlDBBlock", "TCtrlDBTestObj");
    TPropertyList<TCtrlDBBlock> p(cls);
    Publish(p);
    return cls;
}

// Older texts name a source's origin point "HotPoint".
TControlClass DescribeA()
{
    using A = TCtrlDBBlockA;
    TControlClass cls = DescribeControl<A, TCtrlDBBlock>("TCtrlDBBlockA", "TCtrlDBBlock", {etBlockA});
    TPropertyList<A> p(cls);
    // Old HotPointX and HotPointY values land in OrgPointX and OrgPointY.
    p.ReadOnlyText<TTextCoordinate>("HotPointX", &A::OrgPointX);
    p.ReadOnlyText<TTextCoordinate>("HotPointY", &A::OrgPointY);
    return cls;
}

// A destination's own points and joins are read, not written.
TControlClass DescribeB()
{
    using B = TCtrlDBBlockB;
    TControlClass cls = DescribeControl<B, TCtrlDBBlock>("TCtrlDBBlockB", "TCtrlDBBlock", {etBlockB});
    TPropertyList<B> p(cls);
    // These six are read from texts only; Multiple later decides in Connect whether several
    // sources may join this destination.
    p.ReadOnlyText<TTextCoordinate>("OrgPointX", &B::OrgPointX);
    p.ReadOnlyText<TTextCoordinate>("OrgPointY", &B::OrgPointY);
    p.ReadOnlyText<TTextCoordinate>("HotPointX", &B::HotPointX);
    p.ReadOnlyText<TTextCoordinate>("HotPointY", &B::HotPointY);
    p.ReadOnlyText<TTextInteger>("DstPoint", &B::DstPoint);
    p.ReadOnlyText<TTextBool>("Multiple", &B::Multiple);
    return cls;
}

// 1 centres, 2 aligns to the far edge, and any other value aligns to the near edge.
Gdiplus::StringAlignment Alignment(int value)
{
    switch (value) {
    case 1: return Gdiplus::StringAlignmentCenter;
    case 2: return Gdiplus::StringAlignmentFar;
    default: return Gdiplus::StringAlignmentNear;
    }
}

RECT Union(const RECT& a, const RECT& b)
{
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

}  // namespace

// The subclasses publish what the base does: scripts see the same properties on each.
const TControlClass TCtrlDBBlock::Descriptor = DescribeBase();
const TControlClass TCtrlDBBlockA::Descriptor = DescribeA();
const TControlClass TCtrlDBBlockB::Descriptor = DescribeB();
// The descriptors are defined above in the same file, so they are built before this runs; if one
// registration returns false the later ones are skipped.
[[maybe_unused]] static const bool registered = RegisterControlClass(TCtrlDBBlock::Descriptor) &&
                                                RegisterControlClass(TCtrlDBBlockA::Descriptor) &&
                                                RegisterControlClass(TCtrlDBBlockB::Descriptor);

// Half the side's length kept between 8 and 16: 180 gives 16, 20 gives 10, 10 gives 8.
int HandleSizeFor(int length) { return std::clamp(length / 2, 8, 16); }

TCtrlDBBlock::TCtrlDBBlock(int elementType) : TCtrlDBTestObj(elementType)
{
    SetWidth(180);
    SetHeight(64);
    // Paint draws the arrow in the bottom and top layers and the text in the middle one.
    LayerMask = kLayerBottom | kLayerMiddle | kLayerTop;
    Panel.SetPaintClient(true);
    UpdateFormat();
}

TCtrlDBBlock::~TCtrlDBBlock() = default;

// Must follow any change to HorzAlign or VertAlign; the setters and the Field properties do so, a
// direct write to the fields would not.
void TCtrlDBBlock::UpdateFormat()
{
    format_.SetAlignment(Alignment(HorzAlign));
    format_.SetLineAlignment(Alignment(VertAlign));
}

void TCtrlDBBlock::SetVertAlign(int value)
{
    VertAlign = value;
    UpdateFormat();
}

void TCtrlDBBlock::SetHorzAlign(int value)
{
    HorzAlign = value;
    UpdateFormat();
}

// The target is resolved and the panel's brushes refreshed before the arrow takes the frame's
// style, and all before the base Attach.
bool TCtrlDBBlock::Attach(TObject* ownerComponent, HWND hostWindow)
{
    ResolveTarget();
    Panel.UpdateBrushes();
    Arrow.TakeFrameStyle(Panel);
    return TCtrlDBTestObj::Attach(ownerComponent, hostWindow);
}

void TCtrlDBBlock::Recalc(Gdiplus::Graphics*)
{
    // An unstretched picture sets the block to the image's pixel size; otherwise the size is kept
    // but never below twice the border, so width 5 with BrdSize 4 becomes 8.
    if (Gdiplus::Image* image = Panel.GetImage(); image && !Panel.Stretch) {
        SetWidth(int(image->GetWidth()));
        SetHeight(int(image->GetHeight()));
    } else {
        SetWidth(std::max(Width, 2 * BrdSize));
        SetHeight(std::max(Height, 2 * BrdSize));
    }
    Dirty = false;
}

RECT TCtrlDBBlock::GetHandleRect(int side) const
{
    // A side handle is a square reaching b pixels into the block. Example, left side with Left
    // 100, Top 50, Height 64, border 2: a is 16, x 86, y 74, giving 86, 74, 102, 90. Any other
    // side, custom included, gives a 16-pixel square centred on the top-left corner.
    const int b = Panel.BorderSize;
    int a = 16, x = Left - 8, y = Top - 8;
    switch (side) {
    case kSideLeft:
        a = HandleSizeFor(Height);
        x = Left + b - a;
        y = Top + (Height - a) / 2;
        break;
    case kSideTop:
        a = HandleSizeFor(Width);
        x = Left + (Width - a) / 2;
        y = Top + b - a;
        break;
    case kSideRight:
        a = HandleSizeFor(Height);
        x = Left + Width - b;
        y = Top + (Height - a) / 2;
        break;
    case kSideBottom:
        a = HandleSizeFor(Width);
        x = Left + (Width - a) / 2;
        y = Top + Height - b;
        break;
    default: break;
    }
    return RECT{x, y, x + a, y + a};
}

namespace {

// The point half a handle outside the middle of a side, or the given point inside the block.
POINT SidePoint(const TCtrlObject& block, int side, int customX, int customY)
{
    switch (side) {
    // Left side of a block at Left 100, Top 50, Height 64: the point is 92, 82.
    case kSideLeft: return POINT{block.Left - HandleSizeFor(block.Height) / 2, block.Top + block.Height / 2};
    case kSideTop: return POINT{block.Left + block.Width / 2, block.Top - HandleSizeFor(block.Width) / 2};
    case kSideRight:
        return POINT{block.Left + block.Width + HandleSizeFor(block.Height) / 2, block.Top + block.Height / 2};
    case kSideBottom:
        return POINT{block.Left + block.Width / 2, block.Top + block.Height + HandleSizeFor(block.Width) / 2};
    default: return POINT{block.Left + customX, block.Top + customY};
    }
}

}  // namespace

POINT TCtrlDBBlock::GetOriginPoint() const { return SidePoint(*this, OrgPoint, OrgPointX, OrgPointY); }

POINT TCtrlDBBlockB::GetHotPoint() const { return SidePoint(*this, DstPoint, HotPointX, HotPointY); }

// Destinations are found by their placement code first, then by element name compared exactly;
// stored answers name them the same way (SetAnswer).
void TCtrlDBBlock::ResolveTarget()
{
    // The destination's name and code are copied back so both keys agree from then on; when
    // nothing is found both keep their stored values.
    Target = FindDestination(BlockCode, BlockName);
    if (Target) {
        BlockName = Target->ElementName;
        BlockCode = Target->PlacementCode;
    }
    // In read-only and edit mode the correct join is shown instead of the user's.
    if (ReadOnly || IsEditMode())
        Connect(Target);
}

TCtrlDBBlockB* TCtrlDBBlock::FindDestination(int placementCode, const QString& name) const
{
    // The code search needs an owner list and a positive code and runs from the last item back.
    // The first field carrying the code decides: a destination is returned, any other field ends
    // the search and the name is tried, and an empty name gives none.
    if (const TListObject* list = Owner(); list && placementCode > 0) {
        for (int i = list->Count() - 1; i >= 0; --i) {
            auto* field = dynamic_cast<TCtrlDBField*>(list->GetItem(i));
            if (field && field->PlacementCode == placementCode) {
                if (auto* destination = dynamic_cast<TCtrlDBBlockB*>(field))
                    return destination;
                break;
            }
        }
    }
    return name.isEmpty() ? nullptr : FindSiblingByName<TCtrlDBBlockB>(this, name);
}

void TCtrlDBBlock::Connect(TCtrlDBBlockB* block)
{
    // A destination is a block as well, so it could otherwise be joined to itself.
    if (block == this)
        return;
    // A destination that is not Multiple keeps a single source: any block already joined to it is
    // detached first. Null just clears this block's join.
    if (const TListObject* list = Owner(); block && !block->Multiple && list) {
        for (int i = 0; i < list->Count(); ++i) {
            auto* other = dynamic_cast<TCtrlDBBlock*>(list->GetItem(i));
            if (other && other->Connected == block)
                other->Connected = nullptr;
        }
    }
    Connected = block;
}

// The source is pressed anywhere on it (box or handle) to drag; a block that is no exercise,
// or a ReadOnly one, follows its link instead, whether the link names a block or an element.
bool TCtrlDBBlock::MouseDown(int x, int y)
{
    // Returns true only when a drag starts; otherwise a press inside a linked block just arms
    // LinkPressed for MouseUp.
    if (!Target || ReadOnly) {
        if (HasLink() && ContainsPoint(x, y)) {
            SetCursor(Shared.LinkCursor);
            LinkPressed = true;
        }
        return false;
    }
    Dragging = true;
    DragPoint = POINT{x, y};
    return true;
}

bool TCtrlDBBlock::MouseMove(int x, int y)
{
    if (Dragging) {
        // Moving drops any join, so the arrow follows DragPoint until release.
        Connect(nullptr);
        DragPoint = POINT{x, y};
        return true;
    }
    // The link cursor also stays while a link press is held, even outside the block.
    SetCursor((HasLink() && ContainsPoint(x, y)) || LinkPressed ? Shared.LinkCursor : Shared.ArrowCursor);
    return false;
}

bool TCtrlDBBlock::MouseUp(int x, int y)
{
    bool result = false;
    if (Dragging) {
        // Releasing over anything but a destination connects null and leaves the block unjoined.
        Connect(dynamic_cast<TCtrlDBBlockB*>(FindSiblingAt(x, y)));
        result = true;
    } else if (LinkPressed && ContainsPoint(x, y)) {
        FollowLink();
    }
    Dragging = false;
    LinkPressed = false;
    return result;
}

bool TCtrlDBBlock::IntersectsRect(const RECT& clip) const
{
    // The joined destination's area counts too, so a clip over it repaints the block whose arrow
    // ends there.
    return TCtrlDBTestObj::IntersectsRect(clip) || (Connected && Connected->IntersectsRect(clip));
}

// The arrow's ends are set in both of its layers, so a top layer painted alone is current too.
void TCtrlDBBlock::Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer)
{
    const int x = Left - offsetX, y = Top - offsetY;
    Panel.PaintFrame(graphics, x, y, Width, Height, layer);
    // Redone on each paint in read-only and edit mode, so the arrow always shows the correct join.
    if (ReadOnly || IsEditMode()) {
        ResolveTarget();
        Connect(Target);
    }
    const bool active = Connected || Dragging;
    if (active && (layer == kLayerBottom || layer == kLayerTop)) {
        const POINT start = GetOriginPoint();
        // While dragging with no join the arrow ends at the pointer.
        const POINT end = Connected ? Connected->GetHotPoint() : DragPoint;
        Arrow.SetStartPoint(start.x, start.y);
        Arrow.SetEndPoint(end.x, end.y);
        Arrow.Paint(graphics, offsetX, offsetY, layer);
    }
    if (layer == kLayerMiddle) {
        // The rendering hint is saved and restored so anti-aliasing does not spill onto what is
        // painted next.
        const Gdiplus::TextRenderingHint hint = Gdiplus::GetTextRenderingHint(graphics);
        if (AntiAlias)
            Gdiplus::SetTextRenderingHint(graphics, Gdiplus::TextRenderingHintAntiAlias);
        // Inset by BrdSize on each side: 180 by 64 with BrdSize 2 gives 176 by 60.
        const Gdiplus::RectF box(float(x + BrdSize), float(y + BrdSize), float(Width - 2 * BrdSize),
                                 float(Height - 2 * BrdSize));
        Gdiplus::DrawString(graphics, TextLines.Lines(graphics, Text, Font.GetFont(), box.Width, box.Height, false),
                            Font.GetFont(), box, &format_, Font.GetBrush());
        if (AntiAlias)
            Gdiplus::SetTextRenderingHint(graphics, hint);
    }
}

bool TCtrlDBBlock::EvaluateAnswer(double& maximum, double& obtained)
{
    // A block with no target scores nothing but still reports success.
    if (!Target)
        return true;
    // With SuccessVal 1 and FailedVal 0.5, the right join gives 1 of 1, a wrong one -0.5 of 1, no
    // join 0 of 1.
    if (Connected)
        obtained += Connected == Target ? SuccessVal : -FailedVal;
    maximum += SuccessVal;
    return true;
}

// Destinations are looked up by element name only, not by placement code.
void TCtrlDBBlock::SetAnswer(const QString& answer) { Connect(FindSiblingByName<TCtrlDBBlockB>(this, answer)); }

void TCtrlDBBlock::ClearAnswer() { Connect(nullptr); }

void TCtrlDBBlock::CopyAnswer(const TCtrlDBTestObj& from)
{
    const auto* source = dynamic_cast<const TCtrlDBBlock*>(&from);
    if (!source)
        return;
    const TCtrlDBBlockB* joined = source->Connected;
    // The destination is looked up again in this block's own list, by code and then name, so the
    // copy joins the matching destination there.
    Connect(joined ? FindDestination(joined->PlacementCode, joined->ElementName) : nullptr);
}

bool TCtrlDBBlock::InHandle(const RECT& handle, int x, int y)
{
    // Inclusive on all four edges, so the right and bottom edge pixels count as inside.
    return x >= handle.left && x <= handle.right && y >= handle.top && y <= handle.bottom;
}

void TCtrlDBBlock::PaintHandle(Gdiplus::Graphics* graphics, int side, int offsetX, int offsetY, int layer)
{
    const RECT r = GetHandleRect(side);
    Panel.PaintFrame(graphics, r.left - offsetX, r.top - offsetY, r.right - r.left, r.bottom - r.top, layer);
}

RECT TCtrlDBBlock::JoinHandle(RECT rect, int side) const
{
    return side == kSideCustom ? rect : Union(rect, GetHandleRect(side));
}

RECT TCtrlDBBlock::WithShadow(RECT rect) const
{
    rect.right += Panel.ShadowSize;
    rect.bottom += Panel.ShadowSize;
    return rect;
}

TCtrlDBBlockA::TCtrlDBBlockA() : TCtrlDBBlock(etBlockA) {}

RECT TCtrlDBBlockA::GetPaintRect() const { return WithShadow(JoinHandle(TCtrlDBBlock::GetPaintRect(), OrgPoint)); }

// With a custom OrgPoint this tests the 16-pixel corner square GetHandleRect gives such sides.
bool TCtrlDBBlockA::ContainsPoint(int x, int y)
{
    return TCtrlDBBlock::ContainsPoint(x, y) || InHandle(GetHandleRect(OrgPoint), x, y);
}

void TCtrlDBBlockA::Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer)
{
    // The handle is painted before the block in each layer, so the frame drawn after it covers the
    // part reaching inside.
    if (OrgPoint != kSideCustom)
        PaintHandle(graphics, OrgPoint, offsetX, offsetY, layer);
    TCtrlDBBlock::Paint(graphics, offsetX, offsetY, layer);
}

TCtrlDBBlockB::TCtrlDBBlockB() : TCtrlDBBlock(etBlockB) {}

// An image frame places the destination point by coordinates, as for a source's origin.
void TCtrlDBBlockB::ReadChild(QIODevice& stream, const QString& typeName, const QString& name)
{
    TCtrlDBBlock::ReadChild(stream, typeName, name);
    if (Panel.GetType() == kFrameImage)
        DstPoint = kSideCustom;
}

RECT TCtrlDBBlockB::GetPaintRect() const
{
    RECT r = JoinHandle(TCtrlDBBlock::GetPaintRect(), DstPoint);
    // The origin handle is added only when the block names a destination of its own.
    if (!BlockName.isEmpty())
        r = JoinHandle(r, OrgPoint);
    return WithShadow(r);
}

bool TCtrlDBBlockB::ContainsPoint(int x, int y)
{
    // The origin handle counts for hits only when a target was resolved.
    return TCtrlDBBlock::ContainsPoint(x, y) || InHandle(GetHandleRect(DstPoint), x, y) ||
           (Target && InHandle(GetHandleRect(OrgPoint), x, y));
}

// Destination handle first, then the origin handle when this block is also a source with a target,
// then the block itself.
void TCtrlDBBlockB::Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer)
{
    if (DstPoint != kSideCustom)
        PaintHandle(graphics, DstPoint, offsetX, offsetY, layer);
    if (Target && OrgPoint != kSideCustom)
        PaintHandle(graphics, OrgPoint, offsetX, offsetY, layer);
    TCtrlDBBlock::Paint(graphics, offsetX, offsetY, layer);
}
