/*
 * Describes, stores and paints a frame drawn around an area: a solid, gradient or image frame with
 * an optional drop shadow and inset border. Describe registers the stored properties, the image
 * child and the read-only minimum sizes. Reading, writing and Assign all go through that
 * descriptor or the setters. Setters call Mark, and painting rebuilds the brushes through
 * UpdateBrushes whenever dirty_ is set. A process-wide cache builds TCtrlDBMarco frames by code
 * from stored rows on first request and remembers codes that have none.
 */
#include "controls/base/CtrlMarco.h"

#include "controls/base/ControlClass.h"
#include "controls/base/CtrlObject.h"
#include "objects/BaseDatos.h"
#include "objects/BookRows.h"
#include "objects/GdiHelpers.h"
#include "objects/ProjectStream.h"
#include "objects/ValueText.h"
#include "platform/gdiplus/GdiPlusBrushes2.h"
#include "platform/gdiplus/GdiPlusGraphics.h"

#include <QBuffer>
#include <QScopeGuard>
#include <set>

namespace {

using enum TPropertyText;

TControlClass Describe()
{
    // Each Stored field here is written by WriteFrameProperties and read back by name through
    // ReadFrameProperty using these getters and setters.
    TControlClass cls = DescribeClass<TCtrlMarco>("TCtrlMarco", "TBaseObject");
    TPropertyList<TCtrlMarco> p(cls);
    p.Field("Type", "Integer", &TCtrlMarco::Type, &TCtrlMarco::SetType, Stored);
    p.Field("BorderSize", "Integer", &TCtrlMarco::BorderSize, &TCtrlMarco::SetBorderSize, Stored);
    p.Field("ShadowSize", "Integer", &TCtrlMarco::ShadowSize, &TCtrlMarco::SetShadowSize, Stored);
    p.Field("GradAlpha1", "Integer", &TCtrlMarco::GradAlpha1, &TCtrlMarco::SetGradAlpha1, Stored);
    p.Field("GradAlpha2", "Integer", &TCtrlMarco::GradAlpha2, &TCtrlMarco::SetGradAlpha2, Stored);
    p.Field("BorderAlpha", "Integer", &TCtrlMarco::BorderAlpha, &TCtrlMarco::SetBorderAlpha, Stored);
    p.Field("ShadowAlpha", "Integer", &TCtrlMarco::ShadowAlpha, &TCtrlMarco::SetShadowAlpha, Stored);
    p.Field("ClientColor", "TColor", &TCtrlMarco::ClientColor, &TCtrlMarco::SetClientColor, Stored);
    p.Field("BorderColor", "TColor", &TCtrlMarco::BorderColor, &TCtrlMarco::SetBorderColor, Stored);
    p.Field("ShadowColor", "TColor", &TCtrlMarco::ShadowColor, &TCtrlMarco::SetShadowColor, Stored);
    p.Field("GradColor1", "TColor", &TCtrlMarco::GradColor1, &TCtrlMarco::SetGradColor1, Stored);
    p.Field("GradColor2", "TColor", &TCtrlMarco::GradColor2, &TCtrlMarco::SetGradColor2, Stored);
    p.Field("GradDirect", "Integer", &TCtrlMarco::GradDirect, &TCtrlMarco::SetGradDirect, Stored);
    p.Field("PaintClient", "Boolean", &TCtrlMarco::PaintClient, &TCtrlMarco::SetPaintClient, Stored);
    p.Field("Stretch", "Boolean", &TCtrlMarco::Stretch, &TCtrlMarco::SetStretch, Stored);
    p.Field("AntiAlias", "Boolean", &TCtrlMarco::AntiAlias, &TCtrlMarco::SetAntiAlias, Stored);
    p.Field("GammaCorrect", "Boolean", &TCtrlMarco::GammaCorrect, &TCtrlMarco::SetGammaCorrect, Stored);
    p.Stored<TTextRect>("ClientRect", &TCtrlMarco::ClientRect, &TCtrlMarco::SetClientRect);
    p.Stored<TTextString>("ImageName", &TCtrlMarco::ImageName, &TCtrlMarco::ImageName);
    // The image is stored as a named child object, written only when image data exists and read
    // through ReadImageFile, which replaces any current image.
    p.NamedChild(
        "ImageFile", "TBufferObject",
        [](const TCtrlMarco& o, TProjectStream& stream, const QString& name) {
            if (o.GetImageData())
                WriteBufferObject(stream, o.GetImageData(), name);
        },
        [](TCtrlMarco& o, QIODevice& stream) { o.ReadImageFile(stream); });
    p.ReadOnly("MinWidth", "Integer", [](TCtrlMarco& o) { return o.GetMinWidth(); });
    p.ReadOnly("MinHeight", "Integer", [](TCtrlMarco& o) { return o.GetMinHeight(); });
    return cls;
}

const TControlClass kClass = Describe();
// Registration runs during static initialization; the flag exists only to make that call.
[[maybe_unused]] const bool registered = RegisterControlClass(kClass);

// A rectangle with no area paints nothing (the drawing layer would turn it around).
void Fill(Gdiplus::Graphics* graphics, const Gdiplus::Brush* brush, int x, int y, int width, int height)
{
    if (width > 0 && height > 0)
        graphics->FillRectangle(brush, x, y, width, height);
}

}  // namespace

