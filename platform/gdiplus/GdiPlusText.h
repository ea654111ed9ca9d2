#pragma once
// Text of the drawing layer. Every string is measured and drawn through one measurer, so that
// text layout can run against an exact stand-in; Qt's measurer draws without kerning and
// ligatures, one character after the other as a typographic measure counts them,
// and answers in pixels of the device (points converted at the device's resolution).
#include "platform/gdiplus/GdiPlusFont.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include <QBrush>
#include <QStringView>

namespace Gdiplus {

// A family's design values in font units.
struct FontDesignMetrics {
    int EmHeight = 0;
    int CellAscent = 0;
    int CellDescent = 0;
    int LineSpacing = 0;
};

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // Advance width and line height of one line of text (already in the face's encoding), in
    // pixels of a device of that resolution.
    virtual SizeF Measure(const Font& font, QStringView text, REAL dpi) = 0;
    // Draws one line with the top-left corner of its line box at the point.
    virtual void Draw(Graphics& graphics, const Font& font, QStringView text, const PointF& topLeft,
                      const QBrush& brush, REAL dpi) = 0;
    virtual FontDesignMetrics Metrics(const FontFamily& family, int style) = 0;
    // The box that drawing one line inks, relative to the top-left corner of its line box; by
    // default the whole line box (the advance and the line height).
    virtual RectF Ink(const Font& font, QStringView text, REAL dpi);
};

TextMeasurer& ActiveTextMeasurer();
// Installs a measurer (not owned) and returns the one before; none goes back to Qt's.
TextMeasurer* SetTextMeasurer(TextMeasurer* measurer);

enum TextRenderingHint {
    TextRenderingHintSystemDefault = 0,
    TextRenderingHintSingleBitPerPixelGridFit = 1,
    TextRenderingHintSingleBitPerPixel = 2,
    TextRenderingHintAntiAliasGridFit = 3,
    TextRenderingHintAntiAlias = 4,
    TextRenderingHintClearTypeGridFit = 5,
};

// The graphics' text hint is held as Qt's text antialiasing switch: the anti-aliased hints turn
// it on, the single-bit ones off, the system default leaves Qt's default (on). Reading gives
// back the last hint set on that graphics' painter as far as the switch tells it.
Status SetTextRenderingHint(Graphics* graphics, TextRenderingHint hint);
TextRenderingHint GetTextRenderingHint(Graphics* graphics);

// The bounding box of the text laid out at the rectangle's corner (lines at line feeds,
// carriage returns dropped; trailing spaces count only with MeasureTrailingSpaces or on a line
// of nothing but spaces). A rectangle with a size places the box by the format's alignments.
Status MeasureString(Graphics* graphics, QStringView text, const Font* font, const RectF& layoutRect,
                     const StringFormat* format, RectF* boundingBox);
Status MeasureString(Graphics* graphics, QStringView text, const Font* font, const PointF& origin,
                     const StringFormat* format, RectF* boundingBox);
// The box that DrawString at a point inks for a text of one line, relative to that point: what
// shows of the glyphs rather than their advances, for placing a sign by its outline. Empty for
// a text that inks nothing.
Status MeasureInk(Graphics* graphics, QStringView text, const Font* font, RectF* inkBox);
Status DrawString(Graphics* graphics, QStringView text, const Font* font, const RectF& layoutRect,
                  const StringFormat* format, const Brush* brush);
Status DrawString(Graphics* graphics, QStringView text, const Font* font, const PointF& origin,
                  const StringFormat* format, const Brush* brush);

}  // namespace Gdiplus
