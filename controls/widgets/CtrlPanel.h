#pragma once
// A rectangle of the program's windows with an outline, filled with a solid colour, a linear
// gradient or a style-package picture, and a caption drawn inside.
#include "controls/base/CtrlObject.h"
#include "platform/vcl/Classes.h"

#include <memory>

class TFileList;
namespace Gdiplus {
class Bitmap;
}

// Fill modes of a panel; other values fill nothing.
constexpr int kFillSolid = 0;
constexpr int kFillGradient = 1;
constexpr int kFillImage = 3;

class TCtrlPanel : public TCtrlObject {
public:
    TCtrlPanel();
    ~TCtrlPanel() override;

    int FillMode = kFillSolid;
    int ShadowSize = 4;  // kept for the texts; the panel draws no shadow
    TColor BorderColor = clBlack;
    TColor ShadowColor = clGray;
    TColor GradColor1 = clWhite;
    TColor GradColor2 = clBtnFace;
    int GradDirect = 0;  // 0 top to bottom, 1 left to right, 2 and 3 the diagonals
    int VertAlign = 0;
    int HorzAlign = 0;
    bool Stretch = false;  // with a picture: false sizes the panel to it
    TFont Font;
    QString ImageName;  // stored only: LoadImage takes the picture
    QString Caption;

    // ---- TCtrlObject ----
    static const TControlClass Descriptor;
    const TControlClass& Class() const override { return Descriptor; }
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    void Recalc(Gdiplus::Graphics* graphics) override;
    // A panel sized by its picture refuses other sizes.
    void SetSize(int width, int height) override;

    void SetFillMode(int value) { FillMode = value; }
    void SetShadowSize(int value) { ShadowSize = ClampCoordinate(value); }
    void SetBorderColor(TColor value) { BorderColor = value; }
    void SetShadowColor(TColor value) { ShadowColor = value; }
    void SetGradColor1(TColor value) { GradColor1 = value; }
    void SetGradColor2(TColor value) { GradColor2 = value; }
    void SetGradDirect(int value) { GradDirect = value; }
    void SetVertAlign(int value);
    void SetHorzAlign(int value);
    void SetStretch(bool value);
    void SetCaption(const QString& text);
    // The package's picture of that name, or none; ImageName stays as it is.
    void LoadImage(TFileList* package, const QString& name);
    Gdiplus::Bitmap* GetImage() const { return Image.get(); }

private:
    void Fill(Gdiplus::Graphics* graphics, float x, float y, float width, float height);

    std::unique_ptr<Gdiplus::Bitmap> Image;
};
