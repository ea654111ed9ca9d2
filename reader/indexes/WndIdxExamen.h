#pragma once
// The exams of the book under one heading; choosing one opens it in the exam window.
#include "reader/indexes/WndIndexer.h"

class TWndIdxExamen : public TWndIndexer {
public:
    TWndIdxExamen();

    QString GetTypeName() const override;
    void ActivateRow(TIndexRow* row) override;
    // A book without exams gives no rows at all, not even the heading.
    void LoadRows(int param) override;
};
