#pragma once
// Printing: the dictionary while its index is shown, else the pages of the book, starting from
// the page on screen, with the options the reader chose last.
#include "reader/book/BookFeature.h"
#include "reader/forms/BookPrint.h"

class TPrintFeature : public TBookFeature {
public:
    void Register(TBookHost& host) override;

private:
    TBookHost* Host = nullptr;
    TBookPrintOptions Options;

    void Print();
};
