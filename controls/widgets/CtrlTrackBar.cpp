/*
 * Implements a slider that maps a 64-bit Position in Min..Max onto a pixel offset within Travel,
 * which is the bar's length minus the thumb's length. Recalc runs when images are loaded; it sizes
 * the bar across its axis and computes Travel. ThumbOffset turns Position into pixels for painting
 * and hit tests, and the mouse handlers turn pixels back into Position through SetPosition. Every
 * press, move and release goes out through Fire. Changed is raised by the setters and cleared by
 * TakeChanged or by Paint.
 */
#include "controls/widgets/CtrlTrackBar.h"

#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusImage.h"
#include "windows/FileListItem.h"
#include "windows/WndBase.h"

TCtrlTrackBar::TCtrlTrackBar() = default;

TCtrlTrackBar::~TCtrlTrackBar() { OnCommand = nullptr; }

QString TCtrlTrackBar::GetTypeName() const { return QStringLiteral("TCtrlTrackBar"); }

// A strip that claims no frames is one frame wide rather than a division by zero.
int TCtrlTrackBar::ThumbWidth() const
{
    // The thumb image is a strip of ThumbFrames frames side by side: a 60-pixel strip of 3 frames
    // gives a 20-pixel thumb, and no image gives 0.
    return ThumbImage ? int(ThumbImage->GetWidth()) / std::max(ThumbFrames, 1) : 0;
}
int TCtrlTrackBar::ThumbHeight() const { return ThumbImage ? int(ThumbImage->GetHeight()) : 0; }

void TCtrlTrackBar::SetMax(std::int64_t value)
{
    // Position is not clamped to the new Max here; only the next SetPosition clamps it.
    Max = value;
    Changed = true;
}

int TCtrlTrackBar::SetPosition(std::int64_t value)
{
    // Clamps to Min..Max. If Max is below Min, Min wins, because std::max is applied last.
    value = std::max(std::min(value, Max), Min);
    if (value != Position) {
        const int before = ThumbOffset();
        Position = value;
        // Changed is raised only when the thumb moves by a whole pixel. With a 0..1000 range and
        // Travel 180, going from 500 to 501 keeps the offset at 90, so nothing is raised.
        if (ThumbOffset() != before)
            Changed = true;
    }
    return ThumbOffset();
}

bool TCtrlTrackBar::TakeChanged()
{
    // Read-and-clear: a second call with no change in between returns false.
    const bool changed = Changed;
    Changed = false;
    return changed;
}

void TCtrlTrackBar::SetThumbFrames(int value)
{
    ThumbFrames = value;
    Changed = true;
}

void TCtrlTrackBar::SetStartCap(int value)
{
    StartCap = value;
    Changed = true;
}

void TCtrlTrackBar::SetEndCap(int value)
{
    EndCap = value;
    Changed = true;
}

void TCtrlTrackBar::SetHorizontal(bool value)
{
    Horizontal = value;
    Changed = true;
}

void TCtrlTrackBar::LoadImages(TFileList* package, const QString& trackName, const QString& thumbName)
{
    // Both images are dropped first, so an empty name or a null package leaves that image empty
    // instead of keeping the old one.
    TrackImage.reset();
    ThumbImage.reset();
    if (package && !thumbName.isEmpty())
        ThumbImage = package->LoadImage(thumbName);
    if (package && !trackName.isEmpty())
        TrackImage = package->LoadImage(trackName);
    // The bar takes the track image's size, or the thumb's when there is no track; RecalcNow then
    // corrects the size across the bar.
    if (Gdiplus::Bitmap* sizing = TrackImage ? TrackImage.get() : ThumbImage.get()) {
        SetWidth(int(sizing->GetWidth()));
        SetHeight(int(sizing->GetHeight()));
    }
    RecalcNow();
}

