#pragma once
// The book's page view: it reads for the reader (user 1) through its session, which shows their
// reading points and post-its on each page, records each page shown for 25 seconds as visited,
// finds the page read last in an earlier run and puts stored answers back. New marks are placed
// with a click in insert mode, and aliases of pages and elements are resolved here.
#include "reader/page/LstContent.h"
#include "reader/page/ReaderSession.h"

class TLstPagina : public TLstContent {
public:
    explicit TLstPagina(TObject* owner = nullptr);
    ~TLstPagina() override;

    int FindPageByAlias(const QString& alias) override;
    int FindElementByAlias(const QString& alias) override;

    // Insert mode puts its own handling in front of the base view's.
    bool MouseDown(int x, int y) override;
    bool MouseMove(int x, int y) override;
    bool MouseUp(int x, int y) override;

private:
    bool Inserting() const;
    void PlaceMark(int mode, int x, int y);
};
