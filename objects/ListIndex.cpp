#include "objects/ListIndex.h"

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
