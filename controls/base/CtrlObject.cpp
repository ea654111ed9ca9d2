/*
 * Implements the base drawn control: it describes the published properties, registers that
 * description at startup, and gives default behaviour to the virtual protocol that subclasses
 * override. Painting goes through Draw, which runs Recalc once while Dirty is set and then Paint;
 * the base Paint draws only a bevelled border of BrdSize rings. Hit testing, selection bands and
 * edge dragging all read GetHitRect, which defaults to GetControlRect. Position is kept twice:
 * Left, Top, Width and Height for the current parent size, and PosLT, PosRB and Dimen as the
 * stored anchoring, converted by ApplyAnchors and StoreAnchors.
 */
#include "controls/base/CtrlObject.h"

#include "controls/base/ControlClass.h"
#include "controls/base/CtrlList.h"
#include "controls/base/SharedResources.h"
#include "objects/GdiHelpers.h"
#include "objects/ProjectStream.h"
#include "objects/ValueText.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/win32/WinUser.h"
#include "windows/WndBase.h"

#include <cstdlib>

// The brush starts with a default colour; Attach is where it takes Background and BackgAlpha.
TCtrlObject::TCtrlObject() : BackBrush(std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color())) {}

// Leaving the window comes first, through RemoveControl with false, while the control is still
// whole.
TCtrlObject::~TCtrlObject()
{
    // A window's list only refers to the control: it leaves without being freed.
    SetOwnerWindow(nullptr);
    // Any other kind of owner, or none, is left alone here.
    if (auto* list = dynamic_cast<TCtrlList*>(Owner()))
        list->ForgetControl(this);
}

namespace {

using enum TPropertyText;

// Each entry pairs a name and type text with a getter and a setter; Left, Top, Width and Height
// carry ReadOnly, most later entries carry Stored, and Name, Visible and WaitHint carry neither.
TControlClass Describe()
{
    TControlClass cls = DescribeClass<TCtrlObject>("TCtrlObject", "TBaseObject");
    TPropertyList<TCtrlObject> p(cls);
    p.Prop(
        "Name", "string", [](TCtrlObject& o) { return o.Name; },
        [](TCtrlObject& o, const TScriptValue& v) { o.SetName(v.ToString()); });
    p.Field("Visible", "Boolean", &TCtrlObject::Visible, &TCtrlObject::SetVisible);
    p.Field("Left", "Integer", &TCtrlObject::Left, &TCtrlObject::SetLeft, ReadOnly);
    p.Field("Top", "Integer", &TCtrlObject::Top, &TCtrlObject::SetTop, ReadOnly);
    p.Field("Width", "Integer", &TCtrlObject::Width, &TCtrlObject::SetWidth, ReadOnly);
    p.Field("Height", "Integer", &TCtrlObject::Height, &TCtrlObject::SetHeight, ReadOnly);
    p.Field("Anchors", "Integer", &TCtrlObject::Anchors, &TCtrlObject::SetAnchors, Stored);
    p.Field("BrdSize", "Integer", &TCtrlObject::BrdSize, &TCtrlObject::SetBrdSize, Stored);
    p.Field("TabStop", "Boolean", &TCtrlObject::TabStop, &TCtrlObject::SetTabStop, Stored);
    p.Field("Background", "TColor", &TCtrlObject::Background, &TCtrlObject::SetBackground, Stored);
    p.Field("BackgAlpha", "Integer", &TCtrlObject::BackgAlpha, &TCtrlObject::SetBackgAlpha, Stored);
    p.Field("Locked", "Boolean", &TCtrlObject::Locked, &TCtrlObject::SetLocked, Stored);
    p.Field("Enabled", "Boolean", &TCtrlObject::Enabled, &TCtrlObject::SetEnabled, Stored);
    p.Prop(
        "Hint", "string", [](TCtrlObject& o) { return o.GetHint(); },
        [](TCtrlObject& o, const TScriptValue& v) { o.SetHint(v.ToString()); }, Stored);
    p.Prop(
        "ShowHint", "Boolean", [](TCtrlObject& o) { return o.GetShowHint(); },
        [](TCtrlObject& o, const TScriptValue& v) { o.SetShowHint(v.ToBoolean()); }, Stored);
    p.Field("WaitHint", "Cardinal", &TCtrlObject::WaitHint, &TCtrlObject::SetWaitHint);
    // The anchoring points and size go through the text point and size types, with the same member
    // used for reading and writing.
    p.Stored<TTextPoint>("PosLT", &TCtrlObject::PosLT, &TCtrlObject::PosLT);
    p.Stored<TTextPoint>("PosRB", &TCtrlObject::PosRB, &TCtrlObject::PosRB);
    p.Stored<TTextSize>("Dimen", &TCtrlObject::Dimen, &TCtrlObject::Dimen);
    return cls;
}

}  // namespace

