#include "objects/ListIndex.h"

#include "platform/gdiplus/GdiPlusText.h"

namespace {

float TextWidthOf(Gdiplus::Graphics* graphics, const QString& text, const Gdiplus::Font* font)
{
    if (text.isEmpty() || !font)
        return 0;
    Gdiplus::RectF box;
    Gdiplus::MeasureString(graphics, text, font, Gdiplus::PointF(0, 0), nullptr, &box);
    return box.Width;
}

// Text is measured without padding around it, so a number is kept apart from its caption by
// a gap of its own: "1 Examen", not "1Examen".
constexpr float kNumberGap = 4;

}  // namespace

std::int32_t TIndexRow::Measure(Gdiplus::Graphics* graphics, int, int)
{
    const float numberWidth = Number.isEmpty() ? 0 : TextWidthOf(graphics, Number, Font) + kNumberGap;
    const float captionWidth = TextWidthOf(graphics, Caption, Font);
    TextX = std::int32_t(float(Indent) - numberWidth);
    TextWidth = std::int32_t(captionWidth + numberWidth);
    return TextWidth;
}

bool TIndexRow::HitTest(int x) const { return TextX <= x && x < TextX + TextWidth; }

void TIndexRow::Paint(Gdiplus::Graphics* graphics, int x, const TIndexBrushes& brushes, int y)
{
    if (!Font)
        return;
    Gdiplus::PointF numberAt(float(x + TextX), float(y));
    Gdiplus::PointF captionAt(float(x + Indent), float(y));
    if (Hot) {
        // A hot row stands one pixel up and left of its shadow: it looks raised.
        Gdiplus::DrawString(graphics, Number, Font, numberAt, nullptr, brushes.Shadow);
        Gdiplus::DrawString(graphics, Caption, Font, captionAt, nullptr, brushes.Shadow);
        numberAt = Gdiplus::PointF(numberAt.X - 1, numberAt.Y - 1);
        captionAt = Gdiplus::PointF(captionAt.X - 1, captionAt.Y - 1);
    }
    const Gdiplus::Brush* brush = Selected ? brushes.Select : brushes.Normal;
    Gdiplus::DrawString(graphics, Number, Font, numberAt, nullptr, brush);
    Gdiplus::DrawString(graphics, Caption, Font, captionAt, nullptr, brush);
}

void TIndexRow::SetData(std::int32_t code, std::int32_t level, const QString& number, const QString& caption)
{
    Code = code;
    Number = number;
    Caption = caption;
    SetLevel(level);
}

void TIndexRow::SetLevel(std::int32_t level)
{
    Level = level;
    Indent = level * 24 + 4;
}
