/*
 * Keeps a book's reading order as a flat list of index rows, where Level gives a row's depth and
 * rows with a code above 0 are where the page walks stop. The free functions walk that list by
 * index and level. TBookNavigator owns one such list and two cursors: Shown, the row of the
 * current page, and Topic, that row's section. Load and SetOrder both end in TakeOrder, which
 * numbers the page rows and resets both cursors. BlockShown must then be called as each page
 * appears, so that the next, previous and topic answers follow the reader.
 */
#include "reader/page/BookNavigator.h"

#include "objects/BookIndexTree.h"

namespace {

// Rows are TIndexRow objects behind the list's untyped items. Index is not checked here, so every
// caller keeps it within the list.
const TIndexRow* At(const TListObject& rows, int index) { return static_cast<const TIndexRow*>(rows.GetItem(index)); }

// A copy of the row as the book tree made it; what a pane adds (fonts, measures, flags of the
// mouse and the selection) is its own.
TIndexRow* CopyRow(const TIndexRow& row)
{
    auto* copy = new TIndexRow;
    copy->SetData(row.Code, row.Level, row.Number, row.Caption);
    // Expanded, Position and StyleCode are carried over, so the copy keeps the fold state, running
    // number and style that the tree gave.
    copy->Expanded = row.Expanded;
    copy->Position = row.Position;
    copy->StyleCode = row.StyleCode;
    return copy;
}

}  // namespace

// ---- Rules of an outline ----

int NextPageRow(const TListObject& rows, int from)
{
    // The scan starts at from + 1, so from = -1 searches from the first row. For example, codes 0,
    // 5, 0, 7 with from 1 give 3.
    for (int i = from + 1; i < rows.Count(); ++i)
        if (At(rows, i)->Code > 0)
            return i;
    return -1;
}

int PreviousPageRow(const TListObject& rows, int from)
{
    // From may equal Count(), as PreviousPage passes when nothing is shown, so the search then
    // begins at the last row. From 0 gives -1 at once.
    for (int i = from - 1; i >= 0; --i)
        if (At(rows, i)->Code > 0)
            return i;
    return -1;
}

bool IsTopicRow(const TListObject& rows, int index)
{
    // Only a code-0 row can be a topic, and only when one of its direct children is a page. A
    // heading that is empty, or whose pages lie deeper, is skipped by the topic walks.
    return At(rows, index)->Code == 0 && FirstPageUnder(rows, index) >= 0;
}

int NextTopicRow(const TListObject& rows, int from)
{
    // The from >= 0 test sits in the loop condition, so a negative from ends the search at once
    // with -1, unlike NextPageRow.
    for (int i = from + 1; from >= 0 && i < rows.Count(); ++i)
        if (IsTopicRow(rows, i))
            return i;
    return -1;
}

int PreviousTopicRow(const TListObject& rows, int from)
{
    for (int i = from - 1; i >= 0; --i)
        if (IsTopicRow(rows, i))
            return i;
    return -1;
}

int FirstPageUnder(const TListObject& rows, int index)
{
    const std::int32_t level = At(rows, index)->Level;
    // The scan stops at the first row that is not deeper, which ends the branch. Only children
    // exactly one level down with a code above 0 count. Rows at levels 1, 2 (code 0), 3 (code 9)
    // and 2 (code 4), searched from index 0, give 3 and skip the grandchild.
    for (int i = index + 1; i < rows.Count() && At(rows, i)->Level > level; ++i)
        if (At(rows, i)->Level == level + 1 && At(rows, i)->Code > 0)
            return i;
    return -1;
}

int LastRowOfCode(const TListObject& rows, std::int32_t code)
{
    // The search runs from the end, so when several rows hold the code the last one wins.
    for (int i = rows.Count() - 1; i >= 0; --i)
        if (At(rows, i)->Code == code)
            return i;
    return -1;
}

int SectionOfRow(const TListObject& rows, int index)
{
    // A level-0 row gives level -1, which fails the loop condition before the first test, so the
    // result is -1.
    const std::int32_t level = At(rows, index)->Level - 1;
    for (int i = index - 1; i >= 0 && level >= 0; --i)
        if (At(rows, i)->Level == level)
            return i;
    return -1;
}

int BookOfRow(const TListObject& rows, int index)
{
    // The search starts at the index itself, so a level-0 row is its own book.
    for (int i = index; i >= 0; --i)
        if (At(rows, i)->Level == 0)
            return i;
    return -1;
}

std::int32_t CodeOfNumber(const TListObject& rows, std::int32_t number)
{
    // The first match in list order wins. Position holds the running number from NumberPageRows.
    for (int i = 0; i < rows.Count(); ++i)
        if (At(rows, i)->Code != 0 && At(rows, i)->Position == number)
            return At(rows, i)->Code;
    return 0;
}

std::int32_t StartCodeOf(const TListObject& rows, std::int32_t startCode)
{
    // A nonzero stored start code is returned as it is, without checking that any row holds it.
    if (startCode != 0)
        return startCode;
    // Passing -1 makes NextPageRow scan from row 0.
    const int first = NextPageRow(rows, -1);
    return first >= 0 ? At(rows, first)->Code : 0;
}

void NumberPageRows(TListObject& rows)
{
    std::int32_t count = 0;
    // Every row with a nonzero code, negative ones too, takes the next number. Codes 0, 5, 0, 7
    // give the 5 Position 1 and the 7 Position 2. Code-0 rows keep whatever Position they had.
    for (int i = 0; i < rows.Count(); ++i) {
        auto* row = static_cast<TIndexRow*>(rows.GetItem(i));
        if (row->Code != 0)
            row->Position = ++count;
    }
}

