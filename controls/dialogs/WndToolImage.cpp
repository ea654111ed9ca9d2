/*
 * Shows pictures in two kinds of window that share the sizing rule in ToolImageContentSize and a
 * TImageFrames holding the picture and its animation. Each window's Show starts or stops the frame
 * timer, and its Timer steps the animation and repaints when the frame changed. The viewer fits
 * itself to the picture plus its frame margins, shrinks to fit the screen and places itself. The
 * pop-up takes the bare content size and keeps its bottom edge across pictures. ShowImagePopup
 * sets the requested size, then the picture, then the position, because each step uses the one
 * before it.
 */
#include "controls/dialogs/WndToolImage.h"

#include "controls/base/SharedResources.h"
#include "controls/records/Bloque.h"
#include "controls/widgets/CtrlButton.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusText.h"
#include "platform/win32/WinUser.h"
#include "windows/FileListItem.h"
#include "windows/MainStyleList.h"
#include "windows/TextFont.h"

#include <algorithm>

namespace {

// Room the viewer leaves around itself on the screen.
constexpr int kScreenMarginX = 80, kScreenMarginY = 60;

// The viewer's frame: the style package's dialog picture with fixed corners and margins.
void SetViewerFrame(TBackground& background)
{
    // The three rectangles are equal, so ClRect gives margins of 8 left, 4 top, 8 right and 12
    // bottom.
    const TBackInfo info(SIZE{12, 8}, SIZE{12, 16}, SIZE{12, 8}, SIZE{12, 16}, RECT{8, 4, 8, 12}, RECT{8, 4, 8, 12},
                         RECT{8, 4, 8, 12}, POINT{16, 16});
    background.SetBackInfo(info);
    background.SetImage(StylePackage, QStringLiteral("DialogoB.png"));
    background.SetBackMode(bmNineGrid);
}

SIZE ImageSize(const Gdiplus::Image* image)
{
    // No picture gives 0 by 0.
    return image ? SIZE{int(image->GetWidth()), int(image->GetHeight())} : SIZE{0, 0};
}

}  // namespace

SIZE ToolImageContentSize(int imageWidth, int imageHeight, int requestWidth, int requestHeight)
{
    // Example: a 400x300 picture with only width 200 requested gives 200 x 300 / 400 = 150 high.
    // The product is taken in 64 bits so large sizes do not overflow.
    if (requestWidth > 0 && requestHeight > 0)
        return {requestWidth, requestHeight};
    // A picture without pixels gives no aspect to keep.
    if (requestWidth > 0)
        return {requestWidth, imageWidth > 0 ? int(qint64(requestWidth) * imageHeight / imageWidth) : 0};
    if (requestHeight > 0)
        return {imageHeight > 0 ? int(qint64(imageWidth) * requestHeight / imageHeight) : 0, requestHeight};
    return {imageWidth, imageHeight};
}

// ---- TImageFrames ----

void TImageFrames::Take(std::unique_ptr<Gdiplus::Image> image)
{
    // The old animation is freed before the picture it was built on.
    Animation.reset();
    Image = std::move(image);
    if (Image)
        Animation = std::make_unique<TImageAnimation>(Image.get());
}

void TImageFrames::Start(HWND window)
{
    // Nothing happens without a window, for a picture of one frame, or while the timer already
    // runs, so a second Start does not reset StartTick.
    if (!window || !Animation || Animation->FrameCount < 2 || TimerHandle)
        return;
    // Step measures elapsed time from here; DWORD subtraction stays right when GetTickCount wraps.
    StartTick = GetTickCount();
    TimerHandle = SetTimer(window, kImageAnimationTimer, kImageAnimationTick, nullptr);
}

void TImageFrames::Stop(HWND window)
{
    if (TimerHandle && window)
        KillTimer(window, kImageAnimationTimer);
    // Cleared even without a window, so a later Start can run.
    TimerHandle = 0;
}

// With no picture there is no animation, and the result is false.
bool TImageFrames::Step() { return Animation && Animation->SelectFrameAtTime(GetTickCount() - StartTick); }

// ---- TWndToolImage ----

TWndToolImage::TWndToolImage()
{
    SetViewerFrame(*Background);
    CloseButton = AddButton(kToolImageClose, QStringLiteral("DlgCerrar.png"));
}

