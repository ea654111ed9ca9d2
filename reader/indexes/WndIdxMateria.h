#pragma once
// The book's table of contents: books and sections as an outline at the book window's left
// edge. Page rows are kept but never displayed; a click on a section shows its first page. The
// pane follows the shown page: it marks and scrolls to the page's section, opens the branches
// above it and asks the book window for the book style of the nearest section that has one.
#include "reader/indexes/WndIndexer.h"

class TWndIdxMateria : public TWndIndexer {
public:
    TWndIdxMateria();

    QString GetTypeName() const override;
    void ActivateRow(TIndexRow* row) override;
    void LoadRows(int param) override;
    std::int32_t SelectRow(int index, int level, bool& opened) override;
    void UpdateRows() override;
};
