#pragma once
// Device contexts and bitmaps of the window layer. A device context paints into a picture: a
// window's own surface (client size), the bitmap selected into a memory context, or nothing
// (the screen context). The drawing layer reaches that picture's pixels through GetDCBits.
#include "platform/win32/WinTypes.h"

class QString;

HDC GetDC(HWND hwnd);  // null: the screen
int ReleaseDC(HWND hwnd, HDC dc);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);

HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// 24 bits per pixel: blue, green, red bytes; 32: blue, green, red, alpha (premultiplied).
// Lines are DibLineSize bytes long. Rows are stored top-down whatever the sign of the height.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, void* section, DWORD offset);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Fails for a bitmap that is still selected into a context.
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ GetStockObject(int index);
// A brush of one colour, freed with DeleteObject.
HBRUSH CreateSolidBrush(TColor color);
// A font for WM_SETFONT, freed with DeleteObject after the windows that use it: height in pixels
// (negative: the character height, as the system takes it), weight 400 normal and 700 bold.
HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCWSTR faceName);
// Colours a context keeps for the text drawn through it; the previous one is returned
// (CLR_INVALID for a context that is not one).
TColor SetBkColor(HDC dc, TColor color);
TColor SetTextColor(HDC dc, TColor color);
constexpr TColor CLR_INVALID = TColor(0xFFFFFFFF);
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);

// Regions: rectangles combined into one shape, freed with DeleteObject. A window given one by
// SetWindowRgn shows only inside it and frees it when replaced or gone.
using HRGN = HGDIOBJ;
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;
constexpr int RGNERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
HRGN CreateRectRgn(int left, int top, int right, int bottom);
// The result's kind (NULLREGION, SIMPLEREGION, COMPLEXREGION) or RGNERROR.
int CombineRgn(HRGN destination, HRGN first, HRGN second, int mode);
BOOL PtInRegion(HRGN region, int x, int y);
int GetRgnBox(HRGN region, RECT* box);
// A null region gives the window back its whole box.
int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw);
// Copies the window's region into the given one; RGNERROR when the window has none.
int GetWindowRgn(HWND hwnd, HRGN region);

// The pixels a context paints into: Height rows of Stride bytes from Scan0, the top row first.
// BitCount 24: blue, green, red bytes; 32: blue, green, red, alpha, the alpha premultiplied where
// Alpha is set and always 255 where it is not (a window's own surface).
struct DCBITS {
    int Width = 0;
    int Height = 0;
    int Stride = 0;
    WORD BitCount = 0;
    BOOL Alpha = 0;
    void* Scan0 = nullptr;
};
// Fails for the screen and for a memory context without bitmap. The bits stay where they are
// while the bitmap is selected into the context, or while the window keeps its client size.
BOOL GetDCBits(HDC dc, DCBITS* bits);

// Shows an ARGB picture (premultiplied alpha) as the whole content of a WS_EX_LAYERED window,
// taken from the source context at the source point; a destination point or a size given also
// moves or resizes the window.
BOOL UpdateLayeredWindow(HWND hwnd, HDC dstDC, const POINT* dstPoint, const SIZE* size, HDC srcDC,
                         const POINT* srcPoint, TColor colorKey, const BLENDFUNCTION* blend, DWORD flags);

// Device capabilities asked of a context: the resolution in dots per logical inch. Every context
// answers with the screen's.
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
// 0 for an index not listed above.
int GetDeviceCaps(HDC dc, int index);

// Font files the process adds for itself (nothing is installed for other programs). Each
// addition is removed once by the same path; the count of faces added, 0 when the file holds
// none.
int AddFontResource(const QString& path);
BOOL RemoveFontResource(const QString& path);

// The desktop's colour for a system colour index, as 0x00BBGGRR; indexes the platform has no
// colour for give the window text colour.
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_ACTIVECAPTION = 2;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_CAPTIONTEXT = 9;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;
DWORD GetSysColor(int index);
