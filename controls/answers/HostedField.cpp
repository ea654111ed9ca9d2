#include "controls/answers/HostedField.h"

#include "controls/base/SharedResources.h"
#include "objects/GdiHelpers.h"
#include "objects/ValueText.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusText.h"
#include "platform/win32/WinGdi.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/WinTracking.h"
#include "windows/TextFont.h"
#include "windows/WndBase.h"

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
    const int height = -RoundToCoordinate(double(font.GetSize()) * ScreenPixelsPerInch() / kPointsPerInch * zoom);
    const QString face = font.GetFace();
    const HFONT made = CreateFontW(height, 0, 0, 0, font.GetBold() ? 700 : 400, font.GetItalic(), font.GetUnderline(),
                                   font.GetStrikeout(), 1, 0, 0, 0, 0, reinterpret_cast<LPCWSTR>(face.utf16()));
    SendMessageW(field, WM_SETFONT, WPARAM(made), 1);
    if (handle_)
        DeleteObject(handle_);
    handle_ = made;
}

void SetFieldColour(HWND field, TColor colour) { SendMessageW(field, EM_SETBKGNDCOLOR, 0, LPARAM(ColorToRGB(colour))); }

void SetFieldReadOnly(HWND field, bool readOnly) { SendMessageW(field, EM_SETREADONLY, readOnly ? 1 : 0, 0); }

QString FieldText(HWND field) { return GetControlText(field); }

void SetFieldText(HWND field, const QString& text) { SetWindowTextW(field, reinterpret_cast<LPCWSTR>(text.utf16())); }

void CopyFieldText(HWND to, HWND from)
{
    if (to && from)
        SetFieldText(to, FieldText(from));
}

void PaintFieldPicture(Gdiplus::Graphics* graphics, int x, int y, int width, int height, TColor colour, TTextFont& font,
                       const QString& text)
{
    const Gdiplus::GraphicsState state = graphics->Save();
    Gdiplus::SolidBrush fill(Gdiplus::Color(ColorToGdiColor(colour, 255)));
    graphics->FillRectangle(&fill, x, y, width, height);
    if (Shared.BlackPen)
        graphics->DrawRectangle(Shared.BlackPen, x, y, width, height);
    graphics->SetClip(Gdiplus::Rect(x, y, width, height));
    Gdiplus::DrawString(graphics, text, font.GetFont(), Gdiplus::PointF(float(x), float(y + 2)), nullptr,
                        font.GetBrush());
    graphics->Restore(state);
}
