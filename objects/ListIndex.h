#pragma once
// A row of an index pane: one line of an outline with a level, a number, a caption and the
// code the row stands for. The panes add measuring and painting.
#include "objects/ListObject.h"
#include <cstdint>

class TIndexRow : public TBaseObject {
public:
    std::int32_t Indent = 4;  // x of the caption: Level × 24 + 4
    std::int32_t Level = 0;
    QString Number;
    QString Caption;
    bool Expanded = true;  // the row's branch is open (for the book structure: the row shows)
    std::int32_t Code = 0;  // a page code, 0 for headings
    std::int32_t StyleCode = 0;  // book style of a section row, 0 for none

    void SetData(std::int32_t code, std::int32_t level, const QString& number, const QString& caption);
    void SetLevel(std::int32_t level);
};
