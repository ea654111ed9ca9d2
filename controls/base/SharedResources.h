#pragma once
// The drawing objects that many windows and page controls share: brushes, pens, the caption
// font, cursors and small images, created once at start-up and freed at the end; and the count of
// users of the shared styles.
#include "platform/gdiplus/GdiPlusBrush.h"
#include "platform/gdiplus/GdiPlusImage.h"
#include "platform/gdiplus/GdiPlusPen.h"
#include "platform/win32/WinTypes.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>

class TTextFont;
namespace Gdiplus {
class Font;
class Graphics;
}

// Program cursor resources.
constexpr int kCursorLink = 2010;
constexpr int kCursorCross1 = 2012;
constexpr int kCursorCross2 = 2013;
constexpr int kCursorHandOpen = 2014;
constexpr int kCursorHandClosed = 2015;

struct TSharedResources {
    HCURSOR ArrowCursor = nullptr;
    HCURSOR LinkCursor = nullptr;
    HCURSOR CrossCursor1 = nullptr;
    HCURSOR CrossCursor2 = nullptr;
    HCURSOR HandOpenCursor = nullptr;
    HCURSOR HandClosedCursor = nullptr;
    Gdiplus::Bitmap* PlaneImage1 = nullptr;  // data resource 2004
    Gdiplus::Bitmap* PlaneImage2 = nullptr;  // data resource 2005
    Gdiplus::SolidBrush* BlackBrush = nullptr;
    Gdiplus::SolidBrush* WhiteBrush = nullptr;
    Gdiplus::SolidBrush* GreyBrush = nullptr;
    Gdiplus::SolidBrush* LightGreyBrush = nullptr;
    TTextFont* CaptionFont = nullptr;  // Arial 10 bold
    Gdiplus::SolidBrush* CaptionTextBrush = nullptr;
    Gdiplus::SolidBrush* CaptionBoxBrush = nullptr;
    Gdiplus::Pen* BlackPen = nullptr;
    Gdiplus::Pen* WhitePen = nullptr;
    Gdiplus::Pen* SilverPen = nullptr;
    Gdiplus::Pen* GreyPen = nullptr;
    Gdiplus::Pen* DottedPen = nullptr;  // black; dotted lines are drawn with DrawDottedRect
    QString SectionSeparator;
    QString Space;
};

// The shared objects; all members are null before CreateSharedResources and after
// FreeSharedResources.
extern TSharedResources Shared;
extern std::int32_t SharedStyleUsers;

// Once, at program start, before any window exists; a second call does nothing.
void CreateSharedResources();
// Once, at program end.
void FreeSharedResources();
// The main form's share of the styles: counted; releasing more often than acquiring does nothing.
void AcquireSharedStyles();
void ReleaseSharedStyles();

// "Corregir" → cmEvaluatePage, "Ninguna" → 0 (case ignored), anything else → -1.
std::int32_t CommandFromActionName(const QString& name);

// A rectangle outline of 1-pixel dots, one on and one off, from the top-left corner.
void DrawDottedRect(Gdiplus::Graphics* graphics, const Gdiplus::Brush* brush, float x, float y, float width,
                    float height);

struct TFont;

// The text broken into lines no wider than the width: at its own line feeds (carriage returns
// dropped) and, inside a line, after the last space that still fits; a word wider than the
// width stands alone on its line. A width of 0 or less breaks only at line feeds.
QStringList WrapTextLines(Gdiplus::Graphics* graphics, QStringView text, const Gdiplus::Font* font, float width);
// The same, stopping after maxLines lines, with no line longer than lineCap characters (a longer
// run is cut there): what a box can show of a text far larger than it.
QStringList WrapTextLines(Gdiplus::Graphics* graphics, QStringView text, const Gdiplus::Font* font, float width,
                          qsizetype maxLines, qsizetype lineCap);

// Word-wrapped text of a class-library font in a rectangle, without its trailing line breaks:
// horizontally 0 left, 1 centred, else right; vertically 0 top, 1 centred, 2 bottom; a text
// taller than the rectangle starts at its top. Nothing is drawn outside the rectangle.
void DrawTextInRect(Gdiplus::Graphics* graphics, const QString& text, int horzAlign, const TFont& font, int vertAlign,
                    const RECT& rect);
