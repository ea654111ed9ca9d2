// Device contexts, DIB sections, block copies and layered pictures of the window layer.
#include "platform/win32/WinGdi.h"
#include "platform/win32/WinShape.h"
#include "platform/win32/WinState.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QRegion>
#include <QScreen>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

// One record serves every kind of GDI object, and kind says which fields count: image for bitmaps,
// color for solid brushes, font, or region. selectedIn names the memory context a bitmap is
// selected into, and DeleteObject refuses a bitmap while it is set.
struct HGDIOBJ__ {
    enum Kind { Bitmap, DefaultBitmap, NullBrush, SolidBrush, Font, Region } kind = Bitmap;
    QImage image;
    TColor color = 0;
    HDC selectedIn = nullptr;
    QFont font;
    QRegion region;
};

// A context paints into nothing (the screen), a window's surface picture, or the bitmap selected
// into a memory context. bkColor and textColor start as white and black and are only stored here,
// for ContextColors to read back.
struct HDC__ {
    enum Kind { Screen, Window, Memory } kind = Screen;
    HWND hwnd = nullptr;
    HGDIOBJ bitmap = nullptr;
    TColor bkColor = 0xFFFFFF;
    TColor textColor = 0;
};

namespace winlayer {
namespace {

// Larger pictures are refused rather than allocated.
constexpr qint64 kMaxDibPixels = qint64(16384) * 16384;

// Stock objects are static and never enter Objects(). Object() recognizes them by address, and
// DeleteObject reports success for them without freeing anything. A memory context with no bitmap
// of its own counts as holding defaultBitmap.
HGDIOBJ__ defaultBitmap{HGDIOBJ__::DefaultBitmap, QImage(), 0, nullptr, QFont(), QRegion()};
HGDIOBJ__ nullBrush{HGDIOBJ__::NullBrush, QImage(), 0, nullptr, QFont(), QRegion()};

// Each live context is owned here, and a handle is its record's address. A handle therefore counts
// as valid only while its record is in this list, and every lookup is a linear scan.
std::vector<std::unique_ptr<HDC__>>& Contexts()
{
    static std::vector<std::unique_ptr<HDC__>> contexts;
    return contexts;
}

std::vector<std::unique_ptr<HGDIOBJ__>>& Objects()
{
    static std::vector<std::unique_ptr<HGDIOBJ__>> objects;
    return objects;
}

// Searches by address and returns end() when the handle names no live record, so stale or foreign
// handles are rejected rather than dereferenced.
template <typename T>
typename std::vector<std::unique_ptr<T>>::iterator Locate(std::vector<std::unique_ptr<T>>& list, const T* item)
{
    return std::find_if(list.begin(), list.end(), [item](const auto& p) { return p.get() == item; });
}

HDC__* Context(HDC dc)
{
    auto& list = Contexts();
    auto it = Locate(list, static_cast<const HDC__*>(dc));
    return it == list.end() ? nullptr : it->get();
}

bool IsStock(HGDIOBJ object) { return object == &defaultBitmap || object == &nullBrush; }

// Stock objects are answered directly; any other handle must be found among the allocated objects,
// or the result is null.
HGDIOBJ__* Object(HGDIOBJ object)
{
    if (IsStock(object))
        return object;
    auto& list = Objects();
    auto it = Locate(list, static_cast<const HGDIOBJ__*>(object));
    return it == list.end() ? nullptr : it->get();
}

// The surface keeps the window's client size; what was painted stays where it was.
void EnsureSurface(TWindowRecord& rec)
{
    const QSize size(rec.Width(), rec.Height());
    if (rec.surface.size() == size)
        return;
    QImage surface(size, QImage::Format_RGB32);
    surface.fill(Qt::black);
    // A painter is opened only when there is something to copy and a non-empty picture to copy it
    // into.
    if (!rec.surface.isNull() && !size.isEmpty()) {
        QPainter painter(&surface);
        painter.drawImage(0, 0, rec.surface);
    }
    rec.surface = surface;
}

// The handle stays valid as the vector grows, because only the unique_ptrs move and the records
// they own do not.
HDC NewContext(HDC__::Kind kind, HWND hwnd)
{
    auto dc = std::make_unique<HDC__>();
    dc->kind = kind;
    dc->hwnd = hwnd;
    Contexts().push_back(std::move(dc));
    return Contexts().back().get();
}

// Schedules a repaint of the window's widget so that what was drawn into its surface becomes
// visible.
void ShowPainted(HWND hwnd)
{
    if (const TWindowRecord* rec = Find(hwnd); rec && rec->widget)
        rec->widget->update();
}

}  // namespace

// A null brush or any other object gives false; the edit field takes false from AskColours as the
// parent choosing no colour.
bool SolidBrushColor(HGDIOBJ brush, TColor* color)
{
    const HGDIOBJ__* object = Object(brush);
    if (!object || object->kind != HGDIOBJ__::SolidBrush)
        return false;
    *color = object->color;
    return true;
}

bool FontOf(HGDIOBJ font, QFont* out)
{
    const HGDIOBJ__* object = Object(font);
    if (!object || object->kind != HGDIOBJ__::Font)
        return false;
    *out = object->font;
    return true;
}

bool ContextColors(HDC dc, TColor* background, TColor* text)
{
    const HDC__* context = Context(dc);
    if (!context)
        return false;
    *background = context->bkColor;
    *text = context->textColor;
    return true;
}

// Drops only the window contexts made for this handle; screen and memory contexts are left alone.
void DeleteDCsOf(HWND hwnd)
{
    auto& list = Contexts();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [hwnd](const auto& dc) { return dc->kind == HDC__::Window && dc->hwnd == hwnd; }),
               list.end());
}

}  // namespace winlayer

