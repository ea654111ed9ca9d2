/*
 * Wraps the native fields that answer controls place on the page window: it creates one as a
 * hidden, unplaced child of the host, gives it a zoomed font, a background colour and a read-only
 * state, and moves its text in and out. The painting half asks the field where it lays out its
 * text and, for a combo box, its arrow. It scales those rectangles from the field's client size to
 * the control's box and draws a still picture there, so a printed or magnified page matches the
 * live field.
 */
#include "controls/answers/HostedField.h"

#include "controls/base/SharedResources.h"
#include "objects/GdiHelpers.h"
#include "objects/ValueText.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusPath.h"
#include "platform/gdiplus/GdiPlusText.h"
#include "platform/win32/WinGdi.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/WinTracking.h"
#include "windows/TextFont.h"
#include "windows/WndBase.h"

#include <algorithm>
#include <optional>

HWND CreateHostedField(HWND hostWindow, LPCWSTR className, DWORD style)
{
    if (!hostWindow)
        return nullptr;
    // The sunken edge of the class library's fields shows the reader where to type, also when the
    // field's colour is the page's.
    return CreateWindowExW(WS_EX_CLIENTEDGE, className, u"", WS_CHILD | WS_TABSTOP | style, 0, 0, 0, 0, hostWindow,
                           nullptr, GetModuleHandleW(nullptr), nullptr);
}

THostedFont::~THostedFont()
{
    if (handle_)
        DeleteObject(handle_);
}

void THostedFont::Apply(HWND field, const TTextFont& font, float zoom)
{
    constexpr double kPointsPerInch = 72;
    // A negative height asks for the character height rather than the cell height; 12 points on a
    // 96-pixel-per-inch screen at zoom 1.5 gives -(12 × 96 / 72 × 1.5) = -24.
    const int height = -RoundToCoordinate(double(font.GetSize()) * ScreenPixelsPerInch() / kPointsPerInch * zoom);
    const QString face = font.GetFace();
    const HFONT made = CreateFontW(height, 0, 0, 0, font.GetBold() ? 700 : 400, font.GetItalic(), font.GetUnderline(),
                                   font.GetStrikeout(), 1, 0, 0, 0, 0, reinterpret_cast<LPCWSTR>(face.utf16()));
    // The field takes the new font before the old one is deleted, so it never holds a freed
    // handle; the final 1 makes it redraw at once.
    SendMessageW(field, WM_SETFONT, WPARAM(made), 1);
    if (handle_)
        DeleteObject(handle_);
    handle_ = made;
}

void SetFieldColour(HWND field, TColor colour) { SendMessageW(field, EM_SETBKGNDCOLOR, 0, LPARAM(ColorToRGB(colour))); }

void SetFieldReadOnly(HWND field, bool readOnly) { SendMessageW(field, EM_SETREADONLY, readOnly ? 1 : 0, 0); }

QString FieldText(HWND field) { return GetControlText(field); }

void SetFieldText(HWND field, const QString& text) { SetControlText(field, text); }

void CopyFieldText(HWND to, HWND from)
{
    if (to && from)
        SetFieldText(to, FieldText(from));
}

namespace {

// Where a field lays out its text and, for a combo box, its arrow, in the field's own pixels.
struct TFieldLayout {
    RECT Client;
    RECT Text;
    std::optional<RECT> Arrow;
};

TFieldLayout LayoutOf(HWND field)
{
    TFieldLayout layout;
    GetClientRect(field, &layout.Client);
    layout.Text = layout.Client;
    COMBOBOXINFO info;
    // A field that answers CB_GETCOMBOBOXINFO is treated as a combo box and takes its item and
    // button rectangles; any other field is asked for its edit formatting rectangle.
    if (SendMessageW(field, CB_GETCOMBOBOXINFO, 0, LPARAM(&info))) {
        layout.Text = info.rcItem;
        layout.Arrow = info.rcButton;
    } else {
        SendMessageW(field, EM_GETRECT, 0, LPARAM(&layout.Text));
    }
    return layout;
}

// The field shows the control's box at the view's zoom: its pixels are scaled to the box. A field
// never placed is taken at the box's own size.
Gdiplus::RectF InBox(const RECT& r, const RECT& client, const Gdiplus::RectF& box)
{
    // A client of 100 × 20 shown in a box of 200 × 40 gives scales of 2 and 2, so a text rectangle
    // starting at (3, 2) lands at box.X + 6, box.Y + 4.
    const float sx = client.right > 0 ? box.Width / float(client.right) : 1.0f;
    const float sy = client.bottom > 0 ? box.Height / float(client.bottom) : 1.0f;
    return Gdiplus::RectF(box.X + float(r.left) * sx, box.Y + float(r.top) * sy, float(r.right - r.left) * sx,
                          float(r.bottom - r.top) * sy);
}

// A small triangle pointing down in the middle of the arrow's place.
void PaintDropDownArrow(Gdiplus::Graphics* graphics, const Gdiplus::RectF& place)
{
    constexpr float kLargest = 8;
    // The triangle is as wide as the smallest of 8, the place's width and its height, is half as
    // tall, and is centred both ways: a 16 × 20 place gives width 8, left X + 4, top Y + 8 and the
    // tip at Y + 12.
    const float width = std::min({kLargest, place.Width, place.Height});
    const float left = place.X + (place.Width - width) / 2, top = place.Y + (place.Height - width / 2) / 2;
    const Gdiplus::PointF points[] = {{left, top}, {left + width, top}, {left + width / 2, top + width / 2}};
    Gdiplus::SolidBrush ink(Gdiplus::Color(255, 0, 0, 0));
    Gdiplus::FillPolygon(graphics, &ink, points, 3);
}

}  // namespace

Gdiplus::RectF FieldTextArea(HWND field, const Gdiplus::RectF& box)
{
    const TFieldLayout layout = LayoutOf(field);
    return InBox(layout.Text, layout.Client, box);
}

void PaintFieldPicture(Gdiplus::Graphics* graphics, HWND field, int x, int y, int width, int height, TColor colour,
                       TTextFont& font, const QString& text)
{
    // The state saved here is restored at the end, so the clip set for the text does not reach
    // what the caller draws next.
    const Gdiplus::GraphicsState state = graphics->Save();
    Gdiplus::SolidBrush fill(Gdiplus::Color(ColorToGdiColor(colour, 255)));
    graphics->FillRectangle(&fill, x, y, width, height);
    if (Shared.BlackPen)
        graphics->DrawRectangle(Shared.BlackPen, x, y, width, height);
    const TFieldLayout layout = LayoutOf(field);
    const Gdiplus::RectF box{float(x), float(y), float(width), float(height)};
    // The arrow is drawn before the clip is set, because it lies outside the text area.
    if (layout.Arrow)
        PaintDropDownArrow(graphics, InBox(*layout.Arrow, layout.Client, box));
    const Gdiplus::RectF area = InBox(layout.Text, layout.Client, box);
    graphics->SetClip(area);
    Gdiplus::StringFormat format;
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    Gdiplus::DrawString(graphics, text, font.GetFont(), area, &format, font.GetBrush());
    graphics->Restore(state);
}
