/*
 * Keeps a range, a page size and a position, and places a thumb for them between the two arrow
 * squares. The range, page, orientation and position setters recompute the thumb with UpdateThumb
 * and repaint, and each position change goes to the owner as a command. A press records the part
 * under the mouse. Step takes arrow and page steps at release and on each repeat tick, and
 * DragThumb maps a dragged thumb back to a position.
 */
#include "windows/WndScrollBar.h"

#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/win32/WinUser.h"
#include "windows/FileListItem.h"

#include <algorithm>
#include <climits>

namespace {

// Pieces of the skin strip along its length, in units of the bar's thickness T.
constexpr int kFirstArrowAt = 0;   // normal, hovered, pressed at 0, 1T, 2T
constexpr int kSecondArrowAt = 3;  // at 3T, 4T, 5T
constexpr int kTrackAt = 6;        // then the track, the thumb and the hovered thumb, 16 pixels each
constexpr int kPieceLength = 16;
// A 16-pixel piece is read as a 4-pixel start cap, an 8-pixel middle and a 4-pixel end cap.
constexpr int kCapLength = 4;
constexpr int kMiddleLength = 8;

}  // namespace

TWndScrollBar::TWndScrollBar() { Background->SetBackMode(bmNone); }

TWndScrollBar::~TWndScrollBar() = default;

void TWndScrollBar::LoadSkin(TFileList* files, const QString& imageName)
{
    // Cleared first, so a null file list or a missing image leaves no skin rather than the old
    // one.
    Skin.reset();
    if (files)
        Skin = files->GetImage(imageName);
    // The image's height (horizontal) or width (vertical) becomes the thickness, so Horizontal
    // must be set before the skin is loaded.
    if (Skin) {
        if (Horizontal)
            SetSize(128, int(Skin->GetHeight()));
        else
            SetSize(int(Skin->GetWidth()), 128);
    }
    UpdateThumb();
}

void TWndScrollBar::SetMax(int value)
{
    value = std::max(value, Min);
    if (value == Max)
        return;
    Max = value;
    // Recomputed also when the clamped position stays the same: the range changed.
    UpdateThumb();
    // Compared in 64 bits so that Max - PageSize cannot overflow; SetPosition then clamps the
    // position and notifies the owner.
    if (qint64(Max) - PageSize < Position)
        SetPosition(Max - PageSize);
    Invalidate(false);
}

void TWndScrollBar::SetPageSize(int value)
{
    value = std::max(value, 0);
    if (value == PageSize)
        return;
    PageSize = value;
    UpdateThumb();
    if (qint64(Max) - PageSize < Position)
        SetPosition(Max - PageSize);
    Invalidate(false);
}

void TWndScrollBar::SetHorizontal(int value)
{
    if (value == Horizontal)
        return;
    Horizontal = value;
    UpdateThumb();
    Invalidate(false);
}

void TWndScrollBar::SetPosition(int value)
{
    // Min wins when the page is wider than the range: with 0..100 and page 30, 90 becomes 70; with
    // page 150 it becomes 0.
    value = int(std::max<qint64>(std::min<qint64>(value, qint64(Max) - PageSize), Min));
    if (value == Position)
        return;
    Position = value;
    UpdateThumb();
    NotifyOwner();
    Invalidate(false);
}

void TWndScrollBar::NotifyOwner()
{
    if (Owner)
        ExecuteCommand(Owner, std::make_unique<TWndCommand>(this, ScrollCode(), Position));
}

void TWndScrollBar::Resize(int width, int height)
{
    TWndContainer::Resize(width, height);
    UpdateThumb();
}

// ---- Geometry ----

int TWndScrollBar::HitTest(int x, int y) const
{
    // a runs along the bar and b across it. A vertical bar 16 wide and 128 high has its arrows at
    // y < 16 and y >= 112.
    const int a = Horizontal ? x : y;
    const int b = Horizontal ? y : x;
    const int t = Thickness(), l = Length();
    if (b < 0 || b >= t || a < 0 || a >= l)
        return spNone;
    if (a < t)
        return spFirstArrow;
    if (a >= l - t)
        return spSecondArrow;
    if (a >= ThumbPos && a < ThumbPos + ThumbSize)
        return spThumb;
    return a < ThumbPos ? spTrackBefore : spTrackAfter;
}