using namespace winlayer;

// A null handle gives a screen context, which has no picture. An unknown handle gives null.
HDC GetDC(HWND hwnd)
{
    if (!hwnd)
        return NewContext(HDC__::Screen, nullptr);
    // The surface is made or resized when something is drawn through the context: a window
    // that paints nothing (one its children cover) never fills a picture of its size.
    if (!Find(hwnd))
        return nullptr;
    return NewContext(HDC__::Window, hwnd);
}

// Memory contexts are refused here, since they go through DeleteDC. The handle must match the one
// the context was made for, so a screen context is released with a null handle. Releasing a window
// context schedules a repaint.
int ReleaseDC(HWND hwnd, HDC dc)
{
    HDC__* context = Context(dc);
    if (!context || context->kind == HDC__::Memory || context->hwnd != hwnd)
        return 0;
    if (context->kind == HDC__::Window)
        ShowPainted(hwnd);
    Contexts().erase(Locate(Contexts(), static_cast<const HDC__*>(context)));
    return 1;
}

// Clearing paintPending marks the window as painted. The paint rectangle is always the whole
// client area, and nothing is reported as erased.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint)
{
    TWindowRecord* rec = Find(hwnd);
    if (!rec || !paint)
        return nullptr;
    rec->paintPending = false;
    paint->hdc = GetDC(hwnd);
    paint->fErase = 0;
    paint->rcPaint = {0, 0, rec->Width(), rec->Height()};
    return paint->hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) { return paint && ReleaseDC(hwnd, paint->hdc); }

// The argument is ignored. The new context starts without a bitmap, so selecting into it returns
// defaultBitmap.
HDC CreateCompatibleDC(HDC) { return NewContext(HDC__::Memory, nullptr); }

// Only memory contexts are deleted here. The selected bitmap is released from the context so that
// DeleteObject will accept it afterwards.
BOOL DeleteDC(HDC dc)
{
    HDC__* context = Context(dc);
    if (!context || context->kind != HDC__::Memory)
        return 0;
    if (HGDIOBJ__* bitmap = Object(context->bitmap))
        bitmap->selectedIn = nullptr;
    Contexts().erase(Locate(Contexts(), static_cast<const HDC__*>(context)));
    return 1;
}

