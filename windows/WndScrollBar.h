#pragma once
// The program's own scroll bar: a buffered child window drawn from one strip image of the style
// package (arrows, track and thumb with their hover and pressed looks), with a range, a page
// size, arrow steps with auto-repeat, page steps and thumb dragging. Every change of position
// reaches the owner at once as cmScrollVert (vertical bar) or cmScrollHorz (horizontal bar).
#include "platform/gdiplus/GdiPlusImage.h"
#include "windows/CommandCodes.h"
#include "windows/WndContainer.h"

#include <memory>

class TFileList;

constexpr UINT_PTR kScrollRepeatTimer = 100;
constexpr UINT kScrollRepeatInterval = 200;
// The thumb is drawn with two 4-pixel caps: a shorter one could not be seen or grabbed.
constexpr int kScrollMinThumb = 8;

// Parts along the bar, as HitTest names them.
enum TScrollPart : int {
    spNone = 0,
    spFirstArrow = 1,
    spSecondArrow = 2,
    spThumb = 3,
    spTrackBefore = 4,
    spTrackAfter = 5
};

class TWndScrollBar : public TWndContainer {
public:
    TWndScrollBar();
    ~TWndScrollBar() override;

    int Min = 0;
    int Max = 100;
    int Position = 0;
    int SmallChange = 1;
    int LargeChange = 10;
    int PageSize = 0;
    int Horizontal = 0;
    std::unique_ptr<Gdiplus::Bitmap> Skin;
    UINT_PTR RepeatTimer = 0;
    bool Captured = false;
    int PressedPart = spNone;
    int HotPart = spNone;
    int ThumbAtPress = 0;
    int ThumbPos = 0;
    int ThumbSize = 0;
    bool ThumbHot = false;

    void LoadSkin(TFileList* files, const QString& imageName);
    void SetMax(int value);
    void SetPageSize(int value);
    void SetHorizontal(int value);
    void SetSmallChange(int value) { SmallChange = value; }
    void SetLargeChange(int value) { LargeChange = value; }
    void SetPosition(int value);

    void Resize(int width, int height) override;
    void PaintControls(Gdiplus::Graphics* graphics) override;
    bool MouseMove(int x, int y) override;
    bool MouseDown(int x, int y) override;
    bool MouseUp(int x, int y) override;
    void Timer(UINT_PTR id) override;
    void MouseWheel(int keys, int delta, int screenX, int screenY) override;

    int HitTest(int x, int y) const;
    void UpdateThumb();
    void Step(int x, int y);
    void DragThumb(int x, int y);

private:
    int Thickness() const { return Horizontal ? Height : Width; }
    int Length() const { return Horizontal ? Width : Height; }
    int ScrollCode() const { return Horizontal ? cmScrollHorz : cmScrollVert; }
    void NotifyOwner();
    void ReleaseHover();
    void DrawPiece(Gdiplus::Graphics* graphics, int along, int length, int srcAlong, int srcLength);
    void DrawThreePieces(Gdiplus::Graphics* graphics, int along, int length, int srcAlong);
};
