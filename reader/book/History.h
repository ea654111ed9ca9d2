#pragma once
// The pages the reader went to in this run, in order, with a current position, so that the
// history buttons step back and forward like a browser. Nothing of it is stored.
#include "objects/ListObject.h"

#include <cstdint>

class THistoryItem : public TBaseObject {
public:
    explicit THistoryItem(std::int32_t block = 0) : Block(block) {}

    std::int32_t Block;  // page code of a shown page
};

// The most pages the history keeps: a reader steps back through a few dozen at most, and a
// script that turns pages without end must not grow it without end.
constexpr int kMaxHistoryItems = 1000;

class THistoryList : public TListObject {
public:
    THistoryList() : TListObject(32) {}

    std::int32_t Position = 0;

    // Drops what Forward could still reach, then appends the item (the list owns it) and makes
    // it current; at kMaxHistoryItems the oldest item goes.
    void Add(THistoryItem* item);
    // The item at the new position, or none at either end (the position then stays).
    THistoryItem* Forward();
    THistoryItem* Back();
    THistoryItem* Item(int index) const { return static_cast<THistoryItem*>(GetItem(index)); }
};
