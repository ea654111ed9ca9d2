/*
 * Describes, stores and draws the image picture and the image button. The descriptors map stored
 * properties to their setters and write a picture's bytes only when it has no style-package name.
 * TakeImage sizes the control to one frame of the image. The button uses four frame columns and
 * paints the frame that matches its state. Its mouse handlers move the state between normal, hover
 * and pressed, and a release inside a pressed button fires its command, showing any Exception in a
 * box.
 */
#include "controls/widgets/CtrlButton.h"

#include "controls/base/ControlClass.h"
#include "objects/GdiHelpers.h"
#include "objects/MsgUtils.h"
#include "objects/ProjectStream.h"
#include "objects/ValueText.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win32/WinUser.h"
#include "windows/FileListItem.h"
#include "windows/MainStyleList.h"
#include "windows/WndBase.h"

namespace {

// Read as a number: any other than 0 is true.
bool ParseNonZero(QStringView text) { return ParseInteger(text) != 0; }
using TNonZeroText = TTextCodec<bool, &TProjectStream::WriteBool, ParseNonZero>;

TControlClass DescribeBitmap()
{
    using B = TCtrlBitmap;
    TControlClass cls = DescribeClass<TCtrlBitmap, TCtrlObject>("TCtrlBitmap");
    TPropertyList<B> p(cls);
    p.Stored<TTextBool>("Stretch", &B::Stretch, &B::SetStretch);
    p.Stored<TTextBool>("Proportional", &B::Proportional, &B::SetProportional);
    // A picture of the style package is stored by its name, any other as its bytes.
    p.Stored<TTextString>("ImageName", &B::ImageName, &B::SetImageName,
                          [](const B& o) { return !o.ImageName.isEmpty(); });
    p.Custom(
        "Image",
        [](const B& o, TProjectStream& stream) {
            // Written only when there is no name, so a named picture is not stored twice.
            if (o.ImageName.isEmpty() && o.GetImage())
                WriteImageObject(stream, o.GetImage(), QString());
        },
        {},
        [](B& o, QIODevice& stream, const QString& typeName, const QString& name) {
            // Only an unnamed TBufferObject block is taken; returning false leaves any other block
            // unclaimed.
            if (typeName != u"TBufferObject" || !name.isEmpty())
                return false;
            o.ReadImageBlock(stream);
            return true;
        });
    return cls;
}

TControlClass DescribeButton()
{
    using B = TCtrlButton;
    TControlClass cls = DescribeControl<TCtrlButton, TCtrlBitmap>("TCtrlButton");
    TPropertyList<B> p(cls);
    p.Stored<TTextInteger>("Action", &B::Action, &B::Action);
    p.Stored<TNonZeroText>("DrawBack", &B::DrawBack, &B::DrawBack);
    p.Stored<TTextBool>("DownAction", &B::DownAction, &B::SetDownAction);
    return cls;
}

// a * b / c rounded to the nearest whole number; c is never 0 here.
int MulDiv(int a, int b, int c) { return int((qint64(a) * b + (qint64(c) / 2)) / c); }

std::unique_ptr<Gdiplus::Bitmap> CopyImage(Gdiplus::Image* image)
{
    const int w = int(image->GetWidth()), h = int(image->GetHeight());
    auto copy = std::make_unique<Gdiplus::Bitmap>(w, h);
    Gdiplus::Graphics graphics(copy.get());
    graphics.DrawImage(image, 0, 0, w, h);
    return copy;
}

}  // namespace

// The picture exists only as the buttons' base: neither factory nor scripts know it, so its
// descriptor is not registered.
const TControlClass TCtrlBitmap::Descriptor = DescribeBitmap();
const TControlClass TCtrlButton::Descriptor = DescribeButton();
[[maybe_unused]] static const bool registered = RegisterControlClass(TCtrlButton::Descriptor);

// ---- TCtrlBitmap ----

