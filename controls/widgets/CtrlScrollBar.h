#pragma once
// A skinned scroll bar of two arrow buttons, a track and a thumb, all cut from one image strip
// of the style package. It reports position changes through OnChange and sends no command.
#include "controls/base/CtrlObject.h"

#include <functional>
#include <memory>

class TFileList;
class TCtrlScrollBar;
namespace Gdiplus {
class Bitmap;
}

using TScrollChangeEvent = std::function<void(TCtrlScrollBar* bar, int position)>;

// Parts of the bar under a point.
constexpr int kPartNone = 0;
constexpr int kPartFirstArrow = 1;
constexpr int kPartSecondArrow = 2;
constexpr int kPartThumb = 3;
constexpr int kPartTrackBefore = 4;
constexpr int kPartTrackAfter = 5;

class TCtrlScrollBar : public TCtrlObject {
public:
    TCtrlScrollBar();
    ~TCtrlScrollBar() override;

    TScrollChangeEvent OnChange;
    int Min = 0;
    int Max = 100;
    int Position = 0;  // Min .. Max - PageSize
    int SmallChange = 1;
    int LargeChange = 10;
    int PageSize = 0;  // 0: none, the thumb is as long as the bar is thick
    bool Horizontal = false;
    int PressedPart = kPartNone;  // stays until the next press
    int HoverPart = kPartNone;
    POINT PressPoint{0, 0};
    int ThumbAtPress = 0;
    int ThumbOffset = 0;  // pixels from the bar's start
    int ThumbLength = 0;
    bool HotThumb = false;
    bool Pressed = false;

    // ---- TBaseObject ----
    QString GetTypeName() const override;

    // ---- TCtrlObject ----
    void Recalc(Gdiplus::Graphics* graphics) override;
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    bool MouseMove(int x, int y) override;
    bool MouseDown(int x, int y) override;
    bool MouseUp(int x, int y) override;

    void LoadImage(TFileList* package, const QString& name);
    Gdiplus::Bitmap* GetImage() const { return Image.get(); }
    void SetMax(int value);
    void SetPosition(int value);
    void SetPageSize(int value);
    void SetSmallChange(int value) { SmallChange = value; }
    void SetLargeChange(int value) { LargeChange = value; }
    void SetHorizontal(bool value);
    int HitPart(int x, int y) const;
    void UpdateThumb();

private:
    int Length() const { return Horizontal ? Width : Height; }
    int Thickness() const { return Horizontal ? Height : Width; }
    int Along(int x, int y) const { return Horizontal ? x - Left : y - Top; }
    void Click(int x, int y);
    void DragTo(int x, int y);
    // One piece of the strip, from an offset along it, drawn over a stretch of the bar.
    void DrawPiece(Gdiplus::Graphics* graphics, POINT origin, int source, int sourceLength, int at, int length);

    std::unique_ptr<Gdiplus::Bitmap> Image;
};