// Products of positions and pixels can pass 32 bits with large ranges, so they are made in 64.
void TWndScrollBar::UpdateThumb()
{
    // With T 16 and length 128 the track is 96. Range 0..100 and page 25 give a thumb of 96·25/100
    // = 24, and position 30 puts it at 16 + 30·72/75 = 44.
    const int t = Thickness();
    const int track = std::max(Length() - 2 * t, 0);
    const qint64 range = qint64(Max) - Min;
    qint64 size;
    if (PageSize <= 0)
        size = t;
    else if (range <= 0)
        size = track;
    else
        size = std::max<qint64>(qint64(track) * PageSize / range, kScrollMinThumb);
    ThumbSize = int(std::min<qint64>(size, track));
    const qint64 free = range - PageSize;
    const qint64 offset = free <= 0 ? 0 : (qint64(Position) - Min) * (track - ThumbSize) / free;
    ThumbPos = offset < 0 ? t : int(t + offset);
}

// ---- Mouse ----

bool TWndScrollBar::MouseDown(int x, int y)
{
    // Only arrows auto-repeat. The steps themselves are taken by Step at release and on timer
    // ticks, not here. The press point and the thumb start feed DragThumb.
    PressedPart = HitTest(x, y);
    if (PressedPart != spNone) {
        if (PressedPart == spFirstArrow || PressedPart == spSecondArrow)
            RepeatTimer = SetTimer(GetHandle(), kScrollRepeatTimer, kScrollRepeatInterval, nullptr);
        PressX = x;
        PressY = y;
        ThumbAtPress = ThumbPos;
        ButtonDown = true;
    }
    if (ButtonDown)
        Invalidate(false);
    return ButtonDown;
}

void TWndScrollBar::Step(int x, int y)
{
    // Moving off a held arrow pauses its repeat, and releasing off the pressed part steps nothing.
    if (HitTest(x, y) != PressedPart)
        return;
    // A page step keeps one unit of overlap: page 25 steps by 24, and pages under 2 use
    // LargeChange. Sums are clamped to the int range before SetPosition clamps them to the scroll
    // range.
    const int page = PageSize < 2 ? LargeChange : PageSize - 1;
    switch (PressedPart) {
    case spFirstArrow: SetPosition(int(std::max<qint64>(qint64(Position) - SmallChange, INT_MIN))); break;
    case spSecondArrow: SetPosition(int(std::min<qint64>(qint64(Position) + SmallChange, INT_MAX))); break;
    case spTrackBefore: SetPosition(int(std::max<qint64>(qint64(Position) - page, INT_MIN))); break;
    case spTrackAfter: SetPosition(int(std::min<qint64>(qint64(Position) + page, INT_MAX))); break;
    default: break;
    }
}

void TWndScrollBar::Timer(UINT_PTR id)
{
    if (id != kScrollRepeatTimer) {
        TWndContainer::Timer(id);
        return;
    }
    POINT cursor;
    GetCursorPos(&cursor);
    ScreenToClient(GetHandle(), &cursor);
    Step(cursor.x, cursor.y);
}

bool TWndScrollBar::MouseUp(int x, int y)
{
    if (RepeatTimer) {
        KillTimer(Handle, kScrollRepeatTimer);
        RepeatTimer = 0;
    }
    const bool pressed = PressedPart != spNone;
    if (pressed) {
        // A click takes its single step here; a press on the thumb steps nothing.
        Step(x, y);
        Invalidate(false);
    }
    ButtonDown = false;
    ReleaseHover();
    ThumbHot = HitTest(x, y) == spThumb;
    return pressed;
}