// Defined before the registration below in the same file, so Describe has run before
// RegisterControlClass sees the descriptor.
const TControlClass TCtrlObject::Descriptor = Describe();
[[maybe_unused]] static const bool registered = RegisterControlClass(TCtrlObject::Descriptor);

// The name comes from Class(), so a subclass that overrides Class reports its own name without
// overriding this.
QString TCtrlObject::GetTypeName() const { return Class().Name; }

void TCtrlObject::WriteProperties(TProjectStream& stream) const
{
    // Base properties are written first, then the entries of the class and those it derives from.
    TBaseObject::WriteProperties(stream);
    WritePublishedProperties(stream, *this, Class());
}

void TCtrlObject::ReadProperty(QStringView key, QStringView value)
{
    // A published entry takes the key first; only keys it does not know fall back to the base
    // reader.
    if (!ReadPublishedProperty(*this, Class(), key, value))
        TBaseObject::ReadProperty(key, value);
}

void TCtrlObject::ReadChild(QIODevice& stream, const QString& typeName, const QString& name)
{
    if (!ReadPublishedChild(*this, Class(), stream, typeName, name))
        TBaseObject::ReadChild(stream, typeName, name);
}

bool TCtrlObject::IsEditMode() const
{
    // Only an owner that is a TEditList with EditMode set gives true; no owner gives false.
    const auto* list = dynamic_cast<const TEditList*>(Owner());
    return list && list->EditMode;
}

void TCtrlObject::SetEnabled(bool value)
{
    Enabled = value;
    Dirty = true;
}

void TCtrlObject::SetVisible(bool value) { Visible = value; }

// Same window returns early, so a control is never added twice to one window.
void TCtrlObject::SetOwnerWindow(TWndBase* window)
{
    if (window == OwnerWindow)
        return;
    if (OwnerWindow)
        OwnerWindow->RemoveControl(this, false);
    // Cleared before AddControl runs, so during that call the control has no owner window; the new
    // one is recorded only afterwards.
    OwnerWindow = nullptr;
    if (window)
        window->AddControl(this);
    OwnerWindow = window;
}

QString TCtrlObject::GetHint() const { return Hint; }

// An empty hint never shows, whatever ShowHint says.
bool TCtrlObject::GetShowHint() const { return ShowHint && !GetHint().isEmpty(); }

void TCtrlObject::ReleaseCache() {}

void TCtrlObject::Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer)
{
    // The layer is ignored and the box is shifted into the caller's coordinates: Left 100 with
    // offsetX 30 puts the box's left side at 70.
    PaintBorder(graphics, RECT{Left - offsetX, Top - offsetY, Left - offsetX + Width, Top - offsetY + Height});
}

void TCtrlObject::PaintSnapshot(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer)
{
    Paint(graphics, offsetX, offsetY, layer);
}

void TCtrlObject::Invalidate()
{
    // Dirty is set even for hidden or unhosted controls, so the next Draw still recalculates.
    Dirty = true;
    if (Visible && HostWindow)
        InvalidateRect(HostWindow, nullptr, 0);
}

void TCtrlObject::PlaceChild() {}

bool TCtrlObject::Attach(TObject*, HWND hostWindow)
{
    HostWindow = hostWindow;
    // The brush takes the colour as it is now; SetBackground and SetBackgAlpha only set Dirty.
    BackBrush->SetColor(Gdiplus::Color(ColorToGdiColor(Background, BackgAlpha)));
    return true;
}

void TCtrlObject::Detach() {}

void TCtrlObject::WaitUntilReady(std::uint32_t&) {}

void TCtrlObject::Draw(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer)
{
    // Dirty is cleared here as well, so an overriding Recalc that leaves it set still runs only
    // once per change.
    if (Dirty) {
        Recalc(graphics);
        Dirty = false;
    }
    Paint(graphics, offsetX, offsetY, layer);
}