void TCtrlTrackBar::Recalc(Gdiplus::Graphics* graphics)
{
    // Without a thumb there is nothing to move, so the base layout applies and Travel keeps its
    // last value.
    if (!ThumbImage) {
        TCtrlObject::Recalc(graphics);
        return;
    }
    const int tw = ThumbWidth(), th = ThumbHeight();
    const int kw = TrackImage ? int(TrackImage->GetWidth()) : tw;
    const int kh = TrackImage ? int(TrackImage->GetHeight()) : th;
    // Only the size across the bar follows the images; the length along it stays as LoadImages or
    // the caller set it.
    if (Horizontal)
        Height = std::max(th, kh);
    else
        Width = std::max(tw, kw);
    Dirty = false;
    // A bar 200 wide with a 20-pixel thumb has Travel 180, so offsets 0..180 keep the thumb inside
    // the bar.
    Travel = Horizontal ? Width - tw : Height - th;
}

int TCtrlTrackBar::ThumbOffset() const
{
    // An empty or inverted range puts the thumb at the start instead of dividing by zero.
    if (Max <= Min)
        return 0;
    // Computed in 64 bits before narrowing: Position 25, Travel 180 and range 0..100 give 45.
    return int(Position * Travel / (Max - Min));
}

bool TCtrlTrackBar::IsOnThumb(int x, int y) const
{
    const int offset = ThumbOffset();
    // Horizontal distances run from the left edge and vertical ones up from the bottom edge, the
    // same directions in which Paint grows the offset.
    const int along = Horizontal ? x - Left : Top + Height - y;
    return along >= offset && along < offset + (Horizontal ? ThumbWidth() : ThumbHeight());
}

// The handlers may free the bar: the event is copied first and nothing of the bar is touched
// after the command.
void TCtrlTrackBar::Fire(int phase)
{
    const TCtrlCommandEvent event = OnCommand;
    const std::intptr_t position = std::int32_t(Position);
    // The owner's command record goes first and carries the position as its TextValue; OnCommand
    // is called after it with the same phase and position.
    if (OwnerWindow && Command != 0) {
        auto record = std::make_unique<TWndCommand>(OwnerWindow, Command, phase);
        record->TextValue = position;
        TWndBase::ExecuteCommand(OwnerWindow, std::move(record));
    }
    if (event)
        event(this, Command, phase, position);
}

bool TCtrlTrackBar::MouseDown(int x, int y)
{
    if (!ThumbImage || MouseLocked)
        return TCtrlObject::MouseDown(x, y);
    // Press is reported before any jump, so handlers see press, then move, and later release.
    Fire(kTrackPress);
    if (!IsOnThumb(x, y) && Travel > 0) {
        // A click off the thumb jumps there, and horizontally the thumb's centre lands under the
        // pointer. With Travel 180, a 20-pixel thumb, range 0..100 and a click 100 pixels in,
        // along is 90, Position becomes 50 and the thumb spans 90..110.
        const std::int64_t along = Horizontal ? x - Left - ThumbWidth() / 2 : Top + Height - y;
        SetPosition(along * (Max - Min) / Travel);
        Fire(kTrackMove);
    }
    // Recorded after the jump, so a drag continues from where the thumb jumped to.
    PressPoint = POINT{x, y};
    PositionAtPress = Position;
    // The pressed frame exists only in strips of more than two frames.
    if (ThumbFrames > 2)
        ThumbState = 2;
    Dragging = true;
    return true;
}

bool TCtrlTrackBar::MouseMove(int x, int y)
{
    if (MouseLocked)
        return false;
    if (Dragging && Travel > 0) {
        // Dragging up increases a vertical bar, matching its bottom-up offsets. Each new Position
        // is computed from PositionAtPress, so rounding does not build up over many moves.
        const std::int64_t moved = Horizontal ? x - PressPoint.x : PressPoint.y - y;
        SetPosition(PositionAtPress + moved * (Max - Min) / Travel);
        // Move is fired on every pointer move while dragging, even when SetPosition left Position
        // unchanged.
        Fire(kTrackMove);
        UpdateThumbState(x, y);
        return true;
    }
    // When not dragging, the return tells whether the hover frame changed.
    return UpdateThumbState(x, y);
}

bool TCtrlTrackBar::MouseUp(int, int)
{
    // Release is sent only after a press this bar accepted; the return is true either way.
    if (Dragging) {
        Fire(kTrackRelease);
        ThumbState = 0;
        Dragging = false;
    }
    return true;
}

