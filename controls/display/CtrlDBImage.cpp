/*
 * Registers the image control with its three published switches, decodes stored bytes into a
 * picture and, when CanModify is set, runs a small viewer over that picture. A button bar built
 * from the button table sends its commands to ToolCommand, which either acts at once or picks the
 * mouse tool. MouseDown, MouseMove and MouseUp then change View, the pixel rectangle of the
 * current picture that Paint stretches into the control's box. The turned copy, while present,
 * stands in for the stored picture through CurrentPicture. ResetView follows each change of
 * picture, so View is always measured in the pixels of the picture being shown. Printing puts the
 * same View on one page, under a heading parsed from the hint.
 */
#include "controls/display/CtrlDBImage.h"

#include "controls/base/ControlClass.h"
#include "controls/base/SharedResources.h"
#include "controls/fields/CtrlDBTestObj.h"
#include "objects/BookRows.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusText.h"
#include "platform/win32/WinGdi.h"
#include "platform/win32/WinPrint.h"
#include "platform/win32/WinUser.h"
#include "windows/ProgramFonts.h"
#include "windows/WndBase.h"

#include <QBuffer>
#include <QCoreApplication>
#include <algorithm>
#include <cmath>

namespace {

// Builds the class record once, at static initialisation, and routes each published switch through
// its setter, so a change made from the property list marks the control dirty.
TControlClass Describe()
{
    using I = TCtrlDBImage;
    TControlClass cls = DescribeControl<TCtrlDBImage, TCtrlDBLinkObj>("TCtrlDBImage", "TCtrlDBLinkObj", {etImage});
    TPropertyList<I> p(cls);
    p.Field("Stretch", "Boolean", &I::Stretch, &I::SetStretch);
    p.Field("Proportional", "Boolean", &I::Proportional, &I::SetProportional);
    p.Field("CanModify", "Boolean", &I::CanModify, &I::SetCanModify);
    return cls;
}

// Describes one button of the bar: the command code handed back to ToolCommand, the push or toggle
// kind, a group number (the three mouse-tool toggles share group 1), the image file name and the
// hint.
struct TToolButton {
    int Code;
    int Kind;
    int Group;
    const char16_t* Image;
    const char16_t* Hint;
};

// The order of the rows is the order of the buttons on the bar.
const TToolButton kToolButtons[] = {
    {kImageBack, kButtonPush, 0, u"ImageBack.png", u"Volver"},
    {kImagePrint, kButtonPush, 0, u"ImagePrint.png", u"Imprimir"},
    {kImageShowAll, kButtonPush, 0, u"ImageShowAll.png", u"Ver la imagen completa"},
    {kImageNoScale, kButtonPush, 0, u"ImageNoScale.png", u"Ver la imagen sin escalar"},
    {kImageRotate, kButtonPush, 0, u"ImageRotate.png", u"Girar la imagen 90º"},
    {kImageMove, kButtonToggle, 1, u"ImageMove.png", u"Desplazar la imagen"},
    {kImageZoom, kButtonToggle, 1, u"ImageZoom.png", u"Ampliar o reducir la imagen"},
    {kImageRegion, kButtonToggle, 1, u"ImageRegion.png", u"Ampliar una zona de la imagen"},
};
// SetCanModify adds this gap after the print and rotate buttons, which splits the bar into three
// blocks: back and print, then show-all, no-scale and rotate, then the three tools.
constexpr int kToolGap = 4;

// A box this small or smaller is not zoomed into by a region.
constexpr int kMinRegionBox = 8;

// Any tool value other than move or zoom maps to the region button, so an unknown tool still
// presses one button.
int ToolButtonCode(int tool) { return tool == kToolMove ? kImageMove : tool == kToolZoom ? kImageZoom : kImageRegion; }

// Printer units: n of them at the printer's resolution.
int PrintUnits(int n, int dpiTimes1000) { return int(std::lround(double(n) * dpiTimes1000 / 18288.0)); }

// The text after the key, wherever the key stands in the line.
bool TakeValue(const QString& line, QStringView key, QString& value)
{
    // The key may stand anywhere in the line, and text before it is dropped; for example, "
    // TITULO=Map" gives "Map".
    const qsizetype at = line.indexOf(key);
    if (at < 0)
        return false;
    // Everything after the key is kept, up to the end of the line, trailing spaces included.
    value = line.mid(at + key.size());
    return true;
}

}  // namespace

