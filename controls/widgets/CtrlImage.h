#pragma once
// A picture inside the control's border, which sizes the control to itself unless stretched.
#include "controls/base/CtrlObject.h"

#include <memory>

namespace Gdiplus {
class Bitmap;
}

class TCtrlImage : public TCtrlObject {
public:
    TCtrlImage();
    ~TCtrlImage() override;

    bool Stretch = false;      // true: the size is free
    bool AutoSize = true;      // without Stretch, Recalc fits the control to the picture
    bool Transparent = false;  // kept for the texts

    // ---- TCtrlObject ----
    static const TControlClass Descriptor;
    const TControlClass& Class() const override { return Descriptor; }
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    void Recalc(Gdiplus::Graphics* graphics) override;
    void SetSize(int width, int height) override;

    // Takes the picture (none removes it).
    void SetImage(std::unique_ptr<Gdiplus::Bitmap> image);
    Gdiplus::Bitmap* GetImage() const { return Image.get(); }
    void SetStretch(bool value);
    void SetAutoSize(bool value);
    void SetTransparent(bool value);

private:
    std::unique_ptr<Gdiplus::Bitmap> Image;
};
