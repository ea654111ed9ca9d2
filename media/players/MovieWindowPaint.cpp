// How the movie window draws itself: the bars through their buffers, the video area with the
// preview picture and the margin strips, and the window shape from the mask.
#include "media/players/MovieWindow.h"
#include "platform/gdiplus/GdiPlusBrush.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusImage.h"
#include "platform/win32/WinUser.h"

#include <QScopeGuard>

#include <cstddef>
#include <cstdint>

namespace {

// Number of rectangles merged into the current chunk before the chunk is folded into the result,
// so each CombineRgn works on a chunk of at most this many rectangles.
constexpr int kMaskChunk = 2000;

// The low byte of the colour is taken as red, the next as green and the third as blue, with alpha
// forced to 255; for example 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF.
Gdiplus::Color Opaque(TColor color)
{
    return Gdiplus::Color(255, BYTE(color & 0xFF), BYTE((color >> 8) & 0xFF), BYTE((color >> 16) & 0xFF));
}

// Rectangles gathered into one region chunk by chunk, so that no single step grows unbounded.
class TRegionBuilder {
public:
    // Frees only the regions still held. After Take, result_ is null and the caller owns the
    // region.
    ~TRegionBuilder()
    {
        if (chunk_)
            DeleteObject(chunk_);
        if (result_)
            DeleteObject(result_);
    }
    // Empty or inverted rectangles are dropped. The chunk starts as an empty region on first use,
    // each rectangle is ORed into it and then deleted, and reaching kMaskChunk folds the chunk
    // into the result.
    void Add(int left, int top, int right, int bottom)
    {
        if (right <= left || bottom <= top)
            return;
        if (!chunk_)
            chunk_ = CreateRectRgn(0, 0, 0, 0);
        const HRGN rect = CreateRectRgn(left, top, right, bottom);
        CombineRgn(chunk_, chunk_, rect, RGN_OR);
        DeleteObject(rect);
        if (++count_ == kMaskChunk)
            Flush();
    }
    // Folds any pending chunk and hands the result over, leaving the builder empty; null if no
    // rectangle was ever added.
    HRGN Take()
    {
        Flush();
        return std::exchange(result_, nullptr);
    }

private:
    // The first chunk becomes the result as it is; later chunks are ORed into the result and
    // deleted. The count restarts either way.
    void Flush()
    {
        if (!chunk_)
            return;
        if (!result_) {
            result_ = std::exchange(chunk_, nullptr);
        } else {
            CombineRgn(result_, result_, chunk_, RGN_OR);
            DeleteObject(std::exchange(chunk_, nullptr));
        }
        count_ = 0;
    }
    HRGN chunk_ = nullptr;
    HRGN result_ = nullptr;
    int count_ = 0;
};

}  // namespace

// Turns each run of mask pixels above 128 into a rectangle in window coordinates, then unions the
// rectangles into one region. The fixed margins keep their size, and the middle is stretched to a
// window of w by h. Returns null if the bitmap cannot be read as 8 bits per pixel.
HRGN BuildMaskRegion(Gdiplus::Bitmap& mask, const std::array<int, pfCount>& f, int w, int h)
{
    Gdiplus::BitmapData bits;
    if (mask.LockBits(nullptr, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat8bppIndexed, &bits) != Gdiplus::Ok)
        return nullptr;
    const auto unlock = qScopeGuard([&] { mask.UnlockBits(&bits); });
    const int W = int(bits.Width), H = int(bits.Height);
    const int L = f[pfLeft], R = f[pfRight], T = f[pfTop], B = f[pfBottom];
    // A mask no larger than its fixed margins has no middle to scale.
    if (W - L - R <= 0 || H - T - B <= 0)
        return nullptr;
    // 16.16 fixed-point scale of the middle part. For example, a mask 100 wide with L = R = 10 has
    // a middle of 80; in a window 260 wide the middle is 240, so fx = 240 * 65536 / 80 = 196608,
    // which is 3.0.
    const std::int64_t fx = (std::int64_t(w - L - R) * 65536) / (W - L - R);
    const std::int64_t gy = (std::int64_t(h - T - B) * 65536) / (H - T - B);
    TRegionBuilder region;
    int start = 0;
    // Each mask row becomes a horizontal band from start, the previous row's end, down to this
    // row's end.
    for (int t = 0; t < H; ++t) {
        int end = 0, a = 0, r = 0;
        // Top margin rows map one to one, so row t ends at y = t + 1. The corner widths pfTopLeft
        // and pfTopRight replace L and R as the unscaled spans.
        if (t < T) {
            end = t + 1;
            a = f[pfTopLeft];
            r = f[pfTopRight];
        } else if (t < H - B) {
            end = T + int(((t - T) * gy) >> 16);
            a = L;
            r = R;
        } else {
            end = h + t - H + 1;
            a = f[pfBotLeft];
            r = f[pfBotRight];
        }
        // Columns left of a stay as they are, columns up to W - r are scaled by fx from a, and the
        // rest shift by w - W so the right edge keeps its distance from the window's right.
        const auto x = [&](int p) {
            if (p < a)
                return p;
            if (p < W - r)
                return int(((std::int64_t(p - a) * fx) >> 16) + a);
            return p + w - W;
        };
        // Rows are addressed through Stride, which can exceed W.
        const auto* row = static_cast<const std::uint8_t*>(bits.Scan0) + std::ptrdiff_t(t) * bits.Stride;
        // Runs of consecutive pixels above 128 become one rectangle from x(u) to x(c), where c is
        // one past the run's last pixel.
        for (int u = 0; u < W;) {
            if (row[u] <= 128) {
                ++u;
                continue;
            }
            int c = u;
            while (c < W && row[c] > 128)
                ++c;
            region.Add(x(u), start, x(c), end);
            u = c;
        }
        // start never moves back, so a smaller end cannot make a band reach above rows already
        // covered.
        start = std::max(start, end);
    }
    return region.Take();
}