// Both statics are at namespace scope in this file, so Descriptor is initialised before the
// registration call that reads it.
const TControlClass TCtrlDBImage::Descriptor = Describe();
[[maybe_unused]] static const bool registered = RegisterControlClass(TCtrlDBImage::Descriptor);

// The keys are tried in the order NUMERO, TITULO, FECHA, and || stops at the first one found, so a
// line holding two keys fills only the first. When a key appears twice, the later value wins.
TPrintHeading ParsePrintHeading(const QString& hint)
{
    TPrintHeading heading;
    QString text = hint;
    // Carriage returns are removed first, so CRLF text splits cleanly on '\n' and no '\r' is left
    // at the end of a value.
    text.remove(u'\r');
    for (const QString& line : text.split(u'\n')) {
        if (TakeValue(line, u"NUMERO=", heading.Number) || TakeValue(line, u"TITULO=", heading.Title) ||
            TakeValue(line, u"FECHA=", heading.Date))
            continue;
        // Unmatched lines are kept in order, empty ones included; an empty hint still gives one
        // empty line, because splitting an empty string yields one part.
        heading.Lines << line;
    }
    return heading;
}

TCtrlDBImage::TCtrlDBImage() : TCtrlDBLinkObj(etImage)
{
    SetWidth(300);
    SetHeight(240);
}

TCtrlDBImage::~TCtrlDBImage() = default;

Gdiplus::Image* TCtrlDBImage::CurrentPicture() const
{
    // The Bitmap is cast up to Image so that both branches of the conditional share one type.
    return Rotated ? static_cast<Gdiplus::Image*>(Rotated.get()) : Picture.get();
}

bool TCtrlDBImage::HasPicture() const
{
    const Gdiplus::Image* picture = CurrentPicture();
    // A decoded image with zero width or height counts as no picture; the divisions by the
    // picture's sides in the viewer code rely on this check.
    return picture && picture->GetWidth() > 0 && picture->GetHeight() > 0;
}

QString TCtrlDBImage::GetHint() const
{
    // Outside edit mode the bar's hint replaces the control's own; in edit mode, or when there is
    // no bar, the base hint is returned.
    if (ToolBar && !IsEditMode())
        return ToolBar->GetHint();
    return TCtrlDBLinkObj::GetHint();
}

// Unlike GetHint, this follows the bar whenever one exists, edit mode included.
bool TCtrlDBImage::GetShowHint() const { return ToolBar ? ToolBar->GetShowHint() : TCtrlDBLinkObj::GetShowHint(); }

void TCtrlDBImage::ReleasePictures()
{
    // The animation is freed first because it was built from a raw pointer to the stored picture.
    Animation.reset();
    Rotated.reset();
    Picture.reset();
}

void TCtrlDBImage::SetPictureData(const QByteArray& bytes)
{
    // Old pictures are released before decoding, so empty or undecodable bytes leave no picture at
    // all rather than the previous one.
    ReleasePictures();
    if (!bytes.isEmpty()) {
        // The buffer's ownership passes to ImageFromStream together with the bytes.
        auto stream = std::make_unique<QBuffer>();
        stream->setData(bytes);
        stream->open(QIODevice::ReadOnly);
        Picture = ImageFromStream(std::move(stream));
    }
    // With no picture, no animation is made, so Animate and IsAnimated both return false.
    if (Picture)
        Animation = std::make_unique<TImageAnimation>(Picture.get());
    // ResetView acts only when a bar exists; View then covers the whole new picture.
    ResetView();
    SetDirty(true);
}

void TCtrlDBImage::ReadElement(const TElementRow& row)
{
    TCtrlDBLinkObj::ReadElement(row);
    SetPictureData(row.Content);
}

void TCtrlDBImage::SetFlags(int flags)
{
    TCtrlDBLinkObj::SetFlags(flags);
    // The natural-size bit clears Stretch, which makes Recalc size the box to the picture; the
    // other two bits switch their options on.
    SetStretch((flags & kImageFlagNaturalSize) == 0);
    SetProportional((flags & kImageFlagProportional) != 0);
    SetCanModify((flags & kImageFlagCanModify) != 0);
    // The top byte of flags holds the interpolation mode; for example, flags 0x07000000 give 7.
    // Paint applies it only when it lies inside the GDI+ mode range.
    Interpolation = (flags >> kImageInterpolationShift) & 0xFF;
}