// Only uncompressed 24- and 32-bit pictures are made, and only the height's magnitude is used. A
// zero, negative or oversized size gives null, with *bits left null.
HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, void*, DWORD)
{
    if (bits)
        *bits = nullptr;
    if (!info)
        return nullptr;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    const qint64 width = header.biWidth;
    const qint64 height = header.biHeight < 0 ? -qint64(header.biHeight) : qint64(header.biHeight);
    if (width <= 0 || height <= 0 || width * height > kMaxDibPixels || header.biCompression != BI_RGB ||
        (header.biBitCount != 24 && header.biBitCount != 32))
        return nullptr;
    // At 24 bits the pixel bytes come in blue-green-red order; 32-bit pictures are premultiplied
    // ARGB.
    const auto format = header.biBitCount == 24 ? QImage::Format_BGR888 : QImage::Format_ARGB32_Premultiplied;
    // Zeroed by the allocator: a large picture's pages stay untouched until they are painted,
    // so a bitmap that is painted over whole never pays for a fill of its own.
    const qint64 lineBytes = (width * header.biBitCount + 31) / 32 * 4;
    void* pixels = std::calloc(size_t(height), size_t(lineBytes));
    if (!pixels)
        return nullptr;
    auto object = std::make_unique<HGDIOBJ__>();
    // The image is the pixels' only owner: a second one would have the first write copy them all.
    object->image = QImage(static_cast<uchar*>(pixels), int(width), int(height), lineBytes, format, std::free, pixels);
    if (object->image.isNull()) {
        std::free(pixels);
        return nullptr;
    }
    if (bits)
        *bits = object->image.bits();
    Objects().push_back(std::move(object));
    return Objects().back().get();
}

// Only bitmaps go into memory contexts, and the previous bitmap is returned, which is
// defaultBitmap when there was none. Selecting defaultBitmap empties the context. Brushes, fonts,
// regions and the screen or window contexts all give null.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    HDC__* context = Context(dc);
    HGDIOBJ__* bitmap = Object(object);
    if (!context || context->kind != HDC__::Memory || !bitmap || bitmap->kind == HGDIOBJ__::NullBrush ||
        bitmap->kind == HGDIOBJ__::SolidBrush || bitmap->kind == HGDIOBJ__::Font || bitmap->kind == HGDIOBJ__::Region)
        return nullptr;
    if (bitmap->selectedIn && bitmap->selectedIn != dc)
        return nullptr;  // a bitmap sits in one context at a time
    HGDIOBJ__* old = context->bitmap ? Object(context->bitmap) : &defaultBitmap;
    if (old)
        old->selectedIn = nullptr;
    context->bitmap = bitmap == &defaultBitmap ? nullptr : bitmap;
    if (bitmap != &defaultBitmap)
        bitmap->selectedIn = dc;
    return old;
}

// A bitmap that is still selected into a context is kept, and the call returns 0.
BOOL DeleteObject(HGDIOBJ object)
{
    if (IsStock(object))
        return 1;
    HGDIOBJ__* item = Object(object);
    if (!item || item->selectedIn)
        return 0;
    Objects().erase(Locate(Objects(), static_cast<const HGDIOBJ__*>(item)));
    return 1;
}

// NULL_BRUSH is the only stock object; any other index gives null.
HGDIOBJ GetStockObject(int index) { return index == NULL_BRUSH ? &nullBrush : nullptr; }

HBRUSH CreateSolidBrush(TColor color)
{
    auto object = std::make_unique<HGDIOBJ__>();
    object->kind = HGDIOBJ__::SolidBrush;
    object->color = color;
    Objects().push_back(std::move(object));
    return Objects().back().get();
}

// Only height, weight, italic, underline, strike-out and face are used. The height's sign is
// dropped, so -13 gives 13 pixels, and 0 keeps Qt's default size. A weight of 700 or more is bold
// and anything lower is normal.
HFONT CreateFontW(int height, int, int, int, int weight, DWORD italic, DWORD underline, DWORD strikeOut, DWORD, DWORD,
                  DWORD, DWORD, DWORD, LPCWSTR faceName)
{
    QFont font(faceName ? QString::fromUtf16(faceName) : QString());
    if (height != 0)
        font.setPixelSize(std::abs(height));
    font.setWeight(weight >= 700 ? QFont::Bold : QFont::Normal);
    font.setItalic(italic != 0);
    font.setUnderline(underline != 0);
    font.setStrikeOut(strikeOut != 0);
    auto object = std::make_unique<HGDIOBJ__>();
    object->kind = HGDIOBJ__::Font;
    object->font = font;
    Objects().push_back(std::move(object));
    return Objects().back().get();
}

