#pragma once
// The reader's marks: the post-it finder (one at a time), the reading-point finder, the place
// where the reader stopped last time and the modes that place a post-it or a reading point.
#include "reader/book/BookFeature.h"
#include "reader/book/OneWindow.h"
#include "reader/page/WndPostit.h"

class TMarksFeature : public TBookFeature {
public:
    void Register(TBookHost& host) override;
    // The open post-it finder; none while it is closed.
    TWndFindPostit* Finder() const { return PostitFinder.Get(); }

private:
    TBookHost* Host = nullptr;
    TOneWindow<TWndFindPostit> PostitFinder;

    void FindPostit();
    void FindReadingPoint();
    void GoToLastPageRead(TWndCommand& command);
};
