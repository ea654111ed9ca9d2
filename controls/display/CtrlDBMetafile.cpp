/*
 * Loads a metafile picture from the element's content and draws it into the control's box.
 * ReadElement splits the content into the natural size and the metafile bytes. HasPicture then
 * gates the edit-mode sizing in Recalc and SetSize, which either snap the box to the natural size
 * or keep its aspect ratio while one side is dragged.
 */
#include "controls/display/CtrlDBMetafile.h"

#include "controls/base/ControlClass.h"
#include "controls/fields/CtrlDBTestObj.h"
#include "objects/BookRows.h"
#include "platform/gdiplus/GdiPlusGraphics.h"

#include <QtEndian>

namespace {

TControlClass Describe()
{
    TControlClass cls =
        DescribeControl<TCtrlDBMetafile, TCtrlDBLinkObj>("TCtrlDBMetafile", "TCtrlDBLinkObj", {etMetafile});
    TPropertyList<TCtrlDBMetafile> p(cls);
    p.Field("Stretch", "Boolean", &TCtrlDBMetafile::Stretch, &TCtrlDBMetafile::SetStretch);
    p.Field("Proportional", "Boolean", &TCtrlDBMetafile::Proportional, &TCtrlDBMetafile::SetProportional);
    return cls;
}

constexpr qsizetype kSizeBytes = 8;  // natural width and height before the metafile

}  // namespace

const TControlClass TCtrlDBMetafile::Descriptor = Describe();
[[maybe_unused]] static const bool registered = RegisterControlClass(TCtrlDBMetafile::Descriptor);

TCtrlDBMetafile::TCtrlDBMetafile() : TCtrlDBLinkObj(etMetafile)
{
    SetWidth(320);
    SetHeight(240);
    LayerMask = kLayerMiddle;
}

TCtrlDBMetafile::~TCtrlDBMetafile() = default;

void TCtrlDBMetafile::ReadElement(const TElementRow& row)
{
    TCtrlDBLinkObj::ReadElement(row);
    // The previous picture and size are dropped first, so a short or empty row leaves no stale
    // values behind.
    Metafile.reset();
    NaturalWidth = NaturalHeight = 0;
    const QByteArrayView content(row.Content);
    // With fewer than eight bytes both sizes stay zero, which makes HasPicture false and turns the
    // edit-mode sizing off.
    if (content.size() >= kSizeBytes) {
        NaturalWidth = qFromLittleEndian<qint32>(content.data());
        NaturalHeight = qFromLittleEndian<qint32>(content.data() + 4);
    }
    // Data too short for its sizes, or bytes that are no metafile, give a picture of nothing.
    Metafile = std::make_unique<Gdiplus::Metafile>(content.size() >= kSizeBytes ? content.sliced(kSizeBytes)
                                                                                : QByteArrayView());
}

void TCtrlDBMetafile::SetFlags(int flags)
{
    TCtrlDBLinkObj::SetFlags(flags);
    // The fixed bit is inverted into Stretch: flags 0 gives Stretch on and Proportional off.
    Stretch = (flags & kFlagMetafileFixed) == 0;
    Proportional = (flags & kFlagMetafileProportional) != 0;
}

void TCtrlDBMetafile::SetStretch(bool value)
{
    if (Stretch == value)
        return;
    Stretch = value;
    SetDirty(true);
}

void TCtrlDBMetafile::SetProportional(bool value)
{
    if (Proportional == value)
        return;
    Proportional = value;
    SetDirty(true);
}

bool TCtrlDBMetafile::HasPicture() const
{
    return Metafile && !Metafile->IsEmpty() && NaturalWidth > 0 && NaturalHeight > 0;
}

void TCtrlDBMetafile::Recalc(Gdiplus::Graphics* graphics)
{
    // With Stretch off, every edit-mode recalc forces the box back to the natural size before the
    // base class runs.
    if (IsEditMode() && HasPicture() && !Stretch) {
        SetWidth(NaturalWidth);
        SetHeight(NaturalHeight);
    }
    TCtrlDBLinkObj::Recalc(graphics);
}

void TCtrlDBMetafile::SetSize(int width, int height)
{
    if (!(IsEditMode() && HasPicture() && Stretch && Proportional)) {
        TCtrlDBLinkObj::SetSize(width, height);
        return;
    }
    const bool widthChanged = width != Width, heightChanged = height != Height;
    // If both sides changed, or neither did, the box is left as it is; only a one-sided change is
    // scaled.
    if (widthChanged == heightChanged)
        return;
    if (widthChanged) {
        // The other side follows from the natural ratio: a natural size of 400x300 and a new width
        // of 200 gives a height of MulDiv(300, 200, 400) = 150.
        SetHeight(MulDiv(NaturalHeight, width, NaturalWidth));
        SetWidth(width);
    } else {
        SetWidth(MulDiv(NaturalWidth, height, NaturalHeight));
        SetHeight(height);
    }
}

void TCtrlDBMetafile::Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer)
{
    // No metafile object exists until ReadElement runs, and until then the base control paints.
    if (!Metafile) {
        TCtrlDBLinkObj::Paint(graphics, offsetX, offsetY, layer);
        return;
    }
    graphics->DrawImage(Metafile.get(), Left - offsetX, Top - offsetY, Width, Height);
}