TCtrlMarco::TCtrlMarco()
    : ClientColor(clWindow), BorderColor(clBlack), ShadowColor(clGray), GradColor1(clWhite), GradColor2(clBtnFace),
      shadowBrush_(Gdiplus::Color()), clientBrush_(Gdiplus::Color()), borderBrush_(Gdiplus::Color())
{
}

TCtrlMarco::~TCtrlMarco() { DisposeImage(); }

QString TCtrlMarco::GetTypeName() const { return kClass.Name; }

void TCtrlMarco::WriteProperties(TProjectStream& stream) const
{
    TBaseObject::WriteProperties(stream);
    WriteFrameProperties(stream);
}

void TCtrlMarco::WriteFrameProperties(TProjectStream& stream) const { WritePublishedProperties(stream, *this, kClass); }

void TCtrlMarco::ReadProperty(QStringView key, QStringView value)
{
    if (!ReadFrameProperty(key, value))
        TBaseObject::ReadProperty(key, value);
}

bool TCtrlMarco::ReadFrameProperty(QStringView key, QStringView value)
{
    return ReadPublishedProperty(*this, kClass, key, value);
}

void TCtrlMarco::ReadChild(QIODevice& stream, const QString& typeName, const QString& name)
{
    if (!ReadImageChild(stream, typeName, name))
        TBaseObject::ReadChild(stream, typeName, name);
}

bool TCtrlMarco::ReadImageChild(QIODevice& stream, const QString& typeName, const QString& name)
{
    return ReadPublishedChild(*this, kClass, stream, typeName, name);
}

void TCtrlMarco::ReadImageFile(QIODevice& stream)
{
    // The old image goes first, so a child that fails to read leaves the frame with no image
    // rather than the previous one.
    DisposeImage();
    std::unique_ptr<QBuffer> data = ReadBufferObject(stream);
    if (!data)
        return;
    QIODevice* raw = data.get();
    data->seek(0);
    image_ = ImageFromStream(std::move(data));
    // imageData_ points at the buffer handed to the image, and is set only when decoding produced
    // an image. Writing and Assign copy from it.
    imageData_ = image_ ? raw : nullptr;
}

void TCtrlMarco::Assign(const TBaseObject& other)
{
    TBaseObject::Assign(other);
    const auto* source = dynamic_cast<const TCtrlMarco*>(&other);
    if (!source)
        return;
    SetBorderSize(source->BorderSize);
    SetShadowSize(source->ShadowSize);
    SetGradAlpha1(source->GradAlpha1);
    SetGradAlpha2(source->GradAlpha2);
    SetBorderAlpha(source->BorderAlpha);
    SetShadowAlpha(source->ShadowAlpha);
    SetBorderColor(source->BorderColor);
    SetShadowColor(source->ShadowColor);
    SetClientColor(source->ClientColor);
    SetClientRect(source->ClientRect);
    SetGradColor1(source->GradColor1);
    SetGradColor2(source->GradColor2);
    // SetType runs before SetImageStream because it discards the image when moving to a positive
    // non-image type, which would drop a freshly copied image.
    SetType(source->Type);
    SetGradDirect(source->GradDirect);
    SetPaintClient(source->PaintClient);
    SetStretch(source->Stretch);
    SetAntiAlias(source->AntiAlias);
    SetGammaCorrect(source->GammaCorrect);
    ImageName = source->ImageName;
    // The source's image bytes are copied into a new buffer of this frame; null removes the image.
    SetImageStream(source->imageData_);
    UpdateBrushes();
}