bool TWndScrollBar::MouseMove(int x, int y)
{
    const int part = HitTest(x, y);
    bool changed = false;
    if (!ButtonDown)
        ThumbHot = part == spThumb;
    else if (PressedPart == spThumb) {
        DragThumb(x, y);
        changed = true;
    }
    if (part != HotPart || changed)
        Invalidate(false);
    HotPart = part;
    // The bar holds the mouse while it is over it, so that it sees the mouse leave.
    if (GetCapture() != Handle) {
        SetCapture(GetHandle());
        Captured = true;
    } else if (!ButtonDown && part == spNone) {
        ReleaseHover();
    }
    return changed;
}

void TWndScrollBar::ReleaseHover()
{
    if (Handle && GetCapture() == Handle)
        ReleaseCapture();
    Captured = false;
}

void TWndScrollBar::DragThumb(int x, int y)
{
    const int t = Thickness(), l = Length();
    const int along = (Horizontal ? x - PressX : y - PressY) + ThumbAtPress;
    ThumbPos = std::max(std::min(along, l - t - ThumbSize), t);
    const qint64 free = qint64(l) - 2 * t - ThumbSize;
    const qint64 span = qint64(Max) - Min - PageSize;
    // With T 16, length 128 and thumb 24, free is 72 and span is 75, so ThumbPos 44 gives 28·75/72
    // = 29.
    qint64 position = free <= 0 ? 0 : (qint64(ThumbPos) - t) * span / free;
    position = std::max<qint64>(std::min<qint64>(position, qint64(Max) - PageSize), Min);
    if (position == Position)
        return;
    // Set directly rather than through SetPosition, so UpdateThumb does not pull the thumb away
    // from the mouse.
    Position = int(position);
    NotifyOwner();
    Invalidate(true);
}

void TWndScrollBar::MouseWheel(int keys, int delta, int screenX, int screenY)
{
    if (Owner)
        Owner->MouseWheel(keys, delta, screenX, screenY);
}

// ---- Painting ----

void TWndScrollBar::DrawPiece(Gdiplus::Graphics* graphics, int along, int length, int srcAlong, int srcLength)
{
    // The source piece is stretched to the given length, across the bar's full thickness.
    if (length <= 0 || !Skin)
        return;
    const int t = Thickness();
    if (Horizontal)
        graphics->DrawImage(Skin.get(), Gdiplus::Rect(along, 0, length, t), srcAlong, 0, srcLength, t,
                            Gdiplus::UnitPixel);
    else
        graphics->DrawImage(Skin.get(), Gdiplus::Rect(0, along, t, length), 0, srcAlong, t, srcLength,
                            Gdiplus::UnitPixel);
}

// A start cap, a stretched middle and an end cap, from a 16-pixel piece of the strip.
void TWndScrollBar::DrawThreePieces(Gdiplus::Graphics* graphics, int along, int length, int srcAlong)
{
    DrawPiece(graphics, along, kCapLength, srcAlong, kCapLength);
    // A 24-pixel thumb stretches 8 source pixels over 16. Below 8 pixels the middle is skipped and
    // the two caps overlap.
    DrawPiece(graphics, along + kCapLength, length - 2 * kCapLength, srcAlong + kCapLength, kMiddleLength);
    DrawPiece(graphics, along + length - kCapLength, kCapLength, srcAlong + kCapLength + kMiddleLength, kCapLength);
}

void TWndScrollBar::PaintControls(Gdiplus::Graphics* graphics)
{
    const int t = Thickness(), l = Length();
    // Hovered or pressed looks only while the thumb is not the hot part.
    const auto arrowLook = [&](int part) { return HotPart == part && !ThumbHot ? (ButtonDown ? 2 : 1) : 0; };
    DrawPiece(graphics, 0, t, (kFirstArrowAt + arrowLook(spFirstArrow)) * t, t);
    DrawPiece(graphics, l - t, t, (kSecondArrowAt + arrowLook(spSecondArrow)) * t, t);
    DrawThreePieces(graphics, t, l - 2 * t, kTrackAt * t);
    DrawThreePieces(graphics, ThumbPos, ThumbSize, kTrackAt * t + (ThumbHot ? 2 : 1) * kPieceLength);
}
