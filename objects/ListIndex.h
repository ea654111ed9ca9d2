#pragma once
// A row of an index pane: one line of an outline with a level, a number, a caption and the
// code the row stands for. It measures and paints itself with the font and brushes its pane
// hands it; the pane keeps the flags and decides which rows are displayed.
#include "objects/ListObject.h"
#include <cstdint>

namespace Gdiplus {
class Brush;
class Font;
class Graphics;
}

// The pane's three text brushes, in the order rows are painted with them.
struct TIndexBrushes {
    const Gdiplus::Brush* Normal = nullptr;
    const Gdiplus::Brush* Select = nullptr;
    const Gdiplus::Brush* Shadow = nullptr;
};

class TIndexRow : public TBaseObject {
public:
    std::int32_t Indent = 4;  // x of the caption: Level × 24 + 4
    std::int32_t Level = 0;
    QString Number;
    QString Caption;
    const Gdiplus::Font* Font = nullptr;  // chosen by the pane before measuring
    bool Hot = false;
    bool Expanded = true;  // the row's branch is open (for the book structure: the row shows)
    bool Selected = false;
    std::int32_t Code = 0;       // a page code, 0 for headings
    std::int32_t TextX = 0;      // where the number starts: Indent − number width
    std::int32_t TextWidth = 0;  // number width + caption width
    std::int32_t Position = 0;   // running number among the coded rows
    std::int32_t StyleCode = 0;  // book style of a section row, 0 for none

    // Measures number and caption in Font; width and height are the pane's size. Returns TextWidth.
    virtual std::int32_t Measure(Gdiplus::Graphics* graphics, int width, int height);
    // x in row-area coordinates, horizontal scroll included; a click on the number hits too.
    virtual bool HitTest(int x) const;
    // x and y: the row area's origin for this row, already scrolled.
    virtual void Paint(Gdiplus::Graphics* graphics, int x, const TIndexBrushes& brushes, int y);
    virtual void SetData(std::int32_t code, std::int32_t level, const QString& number, const QString& caption);
    void SetLevel(std::int32_t level);
};