void TCtrlDBImage::SetStretch(bool value)
{
    // Only a real change marks the control dirty.
    if (value != Stretch) {
        Stretch = value;
        SetDirty(true);
    }
}

void TCtrlDBImage::SetProportional(bool value)
{
    if (value != Proportional) {
        Proportional = value;
        SetDirty(true);
    }
}

void TCtrlDBImage::SetCanModify(bool value)
{
    // Unlike the other setters, this one marks the control dirty on every call. A true value with
    // a bar already present keeps that bar as it is.
    CanModify = value;
    if (value && !ToolBar) {
        ToolBar = std::make_unique<TCtrlButtonBar>();
        // The callback captures this; the bar is owned by ToolBar and is destroyed with the
        // control.
        ToolBar->SetOnCommand([this](TCtrlObject* sender, int code, std::intptr_t v1, std::intptr_t v2) {
            ToolCommand(sender, code, v1, v2);
        });
        for (const TToolButton& b : kToolButtons) {
            TCtrlButton* button = ToolBar->AddButton(b.Code, b.Kind, QString::fromUtf16(b.Image), b.Group);
            button->SetHint(QString::fromUtf16(b.Hint));
            // The wider gap goes after the button just added.
            if (b.Code == kImagePrint || b.Code == kImageRotate)
                ToolBar->SetLastGap(kToolGap);
        }
        // Presses the toggle that matches the current Tool (zoom by default), so the bar shows the
        // state the control holds.
        if (TCtrlButton* current = ToolBar->FindButton(ToolButtonCode(Tool)))
            current->SetDown(true);
        // Needed here because ResetView does nothing while ToolBar is null, so a picture loaded
        // earlier never set View.
        ResetView();
    } else if (!value) {
        // Without a bar, Paint draws the whole picture and ignores View.
        ToolBar.reset();
    }
    SetDirty(true);
}

void TCtrlDBImage::ResetView()
{
    // An empty box is skipped. No picture gives an empty View, which Paint draws as nothing but
    // the bar.
    if (!ToolBar || Width <= 0 || Height <= 0)
        return;
    const Gdiplus::Image* picture = CurrentPicture();
    View = picture ? Gdiplus::RectF(0, 0, float(picture->GetWidth()), float(picture->GetHeight())) : Gdiplus::RectF();
}

// Each activation shows the whole picture again and discards any pan or zoom.
void TCtrlDBImage::Activate() { ResetView(); }

bool TCtrlDBImage::Attach(TObject* ownerComponent, HWND hostWindow)
{
    // The bar is attached before the base and detached after it.
    if (ToolBar)
        ToolBar->Attach(ownerComponent, hostWindow);
    return TCtrlDBLinkObj::Attach(ownerComponent, hostWindow);
}

void TCtrlDBImage::Detach()
{
    TCtrlDBLinkObj::Detach();
    if (ToolBar)
        ToolBar->Detach();
}

void TCtrlDBImage::Recalc(Gdiplus::Graphics* graphics)
{
    // A natural-size picture sets the box to its own pixel size before the base recalculates; a
    // 640×480 picture gives a 640×480 box.
    if (HasPicture() && !Stretch) {
        SetWidth(int(CurrentPicture()->GetWidth()));
        SetHeight(int(CurrentPicture()->GetHeight()));
    }
    TCtrlDBLinkObj::Recalc(graphics);
    if (ToolBar) {
        ToolBar->Recalc(graphics);
        // The bar sits flush with the right edge at the control's top; SetViewport may move it
        // lower while the page scrolls.
        ToolBar->MoveTo(Left + Width - ToolBar->Width, Top);
        ToolBar->SetDirty(true);
    }
}

void TCtrlDBImage::SetSize(int width, int height)
{
    const Gdiplus::Image* picture = CurrentPicture();
    // Only an edit-mode resize of a stretched, proportional picture that changes one side is
    // corrected; the other side follows the picture's ratio. For example, a 400×300 picture
    // widened from 200 to 240 gets height 300·240/400 = 180. If both sides change, both are kept.
    if (IsEditMode() && HasPicture() && Stretch && Proportional && width > 0 && height > 0 && Width > 0 && Height > 0) {
        const int pw = int(picture->GetWidth()), ph = int(picture->GetHeight());
        if (width != Width && height == Height)
            height = MulDiv(ph, width, pw);
        else if (height != Height && width == Width)
            width = MulDiv(pw, height, ph);
    }
    TCtrlDBLinkObj::SetSize(width, height);
}

