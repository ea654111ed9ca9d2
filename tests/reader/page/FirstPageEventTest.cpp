#include "reader/page/FirstPageEvent.h"

#include <gtest/gtest.h>
#include <string>

// Listeners run once, in the order they were added; one forgotten before the raise never runs;
// one added while the event is raised waits for the next raise.
TEST(FirstPageEvent, EachListenerRunsOnceAtTheNextRaise)
{
    std::string ran;
    ListenFirstPagePainted([&] { ran += "trace "; });
    const int forgotten = ListenFirstPagePainted([&] { ran += "forgotten "; });
    ListenFirstPagePainted([&] {
        ran += "preload ";
        ListenFirstPagePainted([&] { ran += "later "; });
    });
    ForgetFirstPageListener(forgotten);
    RaiseFirstPagePainted();
    EXPECT_EQ(ran, "trace preload ");
    RaiseFirstPagePainted();
    RaiseFirstPagePainted();
    EXPECT_EQ(ran, "trace preload later ");
}
