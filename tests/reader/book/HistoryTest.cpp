/*
 * Checks THistoryList: Add appends and moves Position to the new last item. Back and Forward step
 * Position and return the item there, or nullptr at either end. An Add after stepping back first
 * drops the items past Position. Past kMaxHistoryItems the oldest items are dropped.
 */
#include "reader/book/History.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> Blocks(const THistoryList& list)
{
    std::vector<int> blocks;
    for (int i = 0; i < list.Count(); ++i)
        blocks.push_back(list.Item(i)->Block);
    return blocks;
}

void AddAll(THistoryList& list, std::initializer_list<int> blocks)
{
    for (int block : blocks)
        list.Add(new THistoryItem(block));
}

TEST(HistoryTest, EmptyListGoesNowhere)
{
    THistoryList list;
    EXPECT_EQ(list.Back(), nullptr);
    EXPECT_EQ(list.Forward(), nullptr);
    EXPECT_EQ(list.Position, 0);
}

TEST(HistoryTest, StepsBackAndForwardAndStopsAtBothEnds)
{
    THistoryList list;
    AddAll(list, {101, 102, 103});
    EXPECT_EQ(list.Position, 2);
    EXPECT_EQ(list.Forward(), nullptr);
    EXPECT_EQ(list.Back()->Block, 102);
    EXPECT_EQ(list.Back()->Block, 101);
    EXPECT_EQ(list.Back(), nullptr);
    EXPECT_EQ(list.Position, 0);
    EXPECT_EQ(list.Forward()->Block, 102);
    EXPECT_EQ(list.Position, 1);
}

// After 1,2,3 Position is 2, and two Backs bring it to 0. Add(4) then drops 2 and 3, leaving {1,4}
// at Position 1.
TEST(HistoryTest, AddingAfterStepsBackDropsWhatForwardCouldReach)
{
    THistoryList list;
    AddAll(list, {1, 2, 3});
    list.Back();
    list.Back();
    list.Add(new THistoryItem(4));
    EXPECT_EQ(Blocks(list), (std::vector<int>{1, 4}));
    EXPECT_EQ(list.Position, 1);
    EXPECT_EQ(list.Forward(), nullptr);
}

// With kMax+500 adds, the first 500 fall off, so item 0 holds 501. Back then moves to kMax+499.
// Add(-1) drops only kMax+500, so the count stays at the cap and no old item goes.
TEST(HistoryTest, TheOldestItemsGoAtTheCap)
{
    THistoryList list;
    for (int block = 1; block <= kMaxHistoryItems + 500; ++block)
        list.Add(new THistoryItem(block));
    EXPECT_EQ(list.Count(), kMaxHistoryItems);
    EXPECT_EQ(list.Item(0)->Block, 501);
    EXPECT_EQ(list.Position, kMaxHistoryItems - 1);
    EXPECT_EQ(list.Back()->Block, kMaxHistoryItems + 499);
    // Adding after stepping back drops what Forward could reach before the cap counts.
    list.Add(new THistoryItem(-1));
    EXPECT_EQ(list.Count(), kMaxHistoryItems);
    EXPECT_EQ(list.Item(0)->Block, 501);
    EXPECT_EQ(list.Item(kMaxHistoryItems - 1)->Block, -1);
}

// Repeated blocks are not merged.
TEST(HistoryTest, TheSameBlockMayFollowItself)
{
    THistoryList list;
    AddAll(list, {7, 7});
    EXPECT_EQ(Blocks(list), (std::vector<int>{7, 7}));
    EXPECT_EQ(list.Back()->Block, 7);
}

}  // namespace