bool TCtrlDBImage::InBox(int x, int y) const { return x >= Left && x < Left + Width && y >= Top && y < Top + Height; }

bool TCtrlDBImage::OnToolBar(int x, int y) const { return ToolBar && ToolBar->ContainsPoint(x, y); }

// A bar taller than a small picture hangs below it: its lower buttons still take the mouse.
bool TCtrlDBImage::ContainsPoint(int x, int y)
{
    // With a bar, the base test is bypassed so that a point on a bar hanging outside the box still
    // counts.
    if (ToolBar)
        return InBox(x, y) || OnToolBar(x, y);
    return TCtrlDBLinkObj::ContainsPoint(x, y);
}

void TCtrlDBImage::SetViewport(int scrollX, int scrollY, float zoom)
{
    TCtrlDBLinkObj::SetViewport(scrollX, scrollY, zoom);
    if (!ToolBar)
        return;
    int top = Top;
    // visibleTop is the first document row on screen: scrollY 500 at zoom 2 gives 250.
    const int visibleTop = zoom > 0 ? RoundToCoordinate(std::trunc(scrollY / zoom)) : Top;
    // The bar moves down only when the control's top is scrolled off. It never goes above Top, and
    // its bottom stops at the control's bottom when it fits. For example, Top 100, Height 400 and
    // bar height 120 give min(250, 380) = 250.
    if (Top < visibleTop)
        top = std::max(Top, std::min(visibleTop, Top + Height - ToolBar->Height));
    ToolBar->SetTop(top);
    ToolBar->SetViewport(scrollX, scrollY, zoom);
}

bool TCtrlDBImage::Animate(std::uint32_t milliseconds)
{
    // Returns false with no animation; otherwise it returns what frame selection for that time
    // reports.
    return Animation && Animation->SelectFrameAtTime(milliseconds);
}

// A still picture has zero total duration and so is not animated.
bool TCtrlDBImage::IsAnimated() const { return Animation && Animation->TotalDuration > 0; }

void TCtrlDBImage::Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer)
{
    // The box in target coordinates: the offset is subtracted from the control's position.
    const Gdiplus::RectF r(float(Left - offsetX), float(Top - offsetY), float(Width), float(Height));
    Gdiplus::Image* picture = CurrentPicture();
    if (!HasPicture()) {
        if (Shared.LightGreyBrush)
            graphics->FillRectangle(Shared.LightGreyBrush, r);
    } else {
        // A mode the drawing layer does not know leaves the graphics' own, as a refused setting would.
        const bool scaled = (ToolBar || int(picture->GetWidth()) != Width || int(picture->GetHeight()) != Height) &&
                            Interpolation >= Gdiplus::InterpolationModeDefault &&
                            Interpolation <= Gdiplus::InterpolationModeHighQualityBicubic;
        // The previous mode is restored after drawing; it is changed only when the picture is
        // scaled to a valid mode.
        const Gdiplus::InterpolationMode mode = graphics->GetInterpolationMode();
        if (scaled)
            graphics->SetInterpolationMode(Gdiplus::InterpolationMode(Interpolation));
        // Without a bar the whole picture fills the box. With a bar only View is drawn, stretched
        // to the box, and an empty View draws nothing.
        if (!ToolBar) {
            graphics->DrawImage(picture, r);
        } else if (View.Width > 0 && View.Height > 0) {
            graphics->DrawImage(picture, r, View.X, View.Y, View.Width, View.Height, Gdiplus::UnitPixel);
        }
        // The band is drawn only during a region drag; Region is relative to the box, so it is
        // added to r's corner.
        if (ToolBar && Dragging && Tool == kToolRegion && Shared.BlackBrush)
            DrawDottedRect(graphics, Shared.BlackBrush, r.X + float(Region.Left), r.Y + float(Region.Top),
                           float(Region.Width), float(Region.Height));
        if (scaled)
            graphics->SetInterpolationMode(mode);
    }
    if (ToolBar)
        ToolBar->Draw(graphics, offsetX, offsetY, layer);
}

void TCtrlDBImage::PaintSnapshot(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer)
{
    // With the bar moved out, Paint takes its no-bar path, which draws the whole picture with no
    // buttons. The bar is then put back.
    std::unique_ptr<TCtrlButtonBar> bar = std::move(ToolBar);
    Paint(graphics, offsetX, offsetY, layer);
    ToolBar = std::move(bar);
}

