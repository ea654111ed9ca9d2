#pragma once
// Rows of the element indexes: element rows grouped and numbered under their categories (the
// animations index) and the initial-letter headings of the dictionary index.
#include "objects/ListIndex.h"

#include <cstdint>
#include <memory>

// An element row: its order group inside its category and whether it gets a running number.
class TIndexAni : public TIndexRow {
public:
    std::uint8_t SortKey = 0;  // the top byte of the element's options
    bool Unnumbered = false;   // bit 3 of the element's options
};

// A category row that collects its element rows until they are appended, sorted and numbered,
// to the pane's rows.
class TIndexCat : public TIndexAni {
public:
    TIndexCat();
    ~TIndexCat() override;

    std::unique_ptr<TListObject> Items;
    std::int32_t CategoryCode = 0;  // 0 collects the elements without a category

    void AddItem(TIndexAni* row);
    // Empties the collected rows (freeing them when asked) and drops the list itself.
    void Clear(bool freeChildren) override;
    // The category row itself (unless it is the collector without a category), then its items
    // sorted and numbered 1, 2, 3... (an unnumbered item keeps its place in the count); the
    // target owns them afterwards.
    void AppendTo(TListObject& target);
};

// Element rows by their order group, then by caption without regard to letter case.
int CompareIndexAni(TListObject* list, TBaseObject* a, TBaseObject* b);

// The initial letter heading the dictionary's words: ruled above and below across the pane.
class TIndexLetter : public TIndexRow {
public:
    std::int32_t Measure(Gdiplus::Graphics* graphics, int width, int height) override;
    void Paint(Gdiplus::Graphics* graphics, int x, const TIndexBrushes& brushes, int y) override;
    void SetData(std::int32_t code, std::int32_t level, const QString& number, const QString& caption) override;
};