void TCtrlMarco::DisposeImage()
{
    image_.reset();  // the data goes with the image
    imageData_ = nullptr;
}

void TCtrlMarco::SetImageStream(QIODevice* stream)
{
    if (stream && stream == imageData_)
        return;
    if (!stream) {
        DisposeImage();
        return;
    }
    auto copy = std::make_unique<QBuffer>();
    // The source's read position is restored after the copy, so the caller's stream is left where
    // it was.
    const qint64 position = stream->pos();
    stream->seek(0);
    copy->setData(stream->readAll());
    stream->seek(position);
    copy->open(QIODevice::ReadOnly);
    DisposeImage();
    QIODevice* raw = copy.get();
    image_ = ImageFromStream(std::move(copy));
    imageData_ = image_ ? raw : nullptr;
}

void TCtrlMarco::SetType(int value)
{
    if (value == Type)
        return;
    Type = value;
    // Types 0 or below and the image type keep the image; any other positive type discards it.
    if (value > 0 && value != kFrameImage)
        DisposeImage();
    Mark();
}

void TCtrlMarco::SetBorderSize(int value)
{
    // Only the border size is clamped; the other setters store values unchanged.
    BorderSize = ClampCoordinate(value);
    Mark();
}
void TCtrlMarco::SetClientColor(TColor value)
{
    ClientColor = value;
    Mark();
}
void TCtrlMarco::SetBorderColor(TColor value)
{
    BorderColor = value;
    Mark();
}
void TCtrlMarco::SetShadowColor(TColor value)
{
    ShadowColor = value;
    Mark();
}
void TCtrlMarco::SetGradColor1(TColor value)
{
    GradColor1 = value;
    Mark();
}
void TCtrlMarco::SetGradColor2(TColor value)
{
    GradColor2 = value;
    Mark();
}
void TCtrlMarco::SetGradAlpha1(int value)
{
    GradAlpha1 = value;
    Mark();
}
void TCtrlMarco::SetGradAlpha2(int value)
{
    GradAlpha2 = value;
    Mark();
}
void TCtrlMarco::SetBorderAlpha(int value)
{
    BorderAlpha = value;
    Mark();
}
void TCtrlMarco::SetShadowAlpha(int value)
{
    ShadowAlpha = value;
    Mark();
}

void TCtrlMarco::UpdateBrushes()
{
    shadowBrush_.SetColor(Gdiplus::Color(ColorToGdiColor(ShadowColor, ShadowAlpha)));
    // The client brush takes its alpha from GradAlpha1, the same alpha as the first gradient
    // color.
    clientBrush_.SetColor(Gdiplus::Color(ColorToGdiColor(ClientColor, GradAlpha1)));
    borderBrush_.SetColor(Gdiplus::Color(ColorToGdiColor(BorderColor, BorderAlpha)));
    gradColor1_ = ColorToGdiColor(GradColor1, GradAlpha1);
    gradColor2_ = ColorToGdiColor(GradColor2, GradAlpha2);
    // PaintFrame skips this rebuild until dirty_ is set again.
    dirty_ = false;
}

void TCtrlMarco::ExpandRect(RECT& rect) const
{
    // Grows an inner rectangle to the outer frame: each side moves out by its ClientRect margin
    // plus BorderSize, so a left of 100 with ClientRect.left 4 and BorderSize 2 becomes 94.
    rect.left -= ClientRect.left + BorderSize;
    rect.top -= ClientRect.top + BorderSize;
    rect.right += ClientRect.right + BorderSize;
    rect.bottom += ClientRect.bottom + BorderSize;
}

