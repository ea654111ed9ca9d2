/*
 * Paints a rectangular background in one of several modes and keeps the GDI+ brushes it builds
 * until an input changes. Each setter compares the new value, stores it and releases the cached
 * brushes. Moving, resizing or loading an image also sets PreparePending, so the next Paint
 * recomputes the nine-grid pieces before drawing. TBackInfo holds the nine-grid metrics and, after
 * Prepare, a destination and a source rectangle for four corners, four edges and the centre.
 * PaintNineGrid fills or draws the centre, paints the BkRect margins, then draws the border on
 * top. Properties go to and from a TProjectStream under matching keys.
 */
#include "windows/Background.h"

#include "objects/GdiHelpers.h"
#include "objects/ProjectStream.h"
#include "objects/ValueText.h"
#include "platform/gdiplus/GdiPlusBrushes2.h"
#include "windows/FileListItem.h"

#include <algorithm>

using Gdiplus::RectF;

namespace {

// A negative width or height becomes zero. An area too small for its corners then gives an empty
// piece, which DrawPiece skips, instead of a rectangle flipped backwards.
RectF Piece(float x, float y, float width, float height)
{
    return RectF(x, y, std::max(0.0f, width), std::max(0.0f, height));
}

// The pieces of one area, by the same formulas for the destination and for the image.
void ComputePieces(const TBackInfo& info, float x, float y, float w, float h, RectF edge[4], RectF corner[4],
                   RectF& centre)
{
    const SIZE lt = info.SizeLT, rt = info.SizeRT, lb = info.SizeLB, rb = info.SizeRB;
    const RECT& st = info.StRect;
    corner[0] = Piece(x, y, lt.cx, lt.cy);
    corner[1] = Piece(x + w - rt.cx, y, rt.cx, rt.cy);
    corner[2] = Piece(x, y + h - lb.cy, lb.cx, lb.cy);
    corner[3] = Piece(x + w - rb.cx, y + h - rb.cy, rb.cx, rb.cy);
    // For a 200-wide area at x = 0 with 48-wide top corners, the top-right corner starts at 152
    // and the top edge starts at 48 with width 104; at w = 80 that width would be -16 and clamps
    // to 0.
    edge[0] = Piece(x + lt.cx, y, w - rt.cx - lt.cx, st.top);
    edge[1] = Piece(x + lb.cx, y + h - st.bottom, w - rb.cx - lb.cx, st.bottom);
    edge[2] = Piece(x, y + lt.cy, st.left, h - lb.cy - lt.cy);
    edge[3] = Piece(x + w - st.right, y + rt.cy, st.right, h - rb.cy - rt.cy);
    // The centre is inset only by the edge thicknesses, not by the corner sizes, so a corner
    // larger than its edges overlaps the centre. DrawBorder runs after the centre is painted and
    // covers that overlap.
    centre = Piece(x + st.left, y + st.top, w - st.left - st.right, h - st.top - st.bottom);
}

// Source pieces never reach outside the image.
RectF InsideImage(const RectF& r, float width, float height)
{
    // Both ends are clamped separately. With a 100-pixel-wide image, a piece at X 90 with width 20
    // becomes 90..100 with width 10. A piece wholly right of the image gets x0 = x1 = 100, so its
    // width is 0.
    const float x0 = std::clamp(r.X, 0.0f, width), y0 = std::clamp(r.Y, 0.0f, height);
    const float x1 = std::clamp(r.X + r.Width, 0.0f, width), y1 = std::clamp(r.Y + r.Height, 0.0f, height);
    return RectF(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

void DrawPiece(Gdiplus::Graphics* graphics, Gdiplus::Image* image, const RectF& dst, const RectF& src)
{
    // An empty destination or an empty source draws nothing. The source rectangle is given in
    // image pixels.
    if (dst.Width > 0 && dst.Height > 0 && src.Width > 0 && src.Height > 0)
        graphics->DrawImage(image, dst, src.X, src.Y, src.Width, src.Height, Gdiplus::UnitPixel);
}

void FillArea(Gdiplus::Graphics* graphics, const Gdiplus::Brush* brush, int x, int y, int width, int height)
{
    // Zero or negative sizes paint nothing, for example when BkRect margins add up to more than
    // the area.
    if (width > 0 && height > 0)
        graphics->FillRectangle(brush, x, y, width, height);
}

std::unique_ptr<Gdiplus::Brush> SolidOf(TColor color)
{
    return std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(ColorToGdiColor(color, 255)));
}

}  // namespace

// ---- TBackInfo ----

void TBackInfo::Init()
{
    // The computed pieces become empty, and every corner size and both StRect and ClRect get 48 on
    // each side. BkType is not touched, so it keeps whatever it held.
    for (int i = 0; i < 4; ++i)
        DstEdge[i] = SrcEdge[i] = DstCorner[i] = SrcCorner[i] = RectF();
    DstCentre = SrcCentre = RectF();
    SizeLT = SizeLB = SizeRT = SizeRB = SIZE{48, 48};
    StRect = ClRect = RECT{48, 48, 48, 48};
    BkRect = RECT();
    Color = POINT();
}

TBackInfo::TBackInfo(SIZE sizeLT, SIZE sizeLB, SIZE sizeRT, SIZE sizeRB, RECT stRect, RECT clRect, RECT bkRect,
                     POINT color)
{
    // Init runs first so the computed pieces start empty; the arguments then overwrite its 48
    // defaults, and BkType keeps its member default of 0.
    Init();
    SizeLT = sizeLT;
    SizeLB = sizeLB;
    SizeRT = sizeRT;
    SizeRB = sizeRB;
    StRect = stRect;
    ClRect = clRect;
    BkRect = bkRect;
    Color = color;
}

int TBackInfo::GetMinWidth() const
{
    // This is the widest of the top corners together, the bottom corners together and the two side
    // edges. For example, LT 48 + RT 48 = 96, LB 30 + RB 40 = 70 and StRect 20 + 20 = 40 give 96.
    return std::max({SizeLT.cx + SizeRT.cx, SizeLB.cx + SizeRB.cx, StRect.left + StRect.right});
}

bool TBackInfo::ReadProperty(QStringView key, QStringView value)
{
    // Keys are compared exactly, with case.
    if (key == u"BackInfo.BkType")
        BkType = ParseInteger(value);
    else if (key == u"BackInfo.SizeLT")
        SizeLT = ParseSize(value);
    else if (key == u"BackInfo.SizeLB")
        SizeLB = ParseSize(value);
    else if (key == u"BackInfo.SizeRT")
        SizeRT = ParseSize(value);
    else if (key == u"BackInfo.SizeRB")
        SizeRB = ParseSize(value);
    else if (key == u"BackInfo.StRect")
        StRect = ParseRect(value);
    else if (key == u"BackInfo.ClRect")
        ClRect = ParseRect(value);
    else if (key == u"BackInfo.BkRect")
        BkRect = ParseRect(value);
    else if (key == u"BackInfo.Color")
        Color = ParsePoint(value);
    else
        return false;
    return true;
}

void TBackInfo::Prepare(Gdiplus::Image* image, int left, int top, int width, int height)
{
    // Without an image, the pieces from the previous call stay as they were.
    if (!image)
        return;
    const float iw = float(image->GetWidth()), ih = float(image->GetHeight());
    // The same formulas run on the area and on the whole image, so each image corner is copied at
    // its own size and the edges stretch. For a 96×96 image with 48-pixel corners, the top edge's
    // source width is 96 - 48 - 48 = 0, so that edge is never drawn.
    ComputePieces(*this, float(left), float(top), float(width), float(height), DstEdge, DstCorner, DstCentre);
    ComputePieces(*this, 0, 0, iw, ih, SrcEdge, SrcCorner, SrcCentre);
    for (int i = 0; i < 4; ++i) {
        SrcEdge[i] = InsideImage(SrcEdge[i], iw, ih);
        SrcCorner[i] = InsideImage(SrcCorner[i], iw, ih);
    }
    // Clamping is needed because the metrics can describe pieces larger than the image itself.
    SrcCentre = InsideImage(SrcCentre, iw, ih);
}

void TBackInfo::DrawCentre(Gdiplus::Graphics* graphics, Gdiplus::Image* image) const
{
    DrawPiece(graphics, image, DstCentre, SrcCentre);
}

void TBackInfo::DrawBorder(Gdiplus::Graphics* graphics, Gdiplus::Image* image) const
{
    for (int i = 0; i < 4; ++i)
        DrawPiece(graphics, image, DstEdge[i], SrcEdge[i]);
    // Corners go after the edges, so they land on top wherever the two overlap.
    for (int i = 0; i < 4; ++i)
        DrawPiece(graphics, image, DstCorner[i], SrcCorner[i]);
}

// ---- TBackground ----

TBackground::TBackground()
{
    // Init sets the nine-grid metrics, and SetDefaults then resets everything else except the
    // names, position, size, Stretch, GammaCorrect and BackInfo, which it leaves alone.
    BackInfo.Init();
    SetDefaults();
}

TBackground::~TBackground() = default;

QString TBackground::GetTypeName() const { return QStringLiteral("TBackground"); }

void TBackground::SetDefaults()
{
    // These values repeat the member initialisers, so a background returned to defaults matches a
    // freshly built one.
    BackColor = GradColor1 = 0xFFFFFF;
    GradColor2 = 0x808080;
    BackMode = bmGradient;
    GradDirect = 1;
    PreparePending = true;
    Image.reset();
    DropBrushes();
    Mask.reset();
}

void TBackground::DropBrushes()
{
    // Both brushes are released, and the next Paint rebuilds only the ones its mode needs.
    FillBrush.reset();
    FrameBrush.reset();
}

void TBackground::SetBackMode(int mode)
{
    // An unchanged value keeps the cached brushes. A changed one drops both, because every brush
    // is built from these fields.
    if (mode != BackMode) {
        BackMode = mode;
        DropBrushes();
    }
}

void TBackground::SetBackColor(TColor color)
{
    if (color != BackColor) {
        BackColor = color;
        DropBrushes();
    }
}

void TBackground::SetGradColor1(TColor color)
{
    if (color != GradColor1) {
        GradColor1 = color;
        DropBrushes();
    }
}

void TBackground::SetGradColor2(TColor color)
{
    if (color != GradColor2) {
        GradColor2 = color;
        DropBrushes();
    }
}

void TBackground::SetGradDirect(int direct)
{
    // The value is stored as given; out-of-range directions are limited only when the gradient
    // brush is built.
    if (direct != GradDirect) {
        GradDirect = direct;
        DropBrushes();
    }
}

void TBackground::SetGammaCorrect(bool value)
{
    if (value != GammaCorrect) {
        GammaCorrect = value;
        DropBrushes();
    }
}

// Only the name is stored; no image is loaded and the brushes stay.
void TBackground::SetImageName(const QString& name) { ImageName = name; }

void TBackground::SetMaskName(const QString& name) { MaskName = name; }

void TBackground::SetBackInfo(const TBackInfo& info)
{
    // This switches to nine-grid mode whatever mode was set before. Assign relies on calling
    // SetBackMode afterwards to restore the source's mode.
    BackInfo = info;
    BackMode = bmNineGrid;
    DropBrushes();
}

void TBackground::SetImage(TFileList* package, const QString& name)
{
    // The old image goes first, so a failed load leaves no image.
    Image.reset();
    DropBrushes();
    std::unique_ptr<Gdiplus::Bitmap> image = package ? package->LoadImage(name) : nullptr;
    if (image) {
        ImageName = name;
        MaskName.clear();
        // A background already in nine-grid mode keeps that mode and uses the new picture as its
        // frame; any other mode switches to drawing the picture.
        if (BackMode != bmNineGrid)
            BackMode = bmImage;
        // The size is read before the move, because image is empty afterwards. SetSize then makes
        // the area match the picture, so a 640×480 picture gives Width 640 and Height 480.
        const int width = int(image->GetWidth()), height = int(image->GetHeight());
        Image = std::move(image);
        SetSize(width, height);
    } else {
        // A failed load, including one with no package, falls back to a solid colour.
        BackMode = bmSolid;
    }
    PreparePending = true;
}

void TBackground::SetMaskImage(TFileList* package, const QString& name, float angle)
{
    // The texture brush is built from the mask and the angle, so it is dropped here. The angle is
    // stored even when the load fails.
    DropBrushes();
    Mask.reset();
    MaskAngle = angle;
    if (package)
        Mask = package->LoadImage(name);
}

void TBackground::SetPosition(int left, int top)
{
    // Both the gradient brush and the nine-grid pieces are tied to the area's position, so both
    // are redone.
    Left = left;
    Top = top;
    DropBrushes();
    PreparePending = true;
}

void TBackground::SetSize(int width, int height)
{
    Width = width;
    Height = height;
    DropBrushes();
    PreparePending = true;
}

void TBackground::Paint(Gdiplus::Graphics* graphics)
{
    if (!graphics)
        return;
    // Pieces are computed lazily, once after each change. Only nine-grid mode uses them, but the
    // flag is cleared in every mode.
    if (PreparePending) {
        if (BackMode == bmNineGrid)
            BackInfo.Prepare(Image.get(), Left, Top, Width, Height);
        PreparePending = false;
    }
    // bmNone and any unknown mode paint nothing.
    switch (BackMode) {
    case bmSolid:
        if (!FillBrush)
            FillBrush = SolidOf(BackColor);
        FillArea(graphics, FillBrush.get(), Left, Top, Width, Height);
        break;
    case bmGradient: PaintGradient(graphics); break;
    case bmNineGrid: PaintNineGrid(graphics); break;
    case bmImage: PaintImage(graphics); break;
    default: break;
    }
}

void TBackground::PaintGradient(Gdiplus::Graphics* graphics)
{
    using namespace Gdiplus;
    static const LinearGradientMode directions[] = {LinearGradientModeVertical, LinearGradientModeHorizontal,
                                                    LinearGradientModeForwardDiagonal,
                                                    LinearGradientModeBackwardDiagonal};
    // The brush is built once and reused until DropBrushes. Its rectangle starts one pixel up and
    // left and is one pixel wider and taller: Left 10, Top 20, Width 100, Height 50 give (9, 19,
    // 101, 51). A GradDirect of 5 selects the backward diagonal.
    if (!FillBrush) {
        // Directions outside the table take the nearest one.
        auto brush = std::make_unique<LinearGradientBrush>(
            RectF(Left - 1, Top - 1, Width + 1, Height + 1), Color(ColorToGdiColor(GradColor1, 255)),
            Color(ColorToGdiColor(GradColor2, 255)), directions[std::clamp(GradDirect, 0, 3)]);
        // The brush carries the gamma setting, which is why SetGammaCorrect drops the brushes.
        brush->SetGammaCorrection(GammaCorrect);
        FillBrush = std::move(brush);
    }
    FillArea(graphics, FillBrush.get(), Left, Top, Width, Height);
}

void TBackground::PaintNineGrid(Gdiplus::Graphics* graphics)
{
    // Without an image nothing is painted, not even the margin strips.
    if (!Image)
        return;
    const RECT& bk = BackInfo.BkRect;
    if (!FillBrush) {
        // The centre fill is chosen in order: the mask as a texture rotated by MaskAngle, then the
        // colour of the pixel at BackInfo.Color, then no brush, in which case the image's own
        // centre piece is drawn.
        if (Mask) {
            auto texture = std::make_unique<Gdiplus::TextureBrush>(Mask.get());
            texture->RotateTransform(MaskAngle, Gdiplus::MatrixOrderAppend);
            FillBrush = std::move(texture);
        } else if (BackInfo.Color.x > 0 || BackInfo.Color.y > 0) {
            Gdiplus::Color sample;  // opaque black when the pixel cannot be read
            auto* bitmap = dynamic_cast<Gdiplus::Bitmap*>(Image.get());
            if (!bitmap || bitmap->GetPixel(BackInfo.Color.x, BackInfo.Color.y, &sample) != Gdiplus::Ok)
                sample = Gdiplus::Color();
            FillBrush = std::make_unique<Gdiplus::SolidBrush>(sample);
        }
    }
    // The fill is inset by the BkRect margins. With Left 10, Width 200 and left and right margins
    // of 5, it spans x 15 with width 190.
    if (FillBrush)
        FillArea(graphics, FillBrush.get(), Left + bk.left, Top + bk.top, Width - bk.right - bk.left,
                 Height - bk.bottom - bk.top);
    else
        BackInfo.DrawCentre(graphics, Image.get());
    // Margin strips use BackColor, and clNone turns them off. The left and right strips run the
    // full height and the top and bottom strips the full width, so they overlap at the corners in
    // the same colour.
    if (BackColor != clNone && (bk.left || bk.top || bk.right || bk.bottom)) {
        if (!FrameBrush)
            FrameBrush = SolidOf(BackColor);
        if (bk.left)
            FillArea(graphics, FrameBrush.get(), Left, Top, bk.left, Height);
        if (bk.right)
            FillArea(graphics, FrameBrush.get(), Left + Width - bk.right, Top, bk.right, Height);
        if (bk.top)
            FillArea(graphics, FrameBrush.get(), Left, Top, Width, bk.top);
        if (bk.bottom)
            FillArea(graphics, FrameBrush.get(), Left, Top + Height - bk.bottom, Width, bk.bottom);
    }
    // The border is drawn last, so the frame image covers the centre fill and the margin strips.
    BackInfo.DrawBorder(graphics, Image.get());
}

void TBackground::PaintImage(Gdiplus::Graphics* graphics)
{
    if (!Image)
        return;
    // When stretched, the picture fills the area; otherwise it is drawn at its own size from Left
    // and Top.
    if (Stretch)
        graphics->DrawImage(Image.get(), Gdiplus::RectF(Left, Top, Width, Height));
    else
        graphics->DrawImage(Image.get(), float(Left), float(Top));
}

void TBackground::WriteProperties(TProjectStream& stream) const
{
    // The base properties come first. BackInfo's fields are then written without the "BackInfo."
    // prefix, which is the form that ReadProperty below reads back.
    TBaseObject::WriteProperties(stream);
    stream.WriteString(u"ImageName", ImageName);
    stream.WriteString(u"MaskName", MaskName);
    stream.WriteInteger(u"BackMode", BackMode);
    stream.WriteColor(u"BackColor", BackColor);
    stream.WriteColor(u"GradColor1", GradColor1);
    stream.WriteColor(u"GradColor2", GradColor2);
    stream.WriteInteger(u"GradDirect", GradDirect);
    stream.WriteSize(u"SizeLT", BackInfo.SizeLT);
    stream.WriteSize(u"SizeLB", BackInfo.SizeLB);
    stream.WriteSize(u"SizeRT", BackInfo.SizeRT);
    stream.WriteSize(u"SizeRB", BackInfo.SizeRB);
    stream.WriteRect(u"StRect", BackInfo.StRect);
    stream.WriteRect(u"ClRect", BackInfo.ClRect);
    stream.WriteRect(u"BkRect", BackInfo.BkRect);
    stream.WriteInteger(u"BkType", BackInfo.BkType);
    stream.WritePoint(u"Color", BackInfo.Color);
    stream.WriteBool(u"GammaCorrect", GammaCorrect);
}

void TBackground::ReadProperty(QStringView key, QStringView value)
{
    // Keys that have setters go through them, so the cached brushes are dropped. BackInfo fields
    // and GammaCorrect are assigned directly, and the names are only stored, with no image loaded.
    if (key == u"ImageName")
        SetImageName(UnescapeText(value));
    else if (key == u"MaskName")
        SetMaskName(UnescapeText(value));
    else if (key == u"BackMode")
        SetBackMode(ParseInteger(value));
    else if (key == u"BackColor")
        SetBackColor(ParseColor(value));
    else if (key == u"GradColor1")
        SetGradColor1(ParseColor(value));
    else if (key == u"GradColor2")
        SetGradColor2(ParseColor(value));
    else if (key == u"GradDirect")
        SetGradDirect(ParseInteger(value));
    else if (key == u"BkType")
        BackInfo.BkType = ParseInteger(value);
    else if (key == u"SizeLT")
        BackInfo.SizeLT = ParseSize(value);
    else if (key == u"SizeLB")
        BackInfo.SizeLB = ParseSize(value);
    else if (key == u"SizeRT")
        BackInfo.SizeRT = ParseSize(value);
    else if (key == u"SizeRB")
        BackInfo.SizeRB = ParseSize(value);
    else if (key == u"StRect")
        BackInfo.StRect = ParseRect(value);
    else if (key == u"ClRect")
        BackInfo.ClRect = ParseRect(value);
    else if (key == u"BkRect")
        BackInfo.BkRect = ParseRect(value);
    else if (key == u"Color")
        BackInfo.Color = ParsePoint(value);
    else if (key == u"GammaCorrect")
        GammaCorrect = ParseBool(value);
    else
        TBaseObject::ReadProperty(key, value);
}

void TBackground::Assign(const TBaseObject& other)
{
    TBaseObject::Assign(other);
    // When the source is not a TBackground, only the base part is copied.
    const auto* source = dynamic_cast<const TBackground*>(&other);
    if (!source)
        return;
    // Order matters here: SetBackInfo forces nine-grid mode and SetBackMode later restores the
    // source's mode. SetPosition and SetSize mark the pieces for recomputation.
    SetBackInfo(source->BackInfo);
    SetPosition(source->Left, source->Top);
    SetSize(source->Width, source->Height);
    SetImageName(source->ImageName);
    SetMaskName(source->MaskName);
    SetBackMode(source->BackMode);
    SetBackColor(source->BackColor);
    SetGradColor1(source->GradColor1);
    SetGradColor2(source->GradColor2);
    SetGradDirect(source->GradDirect);
    Stretch = source->Stretch;
    SetGammaCorrect(source->GammaCorrect);
    // Cloning gives each background its own image. Mask and MaskAngle are not copied and keep
    // their current values.
    Image = source->Image ? source->Image->Clone() : nullptr;
}