HCURSOR TCtrlDBImage::ToolCursor() const
{
    // Zoom and region use system cursors loaded on each call; move switches between open and
    // closed hands while dragging.
    switch (Tool) {
    case kToolMove: return Dragging ? Shared.HandClosedCursor : Shared.HandOpenCursor;
    case kToolZoom: return LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_SIZENS));
    case kToolRegion: return LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_CROSS));
    default: return Shared.ArrowCursor;
    }
}

bool TCtrlDBImage::MouseDown(int x, int y)
{
    if (!ToolBar)
        return TCtrlDBLinkObj::MouseDown(x, y);
    // While any bar button is held, every other press is refused.
    if (ToolBar->AnyPressed())
        return false;
    if (OnToolBar(x, y))
        return ToolBar->MouseDown(x, y);
    // A point outside both the bar and the box starts nothing.
    if (!InBox(x, y))
        return false;
    // The start point and the view are frozen, so each move is measured from the start of the drag
    // and not from the previous move.
    DragStart = POINT{x, y};
    Region = TImageRegion{x, y, 0, 0};
    DragView = View;
    Dragging = true;
    SetCursor(ToolCursor());
    return true;
}

bool TCtrlDBImage::MouseMove(int x, int y)
{
    // Without a picture the base handles the move, so DragTo never divides by an empty picture's
    // sides.
    if (!ToolBar || !HasPicture())
        return TCtrlDBLinkObj::MouseMove(x, y);
    if (!Dragging) {
        const bool result = ToolBar->MouseMove(x, y);
        // The arrow shows over the bar, while a bar button is held, or outside the box.
        const bool arrow = OnToolBar(x, y) || ToolBar->AnyPressed() || !InBox(x, y);
        SetCursor(arrow ? Shared.ArrowCursor : ToolCursor());
        return result;
    }
    DragTo(x, y);
    SetCursor(ToolCursor());
    return true;
}

// A box without size has no scale: the view stays as it was.
void TCtrlDBImage::DragTo(int x, int y)
{
    // Every tool works from DragStart and DragView, so the result depends only on the current
    // point.
    const float sx = float(DragStart.x), sy = float(DragStart.y);
    const Gdiplus::Image* picture = CurrentPicture();
    const float pw = float(picture->GetWidth()), ph = float(picture->GetHeight());
    switch (Tool) {
    case kToolMove:
        if (Width > 0 && Height > 0) {
            // Box pixels become picture pixels through the ratio of view width to box width, and
            // dragging right moves View left. With View 800 wide in a 400 box, a 10-pixel drag
            // right lowers View.X by 20.
            View.X = DragView.X + (sx - float(x)) * DragView.Width / float(Width);
            View.Y = DragView.Y + (sy - float(y)) * DragView.Height / float(Height);
        }
        break;
    case kToolZoom: {
        // Each pixel of upward drag multiplies the view size by e^0.01, so dragging up widens View
        // (zooms out) and dragging down narrows it. 100 pixels down gives f ≈ 0.37.
        const float f = std::exp(0.01f * (sy - float(y)));
        View.Width = DragView.Width * f;
        // The height follows the picture's ratio, not the previous view's, and the new view keeps
        // the old view's centre.
        View.Height = ph * View.Width / pw;
        View.X = DragView.X + DragView.Width / 2 - View.Width / 2;
        View.Y = DragView.Y + DragView.Height / 2 - View.Height / 2;
        break;
    }
    case kToolRegion:
        // The band is normalised to a non-negative size whichever way the mouse went, and is
        // stored relative to the control's corner.
        Region = TImageRegion{std::min(x, DragStart.x) - Left, std::min(y, DragStart.y) - Top,
                              std::abs(x - DragStart.x), std::abs(y - DragStart.y)};
        break;
    default: break;
    }
}

bool TCtrlDBImage::MouseUp(int x, int y)
{
    if (!ToolBar)
        return TCtrlDBLinkObj::MouseUp(x, y);
    // A release without a drag is passed to the bar.
    if (!Dragging)
        return ToolBar->MouseUp(x, y);
    EndDrag();
    return true;
}

