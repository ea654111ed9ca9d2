/*
 * Makes the base pane a contents outline: with ShowAll off, only heading rows (code 0) are
 * displayed, and GoToRow hands ActivateRow the first page under a chosen heading, which becomes a
 * go-to-block command. SelectRow climbs from the shown page to its headings, and UpdateRows
 * numbers pages and closes later books before the base measures and lays out.
 */
#include "reader/indexes/WndIdxMateria.h"

#include "objects/BookIndexTree.h"
#include "reader/page/BookNavigator.h"
#include "windows/CommandCodes.h"

TWndIdxMateria::TWndIdxMateria() { ShowAll = false; }

QString TWndIdxMateria::GetTypeName() const { return QStringLiteral("TWndIdxMateria"); }

void TWndIdxMateria::ActivateRow(TIndexRow* row)
{
    if (row && row->Code > 0 && Owner)
        ExecuteCommand(Owner, std::make_unique<TWndCommand>(this, cmGoToBlock, row->Code));
}

void TWndIdxMateria::LoadRows(int) { LoadBookIndex(*Rows, StartCode, ReturnCode); }

std::int32_t TWndIdxMateria::SelectRow(int index, int level, bool& opened)
{
    opened = false;
    bool topicFound = false;
    std::int32_t style = 0;
    // Going up, the first row at each lower level is the next heading above; the first one met is
    // the page's own section, made the topic, and the first nonzero StyleCode among them is sent.
    for (int i = index - 1; i >= 0 && level >= 0; --i) {
        TIndexRow* row = Row(i);
        if (row->Level != level)
            continue;
        if (!topicFound) {
            topicFound = true;
            CurrentTopic = row;
            row->Selected = true;
        }
        if (!row->Expanded) {
            row->Expanded = true;
            opened = true;
        }
        if (style == 0)
            style = row->StyleCode;
        --level;
    }
    // 0 too: the book window goes back to the book's own style.
    SendCommand(cmSelectStyle, style);
    if (opened)
        Relayout();
    // Without a section, VisibleIndexOf(nullptr) returns the displayed count.
    return VisibleIndexOf(topicFound ? CurrentTopic : nullptr);
}

void TWndIdxMateria::UpdateRows()
{
    NumberPageRows(*Rows);
    // The first book stays open and every later one closes.
    bool pageMet = false;
    for (int i = 0; i < RowCount(); ++i) {
        TIndexRow* row = Row(i);
        if (row->Code != 0)
            pageMet = true;
        else if (row->Level == 0 && pageMet)
            row->Expanded = false;
    }
    TWndIndexer::UpdateRows();
}
