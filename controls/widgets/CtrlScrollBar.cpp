/*
 * A scroll bar whose Position stays within Min to Max - PageSize and whose thumb, measured in
 * pixels along the bar, UpdateThumb derives from the range, page size and bar length; each arrow
 * is a square as long as the bar is thick. MouseDown records the pressed part and the press point;
 * MouseMove then either tracks the hover or drags the thumb through DragTo, and MouseUp steps
 * through Click when the release lands on the pressed part. SetPosition and drags report to
 * OnChange, and SetMax and SetPageSize can do so through SetPosition. Paint cuts every piece out
 * of one strip with DrawPiece.
 */
#include "controls/widgets/CtrlScrollBar.h"

#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusImage.h"
#include "windows/FileListItem.h"

namespace {

// The strip's track and thumb graphics: 4-pixel ends around an 8-pixel middle.
constexpr int kGraphic = 16;
constexpr int kCap = 4;
constexpr int kMiddle = 8;

}  // namespace

TCtrlScrollBar::TCtrlScrollBar() = default;
TCtrlScrollBar::~TCtrlScrollBar() = default;

QString TCtrlScrollBar::GetTypeName() const { return QStringLiteral("TCtrlScrollBar"); }

// RecalcNow applies the new picture's thickness at once; with no package the bar keeps no picture.
void TCtrlScrollBar::LoadImage(TFileList* package, const QString& name)
{
    Image.reset();
    if (package)
        Image = package->LoadImage(name);
    RecalcNow();
}

void TCtrlScrollBar::SetMax(int value)
{
    // Max never falls below Min. If the new last position lies below Position, the position is
    // pulled back, which calls OnChange: Max 100 to 50 with PageSize 10 and Position 60 moves it
    // to 40.
    value = std::max(value, Min);
    if (value == Max)
        return;
    Max = value;
    if (Max - PageSize < Position)
        SetPosition(Max - PageSize);
    Dirty = true;
}

void TCtrlScrollBar::SetPosition(int value)
{
    // The upper limit is applied before the lower one, so Min wins when the page is larger than
    // the range: Min 0, Max 5, PageSize 10 gives 0. Only an actual change moves the thumb and
    // calls OnChange.
    value = std::max(std::min(value, Max - PageSize), Min);
    if (value == Position)
        return;
    Position = value;
    UpdateThumb();
    if (OnChange)
        OnChange(this, value);
}

void TCtrlScrollBar::SetPageSize(int value)
{
    // A negative page is taken as 0, meaning no page.
    value = std::max(value, 0);
    if (value == PageSize)
        return;
    PageSize = value;
    if (Max - PageSize < Position)
        SetPosition(Max - PageSize);
    Dirty = true;
}

void TCtrlScrollBar::SetHorizontal(bool value)
{
    if (value == Horizontal)
        return;
    Horizontal = value;
    Dirty = true;
}

void TCtrlScrollBar::Recalc(Gdiplus::Graphics* graphics)
{
    // With a picture, the bar's thickness comes from the strip: its height for a horizontal bar,
    // its width for a vertical one; the thumb is then laid out for the new size.
    if (Image) {
        if (Horizontal)
            Height = int(Image->GetHeight());
        else
            Width = int(Image->GetWidth());
    }
    TCtrlObject::Recalc(graphics);
    UpdateThumb();
}

void TCtrlScrollBar::UpdateThumb()
{
    // Example: a vertical bar 16 wide and 200 high, range 0 to 100, PageSize 20, Position 40. The
    // track is 168, the thumb 168 * 20 / 100 = 33, the free range 80, so d = 40 * 135 / 80 = 67
    // and ThumbOffset = 83. The 64-bit products keep large ranges from overflowing.
    const int range = Max - Min;
    const int thickness = Thickness();
    const int track = Length() - 2 * thickness;
    if (PageSize <= 0)
        ThumbLength = thickness;
    else if (range <= 0)
        ThumbLength = track;
    else
        ThumbLength = int(qint64(track) * PageSize / range);
    ThumbLength = std::min(ThumbLength, track);
    const int free = range - PageSize;
    const int d = free > 0 ? int(qint64(Position - Min) * (track - ThumbLength) / free) : 0;
    ThumbOffset = thickness + std::max(d, 0);
}

int TCtrlScrollBar::HitPart(int x, int y) const
{
    // Points are measured along the bar from its start; the arrows are tested before the thumb, so
    // an arrow wins where they overlap.
    if (x < Left || x >= Left + Width || y < Top || y >= Top + Height)
        return kPartNone;
    const int along = Along(x, y);
    const int thickness = Thickness();
    if (along < thickness)
        return kPartFirstArrow;
    if (along >= Length() - thickness)
        return kPartSecondArrow;
    if (along >= ThumbOffset && along < ThumbOffset + ThumbLength)
        return kPartThumb;
    return along < ThumbOffset ? kPartTrackBefore : kPartTrackAfter;
}

bool TCtrlScrollBar::MouseMove(int x, int y)
{
    // Without a press, HotThumb follows the pointer over the thumb; with a press on the thumb, the
    // thumb follows the pointer. The result is true when the hovered part changed or the thumb
    // moved.
    const int part = HitPart(x, y);
    bool dragged = false;
    if (!Pressed)
        HotThumb = part == kPartThumb;
    else if (PressedPart == kPartThumb) {
        DragTo(x, y);
        dragged = true;
    }
    const bool changed = part != HoverPart;
    HoverPart = part;
    return changed || dragged;
}