// A click without a drag leaves a band of no size: the view stays as it was rather than
// shrinking to nothing.
void TCtrlDBImage::EndDrag()
{
    // The band zooms only when the box is larger than kMinRegionBox on both sides and the band has
    // some size. Move and zoom already set View in DragTo.
    if (Tool == kToolRegion && HasPicture() && Width > kMinRegionBox && Height > kMinRegionBox && Region.Width > 0 &&
        Region.Height > 0) {
        const Gdiplus::Image* picture = CurrentPicture();
        // Band pixels are scaled into the starting view: a 400-wide box showing View 800 wide from
        // X 0, with band left 100 and width 50, gives View.X 200 and View.Width 100.
        View.X = float(Region.Left) * DragView.Width / float(Width) + DragView.X;
        View.Y = float(Region.Top) * DragView.Height / float(Height) + DragView.Y;
        View.Width = DragView.Width * float(Region.Width) / float(Width);
        // The band's height does not shape the view; the height follows the picture's ratio from
        // the new width.
        View.Height = float(picture->GetHeight()) * View.Width / float(picture->GetWidth());
    }
    Dragging = false;
}

void TCtrlDBImage::ToolCommand(TCtrlObject*, int code, std::intptr_t, std::intptr_t)
{
    switch (code) {
    case kImageBack:
        // Back is posted to the owner window as a history command; with no owner window it does
        // nothing.
        if (OwnerWindow)
            TWndBase::PostCommand(OwnerWindow, std::make_unique<TWndCommand>(OwnerWindow, cmHistoryBack, 0));
        break;
    case kImagePrint: PrintImage(); break;
    case kImageShowAll: ResetView(); break;
    case kImageNoScale: ShowUnscaled(); break;
    case kImageRotate: Turn(); break;
    // The three toggles only change Tool, which the next drag uses.
    case kImageMove: Tool = kToolMove; break;
    case kImageZoom: Tool = kToolZoom; break;
    case kImageRegion: Tool = kToolRegion; break;
    default: break;
    }
}

void TCtrlDBImage::ShowUnscaled()
{
    if (!HasPicture())
        return;
    const Gdiplus::Image* picture = CurrentPicture();
    // View takes the box width, so one picture pixel maps to one box pixel across the width; the
    // height follows the picture's ratio. The corner is only clamped to be non-negative.
    View.Width = float(Width);
    View.Height = float(picture->GetHeight()) * float(Width) / float(picture->GetWidth());
    View.X = std::max(View.X, 0.0f);
    View.Y = std::max(View.Y, 0.0f);
}

// Turns the stored picture a quarter clockwise into a picture of its own, or back.
void TCtrlDBImage::Turn()
{
    // Works from the stored picture, not CurrentPicture, so a second turn goes back to the
    // original instead of turning the turned copy.
    if (!Picture || Picture->GetWidth() == 0 || Picture->GetHeight() == 0)
        return;
    if (Rotated) {
        Rotated.reset();
        // Turning back restores the height saved at the turn and keeps the current width.
        SetSize(Width, SavedHeight);
    } else {
        const int pw = int(Picture->GetWidth()), ph = int(Picture->GetHeight());
        // The new bitmap swaps the sides, ph wide and pw tall, in the stored picture's pixel
        // format.
        auto turned = std::make_unique<Gdiplus::Bitmap>(ph, pw, Picture->GetPixelFormat());
        {
            // The Graphics lives in its own block, so it is destroyed before the bitmap is moved
            // into Rotated.
            Gdiplus::Graphics canvas(turned.get());
            // The three points receive the source's top-left, top-right and bottom-left corners,
            // which turns it a quarter clockwise.
            const Gdiplus::PointF corners[3] = {{float(ph), 0}, {float(ph), float(pw)}, {0, 0}};
            canvas.DrawImage(Picture.get(), corners, 3);
        }
        Rotated = std::move(turned);
        SavedHeight = Height;
        // The box keeps its width and takes the turned ratio: 400 wide for an 800×600 picture
        // gives 400·800/600 = 533.33, truncated to 533.
        SetSize(Width, RoundToCoordinate(std::trunc(double(Width) * pw / ph)));
    }
    // The old View was in the other picture's pixels.
    ResetView();
}