TCtrlBitmap::TCtrlBitmap() = default;
TCtrlBitmap::~TCtrlBitmap() = default;

// Divides the width by the column count, at least one: a 400-pixel strip with 4 columns gives 100,
// and no image gives 0.
int TCtrlBitmap::FrameWidth() const { return Image ? int(Image->GetWidth()) / std::max(FrameColumns, 1) : 0; }
int TCtrlBitmap::FrameHeight() const { return Image ? int(Image->GetHeight()) / std::max(FrameRows, 1) : 0; }

void TCtrlBitmap::ReadImageBlock(QIODevice& stream)
{
    std::unique_ptr<QBuffer> data = ReadBufferObject(stream);
    // The old image goes before reading, so a block that yields no data leaves the picture empty;
    // the control is marked dirty either way.
    Image.reset();
    if (data) {
        data->seek(0);
        Image = ImageFromStream(std::move(data));
    }
    Dirty = true;
}

void TCtrlBitmap::SetStretch(bool value)
{
    if (value == Stretch)
        return;
    Stretch = value;
    Dirty = true;
}

void TCtrlBitmap::SetProportional(bool value)
{
    if (value == Proportional)
        return;
    Proportional = value;
    Dirty = true;
}

void TCtrlBitmap::SetImageName(const QString& name)
{
    Dirty = true;
    Image.reset();
    ImageName = name;
    if (StylePackage)
        TakeImage(StylePackage->LoadImage(name));
}

void TCtrlBitmap::SetImage(Gdiplus::Image* image)
{
    Dirty = true;
    Image.reset();
    if (image)
        TakeImage(CopyImage(image));
}

void TCtrlBitmap::TakeImage(std::unique_ptr<Gdiplus::Bitmap> image)
{
    Image = std::move(image);
    if (!Image)
        return;
    // The control takes the size of one frame; a missing image keeps the current size.
    SetWidth(FrameWidth());
    SetHeight(FrameHeight());
}

void TCtrlBitmap::Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer)
{
    if (!Image) {
        TCtrlObject::Paint(graphics, offsetX, offsetY, layer);
        return;
    }
    graphics->DrawImage(Image.get(), Left - offsetX, Top - offsetY, Width, Height);
}

void TCtrlBitmap::Recalc(Gdiplus::Graphics* graphics)
{
    // When not stretched, the size snaps back to one frame on every recalc.
    if (Image && !Stretch) {
        SetWidth(FrameWidth());
        SetHeight(FrameHeight());
    }
    TCtrlObject::Recalc(graphics);
}

void TCtrlBitmap::SetSize(int width, int height)
{
    if (!Image || !Stretch || !Proportional) {
        TCtrlObject::SetSize(width, height);
        return;
    }
    // A locked control keeps its size on every road; a frame of no pixels has no proportion.
    const int fw = FrameWidth(), fh = FrameHeight();
    if (Locked || fw <= 0 || fh <= 0)
        return;
    const bool widthChanged = width != Width, heightChanged = height != Height;
    // Both or neither side changed leaves no single side to follow, so the request is ignored.
    if (widthChanged == heightChanged)
        return;
    // For example, a 100x30 frame with the width going from 100 to 200 and the height kept sets
    // the height to MulDiv(30, 200, 100) = (6000 + 50) / 100 = 60.
    if (widthChanged) {
        SetHeight(MulDiv(fh, width, fw));
        SetWidth(width);
    } else {
        SetWidth(MulDiv(fw, height, fh));
        SetHeight(height);
    }
}

// ---- TCtrlButton ----

TCtrlButton::TCtrlButton()
{
    SetHeight(28);
    BrdSize = 2;
    // Not stretched, so the control keeps the one-frame size that Paint's frame offset relies on;
    // four columns make a frame a quarter of the strip.
    Stretch = false;
    FrameColumns = 4;
}

TCtrlButton::~TCtrlButton()
{
    SetOwnerWindow(nullptr);
    OnCommand = nullptr;
}