// ---- TBookNavigator ----

TBookNavigator::TBookNavigator() : Rows(std::make_unique<TListObject>(32)) {}

TBookNavigator::~TBookNavigator() = default;

void TBookNavigator::Load()
{
    // The tree is read into a fresh list, so the old order stays in place until TakeOrder swaps
    // the new one in.
    auto rows = std::make_unique<TListObject>(32);
    std::int32_t start = 0, back = 0;
    LoadBookIndex(*rows, start, back);
    TakeOrder(std::move(rows), start, back);
}

void TBookNavigator::SetOrder(const TListObject& rows, std::int32_t startCode, std::int32_t returnCode)
{
    // The caller's rows are copied one by one, so later changes to that list do not reach the
    // navigator.
    auto copy = std::make_unique<TListObject>(32);
    for (int i = 0; i < rows.Count(); ++i)
        copy->Add(CopyRow(*At(rows, i)));
    TakeOrder(std::move(copy), startCode, returnCode);
}

void TBookNavigator::TakeOrder(std::unique_ptr<TListObject> rows, std::int32_t startCode, std::int32_t returnCode)
{
    // Rows are numbered before the swap, so Position is ready for BlockShown and CodeOfNumber.
    // Both cursors return to -1 because indexes into the old list mean nothing in the new one.
    NumberPageRows(*rows);
    Rows = std::move(rows);
    StartCode = startCode;
    ReturnCode = returnCode;
    Shown = Topic = -1;
    ShownNumber = 0;
}

void TBookNavigator::CopyRows(TListObject& target) const
{
    for (int i = 0; i < Rows->Count(); ++i)
        target.Add(CopyRow(*At(*Rows, i)));
}

// A negative index gives null, which is how ShownRow and TopicRow report that there is no current
// row.
const TIndexRow* TBookNavigator::Row(int index) const { return index >= 0 ? At(*Rows, index) : nullptr; }

void TBookNavigator::BlockShown(std::int32_t code)
{
    // The last row with the code is taken, so a page listed twice counts as shown at its later
    // place.
    const int index = LastRowOfCode(*Rows, code);
    if (index < 0)
        return;
    Shown = index;
    ShownNumber = At(*Rows, index)->Position;
    // Topic only moves when the row has a section. A page row at level 0 leaves the previous
    // topic.
    if (const int section = SectionOfRow(*Rows, index); section >= 0)
        Topic = section;
}

std::int32_t TBookNavigator::StartPage() const { return StartCodeOf(*Rows, StartCode); }

// A stored return code of 0 means there is none, so the command falls back to the start page.
std::int32_t TBookNavigator::ReturnPage() const { return ReturnCode != 0 ? ReturnCode : StartPage(); }

std::int32_t TBookNavigator::NextPage() const
{
    // With Shown at -1 this gives the first page of the order.
    const int next = NextPageRow(*Rows, Shown);
    return next >= 0 ? At(*Rows, next)->Code : 0;
}

// Before any page the walk starts from the end.
std::int32_t TBookNavigator::PreviousPage() const
{
    // With 10 rows and nothing shown, the search starts at row 9.
    const int previous = PreviousPageRow(*Rows, Shown >= 0 ? Shown : Rows->Count());
    return previous >= 0 ? At(*Rows, previous)->Code : 0;
}

int TBookNavigator::TopicOrFirst()
{
    // This writes Topic, so the first topic command moves the cursor to row 0 even before any page
    // was shown. An empty list keeps -1.
    if (Topic < 0 && Rows->Count() > 0)
        Topic = 0;
    return Topic;
}

std::int32_t TBookNavigator::NextTopic()
{
    const int topic = NextTopicRow(*Rows, TopicOrFirst());
    // IsTopicRow already found a page child, so FirstPageUnder does not return -1 here.
    return topic >= 0 ? At(*Rows, FirstPageUnder(*Rows, topic))->Code : 0;
}

// Before any topic this is the topic after the first row, as for the next topic.
std::int32_t TBookNavigator::PreviousTopic()
{
    // With no topic, NextTopic first sets Topic to row 0 and then answers the topic after it.
    if (Topic < 0)
        return NextTopic();
    const int topic = PreviousTopicRow(*Rows, Topic);
    return topic >= 0 ? At(*Rows, FirstPageUnder(*Rows, topic))->Code : 0;
}

std::int32_t TBookNavigator::PageOfNumber(std::int32_t number) const { return CodeOfNumber(*Rows, number); }

TBookNavigator::TTopicTexts TBookNavigator::TopicTexts()
{
    TTopicTexts texts;
    // The number is set even without a topic, so the bar can show the page number on its own.
    texts.Number = ShownNumber;
    if (Topic < 0)
        return texts;
    if (const int previous = PreviousTopicRow(*Rows, Topic); previous >= 0)
        texts.Previous = At(*Rows, previous)->Caption;
    if (const int next = NextTopicRow(*Rows, Topic); next >= 0)
        texts.Next = At(*Rows, next)->Caption;
    texts.Current = At(*Rows, Topic)->Caption;
    return texts;
}

const TIndexRow* TBookNavigator::BookRow() const { return Topic >= 0 ? Row(BookOfRow(*Rows, Topic)) : nullptr; }
