// The pieces the book window's features stand on: the holder of the one open window of a kind,
// the modal dialog that may go while it waits, and the commands a feature adds with their state.
#include "tests/controls/dialogs/DialogTestSupport.h"

#include "controls/dialogs/WndInputDialog.h"
#include "media/core/FlashToolHolder.h"
#include "reader/settings/ReaderConfig.h"
#include "reader/book/BookFeature.h"
#include "reader/book/OneWindow.h"
#include "reader/book/PrintFeature.h"
#include "windows/CommandCodes.h"
#include "windows/ModalDialog.h"
#include "windows/WndDialog.h"

#include <map>
#include <stdexcept>

using namespace kovtest;

namespace {

using BookFeatureTest = DialogTest;

// TOneWindow::Open calls the maker only while no window is held, so asking twice gives back the
// same window. Closing the window clears the holder, and destroying the holder frees a window that
// is still open, which the test checks through its liveness token.
TEST_F(BookFeatureTest, TheOneWindowIsFoundAgainUntilItGoesAndFreedWithItsHolder)
{
    int made = 0;
    const auto make = [&made] {
        ++made;
        auto* window = new TWndDialog;
        window->SetBounds(10, 10, 50, 50);
        window->Show(true);
        return window;
    };
    // Declared outside the holder's scope so it can still be checked after the holder and its
    // window are gone.
    std::weak_ptr<const bool> last;
    {
        TOneWindow<TWndDialog> holder;
        EXPECT_EQ(holder.Get(), nullptr);
        TWndDialog* first = holder.Open(make);
        EXPECT_EQ(holder.Open(make), first) << "asked again, the open window is found";
        EXPECT_EQ(made, 1);
        // The reader closes it: the holder forgets it and the next request makes a new one.
        SendMessageW(first->GetHandle(), WM_CLOSE, 0, 0);
        // Posted messages are processed so the closing finishes before the holder is asked again.
        TestProcessPosted();
        EXPECT_EQ(holder.Get(), nullptr);
        TWndDialog* second = holder.Open(make);
        EXPECT_EQ(made, 2);
        EXPECT_EQ(holder.Get(), second);
        last = second->Liveness();
    }
    EXPECT_FALSE(IsAlive(last)) << "the holder frees the window still open";
}

// A page-number dialog over an owner window, answered from inside its loop.
struct ModalCase {
    const char* name;
    // Runs inside the dialog's modal loop and gets the owner by reference, so a case can delete
    // the owner and null the test's pointer.
    std::function<void(TWndSelectPage&, TRecordingWindow*&)> answer;
    int result;
    // Whether the reader callback passed to RunModalDialog is expected to run.
    bool read;
};

TEST_F(BookFeatureTest, AModalDialogIsReadWhileItLivesAndFreedOnce)
{
    // Accepting gives 1 and cancelling gives 2, and the dialog is read in both. When the owner is
    // deleted mid-loop, the result is 0 and the reader is skipped.
    const ModalCase cases[] = {
        {"accepted", [](TWndSelectPage& dialog, TRecordingWindow*&) { dialog.SetModalResult(1); }, 1, true},
        {"cancelled", [](TWndSelectPage& dialog, TRecordingWindow*&) { dialog.SetModalResult(2); }, 2, true},
        {"its owner closes and takes it along",
         [](TWndSelectPage&, TRecordingWindow*& owner) { delete std::exchange(owner, nullptr); }, 0, false},
    };
    for (const ModalCase& c : cases) {
        auto* owner = new TRecordingWindow;
        owner->SetBounds(0, 0, 400, 300);
        owner->Show(true);
        auto* dialog = new TWndSelectPage;
        // Taken before the run, because once the dialog is freed its pointer can no longer be
        // used.
        const std::weak_ptr<const bool> life = dialog->Liveness();
        OnModal<TWndSelectPage>([&](TWndSelectPage& shown) { c.answer(shown, owner); });
        bool read = false;
        // The reader sees the dialog only while it still lives. In every case the dialog is gone
        // once this returns.
        const int result = RunModalDialog(dialog, owner, [&](TWndSelectPage& shown, int) {
            read = true;
            EXPECT_EQ(&shown, dialog);
        });
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(read, c.read) << c.name;
        EXPECT_FALSE(IsAlive(life)) << c.name;
        // In the third case the answer has already deleted the owner and set the pointer to null,
        // so this delete does nothing.
        delete owner;
        // Lets deferred destruction finish so that no posted work reaches into the next case.
        TestProcessPosted();
    }
}

// An exception from the reader still reaches the caller, and the dialog is freed anyway.
TEST_F(BookFeatureTest, AModalDialogWhoseReadingFailsIsFreedToo)
{
    TRecordingWindow owner;
    owner.SetBounds(0, 0, 400, 300);
    owner.Show(true);
    auto* dialog = new TWndSelectPage;
    const std::weak_ptr<const bool> life = dialog->Liveness();
    OnModal<TWndSelectPage>([](TWndSelectPage& shown) { shown.SetModalResult(1); });
    EXPECT_THROW(RunModalDialog(dialog, &owner, [](TWndSelectPage&, int) { throw std::runtime_error("unread"); }),
                 std::runtime_error);
    EXPECT_FALSE(IsAlive(life));
}

// A host that only keeps what a feature registers.
class RecordingHost : public TBookHost {
public:
    std::map<int, TCommandState> States;

