#pragma once
// An enhanced metafile from the book, drawn scaled into the control's box. The element's data
// is the picture's natural width and height (two little-endian int32) before the metafile's bytes.
#include "controls/fields/CtrlDBLinkObj.h"
#include "platform/gdiplus/GdiPlusMetafile.h"

#include <memory>

// Placement flag bits of the metafile's own.
constexpr int kFlagMetafileFixed = 1 << 16;  // set: Stretch off
constexpr int kFlagMetafileProportional = 1 << 17;

class TCtrlDBMetafile : public TCtrlDBLinkObj {
public:
    TCtrlDBMetafile();
    ~TCtrlDBMetafile() override;

    std::unique_ptr<Gdiplus::Metafile> Metafile;
    int NaturalWidth = 0, NaturalHeight = 0;
    // Off: in edit mode the control takes the natural size.
    bool Stretch = true;
    // With Stretch, resizing in edit mode keeps the natural aspect ratio.
    bool Proportional = true;

    // ---- TCtrlObject ----
    static const TControlClass Descriptor;
    const TControlClass& Class() const override { return Descriptor; }
    void Recalc(Gdiplus::Graphics* graphics) override;
    void SetSize(int width, int height) override;
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;

    // ---- TCtrlDBField ----
    void ReadElement(const TElementRow& row) override;
    void SetFlags(int flags) override;

    // ---- published ----
    void SetStretch(bool value);
    void SetProportional(bool value);

private:
    // A metafile that draws something and has a natural size to keep to.
    bool HasPicture() const;
};
