#pragma once
// A simple vector shape on the page: a horizontal, vertical or diagonal line, a rectangle, an
// ellipse, a regular polygon or an arrow. Fills are solid or a two-colour gradient; the border
// pen is BrdSize wide. Colours, caps and widths are taken when the shape is attached, so a change
// made while the page is shown appears when it is next shown.
#include "controls/base/DrawArrow.h"
#include "controls/fields/CtrlDBLinkObj.h"
#include "platform/gdiplus/GdiPlusBrush.h"
#include "platform/gdiplus/GdiPlusPen.h"

#include <memory>
#include <vector>

// Shape types.
constexpr int kShapeHorzLine = 0;
constexpr int kShapeVertLine = 1;
constexpr int kShapeDiagLine = 2;
constexpr int kShapeRectangle = 3;
constexpr int kShapeEllipse = 4;
constexpr int kShapePolygon = 5;
constexpr int kShapeArrow = 6;

// Fill modes; any other value fills nothing.
constexpr int kShapeFillSolid = 0;
constexpr int kShapeFillGradient = 1;

constexpr int kMaxShapeVertices = 1000;

class TCtrlDBShape : public TCtrlDBLinkObj {
public:
    TCtrlDBShape();
    ~TCtrlDBShape() override;

    int ShapeType = kShapeRectangle;
    int FillMode = kShapeFillSolid;
    TColor BorderColor = clBlack;
    TColor ShadowColor = clGray;
    TColor GradColor1 = clWhite;
    TColor GradColor2 = clBtnFace;
    int ShadowSize = 0;
    int ShadowAlpha = 128;
    int GradAlpha1 = 255;
    int GradAlpha2 = 255;
    int GradDirect = 0;  // 0 vertical, 1 horizontal, 2 forward and 3 backward diagonal
    int Vertices = 3;
    int Angle = 0;  // degrees clockwise from straight up, of the first corner
    int BorderAlpha = 255;
    int LineCapIni = 0;
    int LineCapEnd = 0;
    bool LineInvert = false;
    bool AntiAlias = false;
    bool GammaCorrect = false;
    int ArrowType = 0;

    // ---- TCtrlObject ----
    static const TControlClass Descriptor;
    const TControlClass& Class() const override { return Descriptor; }
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    bool Attach(TObject* ownerComponent, HWND hostWindow) override;
    void Detach() override;
    // Fits a line's thickness to BrdSize, keeps other shapes at least twice it, and rebuilds the
    // polygon's corners.
    void Recalc(Gdiplus::Graphics* graphics) override;
    RECT GetPaintRect() const override;

    // ---- TCtrlDBField ----
    // The property text first, then the element columns.
    void ReadElement(const TElementRow& row) override;

    // ---- published ----
    void SetShapeType(int value);
    void SetShadowSize(int value);
    void SetVertices(int value);
    void SetAngle(int value);

    // The polygon's corners in page coordinates, as of the last rebuild; empty for other types.
    const std::vector<Gdiplus::PointF>& GetVertices() const { return VertexArray; }
    TDrawArrow* GetArrow() const { return Arrow.get(); }

private:
    void RebuildVertices();
    // The gradient over the box grown by one pixel at the top and left.
    std::unique_ptr<Gdiplus::Brush> GradientBrush(float x, float y) const;
    void PaintRectangle(Gdiplus::Graphics* graphics, int x, int y);
    void PaintEllipse(Gdiplus::Graphics* graphics, int x, int y);
    void PaintPolygon(Gdiplus::Graphics* graphics, int offsetX, int offsetY);
    void PaintArrow(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer);

    std::vector<Gdiplus::PointF> VertexArray;
    Gdiplus::SolidBrush FillBrush{Gdiplus::Color(0xFF000000)};
    Gdiplus::Pen BorderPen{Gdiplus::Color(0xFF000000), 1.0f};
    Gdiplus::ARGB GradARGB1 = 0, GradARGB2 = 0;
    std::unique_ptr<TDrawArrow> Arrow;
};