void TCtrlMarco::AddMargins(POINT& topLeft, POINT& bottomRight) const
{
    // Both corners move by adding. The right and bottom margins push bottomRight outward, while
    // the left and top margins push topLeft inward.
    topLeft.x += ClientRect.left + BorderSize;
    topLeft.y += ClientRect.top + BorderSize;
    bottomRight.x += ClientRect.right + BorderSize;
    bottomRight.y += ClientRect.bottom + BorderSize;
}

// Only image frames need room for their corners: a ClientRect of 8,8,8,8 gives a minimum of 16 by
// 16; other types give 0.
int TCtrlMarco::GetMinWidth() const { return Type == kFrameImage ? ClientRect.left + ClientRect.right : 0; }
int TCtrlMarco::GetMinHeight() const { return Type == kFrameImage ? ClientRect.top + ClientRect.bottom : 0; }

void TCtrlMarco::PaintAround(Gdiplus::Graphics* graphics, int x, int y, int width, int height, int layer)
{
    // Grows the area by the ClientRect margins and a border on each side: for x 50, width 100,
    // BorderSize 2 and left and right margins of 4, painting starts at 44 and is 112 wide.
    PaintFrame(graphics, x - BorderSize - ClientRect.left, y - BorderSize - ClientRect.top,
               width + ClientRect.left + 2 * BorderSize + ClientRect.right,
               height + ClientRect.top + 2 * BorderSize + ClientRect.bottom, layer);
}

void TCtrlMarco::PaintAroundSnapshot(Gdiplus::Graphics* graphics, int x, int y, int width, int height, int layer)
{
    PaintFrameSnapshot(graphics, x - BorderSize - ClientRect.left, y - BorderSize - ClientRect.top,
                       width + ClientRect.left + 2 * BorderSize + ClientRect.right,
                       height + ClientRect.top + 2 * BorderSize + ClientRect.bottom, layer);
}

void TCtrlMarco::PaintFrame(Gdiplus::Graphics* graphics, int x, int y, int width, int height, int layer)
{
    if (dirty_)
        UpdateBrushes();
    const bool middle = (layer & kLayerMiddle) != 0;
    const int s = ShadowSize;
    // The shadow is two strips offset by ShadowSize below and to the right, painted in the middle
    // layer only. With s 3 and a 100 by 50 frame at 0,0 they cover 3,50–103,53 and 100,3–103,50.
    if (middle && s > 0) {
        Fill(graphics, &shadowBrush_, x + s, y + height, width, s);
        Fill(graphics, &shadowBrush_, x + width, y + s, s, height - s);
    }
    // The caller's smoothing mode is put back at the end, so antialiasing does not carry over to
    // later drawing on the same Graphics.
    const Gdiplus::SmoothingMode smoothing = graphics->GetSmoothingMode();
    if (AntiAlias)
        graphics->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    if (middle) {
        const bool image = Type == kFrameImage || Type == kFrameImageSnapshot;
        // Image frames paint no inset border over the image.
        const int border = image ? 0 : BorderSize;
        if (image)
            PaintImage(graphics, x, y, width, height, Type == kFrameImageSnapshot);
        else
            PaintFill(graphics, x, y, width, height, border);
        // The border lies inside the outer rectangle (an inset line): a ring of `border` pixels.
        if (border > 0) {
            // The ring is capped at half the smaller side, rounded up: a 5 by 40 frame with border
            // 4 gets b 3, leaving side strips 34 tall.
            const int b = std::min(border, (std::min(width, height) + 1) / 2);
            Fill(graphics, &borderBrush_, x, y, width, b);
            Fill(graphics, &borderBrush_, x, y + height - b, width, b);
            Fill(graphics, &borderBrush_, x, y + b, b, height - 2 * b);
            Fill(graphics, &borderBrush_, x + width - b, y + b, b, height - 2 * b);
        }
    }
    if (AntiAlias)
        graphics->SetSmoothingMode(smoothing);
}

