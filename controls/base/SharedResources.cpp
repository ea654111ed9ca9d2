#include "controls/base/SharedResources.h"

#include "controls/base/CtrlMarco.h"
#include "objects/GdiHelpers.h"
#include "objects/ValueText.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusText.h"
#include "platform/win32/WinUser.h"
#include "windows/CommandCodes.h"
#include "windows/FileListItem.h"
#include "windows/Language.h"
#include "windows/MainStyleList.h"
#include "windows/ProgramFonts.h"
#include "windows/StyleList.h"
#include "windows/TextFont.h"

#include <cmath>

TSharedResources Shared;
std::int32_t SharedStyleUsers = 0;

namespace {

bool created = false;

HCURSOR ProgramCursor(int id) { return LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id)); }

Gdiplus::Bitmap* DataImage(int id)
{
    return ImageFromResource(QString::number(id), QStringLiteral("RCDATA")).release();
}

Gdiplus::SolidBrush* NewBrush(Gdiplus::ARGB color) { return new Gdiplus::SolidBrush(Gdiplus::Color(color)); }
Gdiplus::Pen* NewPen(Gdiplus::ARGB color) { return new Gdiplus::Pen(Gdiplus::Color(color), 1.0f); }

template <class T>
void Drop(T*& object)
{
    delete object;
    object = nullptr;
}

}  // namespace

void CreateSharedResources()
{
    if (created)
        return;
    created = true;
    Shared.SectionSeparator = QStringLiteral(".");
    Shared.Space = QStringLiteral(" ");
    ResetDBMarcoCache();
    RegisterStyleFactory();
    CurrentStyle = new TStyleList;
    Shared.ArrowCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_ARROW));
    Shared.LinkCursor = ProgramCursor(kCursorLink);
    Shared.CrossCursor1 = ProgramCursor(kCursorCross1);
    Shared.CrossCursor2 = ProgramCursor(kCursorCross2);
    Shared.HandOpenCursor = ProgramCursor(kCursorHandOpen);
    Shared.HandClosedCursor = ProgramCursor(kCursorHandClosed);
    Shared.PlaneImage1 = DataImage(2004);
    Shared.PlaneImage2 = DataImage(2005);
    Shared.BlackBrush = NewBrush(0xFF000000);
    Shared.WhiteBrush = NewBrush(0xFFFFFFFF);
    Shared.GreyBrush = NewBrush(0xFF808080);
    Shared.LightGreyBrush = NewBrush(0xFFDCDCDC);
    Shared.CaptionFont = new TTextFont(QStringLiteral("Arial"), 10);
    Shared.CaptionFont->SetBold(true);
    Shared.CaptionTextBrush = NewBrush(0xFF000000);
    Shared.CaptionBoxBrush = NewBrush(0x20FFFFFF);
    Shared.BlackPen = NewPen(0xFF000000);
    Shared.WhitePen = NewPen(0xFFFFFFFF);
    Shared.SilverPen = NewPen(0xFFC0C0C0);
    Shared.GreyPen = NewPen(0xFF808080);
    Shared.DottedPen = NewPen(0xFF000000);
}

void FreeSharedResources()
{
    if (!created)
        return;
    ReleaseSharedStyles();
    Drop(Shared.PlaneImage1);
    Drop(Shared.PlaneImage2);
    Drop(Shared.CaptionFont);
    for (Gdiplus::SolidBrush** brush : {&Shared.BlackBrush, &Shared.WhiteBrush, &Shared.GreyBrush,
                                        &Shared.LightGreyBrush, &Shared.CaptionTextBrush, &Shared.CaptionBoxBrush})
        Drop(*brush);
    for (Gdiplus::Pen** pen : {&Shared.BlackPen, &Shared.WhitePen, &Shared.SilverPen, &Shared.GreyPen, &Shared.DottedPen})
        Drop(*pen);
    Drop(StylePackage);
    Drop(CurrentStyle);
    FreeDBMarcoCache();
    // Cursors are the system's shared objects: forgotten, not destroyed.
    Shared = TSharedResources();
    created = false;
}

void AcquireSharedStyles()
{
    // Counted first: a database error while the style loads still leaves one share to release.
    if (SharedStyleUsers++ > 0)
        return;
    ProgramLanguage = new TLanguage;
    MainStyles = new TMainStyleList;
    MainStyles->SelectStyle(0);
    InstallProgramFonts();
}

void ReleaseSharedStyles()
{
    if (SharedStyleUsers <= 0)
        return;
    if (--SharedStyleUsers > 0) {
        MainStyles->SelectStyle(0);
        return;
    }
    Drop(MainStyles);
    Drop(ProgramLanguage);
    RemoveProgramFonts();
}