// A shaped region is built only with controls shown, outside form view, and with a style that
// yields a mask. Otherwise a null region goes to SetWindowRgn, which removes any shape. The final
// 0 asks for no redraw.
void TMovieWindow::UpdateRegion()
{
    if (!Handle)
        return;
    HRGN region = nullptr;
    if (!noControls_ && !formView_ && style_)
        if (std::unique_ptr<Gdiplus::Bitmap> mask = style_->GetMaskImage())
            region = BuildMaskRegion(*mask, bars_.Frame(), Width, Height);
    SetWindowRgn(Handle, region, 0);
}

void TMovieWindow::PaintVideoArea(Gdiplus::Graphics& graphics)
{
    // Throughout this method the area's right and bottom serve as its width and height.
    const RECT& a = videoArea_;
    const int imageWidth = preview_ ? int(preview_->GetWidth()) : 0;
    const int imageHeight = preview_ ? int(preview_->GetHeight()) : 0;
    // Without a usable preview picture, or with the bars hidden, the area is filled with the bars'
    // background colour. While a video is loaded past the ready state, the video rectangle is
    // excluded from the clip so the fill leaves the player's picture alone.
    if (!preview_ || bars_.Hidden() || imageWidth <= 0 || imageHeight <= 0) {
        Gdiplus::SolidBrush fill(Opaque(bars_.BackgColor()));
        const int state = player_ ? player_->State : kVideoClosed;
        if (state != kVideoClosed && state != kVideoReady)
            graphics.SetClip(Gdiplus::Rect(videoRect_.left, videoRect_.top, videoRect_.right, videoRect_.bottom),
                             Gdiplus::CombineModeExclude);
        graphics.FillRectangle(&fill, a.left, a.top, a.right, a.bottom);
        graphics.ResetClip();
    } else {
        graphics.SetClip(Gdiplus::Rect(a.left, a.top, a.right, a.bottom));
        int w = a.right, h = a.bottom;
        // The preview covers the area and is cropped by the clip. For an area of 400x300 and an
        // image of 100x100, 300/100 is not above 400/100, so h = 400 and the 400x400 image is
        // drawn 50 pixels above the area's top, centred.
        if (double(a.bottom) / imageHeight > double(a.right) / imageWidth)
            w = int(std::int64_t(a.bottom) * imageWidth / imageHeight);
        else
            h = int(std::int64_t(a.right) * imageHeight / imageWidth);
        graphics.DrawImage(preview_, a.left + (a.right - w) / 2, a.top + (a.bottom - h) / 2, w, h);
        graphics.ResetClip();
    }
    // The margin strips are drawn over the picture or fill afterwards.
    if (!bars_.Hidden() && !noControls_)
        bars_.PaintMargins(graphics, a);
}

// Both bars are drawn through GDI on the DC first; the video area is then drawn with GDI+ on the
// same DC, and is skipped if GDI+ cannot use it.
void TMovieWindow::PaintWindow(HDC dc)
{
    if (!noControls_)
        RepaintBarsOn(dc, true, true);
    Gdiplus::Graphics graphics(dc);
    if (graphics.GetLastStatus() == Gdiplus::Ok)
        PaintVideoArea(graphics);
}

// Passes Height so the bars can place the bottom bar; nothing is drawn while the bars are hidden.
void TMovieWindow::RepaintBarsOn(HDC dc, bool bottom, bool top)
{
    if (!bars_.Hidden())
        bars_.Repaint(dc, Height, bottom, top, title_, GetPosition(), GetDuration());
}

// Draws outside a paint message through a DC of its own, released afterwards; returns early when
// no bar is asked for, controls are off or there is no handle.
void TMovieWindow::RepaintBars(bool bottom, bool top)
{
    if (noControls_ || (!bottom && !top) || !Handle)
        return;
    const HDC dc = GetDC(Handle);
    RepaintBarsOn(dc, bottom, top);
    ReleaseDC(Handle, dc);
}

// Each visible bar is painted into a 24-bit bitmap the window's width by the bar's height, then
// drawn at its y: the top bar at 0 and the bottom bar at Height minus its height. The video area
// follows.
void TMovieWindow::PaintTo(Gdiplus::Graphics* graphics)
{
    const std::array<int, pfCount>& frame = bars_.Frame();
    if (!noControls_ && !bars_.Hidden()) {
        const auto bar = [&](int height, int y, bool isTop) {
            if (height <= 0 || Width <= 0)
                return;
            Gdiplus::Bitmap picture(Width, height, Gdiplus::PixelFormat24bppRGB);
            {
                Gdiplus::Graphics g(&picture);
                if (isTop)
                    bars_.PaintTop(g, Width, title_);
                else
                    bars_.PaintBottom(g, Width, GetPosition(), GetDuration());
            }
            graphics->DrawImage(&picture, 0, y);
        };
        bar(frame[pfTop], 0, true);
        bar(frame[pfBottom], Height - frame[pfBottom], false);
    }
    PaintVideoArea(*graphics);
}