// Returns the previous colour, or CLR_INVALID for an unknown context; SetTextColor works the same
// way.
TColor SetBkColor(HDC dc, TColor color)
{
    HDC__* context = Context(dc);
    if (!context)
        return CLR_INVALID;
    return std::exchange(context->bkColor, color);
}

TColor SetTextColor(HDC dc, TColor color)
{
    HDC__* context = Context(dc);
    if (!context)
        return CLR_INVALID;
    return std::exchange(context->textColor, color);
}

namespace {

// The picture a context paints into; null for the screen or a memory context without bitmap.
QImage* DCImage(HDC dc)
{
    // Drawing into a window context is what creates or resizes the window's surface.
    HDC__* context = Context(dc);
    if (!context)
        return nullptr;
    if (context->kind == HDC__::Memory) {
        HGDIOBJ__* bitmap = Object(context->bitmap);
        return bitmap ? &bitmap->image : nullptr;
    }
    TWindowRecord* rec = context->kind == HDC__::Window ? Find(context->hwnd) : nullptr;
    if (!rec)
        return nullptr;
    EnsureSurface(*rec);
    return rec->surface.isNull() ? nullptr : &rec->surface;
}

// Copies the pixels as they are, row by row, where that is exactly what painting with the
// source composition would store: both pictures 32 bits a pixel and the target without alpha
// or of the same format. The whole window picture is copied this way on every paint, which a
// painter spreads over worker threads at a cost several times the copy. False when the
// formats do not allow it.
bool CopyRows(QImage& target, QRect area, const QImage& source, QPoint from)
{
    // A premultiplied source may go raw into an RGB32 target, because that target ignores the
    // alpha byte.
    const bool sameData =
        target.format() == source.format() ||
        (target.format() == QImage::Format_RGB32 && source.format() == QImage::Format_ARGB32_Premultiplied);
    // A picture copied onto itself is left to the painter, which reads it before it writes.
    if (!sameData || target.depth() != 32 || target.constBits() == source.constBits())
        return false;
    // The part of the area that lies inside both pictures.
    const QPoint shift = from - area.topLeft();
    area &= target.rect();
    area &= source.rect().translated(-shift);
    // When the pictures do not overlap, there is nothing to copy; the copy still counts as done,
    // so no painter is used.
    if (area.isEmpty())
        return true;
    const size_t rowBytes = size_t(area.width()) * 4;
    for (int row = area.top(); row <= area.bottom(); ++row)
        std::memcpy(target.scanLine(row) + area.left() * 4,
                    source.constScanLine(row + shift.y()) + (area.left() + shift.x()) * 4, rowBytes);
    return true;
}

}  // namespace

// Describes the context's picture in place, and Scan0 points at its pixels. For a window context
// the picture is first sized to the client area.
BOOL GetDCBits(HDC dc, DCBITS* bits)
{
    QImage* picture = DCImage(dc);
    if (!bits || !picture)
        return 0;
    bits->Width = picture->width();
    bits->Height = picture->height();
    bits->Stride = int(picture->bytesPerLine());
    bits->BitCount = WORD(picture->depth());
    bits->Alpha = picture->hasAlphaChannel() ? 1 : 0;
    bits->Scan0 = picture->bits();
    return 1;
}

// The raster operation is ignored: the source replaces the target, alpha included.
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD)
{
    QImage* target = DCImage(dst);
    QImage* source = DCImage(src);
    if (!target || !source)
        return 0;
    if (!CopyRows(*target, QRect(x, y, width, height), *source, QPoint(srcX, srcY))) {
        QPainter painter(target);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QRect(x, y, width, height), *source, QRect(srcX, srcY, width, height));
    }
    // The context is non-null here because DCImage found a picture for it.
    if (const HDC__* context = Context(dst); context->kind == HDC__::Window)
        ShowPainted(context->hwnd);
    return 1;
}