std::int32_t CommandFromActionName(const QString& name)
{
    if (name.compare(QStringLiteral("Corregir"), Qt::CaseInsensitive) == 0)
        return cmEvaluatePage;
    if (name.compare(QStringLiteral("Ninguna"), Qt::CaseInsensitive) == 0)
        return 0;
    return -1;
}

void DrawDottedRect(Gdiplus::Graphics* graphics, const Gdiplus::Brush* brush, float x, float y, float width,
                    float height)
{
    if (!graphics || !brush)
        return;
    const auto at = [](double value) { return RoundToCoordinate(std::floor(value)); };
    const int left = at(x), top = at(y);
    const int right = at(double(x) + width), bottom = at(double(y) + height);
    // Walks the outline once, clockwise, lighting every other pixel.
    int step = 0;
    auto dot = [&](int px, int py) {
        if (step++ % 2 == 0)
            graphics->FillRectangle(brush, px, py, 1, 1);
    };
    for (int px = left; px < right; ++px) dot(px, top);
    for (int py = top; py < bottom; ++py) dot(right, py);
    for (int px = right; px > left; --px) dot(px, bottom);
    for (int py = bottom; py > top; --py) dot(left, py);
}

namespace {

float MeasuredWidth(Gdiplus::Graphics* graphics, QStringView text, const Gdiplus::Font* font)
{
    Gdiplus::RectF box;
    Gdiplus::MeasureString(graphics, text, font, Gdiplus::PointF(0, 0), nullptr, &box);
    return box.Width;
}

// One line of the text (no line feeds) broken at spaces.
void WrapLine(Gdiplus::Graphics* graphics, QStringView line, const Gdiplus::Font* font, float width, QStringList& lines)
{
    while (!line.isEmpty()) {
        qsizetype fits = line.size();
        if (MeasuredWidth(graphics, line, font) > width) {
            fits = 0;
            for (qsizetype space = line.indexOf(u' '); space > 0; space = line.indexOf(u' ', space + 1)) {
                if (MeasuredWidth(graphics, line.left(space), font) > width)
                    break;
                fits = space;
            }
            if (fits == 0) {
                const qsizetype space = line.indexOf(u' ');
                fits = space > 0 ? space : line.size();
            }
        }
        lines << line.left(fits).toString();
        line = line.mid(fits);
        while (line.startsWith(u' '))
            line = line.mid(1);
    }
}

}  // namespace

QStringList WrapTextLines(Gdiplus::Graphics* graphics, QStringView text, const Gdiplus::Font* font, float width)
{
    QStringList lines;
    for (QStringView line : text.split(u'\n')) {
        QString plain = line.toString();
        plain.remove(u'\r');
        if (width <= 0 || plain.isEmpty())
            lines << plain;
        else
            WrapLine(graphics, plain, font, width, lines);
    }
    return lines;
}

void DrawTextInRect(Gdiplus::Graphics* graphics, const QString& text, int horzAlign, const TFont& font,
                    int vertAlign, const RECT& rect)
{
    if (!graphics)
        return;
    qsizetype length = text.size();
    while (length > 0 && (text[length - 1] == u'\r' || text[length - 1] == u'\n'))
        --length;
    TTextFont textFont;
    textFont.AssignFromFont(&font);
    Gdiplus::Font* gdiFont = textFont.GetFont();
    const QStringList lines =
        WrapTextLines(graphics, QStringView(text).left(length), gdiFont, float(rect.right - rect.left));
    Gdiplus::RectF measured;
    Gdiplus::MeasureString(graphics, lines.join(u'\n'), gdiFont, Gdiplus::PointF(0, 0), nullptr, &measured);
    const int available = rect.bottom - rect.top;
    const int h = std::min(int(measured.Height), available);
    RECT box = rect;
    if (vertAlign == 1) {
        box.top += (available - h) / 2;
        box.bottom = box.top + h;
    } else if (vertAlign == 2) {
        box.top = box.bottom - h;
    } else {
        box.bottom = box.top + h;
    }
    Gdiplus::StringFormat format;
    format.SetAlignment(horzAlign == 0 ? Gdiplus::StringAlignmentNear
                        : horzAlign == 1 ? Gdiplus::StringAlignmentCenter
                                         : Gdiplus::StringAlignmentFar);
    Gdiplus::SolidBrush brush(Gdiplus::Color(ColorToGdiColor(font.Color, 255)));
    const Gdiplus::RectF area(float(box.left), float(box.top), float(box.right - box.left), float(box.bottom - box.top));
    const Gdiplus::GraphicsState state = graphics->Save();
    graphics->SetClip(area);
    Gdiplus::DrawString(graphics, lines.join(u'\n'), gdiFont, area, &format, &brush);
    graphics->Restore(state);
}
