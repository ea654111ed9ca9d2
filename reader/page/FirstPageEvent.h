#pragma once
// The event "first page painted", raised by the page view each time it has painted a page of the
// book. Each listener runs at the first raise after it was added and is then dropped: what waits
// for the reader to show its book (the start-up trace, loading the media module) listens here,
// and the page view knows none of them.
#include <functional>

// Adds a listener; the number returned forgets it before it has run.
int ListenFirstPagePainted(std::function<void()> listener);
void ForgetFirstPageListener(int id);
void RaiseFirstPagePainted();