// A null point or size keeps the window's position or size. Blend, colour key and flags are
// ignored. The picture taken is client-sized, starting at srcPoint, and is converted to
// premultiplied ARGB.
BOOL UpdateLayeredWindow(HWND hwnd, HDC, const POINT* dstPoint, const SIZE* size, HDC srcDC, const POINT* srcPoint,
                         TColor, const BLENDFUNCTION*, DWORD)
{
    TWindowRecord* rec = Find(hwnd);
    if (!rec || !(rec->exStyle & WS_EX_LAYERED))
        return 0;
    if (dstPoint || size) {
        const UINT keep = (dstPoint ? 0 : SWP_NOMOVE) | (size ? 0 : SWP_NOSIZE);
        SetWindowPos(hwnd, nullptr, dstPoint ? dstPoint->x : 0, dstPoint ? dstPoint->y : 0, size ? size->cx : 0,
                     size ? size->cy : 0, SWP_NOZORDER | SWP_NOACTIVATE | keep);
        // The record is looked up again, because the window may be gone after SetWindowPos has
        // run.
        rec = Find(hwnd);
        if (!rec)
            return 0;
    }
    const QImage* source = DCImage(srcDC);
    if (!source)
        return 0;
    const POINT from = srcPoint ? *srcPoint : POINT{0, 0};
    rec->layered =
        source->copy(from.x, from.y, rec->Width(), rec->Height()).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ShapeToPicture(rec->widget, rec->layered);
    ShowPainted(hwnd);
    return 1;
}

namespace {

// A value above zero overrides the screen's resolution for GetDeviceCaps; 0 restores the screen's
// own value.
int pixelsPerInchOverride = 0;

}  // namespace

void TestSetScreenPixelsPerInch(int pixelsPerInch) { pixelsPerInchOverride = pixelsPerInch; }

// Only the horizontal and vertical pixels per inch are answered, and every other index gives 0.
// The result falls back to 96 when there is no screen or its value rounds to 0 or less.
int GetDeviceCaps(HDC, int index)
{
    if (index != LOGPIXELSX && index != LOGPIXELSY)
        return 0;
    if (pixelsPerInchOverride > 0)
        return pixelsPerInchOverride;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 96;
    const int dpi = qRound(index == LOGPIXELSX ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY());
    return dpi > 0 ? dpi : 96;
}

namespace {

// The process's font table: files added by path, each addition removed once by its path.
std::multimap<QString, int>& FontTable()
{
    static std::multimap<QString, int> table;
    return table;
}

}  // namespace

// Returns the number of font families the file added, or 0 when Qt could not load it.
int AddFontResource(const QString& path)
{
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0)
        return 0;
    FontTable().emplace(path, id);
    return int(QFontDatabase::applicationFontFamilies(id).size());
}

BOOL RemoveFontResource(const QString& path)
{
    auto found = FontTable().find(path);
    if (found == FontTable().end())
        return 0;
    // With the same path added twice, each call removes one of its additions.
    QFontDatabase::removeApplicationFont(found->second);
    FontTable().erase(found);
    return 1;
}

// Maps system colour indices onto the application palette. An index not listed takes the window
// text colour.
DWORD GetSysColor(int index)
{
    const QPalette palette = QGuiApplication::palette();
    QColor c;
    switch (index) {
    case COLOR_BACKGROUND:
    case COLOR_ACTIVECAPTION:
    case COLOR_BTNFACE: c = palette.color(QPalette::Button); break;
    case COLOR_WINDOW: c = palette.color(QPalette::Base); break;
    case COLOR_WINDOWFRAME: c = palette.color(QPalette::Mid); break;
    case COLOR_HIGHLIGHT: c = palette.color(QPalette::Highlight); break;
    case COLOR_HIGHLIGHTTEXT:
    case COLOR_CAPTIONTEXT: c = palette.color(QPalette::HighlightedText); break;
    case COLOR_BTNSHADOW: c = palette.color(QPalette::Dark); break;
    case COLOR_GRAYTEXT: c = palette.color(QPalette::PlaceholderText); break;
    case COLOR_BTNHIGHLIGHT: c = palette.color(QPalette::Light); break;
    case COLOR_INFOTEXT: c = palette.color(QPalette::ToolTipText); break;
    case COLOR_INFOBK: c = palette.color(QPalette::ToolTipBase); break;
    default: c = palette.color(QPalette::WindowText); break;
    }
    // Packs red into the low byte, then green and blue, the same layout ToQColor reads.
    return DWORD(c.red()) | (DWORD(c.green()) << 8) | (DWORD(c.blue()) << 16);
}