void TCtrlButton::SetEnabled(bool value)
{
    TCtrlBitmap::SetEnabled(value);
    // A change of enablement or visibility drops any hover or press in progress.
    State = kStateNormal;
    Pressed = false;
}

void TCtrlButton::SetVisible(bool value)
{
    TCtrlBitmap::SetVisible(value);
    State = kStateNormal;
    Pressed = false;
}

void TCtrlButton::SetKind(int value)
{
    Kind = value;
    SetDown(false);
    if (Kind == kButtonToggle)
        SetDownAction(false);
}

void TCtrlButton::SetDown(bool value)
{
    Down = value;
    State = Down ? kStatePressed : kStateNormal;
}

void TCtrlButton::Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer)
{
    if (!Image) {
        TCtrlObject::Paint(graphics, offsetX, offsetY, layer);
        return;
    }
    const Gdiplus::Rect box(Left - offsetX, Top - offsetY, Width, Height);
    // The source x is the frame index times the control width: pressed (2) at width 100 reads from
    // x 200, and disabled reads from x 300.
    const int frame = Enabled ? State : kFrameDisabled;
    // The background is filled only behind an enabled button that is hovered or pressed.
    if (DrawBack && Enabled && (State == kStateHover || State == kStatePressed)) {
        Gdiplus::SolidBrush back(Gdiplus::Color(ColorToGdiColor(Background, 255)));
        graphics->FillRectangle(&back, box);
    }
    graphics->DrawImage(Image.get(), box, frame * Width, 0, Width, Height, Gdiplus::UnitPixel);
}

bool TCtrlButton::Inside(int x, int y) const { return x >= Left && x < Left + Width && y >= Top && y < Top + Height; }

bool TCtrlButton::MouseMove(int x, int y)
{
    // A down toggle shows pressed whether or not the mouse is over it; a button that is up shows
    // pressed only while the mouse is held on it.
    const int state =
        Inside(x, y) ? ((Pressed || Down) ? kStatePressed : kStateHover) : (Down ? kStatePressed : kStateNormal);
    if (state == State)
        return false;
    State = state;
    return true;
}

bool TCtrlButton::MouseDown(int, int)
{
    Pressed = true;
    State = kStatePressed;
    // With DownAction the command fires on press, and a release inside fires it again with
    // kPhaseRelease.
    if (DownAction)
        Fire(kPhasePress);
    return true;
}

bool TCtrlButton::MouseUp(int x, int y)
{
    // Releasing outside cancels the press without firing.
    if (!Inside(x, y)) {
        Pressed = false;
        State = kStateNormal;
        return true;
    }
    State = kStateHover;
    // A release that did not start with a press on this button only shows hover.
    if (!Pressed)
        return true;
    Pressed = false;
    if (Kind == kButtonToggle) {
        // In a group, a click always sets the button down, so clicking a group button that is
        // already down keeps it down; outside a group the click flips it. Only a toggle left down
        // fires.
        SetDown(GroupIndex != 0 ? true : !Down);
        if (!Down)
            return true;
    }
    try {
        Fire(kPhaseRelease);
    } catch (const Exception& error) {
        MessageBoxHook(GetActiveWindow(), error.Message(), QStringLiteral("Error"), 0, MB_ICONERROR);
    }
    return true;
}

// The handlers may free the button (a dialog that closes): the event is copied first and
// nothing of the button is touched after the command.
void TCtrlButton::Fire(int phase)
{
    const TCtrlCommandEvent event = OnCommand;
    const int code = Action;
    if (OwnerWindow) {
        auto record = std::make_unique<TWndCommand>(OwnerWindow, code, std::intptr_t(this));
        record->TextValue = phase;
        TWndBase::ExecuteCommand(OwnerWindow, std::move(record));
    }
    if (event)
        event(this, code, std::intptr_t(this), phase);
}
