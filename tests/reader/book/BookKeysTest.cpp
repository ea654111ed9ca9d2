// The book window's keys are part of its command table: each key sends one command, at the
// stage that looks it up, with the shift keys it needs.
#include "reader/book/WndLibro.h"
#include "windows/CommandCodes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct KeyCase {
    const char* name;
    UINT key;
    bool ctrl, alt;
    TKeyStage stage;
    int code;  // 0: no command
    bool consumed;
};

constexpr TKeyStage kHook = TKeyStage::Hook;
constexpr TKeyStage kForm = TKeyStage::Form;

// The keys the reader's users know, and those that must stay free.
const KeyCase kKeys[] = {
    {"Esc brings the bars back", VK_ESCAPE, false, false, kForm, cmBarsOn, true},
    {"Page Up before any window", VK_PRIOR, false, false, kHook, cmPreviousPage, true},
    {"Ctrl+Page Up before any window", VK_PRIOR, true, false, kHook, cmPreviousTopic, true},
    {"Page Down before any window", VK_NEXT, false, false, kHook, cmNextPage, true},
    {"Ctrl+Page Down before any window", VK_NEXT, true, false, kHook, cmNextTopic, true},
    {"Alt+Page Down before any window", VK_NEXT, false, true, kHook, cmNextPage, true},
    {"Home before any window", VK_HOME, false, false, kHook, cmHome, true},
    {"Ctrl+Home before any window", VK_HOME, true, true, kHook, cmHome, true},
    {"Page Up from the form", VK_PRIOR, false, false, kForm, cmPreviousPage, true},
    {"Ctrl+Page Up from the form", VK_PRIOR, true, false, kForm, cmPreviousTopic, true},
    {"Page Down from the form", VK_NEXT, false, false, kForm, cmNextPage, true},
    {"Ctrl+Page Down from the form", VK_NEXT, true, false, kForm, cmNextTopic, true},
    {"Home only before any window", VK_HOME, false, false, kForm, 0, false},
    {"keypad +", VK_ADD, false, false, kForm, cmZoomIn, true},
    {"F8", VK_F8, false, false, kForm, cmZoomIn, true},
    {"keypad -", VK_SUBTRACT, false, false, kForm, cmZoomOut, true},
    {"F7", VK_F7, false, false, kForm, cmZoomOut, true},
    {"F1", VK_F1, false, false, kForm, cmHelp, true},
    {"F3", VK_F3, false, false, kForm, cmStretchMode, true},
    {"F4", VK_F4, true, false, kForm, cmIndexesToggle, true},
    {"Alt+F4 closes the form", VK_F4, false, true, kForm, 0, false},
    {"F5", VK_F5, false, false, kForm, cmBarsToggle, true},
    {"F6", VK_F6, false, false, kForm, cmZoomStep, true},
    {"F9", VK_F9, false, false, kForm, cmMagnifier, true},
    {"F11 goes on to the form", VK_F11, false, false, kForm, cmResultPlugin, false},
    {"Ctrl+F12 opens the settings", VK_F12, true, false, kForm, cmSettingsForm, false},
    {"Ctrl+Alt+F12 too", VK_F12, true, true, kForm, cmSettingsForm, false},
    {"F12 alone does nothing", VK_F12, false, false, kForm, 0, false},
    {"browser back", VK_BROWSER_BACK, false, false, kForm, cmPreviousPage, true},
    {"browser forward", VK_BROWSER_FORWARD, false, false, kForm, cmNextPage, true},
    {"F5 only from the form", VK_F5, false, false, kHook, 0, false},
    {"a letter", 'A', false, false, kForm, 0, false},
};

class BookKeysTest : public ::testing::Test {
protected:
    // The tables are filled as the window is made; no handle is needed to read them.
    TWndLibro book{nullptr, nullptr};
};

TEST_F(BookKeysTest, EachKeySendsItsCommand)
{
    for (const KeyCase& c : kKeys) {
        SCOPED_TRACE(c.name);
        const auto binding = book.FindKey(c.key, c.ctrl, c.alt, c.stage);
        EXPECT_EQ(binding ? binding->Code : 0, c.code);
        EXPECT_EQ(binding && binding->Key.Consume, c.consumed);
    }
}

// Walks the whole table: every key it holds is one the cases above name, and no two entries
// answer the same key with the same shift keys at the same stage.
TEST_F(BookKeysTest, TheTableHoldsEachKeyOnce)
{
    const std::vector<TWndLibro::TKeyBinding> table = book.KeyTable();
    EXPECT_EQ(table.size(), 20u);
    for (const TWndLibro::TKeyBinding& binding : table) {
        SCOPED_TRACE(binding.Key.Key);
        bool named = false;
        for (const KeyCase& c : kKeys)
            named = named || (c.key == binding.Key.Key && c.code == binding.Code);
        EXPECT_TRUE(named);
        for (const TKeyStage stage : {kHook, kForm})
            for (const bool ctrl : {false, true})
                for (const bool alt : {false, true}) {
                    int answers = 0;
                    for (const TWndLibro::TKeyBinding& other : table)
                        answers += other.Key.Matches(binding.Key.Key, ctrl, alt, stage);
                    EXPECT_LE(answers, 1);
                }
    }
}

}  // namespace
