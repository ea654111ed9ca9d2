/*
 * Creates and frees the program-wide drawing objects held in Shared, and counts the users of the
 * main styles and language. CreateSharedResources and FreeSharedResources share one flag, so each
 * runs once per cycle, and freeing leaves every member of Shared null again. AcquireSharedStyles
 * and ReleaseSharedStyles share SharedStyleUsers: only the first acquire builds the styles and
 * only the last release frees them. WrapTextLines breaks text at line feeds and then at spaces,
 * using LastFitting's doubling-then-halving search for each line's end, and DrawTextInRect places
 * those lines inside a rectangle.
 */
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

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

TSharedResources Shared;
std::int32_t SharedStyleUsers = 0;

namespace {

// Guards both create and free, so repeating either call does nothing until the other one has run.
bool created = false;

// Loads from the program's own module; the system arrow below passes a null module instead.
HCURSOR ProgramCursor(int id) { return LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id)); }

Gdiplus::Bitmap* DataImage(int id)
{
    // release hands ownership of the bitmap to Shared, and FreeSharedResources deletes it.
    return ImageFromResource(QString::number(id), QStringLiteral("RCDATA")).release();
}

Gdiplus::SolidBrush* NewBrush(Gdiplus::ARGB color) { return new Gdiplus::SolidBrush(Gdiplus::Color(color)); }
Gdiplus::Pen* NewPen(Gdiplus::ARGB color) { return new Gdiplus::Pen(Gdiplus::Color(color), 1.0f); }

template <class T>
void Drop(T*& object)
{
    // Nulling the pointer keeps a later check or free from seeing a deleted object.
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
    // Paired with FreeDBMarcoCache at the end.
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
    // Gives back one share of the styles; if other holders remain, the styles stay loaded.
    ReleaseSharedStyles();
    Drop(Shared.PlaneImage1);
    Drop(Shared.PlaneImage2);
    Drop(Shared.CaptionFont);
    for (Gdiplus::SolidBrush** brush : {&Shared.BlackBrush, &Shared.WhiteBrush, &Shared.GreyBrush,
                                        &Shared.LightGreyBrush, &Shared.CaptionTextBrush, &Shared.CaptionBoxBrush})
        Drop(*brush);
    for (Gdiplus::Pen** pen :
         {&Shared.BlackPen, &Shared.WhitePen, &Shared.SilverPen, &Shared.GreyPen, &Shared.DottedPen})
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
    // Releases beyond the acquires stop here, keeping the count at 0.
    if (SharedStyleUsers <= 0)
        return;
    // While other holders remain, the styles go back to style 0 instead of being freed.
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
    // Coordinates are floored, so x = 0.5 with width 4 gives left 0 and right 4.
    const auto at = [](double value) { return RoundToCoordinate(std::floor(value)); };
    const int left = at(x), top = at(y);
    const int right = at(double(x) + width), bottom = at(double(y) + height);
    // Walks the outline once, clockwise, lighting every other pixel.
    int step = 0;
    auto dot = [&](int px, int py) {
        if (step++ % 2 == 0)
            graphics->FillRectangle(brush, px, py, 1, 1);
    };
    // Each edge stops one short of the corner the next edge starts on, so no pixel is visited
    // twice.
    for (int px = left; px < right; ++px)
        dot(px, top);
    for (int py = top; py < bottom; ++py)
        dot(right, py);
    for (int px = right; px > left; --px)
        dot(px, bottom);
    for (int py = bottom; py > top; --py)
        dot(left, py);
}

