#pragma once
// The book's reading order and where the reader is in it. The book window's page, topic, home
// and page-number commands ask the navigator where to go; it is told of every page shown, and
// the subjects index and the topic bar follow that page as they always did. The order is the
// outline of the book tree (or of the pages the content selection kept): books, sections and
// pages as index rows, pages with a code above 0 and a running number.
#include "objects/ListIndex.h"

#include <cstdint>
#include <memory>

// ---- Rules of an outline of index rows, shared with the index panes ----
// List indexes; -1 for none.

// The first row after from (from may be -1) whose code is above 0.
int NextPageRow(const TListObject& rows, int from);
// The nearest row before from whose code is above 0.
int PreviousPageRow(const TListObject& rows, int from);
// A heading with at least one direct child that stands for a page.
bool IsTopicRow(const TListObject& rows, int index);
int NextTopicRow(const TListObject& rows, int from);
int PreviousTopicRow(const TListObject& rows, int from);
// The first direct child of the row, inside its branch, that stands for a page.
int FirstPageUnder(const TListObject& rows, int index);
// The last row that stands for that code.
int LastRowOfCode(const TListObject& rows, std::int32_t code);
// The row's own section: the nearest row before it one level up; none for a book row.
int SectionOfRow(const TListObject& rows, int index);
// The book a row belongs to: the row itself or the nearest level-0 row before it.
int BookOfRow(const TListObject& rows, int index);
// The code of the first coded row whose running number is that number; 0 for none.
std::int32_t CodeOfNumber(const TListObject& rows, std::int32_t number);
// The given start code, else the first page's; 0 for none.
std::int32_t StartCodeOf(const TListObject& rows, std::int32_t startCode);
// Gives every coded row its running number, 1 on, in list order.
void NumberPageRows(TListObject& rows);

class TBookNavigator {
public:
    TBookNavigator();
    ~TBookNavigator();

    // Reads the book tree; what was shown before is forgotten.
    void Load();
    // The order of those rows (copied) with the books' start and return pages; what was shown
    // before is forgotten.
    void SetOrder(const TListObject& rows, std::int32_t startCode, std::int32_t returnCode);
    // Appends a copy of every row of the order, for a pane that displays it.
    void CopyRows(TListObject& target) const;
    std::int32_t StoredStartCode() const { return StartCode; }
    std::int32_t StoredReturnCode() const { return ReturnCode; }

    // The page that was shown: it becomes the current page, and its section the current topic,
    // when a row stands for it; otherwise both stay.
    void BlockShown(std::int32_t code);

    // Where each command goes: a page code, 0 for nowhere.
    std::int32_t StartPage() const;
    std::int32_t ReturnPage() const;
    std::int32_t NextPage() const;
    std::int32_t PreviousPage() const;
    // The first page of the next or previous topic. Before any topic the first row stands for
    // the current one.
    std::int32_t NextTopic();
    std::int32_t PreviousTopic();
    std::int32_t PageOfNumber(std::int32_t number) const;

    // What the topic bar shows: captions of the topics around the current one and the shown
    // page's running number; empty captions without a current topic.
    struct TTopicTexts {
        QString Previous;
        QString Next;
        QString Current;
        std::int32_t Number = 0;
    };
    TTopicTexts TopicTexts();
    // The row of the book that holds the current topic; none without a topic.
    const TIndexRow* BookRow() const;
    // The current page's row and the current topic's row; none before the first page.
    const TIndexRow* ShownRow() const { return Row(Shown); }
    const TIndexRow* TopicRow() const { return Row(Topic); }
    int RowCount() const { return Rows->Count(); }

private:
    std::unique_ptr<TListObject> Rows;
    std::int32_t StartCode = 0;
    std::int32_t ReturnCode = 0;
    int Shown = -1;
    int Topic = -1;
    std::int32_t ShownNumber = 0;

    void TakeOrder(std::unique_ptr<TListObject> rows, std::int32_t startCode, std::int32_t returnCode);
    const TIndexRow* Row(int index) const;
    // The current topic, taking the first row when there is none yet.
    int TopicOrFirst();
};