void TCtrlObject::DrawSnapshot(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer)
{
    if (Dirty) {
        Recalc(graphics);
        Dirty = false;
    }
    PaintSnapshot(graphics, offsetX, offsetY, layer);
}

void TCtrlObject::PaintHandles(Gdiplus::Graphics* graphics, int offsetX, int offsetY)
{
    // The dotted outline sits one pixel outside the hit rectangle; with left 10, width 20 and no
    // offset, fx is 9 and fw 21.
    const RECT r = GetHitRect();
    const float fx = float(r.left - offsetX - 1);
    const float fy = float(r.top - offsetY - 1);
    const float fw = float(r.right - r.left + 1);
    const float fh = float(r.bottom - r.top + 1);
    DrawDottedRect(graphics, Shared.BlackBrush, fx, fy, fw, fh);
    // Handle positions start two pixels before each corner and midpoint, so a 5-pixel square is
    // centred on it: with fx 9 and fw 21 they are at 7, 28 and 17.5.
    const float xs[3] = {fx - 2, fx - 2 + fw, fx - 2 + fw / 2};
    const float ys[3] = {fy - 2, fy - 2 + fh, fy - 2 + fh / 2};
    // Eight handles; the pair i 2, j 2 would be the centre of the box and is skipped.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (i != 2 || j != 2)
                graphics->FillRectangle(Shared.BlackBrush, xs[i], ys[j], 5.0f, 5.0f);
}

void TCtrlObject::Recalc(Gdiplus::Graphics*)
{
    // Only a lower bound is kept: sizes below 1 become 1, larger ones are untouched.
    if (Width < 1)
        Width = 1;
    if (Height < 1)
        Height = 1;
    Dirty = false;
}

void TCtrlObject::RecalcNow()
{
    // Measuring needs a graphics like the screen's; a one-pixel surface of its format serves.
    Gdiplus::Bitmap surface(1, 1, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&surface);
    Recalc(&graphics);
}

void TCtrlObject::RecalcSize() { RecalcNow(); }

void TCtrlObject::MoveTo(int x, int y)
{
    // Unlike SetLeft and SetTop, this moves the box without touching PosLT, PosRB or Dirty.
    if (Locked)
        return;
    Left = ClampCoordinate(x);
    Top = ClampCoordinate(y);
}

void TCtrlObject::SetSize(int width, int height)
{
    if (Locked)
        return;
    // RecalcSize then runs Recalc, so a width or height below 1 comes back as 1.
    Width = ClampCoordinate(width);
    Height = ClampCoordinate(height);
    RecalcSize();
}

RECT TCtrlObject::GetControlRect() const { return RECT{Left, Top, Left + Width, Top + Height}; }

RECT TCtrlObject::GetPaintRect() const { return GetControlRect(); }

bool TCtrlObject::HitTest(int x, int y)
{
    // An editor selects hidden controls too: they are painted in edit mode, so they are hit.
    return (Visible || IsEditMode()) && Enabled && ContainsPoint(x, y);
}