namespace {

float MeasuredWidth(Gdiplus::Graphics* graphics, QStringView text, const Gdiplus::Font* font)
{
    Gdiplus::RectF box;
    // The status is not checked; the result is whatever width the box holds after the call.
    Gdiplus::MeasureString(graphics, text, font, Gdiplus::PointF(0, 0), nullptr, &box);
    return box.Width;
}

// How far a line may go: the last break (a space after the line's start, or its end) whose
// text still fits, found by doubling then halving over the candidates, so a line costs
// measures of about its own length whatever follows it. A prefix never measures narrower than
// a shorter one, so this is the last fitting break a scan from the start would find.
qsizetype LastFitting(Gdiplus::Graphics* graphics, QStringView line, const std::vector<qsizetype>& breaks,
                      const Gdiplus::Font* font, float width)
{
    auto fits = [&](size_t i) { return MeasuredWidth(graphics, line.left(breaks[i]), font) <= width; };
    // Returns -1 when even the first break is too wide.
    if (!fits(0))
        return -1;
    size_t good = 0, step = 1;
    // Example: with breaks 3, 7, 12, 20, 25 where prefixes up to 12 fit, the doubling checks 7 and
    // then 20 (too wide), and halving between them checks 12, giving 12.
    while (good + step < breaks.size() && fits(good + step)) {
        good += step;
        step *= 2;
    }
    size_t bad = std::min(good + step, breaks.size());
    // Halving keeps good fitting and bad not fitting (or past the end) until the two are adjacent.
    while (bad - good > 1) {
        const size_t middle = good + (bad - good) / 2;
        (fits(middle) ? good : bad) = middle;
    }
    return breaks[good];
}

// One line of the text (no line feeds) broken at spaces, into at most maxLines lines of at most
// lineCap characters (a longer run of text is cut there).
void WrapLine(Gdiplus::Graphics* graphics, QStringView line, const Gdiplus::Font* font, float width, QStringList& lines,
              qsizetype maxLines, qsizetype lineCap)
{
    std::vector<qsizetype> breaks;
    // lines also holds the lines of earlier text lines, so maxLines limits the whole text.
    while (!line.isEmpty() && lines.size() < maxLines) {
        const QStringView head = line.left(lineCap);
        // A line that starts with spaces breaks only at its end.
        breaks.clear();
        // A space at index 0 never counts, so every break leaves at least one character.
        if (!head.startsWith(u' '))
            for (qsizetype space = head.indexOf(u' '); space > 0; space = head.indexOf(u' ', space + 1))
                breaks.push_back(space);
        breaks.push_back(head.size());
        qsizetype fits = LastFitting(graphics, head, breaks, font, width);
        // When nothing fits, the first candidate is taken anyway: a word wider than the width
        // stands alone, and each pass still consumes text.
        if (fits <= 0)
            fits = breaks.front();
        // Example: in "aa bbbb" where only "aa" fits, the breaks are 2 and 7, giving "aa" first;
        // the rest, " bbbb", then loses its space.
        lines << line.left(fits).toString();
        line = line.mid(fits);
        // Spaces at the break are dropped so the next line does not start with them.
        while (line.startsWith(u' '))
            line = line.mid(1);
    }
}

}  // namespace

QStringList WrapTextLines(Gdiplus::Graphics* graphics, QStringView text, const Gdiplus::Font* font, float width)
{
    // Unbounded limits: every line of the text, none cut.
    return WrapTextLines(graphics, text, font, width, std::numeric_limits<qsizetype>::max(),
                         std::numeric_limits<qsizetype>::max());
}

QStringList WrapTextLines(Gdiplus::Graphics* graphics, QStringView text, const Gdiplus::Font* font, float width,
                          qsizetype maxLines, qsizetype lineCap)
{
    QStringList lines;
    // tokenize keeps empty parts by default, so blank lines stay as empty lines.
    for (QStringView line : text.tokenize(u'\n')) {
        if (lines.size() >= maxLines)
            break;
        // The cap applies before carriage returns are removed.
        QString plain = line.left(lineCap).toString();
        plain.remove(u'\r');
        if (width <= 0 || plain.isEmpty())
            lines << plain;
        else
            WrapLine(graphics, plain, font, width, lines, maxLines, lineCap);
    }
    return lines;
}

void DrawTextInRect(Gdiplus::Graphics* graphics, const QString& text, int horzAlign, const TFont& font, int vertAlign,
                    const RECT& rect)
{
    if (!graphics)
        return;
    qsizetype length = text.size();
    // Trailing CR and LF are trimmed so they add no empty last lines.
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
    // A text taller than the rectangle is limited to its height, so with every alignment the box
    // equals rect and starts at its top.
    const int h = std::min(int(measured.Height), available);
    RECT box = rect;
    // Example: a rect 100 high holding text 40 high, centred, moves its top down 30 and sets
    // bottom to top + 40.
    if (vertAlign == 1) {
        box.top += (available - h) / 2;
        box.bottom = box.top + h;
    } else if (vertAlign == 2) {
        box.top = box.bottom - h;
    } else {
        box.bottom = box.top + h;
    }
    Gdiplus::StringFormat format;
    format.SetAlignment(horzAlign == 0   ? Gdiplus::StringAlignmentNear
                        : horzAlign == 1 ? Gdiplus::StringAlignmentCenter
                                         : Gdiplus::StringAlignmentFar);
    Gdiplus::SolidBrush brush(Gdiplus::Color(ColorToGdiColor(font.Color, 255)));
    const Gdiplus::RectF area(float(box.left), float(box.top), float(box.right - box.left),
                              float(box.bottom - box.top));
    // Saving and restoring the state keeps this clip out of the caller's later drawing.
    const Gdiplus::GraphicsState state = graphics->Save();
    graphics->SetClip(area);
    Gdiplus::DrawString(graphics, lines.join(u'\n'), gdiFont, area, &format, &brush);
    graphics->Restore(state);
}
