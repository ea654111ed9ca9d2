#pragma once
// Background painter of windows, pages, panels and controls: solid colour, linear gradient,
// nothing, nine-grid image or plain image; its nine-grid record TBackInfo is shared with the
// style classes. Colours are TColor values made opaque ARGB.
#include "objects/ListObject.h"
#include "platform/gdiplus/GdiPlusBrush.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusImage.h"
#include "platform/win32/WinTypes.h"

#include <memory>

class TFileList;

constexpr TColor clNone = 0x1FFFFFFF;

enum TBackMode : int { bmSolid = 0, bmGradient = 1, bmNone = 2, bmNineGrid = 3, bmImage = 4 };

// The nine pieces of a frame image and where they go; corners keep their size, edges stretch
// along their length, the centre both ways.
struct TBackInfo {
    Gdiplus::RectF DstEdge[4];  // top, bottom, left, right
    Gdiplus::RectF SrcEdge[4];
    Gdiplus::RectF DstCorner[4];  // top-left, top-right, bottom-left, bottom-right
    Gdiplus::RectF SrcCorner[4];
    Gdiplus::RectF DstCentre, SrcCentre;
    SIZE SizeLT, SizeLB, SizeRT, SizeRB;
    RECT StRect;  // edge thickness
    RECT ClRect;  // where the owner places its content
    RECT BkRect;  // margins filled with the background colour around the centre
    int BkType = 0;
    POINT Color;  // a pixel of the image whose colour fills the centre

    TBackInfo() = default;
    // A frame's metrics (the corners' sizes, the edges' thickness, the content's and the
    // background's margins, the centre's colour pixel) with no pieces computed yet.
    TBackInfo(SIZE sizeLT, SIZE sizeLB, SIZE sizeRT, SIZE sizeRB, RECT stRect, RECT clRect, RECT bkRect, POINT color);

    void Init();
    int GetMinWidth() const;
    // Takes the "BackInfo." keys; false for any other key.
    bool ReadProperty(QStringView key, QStringView value);
    // Computes the pieces for the image and the area; areas smaller than the corners and pieces
    // outside the image give empty pieces.
    void Prepare(Gdiplus::Image* image, int left, int top, int width, int height);
    void DrawCentre(Gdiplus::Graphics* graphics, Gdiplus::Image* image) const;
    void DrawBorder(Gdiplus::Graphics* graphics, Gdiplus::Image* image) const;
};

class TBackground : public TBaseObject {
public:
    TBackground();
    ~TBackground() override;

    QString ImageName, MaskName;
    int BackMode = bmGradient;
    TColor BackColor = 0xFFFFFF;
    TColor GradColor1 = 0xFFFFFF;
    TColor GradColor2 = 0x808080;
    int GradDirect = 1;  // 0 vertical, 1 horizontal, 2 forward diagonal, 3 backward diagonal
    bool Stretch = false;
    bool GammaCorrect = false;
    TBackInfo BackInfo;
    std::unique_ptr<Gdiplus::Brush> FillBrush, FrameBrush;
    std::unique_ptr<Gdiplus::Image> Image, Mask;
    float MaskAngle = 0;
    int Left = 0, Width = 0, Top = 0, Height = 0;
    bool PreparePending = true;

    QString GetTypeName() const override;
    void WriteProperties(TProjectStream& stream) const override;
    void ReadProperty(QStringView key, QStringView value) override;
    void Assign(const TBaseObject& other) override;

    void SetDefaults();
    void SetBackMode(int mode);
    void SetBackColor(TColor color);
    void SetGradColor1(TColor color);
    void SetGradColor2(TColor color);
    void SetGradDirect(int direct);
    void SetGammaCorrect(bool value);
    void SetImageName(const QString& name);
    void SetMaskName(const QString& name);
    void SetBackInfo(const TBackInfo& info);
    void SetImage(TFileList* package, const QString& name);
    void SetMaskImage(TFileList* package, const QString& name, float angle);
    void SetPosition(int left, int top);
    void SetSize(int width, int height);
    void Paint(Gdiplus::Graphics* graphics);

private:
    void DropBrushes();
    void PaintGradient(Gdiplus::Graphics* graphics);
    void PaintNineGrid(Gdiplus::Graphics* graphics);
    void PaintImage(Gdiplus::Graphics* graphics);
};