void TCtrlMarco::PaintFill(Gdiplus::Graphics* graphics, int x, int y, int width, int height, int b)
{
    // The fill area is the frame minus the border on each side. With PaintClient off, only the
    // ClientRect margins of it are filled and the middle stays unpainted.
    const int ix = x + b, iy = y + b, iw = width - 2 * b, ih = height - 2 * b;
    const RECT& c = ClientRect;
    switch (Type) {
    case kFrameSolid:
        if (PaintClient) {
            Fill(graphics, &clientBrush_, ix, iy, iw, ih);
        } else {
            Fill(graphics, &clientBrush_, ix, iy, iw, c.top);
            Fill(graphics, &clientBrush_, ix, iy + ih - c.bottom, iw, c.bottom);
            Fill(graphics, &clientBrush_, ix, iy + c.top, c.left, ih - c.top - c.bottom);
            Fill(graphics, &clientBrush_, ix + iw - c.right, iy + c.top, c.right, ih - c.top - c.bottom);
        }
        break;
    case kFrameGradient: {
        static const Gdiplus::LinearGradientMode modes[4] = {
            Gdiplus::LinearGradientModeVertical, Gdiplus::LinearGradientModeHorizontal,
            Gdiplus::LinearGradientModeForwardDiagonal, Gdiplus::LinearGradientModeBackwardDiagonal};
        // Directions outside the table run top to bottom.
        const int direction = (GradDirect >= 0 && GradDirect < 4) ? GradDirect : 0;
        Gdiplus::LinearGradientBrush brush(Gdiplus::RectF(ix - 1, iy - 1, iw + 1, ih + 1), Gdiplus::Color(gradColor1_),
                                           Gdiplus::Color(gradColor2_), modes[direction]);
        // Gamma correction applies to this brush only, which lives for this one fill.
        brush.SetGammaCorrection(GammaCorrect);
        Fill(graphics, &brush, ix, iy, iw, ih);
        break;
    }
    default: break;
    }
}

void TCtrlMarco::PaintImage(Gdiplus::Graphics* graphics, int x, int y, int width, int height, bool composed)
{
    if (!image_)
        return;
    // Stretch draws the whole image over the frame. Otherwise the image is cut into nine pieces by
    // ClientRect. Those pieces are drawn straight onto the target or, for snapshots, composed
    // first in a bitmap the size of the frame and drawn in one call.
    if (Stretch) {
        graphics->DrawImage(image_.get(), x, y, width, height);
        return;
    }
    if (!composed) {
        PaintNinePieces(graphics, float(x), float(y), float(width), float(height));
        return;
    }
    if (width <= 0 || height <= 0)
        return;
    // The bitmap takes the image's pixel format; its Graphics is closed by the inner scope before
    // the bitmap is drawn.
    Gdiplus::Bitmap composed_(width, height, image_->GetPixelFormat());
    {
        Gdiplus::Graphics offscreen(&composed_);
        PaintNinePieces(&offscreen, 0, 0, float(width), float(height));
    }
    graphics->DrawImage(&composed_, Gdiplus::RectF(x, y, width, height), 0, 0, width, height, Gdiplus::UnitPixel);
}

