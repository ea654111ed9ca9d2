#pragma once
// The book's page view: the reader's user is 1, and the visit timer of each shown block belongs
// to the book (recording the visit and the reader's marks build on it).
#include "reader/LstContent.h"

class TFormLibroPrincipal;

class TLstPagina : public TLstContent {
public:
    explicit TLstPagina(TObject* owner = nullptr);
    // The main form holds the book's view; the view needs nothing of it.
    explicit TLstPagina(TFormLibroPrincipal* form);
    ~TLstPagina() override;

    double StartTime = 0;  // when this run of the reader began
    int LastVisited = 0;

    void TimerTick(UINT_PTR id) override;
    int FindPageByAlias(const QString& alias) override;
    int FindElementByAlias(const QString& alias) override;
};
