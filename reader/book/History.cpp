/*
 * Browser-like page history: adding a page drops the pages ahead of the position and, at the cap,
 * the oldest one; Back and Forward only move the position.
 */
#include "reader/book/History.h"

void THistoryList::Add(THistoryItem* item)
{
    while (Count() > Position + 1)
        Delete(Count() - 1, true);
    if (Count() >= kMaxHistoryItems)
        Delete(0, true);
    TListObject::Add(item);
    Position = Count() - 1;
}

THistoryItem* THistoryList::Forward()
{
    if (Position >= Count() - 1)
        return nullptr;
    return Item(++Position);
}

THistoryItem* THistoryList::Back()
{
    if (Position <= 0)
        return nullptr;
    return Item(--Position);
}
