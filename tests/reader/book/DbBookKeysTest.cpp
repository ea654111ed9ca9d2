// The settings form is a command of the book window: Ctrl+F12 sends it, and so may anything
// else that sends commands.
#include "reader/forms/FormConfigLibro.h"
#include "tests/fixtures/ModalAnswer.h"
#include "tests/reader/ReaderFixture.h"
#include "windows/CommandCodes.h"

using readertest::ReaderFixture;

namespace {

TEST_F(ReaderFixture, TheSettingsCommandOpensTheSettingsFormAndLeavesThePage)
{
    ReportShown();
    const int block = CurrentBlock();
    int shown = 0;
    kovtest::ModalAnswer answer;
    answer.Is = [](QWidget& w) { return qobject_cast<TFormConfigLibro*>(&w) != nullptr; };
    answer.Answer = [&shown](QWidget& w) {
        ++shown;
        static_cast<QDialog&>(w).reject();
    };
    kovtest::AnswerModal(answer);
    Command(cmSettingsForm);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(CurrentBlock(), block);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the form is freed once answered";
}

}  // namespace