// ---- regions ----

namespace {

// Null for a null handle and for any object that is not a region.
HGDIOBJ__* RegionObject(HRGN region)
{
    HGDIOBJ__* object = region ? Object(region) : nullptr;
    return object && object->kind == HGDIOBJ__::Region ? object : nullptr;
}

int RegionKind(const QRegion& region)
{
    if (region.isEmpty())
        return NULLREGION;
    return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace

// Right and bottom are exclusive, so (0,0,10,5) gives a 10x5 rectangle. An empty or inverted
// rectangle gives an empty region.
HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    auto object = std::make_unique<HGDIOBJ__>();
    object->kind = HGDIOBJ__::Region;
    if (right > left && bottom > top)
        object->region = QRegion(left, top, right - left, bottom - top);
    Objects().push_back(std::move(object));
    return Objects().back().get();
}

int CombineRgn(HRGN destination, HRGN first, HRGN second, int mode)
{
    HGDIOBJ__* target = RegionObject(destination);
    HGDIOBJ__* a = RegionObject(first);
    // RGN_COPY ignores the second region. The destination may also be a source, because each
    // result is computed before it is assigned.
    HGDIOBJ__* b = mode == RGN_COPY ? a : RegionObject(second);
    if (!target || !a || !b)
        return RGNERROR;
    switch (mode) {
    case RGN_AND: target->region = a->region.intersected(b->region); break;
    case RGN_OR: target->region = a->region.united(b->region); break;
    case RGN_XOR: target->region = a->region.xored(b->region); break;
    case RGN_DIFF: target->region = a->region.subtracted(b->region); break;
    case RGN_COPY: target->region = a->region; break;
    default: return RGNERROR;
    }
    return RegionKind(target->region);
}

BOOL PtInRegion(HRGN region, int x, int y)
{
    const HGDIOBJ__* object = RegionObject(region);
    return object && object->region.contains(QPoint(x, y));
}

int GetRgnBox(HRGN region, RECT* box)
{
    const HGDIOBJ__* object = RegionObject(region);
    if (!object || !box)
        return RGNERROR;
    // QRect's inclusive corners become exclusive ones: QRect(2,3,4,5) gives RECT{2,3,6,8}. An
    // empty region gives an all-zero box.
    const QRect r = object->region.boundingRect();
    *box = r.isEmpty() ? RECT{} : RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    return RegionKind(object->region);
}

// The window takes the region over: it is freed here, as the system frees a window's region.
int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw)
{
    TWindowRecord* rec = winlayer::Find(hwnd);
    HGDIOBJ__* object = RegionObject(region);
    // A null region removes the window's shape, but a handle that names no region fails with 0 and
    // changes nothing.
    if (!rec || (region && !object))
        return 0;
    rec->hasShape = object != nullptr;
    rec->shape = object ? object->region : QRegion();
    if (object)
        DeleteObject(region);
    if (rec->widget) {
        if (rec->hasShape)
            rec->widget->setMask(rec->shape);
        else
            rec->widget->clearMask();
        if (redraw)
            rec->widget->update();
    }
    return 1;
}

// Copies the window's shape into the caller's region, which stays the caller's. A window without a
// shape gives RGNERROR.
int GetWindowRgn(HWND hwnd, HRGN region)
{
    const TWindowRecord* rec = winlayer::Find(hwnd);
    HGDIOBJ__* object = RegionObject(region);
    if (!rec || !object || !rec->hasShape)
        return RGNERROR;
    object->region = rec->shape;
    return RegionKind(object->region);
}