bool TCtrlTrackBar::UpdateThumbState(int x, int y)
{
    // Strips of one or two frames have no hover or pressed frame, so their state is never changed.
    if (ThumbFrames <= 2)
        return false;
    int state = 0;
    if (HitTest(x, y))
        state = Dragging ? 2 : (IsOnThumb(x, y) ? 1 : 0);
    if (state == ThumbState)
        return false;
    ThumbState = state;
    return true;
}

void TCtrlTrackBar::Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int)
{
    if (!ThumbImage)
        return;
    const float left = float(Left - offsetX), top = float(Top - offsetY);
    const int tw = ThumbWidth(), th = ThumbHeight();
    const int kw = TrackImage ? int(TrackImage->GetWidth()) : tw;
    const int kh = TrackImage ? int(TrackImage->GetHeight()) : th;
    // Across the bar the taller (or wider) of track and thumb sits at the edge, the other centred.
    float trackX = left, trackY = top, thumbX = left, thumbY = top;
    // For a horizontal bar with a thumb 20 high, a track 10 high and Height 20, the track is drawn
    // 5 pixels down and the thumb at the top.
    if (Horizontal && kh > th)
        thumbY += float((Height - th) / 2);
    else if (Horizontal)
        trackY += float((Height - kh) / 2);
    else if (kw > tw)
        thumbX += float((Width - tw) / 2);
    else
        trackX += float((Width - kw) / 2);
    PaintTrack(graphics, trackX, trackY);
    // A disabled bar shows the last frame of the strip, whatever its hover state.
    const int frame = Enabled ? ThumbState : std::max(ThumbFrames, 1) - 1;
    // With no range the track is still drawn, but the thumb is not.
    if (Max > Min) {
        const float x = Horizontal ? left + float(ThumbOffset()) : thumbX;
        // Vertical bars grow upward: offset 0 puts the thumb's bottom on the bar's bottom.
        const float y = Horizontal ? thumbY : top + float(Height - th - ThumbOffset());
        graphics->DrawImage(ThumbImage.get(), Gdiplus::RectF(x, y, float(tw), float(th)), float(frame * tw), 0,
                            float(tw), float(th), Gdiplus::UnitPixel);
    }
    // Painting consumes the change flag that the setters raise.
    Changed = false;
}

void TCtrlTrackBar::PaintTrack(Gdiplus::Graphics* graphics, float x, float y)
{
    if (!TrackImage)
        return;
    const int kw = int(TrackImage->GetWidth()), kh = int(TrackImage->GetHeight());
    const int imageLength = Horizontal ? kw : kh, barLength = Horizontal ? Width : Height;
    // The track is cut only when the lengths differ; an image already as long as the bar is copied
    // whole.
    if (imageLength == barLength) {
        graphics->DrawImage(TrackImage.get(), x, y, float(kw), float(kh));
        return;
    }
    // Start cap, stretched middle and end cap along the bar.
    const int pieces[3][4] = {
        {0, StartCap, 0, StartCap},
        {StartCap, imageLength - StartCap - EndCap, StartCap, barLength - StartCap - EndCap},
        {imageLength - EndCap, EndCap, barLength - EndCap, EndCap},
    };
    // Take a 100-pixel image, caps of 16 and a 300-pixel bar: source 0..16 goes to 0..16, 16..84
    // is stretched to 16..284, and 84..100 goes to 284..300. A piece with zero or negative length,
    // such as a cap of 0, is skipped.
    for (const auto& piece : pieces) {
        const int source = piece[0], sourceLength = piece[1], at = piece[2], length = piece[3];
        if (sourceLength <= 0 || length <= 0)
            continue;
        if (Horizontal)
            graphics->DrawImage(TrackImage.get(), Gdiplus::RectF(x + at, y, float(length), float(kh)), float(source), 0,
                                float(sourceLength), float(kh), Gdiplus::UnitPixel);
        else
            graphics->DrawImage(TrackImage.get(), Gdiplus::RectF(x, y + at, float(kw), float(length)), 0, float(source),
                                float(kw), float(sourceLength), Gdiplus::UnitPixel);
    }
}