bool TCtrlScrollBar::MouseDown(int x, int y)
{
    // The press point and the thumb's offset are kept so DragTo can move the thumb by the
    // pointer's distance from the press.
    PressedPart = HitPart(x, y);
    if (PressedPart != kPartNone) {
        PressPoint = POINT{x, y};
        ThumbAtPress = ThumbOffset;
        Pressed = true;
    }
    return Pressed;
}

bool TCtrlScrollBar::MouseUp(int x, int y)
{
    // The pressed part outlives its press; only a release that ends a press on the bar steps,
    // not one that comes after a press elsewhere.
    const bool clicked = Pressed && PressedPart != kPartNone;
    if (clicked)
        Click(x, y);
    Pressed = false;
    // After the release, the thumb is hot only if the pointer rests on it.
    HotThumb = HitPart(x, y) == kPartThumb;
    return clicked;
}

// One step per release, on the part that was pressed.
void TCtrlScrollBar::Click(int x, int y)
{
    // A release on a different part does nothing, so moving off an arrow before releasing cancels
    // the step.
    if (HitPart(x, y) != PressedPart)
        return;
    // A page click moves by one row less than the page, so one row stays in view: PageSize 20
    // steps 19; pages under 2 use LargeChange. Pressing the thumb steps nothing.
    const int step = PageSize >= 2 ? PageSize - 1 : LargeChange;
    switch (PressedPart) {
    case kPartFirstArrow: SetPosition(Position - SmallChange); break;
    case kPartSecondArrow: SetPosition(Position + SmallChange); break;
    case kPartTrackBefore: SetPosition(Position - step); break;
    case kPartTrackAfter: SetPosition(Position + step); break;
    default: break;
    }
}

void TCtrlScrollBar::DragTo(int x, int y)
{
    const int thickness = Thickness();
    // The thumb moves as far as the pointer did since the press, held between the two arrows.
    const int moved = Horizontal ? x - PressPoint.x : y - PressPoint.y;
    int t = ThumbAtPress + moved;
    t = std::max(std::min(t, Length() - thickness - ThumbLength), thickness);
    ThumbOffset = t;
    const int free = Length() - 2 * thickness - ThumbLength;
    // The offset maps back to a position: in the example bar, dragging 20 pixels from 83 gives
    // 103, and (103 - 16) * 80 / 135 = 51. The position is set without UpdateThumb, so the thumb
    // stays under the pointer instead of snapping to the rounded position.
    int position = free > 0 ? int(qint64(t - thickness) * (Max - Min - PageSize) / free) : 0;
    position = std::max(std::min(position, Max - PageSize), Min);
    if (position == Position)
        return;
    Position = position;
    if (OnChange)
        OnChange(this, position);
}

void TCtrlScrollBar::DrawPiece(Gdiplus::Graphics* graphics, POINT origin, int source, int sourceLength, int at,
                               int length)
{
    // Zero or negative stretches are skipped, so a thumb shorter than its two caps draws no
    // middle.
    if (length <= 0 || sourceLength <= 0)
        return;
    const int thickness = Thickness();
    // Across the bar the whole thickness of the strip is used; along it the source piece is
    // stretched over the destination length.
    if (Horizontal)
        graphics->DrawImage(Image.get(), Gdiplus::Rect(origin.x + at, origin.y, length, thickness), source, 0,
                            sourceLength, thickness, Gdiplus::UnitPixel);
    else
        graphics->DrawImage(Image.get(), Gdiplus::Rect(origin.x, origin.y + at, thickness, length), 0, source,
                            thickness, sourceLength, Gdiplus::UnitPixel);
}

void TCtrlScrollBar::Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int)
{
    if (!Image)
        return;
    const POINT origin{Left - offsetX, Top - offsetY};
    const int t = Thickness(), length = Length();
    // The strip holds three frames per arrow, each t long: normal, hovered, and pressed. The
    // hovered frame shows only while the pointer is on that arrow and the thumb is not hot, and
    // the third frame while any press is held.
    auto arrowFrame = [&](int part) {
        if (HoverPart != part || HotThumb)
            return 0;
        return Pressed ? 2 * t : t;
    };
    DrawPiece(graphics, origin, arrowFrame(kPartFirstArrow), t, 0, t);
    DrawPiece(graphics, origin, 3 * t + arrowFrame(kPartSecondArrow), t, length - t, t);
    // The track starts at 6t in the strip: a 4-pixel cap, an 8-pixel middle stretched over the
    // rest, and another cap. With t 16 and length 200 the middle covers 160 pixels from 20.
    const int track = 6 * t;
    DrawPiece(graphics, origin, track, kCap, t, kCap);
    DrawPiece(graphics, origin, track + kCap, kMiddle, t + kCap, length - 2 * t - 2 * kCap);
    DrawPiece(graphics, origin, track + kCap + kMiddle, kCap, length - t - kCap, kCap);
    // The thumb uses the same three-piece cut, 16 pixels past the track, and 16 further still when
    // hot.
    const int thumb = track + kGraphic + (HotThumb ? kGraphic : 0);
    DrawPiece(graphics, origin, thumb, kCap, ThumbOffset, kCap);
    DrawPiece(graphics, origin, thumb + kCap, kMiddle, ThumbOffset + kCap, ThumbLength - 2 * kCap);
    DrawPiece(graphics, origin, thumb + kCap + kMiddle, kCap, ThumbOffset + ThumbLength - kCap, kCap);
}
