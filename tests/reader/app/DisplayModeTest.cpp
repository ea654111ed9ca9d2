/*
 * Checks how SetDisplayMode picks and applies a screen mode against a fake display that lists
 * modes and records each switch it is asked for. Only modes of the requested size and rate count:
 * the requested depth wins, otherwise the deepest, and the earliest among equal depths. When
 * nothing matches, nothing is applied and the call returns false. A switch that the display
 * refuses also returns false.
 */
#include "reader/app/DisplayMode.h"
#include "tests/reader/app/FakeDisplay.h"

#include <gtest/gtest.h>

namespace {

using readertest::FakeDisplay;
using readertest::ScopedFakeDisplay;

struct ModeCase {
    const char* name;
    std::vector<TDisplayMode> modes;
    TDisplayMode request;
    bool result;
    TDisplayMode applied;  // zero when nothing is applied
};

TEST(DisplayModeTest, ChoosesTheRequestedDepthElseTheDeepestOfThatSizeAndRate)
{
    const std::vector<ModeCase> cases = {
        {"exact depth",
         {{1024, 768, 16, 60}, {1024, 768, 24, 60}, {1024, 768, 32, 60}},
         {1024, 768, 24, 60},
         true,
         {1024, 768, 24, 60}},
        {"deepest when the depth is missing",
         {{1024, 768, 16, 60}, {1024, 768, 32, 60}, {1024, 768, 8, 60}},
         {1024, 768, 24, 60},
         true,
         {1024, 768, 32, 60}},
        {"earliest of equal depth",
         {{1024, 768, 16, 60}, {1024, 768, 16, 60}},
         {1024, 768, 24, 60},
         true,
         {1024, 768, 16, 60}},
        {"other rates and sizes are not considered",
         {{1024, 768, 32, 75}, {1280, 768, 24, 60}, {1024, 768, 16, 60}},
         {1024, 768, 24, 60},
         true,
         {1024, 768, 16, 60}},
        {"no mode of that size and rate", {{800, 600, 24, 60}, {1024, 768, 24, 75}}, {1024, 768, 24, 60}, false, {}},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The display starts in the first listed mode, and ScopedFakeDisplay puts the previous
        // service back at the end of each iteration, so the cases never see each other's switches.
        ScopedFakeDisplay display(c.modes.front(), c.modes);
        EXPECT_EQ(SetDisplayMode(c.request.Width, c.request.Height, c.request.BitsPerPixel, c.request.Frequency),
                  c.result);
        if (c.result) {
            // A successful choice applies exactly one mode. For example, with 16, 32 and 8 bits
            // listed and 24 asked for, the 32-bit mode is the one recorded.
            ASSERT_EQ(display->Applied.size(), 1u);
            EXPECT_EQ(display->Applied.front(), c.applied);
        } else {
            EXPECT_TRUE(display->Applied.empty());
        }
    }
}

TEST(DisplayModeTest, AFailingSwitchReportsFailure)
{
    ScopedFakeDisplay display({800, 600, 24, 60}, {{1024, 768, 24, 60}});
    // With FailApply set, ApplyMode returns false before recording anything, even though a
    // 1024x768 mode at 24 bits and 60 Hz is listed.
    display->FailApply = true;
    EXPECT_FALSE(SetDisplayMode(1024, 768, 24, 60));
}

}  // namespace