void TCtrlDBImage::PrintImage()
{
    Gdiplus::Image* picture = CurrentPicture();
    // Without a picture, no printer dialog is shown.
    if (!HasPicture())
        return;
    const QString name = QCoreApplication::applicationName();
    // A null job ends here, before any document is started.
    std::unique_ptr<TPrintJob> job = PrintDlg(HostWindow, PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION, name);
    if (!job)
        return;
    job->StartDoc(name);
    job->StartPage();
    {
        // Both resolutions are scaled by a thousand, for PrintUnits and for the height formula.
        const int y1000 = job->GetDeviceCaps(LOGPIXELSY) * 1000, x1000 = job->GetDeviceCaps(LOGPIXELSX) * 1000;
        const int hr = job->GetDeviceCaps(HORZRES);
        const auto u = [y1000](int n) { return PrintUnits(n, y1000); };
        // The printed height keeps the box's ratio, not the picture's; an empty box prints with
        // zero height.
        const double ratio = Width > 0 ? double(Height) / Width : 0;
        // In 64 bits: the printer's resolution times a thousand times the page width overflows 32.
        const double width = hr - u(15);
        // The picture starts u(10) from the page corner and spans the printable width less u(15).
        // y1000·width·ratio/x1000 converts the height to y pixels, so non-square printer pixels
        // keep the shape.
        Gdiplus::RectF p(float(u(10)), float(u(10)), float(width),
                         x1000 > 0 ? float(double(y1000) * width * ratio / x1000) : 0.0f);
        Gdiplus::Graphics graphics(job->Device());
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQuality);
        // As on screen, View is printed only when a bar exists; otherwise the whole picture is
        // printed.
        if (View.Width > 0 && View.Height > 0 && ToolBar)
            graphics.DrawImage(picture, p, View.X, View.Y, View.Width, View.Height, Gdiplus::UnitPixel);
        else
            graphics.DrawImage(picture, p);
        // A one-unit black frame is drawn around the printed picture.
        Gdiplus::Pen frame(Gdiplus::Color(0xFF000000), 1.0f);
        graphics.DrawRectangle(&frame, p);

        // The interface family exists once the program's fonts are installed.
        const Gdiplus::FontFamily fallback(QStringLiteral("Arial"));
        Gdiplus::Font font(ProgramFonts.InterfaceFontFamily ? ProgramFonts.InterfaceFontFamily.get() : &fallback,
                           float(u(3)), Gdiplus::FontStyleBold, Gdiplus::UnitPixel);
        Gdiplus::SetTextRenderingHint(&graphics, Gdiplus::TextRenderingHintAntiAlias);
        Gdiplus::SolidBrush ink(Gdiplus::Color(0xFF000000));
        const TPrintHeading heading = ParsePrintHeading(Hint);
        Gdiplus::RectF lineBox = p;
        // The free lines are written over the top of the picture; each one starts below the last
        // by its height measured without a width limit.
        for (const QString& line : heading.Lines) {
            Gdiplus::DrawString(&graphics, line, &font, lineBox, nullptr, &ink);
            Gdiplus::RectF measured;
            Gdiplus::MeasureString(&graphics, line, &font, Gdiplus::PointF(0, 0), nullptr, &measured);
            lineBox.Y += measured.Height;
        }
        // The heading row sits u(3) from the top, above the picture's u(10) start: the number on
        // the left, the date on the right and the title between them.
        p.Y = float(u(3));
        float leftWidth = 0, rightWidth = 0;
        Gdiplus::RectF measured;
        if (!heading.Number.isEmpty()) {
            Gdiplus::DrawString(&graphics, heading.Number, &font, p, nullptr, &ink);
            Gdiplus::MeasureString(&graphics, heading.Number, &font, Gdiplus::PointF(0, 0), nullptr, &measured);
            // u(3) of space after the number, and likewise before the date, keeps the title clear
            // of both.
            leftWidth = float(u(3)) + measured.Width;
        }
        if (!heading.Date.isEmpty()) {
            Gdiplus::StringFormat right;
            right.SetAlignment(Gdiplus::StringAlignmentFar);
            Gdiplus::DrawString(&graphics, heading.Date, &font, p, &right, &ink);
            Gdiplus::MeasureString(&graphics, heading.Date, &font, Gdiplus::PointF(0, 0), nullptr, &measured);
            rightWidth = float(u(3)) + measured.Width;
        }
        if (!heading.Title.isEmpty()) {
            p.X += leftWidth;
            // With no number or date, both widths stay zero and the title spans the full width.
            p.Width -= leftWidth + rightWidth;
            Gdiplus::DrawString(&graphics, heading.Title, &font, p, nullptr, &ink);
        }
    }
    // A single page is printed per job.
    job->EndPage();
    job->EndDoc();
}