void TCtrlMarco::PaintNinePieces(Gdiplus::Graphics* graphics, float x, float y, float width, float height)
{
    const float cl = ClientRect.left, ct = ClientRect.top, cr = ClientRect.right, cb = ClientRect.bottom;
    const float iw = float(image_->GetWidth()), ih = float(image_->GetHeight());
    // Corners keep their image size, edges stretch along one axis and the middle along both. An
    // image of 30 by 30 with margins of 10 drawn at 100 by 60 has a 10 by 10 source middle
    // stretched to 80 by 40.
    const float mw = width - cl - cr, mh = height - ct - cb;
    const float x1 = x + cl, y1 = y + ct, x2 = x1 + mw, y2 = y1 + mh;
    const float smw = iw - cl - cr, smh = ih - ct - cb;
    const float sx2 = cl + smw, sy2 = ct + smh;
    // Pieces of no size on either side are left out: an image smaller than its corners has no
    // middle to stretch, and an area smaller than the corners has no room for one.
    auto piece = [&](float dx, float dy, float dw, float dh, float sx, float sy, float sw, float sh) {
        if (dw > 0 && dh > 0 && sw > 0 && sh > 0)
            graphics->DrawImage(image_.get(), Gdiplus::RectF(dx, dy, dw, dh), sx, sy, sw, sh, Gdiplus::UnitPixel);
    };
    piece(x, y, cl, ct, 0, 0, cl, ct);
    piece(x, y2, cl, cb, 0, sy2, cl, cb);
    piece(x2, y, cr, ct, sx2, 0, cr, ct);
    piece(x2, y2, cr, cb, sx2, sy2, cr, cb);
    piece(x1, y, mw, ct, cl, 0, smw, ct);
    piece(x1, y2, mw, cb, cl, sy2, smw, cb);
    piece(x, y1, cl, mh, 0, ct, cl, smh);
    piece(x2, y1, cr, mh, sx2, ct, cr, smh);
    // With PaintClient off the centre piece is skipped, leaving the area inside the margins
    // unpainted.
    if (PaintClient)
        piece(x1, y1, mw, mh, cl, ct, smw, smh);
}

void TCtrlMarco::PaintFrameSnapshot(Gdiplus::Graphics* graphics, int x, int y, int width, int height, int layer)
{
    if (Type != kFrameImage) {
        PaintFrame(graphics, x, y, width, height, layer);
        return;
    }
    // Assigned directly: going through SetType would drop the image.
    Type = kFrameImageSnapshot;
    // The guard puts kFrameImage back even if painting throws, again bypassing SetType.
    const auto restore = qScopeGuard([this] { Type = kFrameImage; });
    PaintFrame(graphics, x, y, width, height, layer);
}

// ---- frame cache ----

namespace {

struct TFrameCache {
    TListObject Frames{32};
    std::set<int> Absent;  // codes with no row, asked once
};

// Created on first use by ResetDBMarcoCache and deleted by FreeDBMarcoCache; after a free, the
// next lookup creates it again.
TFrameCache* frameCache = nullptr;

}  // namespace

void ResetDBMarcoCache()
{
    // The first call only creates the cache. Later calls free every loaded frame and forget the
    // absent codes, so later lookups read rows again.
    if (!frameCache) {
        frameCache = new TFrameCache;
        return;
    }
    frameCache->Frames.Clear(true);
    frameCache->Absent.clear();
}

void FreeDBMarcoCache()
{
    delete frameCache;
    frameCache = nullptr;
}

TCtrlDBMarco* FindDBMarco(int code)
{
    if (!frameCache)
        ResetDBMarcoCache();
    // Code 0 never names a frame, and codes already found absent are not read again.
    if (code == 0 || frameCache->Absent.count(code))
        return nullptr;
    // Searches from the newest frame; each item is a TCtrlDBMarco, since only this function adds
    // to Frames.
    for (int i = frameCache->Frames.Count() - 1; i >= 0; --i)
        if (auto* frame = static_cast<TCtrlDBMarco*>(frameCache->Frames.GetItem(i)); frame->Code == code)
            return frame;
    // Without ModuloDatos nothing is read and the code is not marked absent, so it is tried again
    // on a later call.
    if (!ModuloDatos)
        return nullptr;
    const std::optional<QByteArray> content = ReadFrameContent(code);
    if (!content) {
        frameCache->Absent.insert(code);
        return nullptr;
    }
    auto* frame = new TCtrlDBMarco;
    // The frame joins the cache before loading; the guard removes and frees it if loading throws,
    // and dismiss keeps it once loading succeeds.
    frameCache->Frames.Add(frame);
    auto forget = qScopeGuard([frame] { frameCache->Frames.Remove(frame, true); });
    LoadObjectFromBytes(*frame, *content);
    forget.dismiss();
    // Code is set after loading, overriding any value the loaded properties set, and the brushes
    // are built at once so the shared frame paints with its loaded colors.
    frame->Code = code;
    frame->UpdateBrushes();
    return frame;
}