TWndToolImage::~TWndToolImage() = default;

void TWndToolImage::SetImage(std::unique_ptr<Gdiplus::Image> image)
{
    Frames.Take(std::move(image));
    FitToImage();
}

RECT TWndToolImage::ContentRect() const
{
    const RECT& cl = Background->BackInfo.ClRect;
    // ClRect's fields are margin widths. Example: a 416x316 window with margins 8, 4, 8, 12 gives
    // content from (8, 4) to (408, 304), which is 400x300.
    return RECT{cl.left, cl.top, Width - cl.right, Height - cl.bottom};
}

void TWndToolImage::FitToImage()
{
    const SIZE image = ImageSize(GetImage());
    const SIZE content = ToolImageContentSize(image.cx, image.cy, RequestWidth, RequestHeight);
    const RECT& cl = Background->BackInfo.ClRect;
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const int availableWidth = screenWidth - kScreenMarginX, availableHeight = screenHeight - kScreenMarginY;
    int width = content.cx + cl.left + cl.right;
    int height = content.cy + cl.top + cl.bottom;
    // The margins are added to the content, and a window too large for the screen is shrunk to the
    // available width or height, keeping the content's aspect. Example: a 1280x800 screen leaves
    // 1200x740; content of 1600x900 gives height 900 x 1200 / 1600 = 675, which fits, so the
    // window becomes 1200x675. Empty content is never shrunk.
    if ((width > availableWidth || height > availableHeight) && content.cx > 0 && content.cy > 0) {
        height = int(qint64(content.cy) * availableWidth / content.cx);
        if (height > availableHeight) {
            width = int(qint64(content.cx) * availableHeight / content.cy);
            height = availableHeight;
        } else {
            width = availableWidth;
        }
    }
    int left, top;
    if (Centred) {
        // The top never goes above 0. The left is half the spare width, e.g. (1280 - 1200) / 2 =
        // 40.
        left = std::min((screenWidth - width) / 2, screenWidth - width);
        top = std::max((screenHeight - height) / 2, 0);
    } else {
        // Left is where the right edge goes: Left 900 and width 400 give 500, kept between 0 and
        // the screen width minus the window width. Top moves up only if the bottom would pass the
        // screen.
        left = std::clamp(Left - width, 0, std::max(screenWidth - width, 0));
        top = std::min(Top, screenHeight - height);
    }
    SetBounds(left, top, width, height);
    Background->SetSize(width, height);
    // Moved after every fit, because the width changes: 12 px in from the right edge and 5 from
    // the top.
    CloseButton->MoveTo(width - CloseButton->Width - 12, 5);
    Update();
}

void TWndToolImage::Show(bool value)
{
    TWndDialog::Show(value);
    // Visible is checked after the base Show, not value.
    if (Visible)
        Frames.Start(Handle);
    else
        Frames.Stop(Handle);
}

void TWndToolImage::Timer(UINT_PTR id)
{
    if (id != kImageAnimationTimer) {
        TWndDialog::Timer(id);
        return;
    }
    // Repaints only when the elapsed time selected a new frame.
    if (Frames.Step())
        Invalidate(false);
}

void TWndToolImage::PaintBackground(Gdiplus::Graphics* graphics)
{
    TWndDialog::PaintBackground(graphics);
    if (Gdiplus::Image* image = GetImage()) {
        const RECT content = ContentRect();
        // The picture is stretched over the frame to fill the content rectangle.
        graphics->DrawImage(image,
                            Gdiplus::RectF(float(content.left), float(content.top), float(content.right - content.left),
                                           float(content.bottom - content.top)));
    }
    if (Copyright)
        PaintCopyright(graphics);
}