bool TCtrlObject::ContainsPoint(int x, int y)
{
    const RECT r = GetHitRect();
    // Half-open: Left 10 with Width 20 is hit for x from 10 to 29, never at 30.
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

bool TCtrlObject::IsInsideRect(const RECT& rect) const
{
    const RECT r = GetHitRect();
    return r.left >= rect.left && r.top >= rect.top && r.right <= rect.right && r.bottom <= rect.bottom;
}

bool TCtrlObject::IntersectsBand(POINT a, POINT b) const
{
    // The corners may come in either order: a drag from (50,40) to (10,20) tests the band 10 to 50
    // by 20 to 40.
    const int x1 = std::min(a.x, b.x), x2 = std::max(a.x, b.x);
    const int y1 = std::min(a.y, b.y), y2 = std::max(a.y, b.y);
    const RECT r = GetHitRect();
    return r.left < x2 && r.right >= x1 && r.top < y2 && r.bottom >= y1;
}

bool TCtrlObject::IntersectsRect(const RECT& clip) const
{
    // Uses the control rectangle, not the hit rectangle; boxes that only share an edge do not
    // count.
    const RECT r = GetControlRect();
    return std::max(r.left, clip.left) < std::min(r.right, clip.right) &&
           std::max(r.top, clip.top) < std::min(r.bottom, clip.bottom);
}

RECT TCtrlObject::GetHitRect() const { return GetControlRect(); }

void TCtrlObject::GetFrameMargins(POINT& topLeft, POINT& bottomRight) const
{
    // The base control has no frame, so both margins are zero.
    topLeft = POINT{0, 0};
    bottomRight = POINT{0, 0};
}

int TCtrlObject::HitTestEdges(int x, int y) const
{
    const RECT r = GetHitRect();
    // An edge counts within two pixels: with left 10, right 30, top 10 and bottom 20, the point
    // (11,19) gives kEdgeLeft | kEdgeBottom, (20,10) gives kEdgeTop and (20,15) gives 0.
    auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
    int horizontal = near(x, r.left) ? kEdgeLeft : near(x, r.right) ? kEdgeRight : 0;
    if (horizontal == 0) {
        // Top and bottom edges count only strictly between the left and right sides.
        if (x <= r.left || x >= r.right)
            return 0;
        return near(y, r.top) ? kEdgeTop : near(y, r.bottom) ? kEdgeBottom : 0;
    }
    if (near(y, r.top))
        return horizontal | kEdgeTop;
    if (near(y, r.bottom))
        return horizontal | kEdgeBottom;
    // Near a vertical edge but at no corner, the edge counts only when y lies strictly inside the
    // box.
    return (y > r.top && y < r.bottom) ? horizontal : 0;
}

void TCtrlObject::SetViewport(int, int, float) {}

bool TCtrlObject::MouseMove(int, int) { return false; }
bool TCtrlObject::MouseDown(int, int) { return false; }
bool TCtrlObject::MouseUp(int, int) { return false; }
bool TCtrlObject::Animate(std::uint32_t) { return false; }
bool TCtrlObject::IsAnimated() const { return false; }
bool TCtrlObject::Validate() { return true; }
void TCtrlObject::DblClick(int, int) {}
// The base control scores nothing and reports itself as answered.
bool TCtrlObject::Evaluate(double&, double&) { return true; }

// Rebuilds the box from the stored anchoring: with akLeft and akRight, PosLT.x 10, PosRB.x 20 and
// parent width 300, Left is 10 and Width 270; with neither bit the control is centred.
void TCtrlObject::ApplyAnchors(int parentWidth, int parentHeight)
{
    Width = Dimen.cx;
    Height = Dimen.cy;
    if (Anchors & akLeft) {
        Left = PosLT.x;
        if (Anchors & akRight)
            Width = parentWidth - Left - PosRB.x;
    } else if (Anchors & akRight) {
        Left = (parentWidth - Width) - PosRB.x;
    } else {
        Left = (parentWidth - Width) / 2;
    }
    if (Anchors & akTop) {
        Top = PosLT.y;
        if (Anchors & akBottom)
            Height = parentHeight - Top - PosRB.y;
    } else if (Anchors & akBottom) {
        Top = (parentHeight - Height) - PosRB.y;
    } else {
        Top = (parentHeight - Height) / 2;
    }
    Dirty = true;
}

// Only anchored sides are stored, so margins of unanchored sides keep their earlier values.
void TCtrlObject::StoreAnchors(int parentWidth, int parentHeight)
{
    Dimen = SIZE{Width, Height};
    if (Anchors & akLeft)
        PosLT.x = Left;
    if (Anchors & akRight)
        PosRB.x = parentWidth - Left - Width;
    if (Anchors & akTop)
        PosLT.y = Top;
    if (Anchors & akBottom)
        PosRB.y = parentHeight - Top - Height;
}

void TCtrlObject::OffsetAnchors(int dx, int dy)
{
    PosLT.x += dx;
    PosLT.y += dy;
    PosRB.x += dx;
    PosRB.y += dy;
}

void TCtrlObject::StopMedia() {}
void TCtrlObject::PlayMedia() {}

// Tries the type name followed by 1, 2 and so on and takes the first the list lacks, such as
// "TCtrlObject1"; without a list the bare type name is used.
void TCtrlObject::MakeUniqueName(TListObject* list)
{
    const QString type = GetTypeName();
    if (!list) {
        SetName(type);
        return;
    }
    for (int n = 1;; ++n) {
        const QString candidate = type + QString::number(n);
        if (!list->ContainsName(candidate)) {
            SetName(candidate);
            return;
        }
    }
}

void TCtrlObject::KeyDown(WORD&) {}
void TCtrlObject::KeyPress(QChar) {}
void TCtrlObject::DoEnter() {}
void TCtrlObject::DoExit() {}

void TCtrlObject::SetLeft(int value)
{
    // Clamped before the no-change test, so two values that clamp alike count as no change and
    // leave Dirty alone.
    value = ClampCoordinate(value);
    if (value == Left)
        return;
    Left = value;
    PosLT.x = Left;
    PosRB.x = Left + Width;
    Dirty = true;
}

void TCtrlObject::SetTop(int value)
{
    value = ClampCoordinate(value);
    if (value == Top)
        return;
    Top = value;
    PosLT.y = Top;
    PosRB.y = Top + Height;
    Dirty = true;
}

void TCtrlObject::SetWidth(int value)
{
    value = ClampCoordinate(value);
    if (value == Width)
        return;
    Width = value;
    // Width also updates the stored size, unlike SetLeft and SetTop.
    Dimen.cx = Width;
    PosRB.x = Left + Width;
    Dirty = true;
}

void TCtrlObject::SetHeight(int value)
{
    value = ClampCoordinate(value);
    if (value == Height)
        return;
    Height = value;
    Dimen.cy = Height;
    PosRB.y = Top + Height;
    Dirty = true;
}

void TCtrlObject::SetBrdSize(int value)
{
    value = ClampCoordinate(value);
    // Dirty is set only on a real change; the same holds for the setters of anchors, background
    // and alpha below.
    if (value != BrdSize) {
        BrdSize = value;
        Dirty = true;
    }
}

void TCtrlObject::SetAnchors(int value)
{
    if (value != Anchors) {
        Anchors = value;
        Dirty = true;
    }
}

void TCtrlObject::SetBackground(TColor value)
{
    if (value != Background) {
        Background = value;
        Dirty = true;
    }
}

void TCtrlObject::SetBackgAlpha(int value)
{
    if (value != BackgAlpha) {
        BackgAlpha = value;
        Dirty = true;
    }
}

void TCtrlObject::SetHint(const QString& text)
{
    Hint = text;
    // A nonempty hint turns ShowHint on; clearing the hint leaves the flag as it was.
    if (!text.isEmpty())
        ShowHint = true;
}

TCtrlObject* TCtrlObject::FindSiblingAt(int x, int y) const
{
    const TListObject* list = Owner();
    if (!list)
        return nullptr;
    // Searched from the last item back, so the last hit in the list wins; this control itself is
    // not skipped.
    for (int i = list->Count() - 1; i >= 0; --i)
        if (auto* control = dynamic_cast<TCtrlObject*>(list->GetItem(i)); control && control->HitTest(x, y))
            return control;
    return nullptr;
}

void TCtrlObject::PaintBorder(Gdiplus::Graphics* graphics, const RECT& box) const
{
    if (!Shared.SilverPen || !Shared.GreyPen)
        return;
    // Rings past the middle of the box would only paint over each other, and a ring with no
    // side inside the clip paints nothing: a border as wide as the book likes costs what shows.
    const int rings = std::min({BrdSize, int((box.right - box.left + 1) / 2), int((box.bottom - box.top + 1) / 2)});
    Gdiplus::RectF clip;
    const bool clipped = graphics->GetClipBounds(&clip) == Gdiplus::Ok;
    // A ring is skipped only when none of its four side coordinates lies within one pixel of the
    // clip's span on its axis.
    const auto near = [](int at, float from, float to) { return at >= from - 1 && at <= to + 1; };
    for (int i = 0; i < rings; ++i) {
        const int left = box.left + i, top = box.top + i;
        const int right = box.right - 1 - i, bottom = box.bottom - 1 - i;
        if (clipped && !near(left, clip.X, clip.X + clip.Width) && !near(right, clip.X, clip.X + clip.Width) &&
            !near(top, clip.Y, clip.Y + clip.Height) && !near(bottom, clip.Y, clip.Y + clip.Height))
            continue;
        // Each ring draws left and top in silver and bottom and right in grey, one pixel further
        // in per ring, with right and bottom one pixel inside the box.
        graphics->DrawLine(Shared.SilverPen, left, bottom, left, top);
        graphics->DrawLine(Shared.SilverPen, left, top, right, top);
        graphics->DrawLine(Shared.GreyPen, left, bottom, right, bottom);
        graphics->DrawLine(Shared.GreyPen, right, bottom, right, top);
    }
}