    // Tools are stored with an empty state, so a command's state can be told apart from a tool's
    // by whether it is callable.
    void RegisterCommand(int code, TCommandHandler, TCommandState enabled) override { States[code] = enabled; }
    void RegisterTool(int code, std::function<TWndToolButton*()>) override { States[code] = {}; }
    // Openers are not recorded, so a feature that registers only openers leaves States empty.
    void RegisterOpener(int, TElementOpener) override {}
    void FollowShownPage(TWndBase*) override {}
    TWndBase* HostWindow() override { return nullptr; }
    HWND FormHandle() const override { return nullptr; }
    TWndContent* ContentWindow() const override { return nullptr; }
    TLstPagina* PageView() const override { return nullptr; }
    TWndIndexer* Pane(int) const override { return nullptr; }
    const TIndexRow* BookRow() const override { return nullptr; }
    void UpdateTopicBar() override {}
    void PlayClick() override {}
    bool OpenElement(TWndCommand&) override { return false; }
    bool PopupOpen() const override { return false; }
    void ShowPopup(TWndPopup*, const RECT&) override {}
    RECT PageRectToScreen(const RECT& rect) override { return rect; }
    TFlashToolHolder& FlashTool() override { return flash; }

private:
    TFlashToolHolder flash;
};

TEST_F(BookFeatureTest, PrintingIsEnabledOnlyWhenTheSettingsAllowIt)
{
    RecordingHost host;
    TPrintFeature feature;
    feature.Register(host);
    ASSERT_EQ(host.States.count(cmPrint), 1u);
    // The reference stays valid because the map is not changed after registration.
    const TBookHost::TCommandState& enabled = host.States[cmPrint];
    ASSERT_TRUE(enabled);
    // The setting is global, so it is saved here and restored after the loop. The same callable
    // must give both answers, so it reads the setting on each call.
    const bool saved = ReaderSettings.PrintPages;
    for (const bool allowed : {false, true}) {
        ReaderSettings.PrintPages = allowed;
        EXPECT_EQ(enabled(), allowed);
    }
    ReaderSettings.PrintPages = saved;
}

// Every feature in the list adds its commands, and no two features claim the same code.
TEST_F(BookFeatureTest, TheFeaturesOfTheBookWindowShareNoCommand)
{
    std::map<int, int> claims;
    for (const auto& feature : MakeBookFeatures()) {
        // A fresh host for each feature means States holds only that feature's codes. A code the
        // same feature registers twice still counts once.
        RecordingHost host;
        feature->Register(host);
        EXPECT_FALSE(host.States.empty());
        for (const auto& [code, state] : host.States)
            ++claims[code];
    }
    // operator[] inserts 0 for a code no feature claimed, so a missing code fails here and again
    // in the loop below.
    for (const int code : {cmFindPostit, cmFindReadingPoint, cmDictionaryEntry, cmDictionaryWord, cmOpenAddress,
                           cmClock, cmToolImage, cmEvaluatePage, cmExam, cmPrint, cmInlineButton})
        EXPECT_EQ(claims[code], 1) << code;
    for (const auto& [code, count] : claims)
        EXPECT_EQ(count, 1) << code;
}

}  // namespace