void TWndToolImage::PaintCopyright(Gdiplus::Graphics* graphics) const
{
    if (!Shared.CaptionFont)
        return;
    const QString& text = CopyrightNotice();
    Gdiplus::Font* font = Shared.CaptionFont->GetFont();
    Gdiplus::RectF box;
    // Measured at the origin only to get the text's size.
    Gdiplus::MeasureString(graphics, text, font, Gdiplus::PointF(0, 0), nullptr, &box);
    const RECT& cl = Background->BackInfo.ClRect;
    const float x = float(cl.left + 8);
    // The box starts 8 px in from the content's left edge, and its bottom lies 4 px above the
    // content's bottom; the text sits 4 px inside it.
    const float y = float(Height - cl.bottom) - box.Height - 8 - 4;
    graphics->FillRectangle(Shared.CaptionBoxBrush, x, y, box.Width + 8, box.Height + 8);
    // The previous hint is restored so that later painting is unaffected.
    const Gdiplus::TextRenderingHint previous = Gdiplus::GetTextRenderingHint(graphics);
    Gdiplus::SetTextRenderingHint(graphics, Gdiplus::TextRenderingHintAntiAlias);
    Gdiplus::DrawString(graphics, text, font, Gdiplus::PointF(x + 4, y + 4), nullptr, Shared.CaptionTextBrush);
    Gdiplus::SetTextRenderingHint(graphics, previous);
}

// Every command becomes the modal result; the close button's is kToolImageClose.
void TWndToolImage::HandleCommand(TWndCommand& command) { ModalResult = command.Code; }

bool TWndToolImage::Cancel()
{
    ModalResult = kToolImageClose;
    return true;
}

// ---- TWndToolImg ----

TWndToolImg::TWndToolImg()
{
    // No frame is drawn: the pop-up is only the picture.
    Background->SetBackMode(bmNone);
    OpaqueCentre = false;
}

TWndToolImg::~TWndToolImg() = default;

void TWndToolImg::SetImage(std::unique_ptr<Gdiplus::Image> image)
{
    // The pop-up stands on its bottom edge: a picture before this one moved the top up by its height.
    int bottom = Top;
    // Example: Top 500 and an old picture 120 high give a bottom at 620, so a new 200-high picture
    // puts the top at 420. With no previous picture, Top itself is taken as the bottom.
    if (Frames.Image)
        bottom += Height;
    Frames.Take(std::move(image));
    // A null picture leaves the bounds as they were.
    if (!Frames.Image)
        return;
    const SIZE size = ImageSize(Frames.Image.get());
    const SIZE content = ToolImageContentSize(size.cx, size.cy, RequestWidth, RequestHeight);
    SetBounds(Left, bottom - content.cy, content.cx, content.cy);
    UpdateLayout();
}

void TWndToolImg::PlaceAt(int x, int y)
{
    if (!Frames.Image) {
        TWndPopup::PlaceAt(x, y);
        return;
    }
    // Above the point when there is room: y 300 and height 120 give a top of 180; at y 50 the top
    // stays at the point. The bottom and right edges are then kept on the screen.
    int top = y - Height >= 0 ? y - Height : y;
    const int left = std::min(x, GetSystemMetrics(SM_CXSCREEN) - Width);
    top = std::min(top, GetSystemMetrics(SM_CYSCREEN) - Height);
    SetPosition(left, top);
}

void TWndToolImg::Show(bool value)
{
    TWndPopup::Show(value);
    if (Visible)
        Frames.Start(Handle);
    else
        Frames.Stop(Handle);
}

void TWndToolImg::Timer(UINT_PTR id)
{
    if (id != kImageAnimationTimer) {
        TWndPopup::Timer(id);
        return;
    }
    if (Frames.Step())
        Invalidate(false);
}

void TWndToolImg::PaintControls(Gdiplus::Graphics* graphics)
{
    // Stretched over the whole window; nothing is painted without a picture.
    if (Frames.Image)
        graphics->DrawImage(Frames.Image.get(), Gdiplus::RectF(0, 0, float(Width), float(Height)));
}

TWndToolImg* ShowImagePopup(TWndBase* window, int x, int y, std::unique_ptr<Gdiplus::Image> image, int width,
                            int height)
{
    auto* popup = new TWndToolImg;
    // The requested size is set before SetImage, which sizes the window from it; the picture is
    // set before PlaceAt, which needs its height.
    popup->RequestWidth = width;
    popup->RequestHeight = height;
    popup->SetImage(std::move(image));
    popup->PlaceAt(x, y);
    popup->ForwardWindow = window;
    popup->SetOwner(window);
    popup->Show(true);
    return popup;
}
