#pragma once
// The book's media as an index pane: movies, Flash animations and web files, each group under
// its heading, grouped by category and numbered inside it. Choosing an element asks the book
// window to open it.
#include "reader/indexes/WndIndexer.h"

class TWndIdxAnimac : public TWndIndexer {
public:
    TWndIdxAnimac();

    QString MovieCaption, FlashCaption, WebFileCaption;

    QString GetTypeName() const override;
    void ActivateRow(TIndexRow* row) override;
    void LoadRows(int param) override;
    void SetCaptions(const QString& movie, const QString& flash, const QString& webFile);
};

// Appends the group of one element type: its heading, its categories (closed, by name) each with
// its elements sorted and numbered, then the elements without a category. Only elements with
// bit 0 of their options and a path are listed; a group without any adds nothing.
void LoadElementIndex(TListObject& rows, int elementType, const QString& caption);
