#pragma once
// Qt's raster engine splits a large fill, a smooth scale or a conversion of a picture among the
// threads of the global thread pool and waits for every piece. A pool thread that the machine
// refuses (a limit on processes or memory) never runs its piece, and the paint waits for it for
// ever. So the pool's threads are made once, as the program starts, and kept for the whole run:
// the pool never asks for another, and a paint never waits for a thread that did not start.
#include <QString>

struct TPaintThreads {
    int Made = 0;     // the pool's threads that run
    QString Refusal;  // why the machine refused the others (RefusalCause's words); empty when it refused none
};

// Called once in main, before the application object exists.
TPaintThreads ReadyPaintThreads();
