// The exam window on the demo book's exam: its questions in their order, moving between them
// with their answers kept, the mark, and closing with Yes, No and Cancel.
#include "controls/answers/CtrlDBCheckBox.h"
#include "controls/base/SharedResources.h"
#include "controls/dialogs/WndDialogBox.h"
#include "db/demo/DemoBook.h"
#include "objects/BaseDatos.h"
#include "objects/ListIndex.h"
#include "platform/win32/WinUser.h"
#include "reader/settings/ReaderConfig.h"
#include "reader/forms/FormExamenPrincipal.h"
#include "reader/tools/WndExamen.h"
#include "tests/fixtures/DemoDatabases.h"
#include "tests/controls/CtrlTestSupport.h"
#include "tests/fixtures/DbFixture.h"
#include "windows/MainStyleList.h"
#include "windows/StyleList.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTimer>
#include <deque>
#include <gtest/gtest.h>

namespace {

// Holds the text and caption of one answered box, so a test can check which question each box
// asked.
struct TAnsweredBox {
    QString Text, Caption;
};

// Answers the styled boxes that come, in order, from inside their own loops.
void AnswerBoxes(std::deque<int> answers, std::vector<TAnsweredBox>& seen)
{
    // A zero-delay timer fires once the event loop runs, which happens inside the modal loop that
    // Close enters when it shows a box, so the box is answered from within its own loop.
    QTimer::singleShot(0, [answers = std::move(answers), &seen]() mutable {
        // The active window's GWLP_USERDATA holds its native window object; the cast gives null
        // when the active window is not a styled dialog box.
        auto* box = dynamic_cast<TWndDialogBox*>(
            reinterpret_cast<TNativeWindow*>(GetWindowLongPtrW(GetActiveWindow(), GWLP_USERDATA)));
        // When no box is active at that moment, the remaining answers are dropped and no further
        // timer is set, so the test records fewer boxes than it expects.
        if (!box || answers.empty())
            return;
        seen.push_back({box->Text, box->Caption});
        // Setting ModalResult ends the box's loop with that button code, for example IDYES.
        box->ModalResult = answers.front();
        answers.pop_front();
        // Each call answers one box and then schedules the next: with {IDYES, IDOK}, IDYES ends
        // the question box and a new timer answers the mark box with IDOK.
        if (!answers.empty())
            AnswerBoxes(std::move(answers), seen);
    });
}

class ExamWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The C locale keeps number formatting independent of the machine; the closing test relies
        // on the mark still showing a decimal comma.
        QLocale::setDefault(QLocale::c());
        kovtest::LayDemoDatabases(dir.Path());
        SetConfigDefaults();
        // The book and user settings point at the demo copies in the temporary folder.
        DataSettings.Book.FileName = dir.File(QStringLiteral("libro.fdb"));
        DataSettings.Users.FileName = dir.File(QStringLiteral("usuarios.fdb"));
        CreateSharedResources();
        AcquireSharedStyles();
        module = std::make_unique<TModuloDatos>();
        // A failed ASSERT in SetUp ends the test before the form is built.
        ASSERT_TRUE(ConnectDatabases(nullptr));
        form = std::make_unique<TFormExamenPrincipal>();
        form->ExamCode = 1;
        form->SetBounds(0, 0, 1024, 768);
        ShowWindow(form->Handle, SW_SHOW);
        // FormShow opens the exam window for exam code 1, which every test reaches through Exam().
        form->FormShow();
        ASSERT_NE(form->ExamWindow, nullptr);
    }
    void TearDown() override
    {
        // The form is destroyed before the data module it was built on, in reverse order of
        // creation.
        form.reset();
        module.reset();
        ReleaseSharedStyles();
        FreeSharedResources();
    }
    TWndExamen& Exam() const { return *form->ExamWindow; }
    TLstContentPregunta& View() const { return *Exam().PageView; }
    void Send(int code, std::intptr_t value = 0)
    {
        // The value carries the command's argument, such as the index row number for
        // cmSelectQuestion.
        TWndBase::ExecuteCommand(&Exam(), std::make_unique<TWndCommand>(&Exam(), code, value));
    }
    void Tick(int question, const char* name)
    {
        // Looks the check box up by name on the given question's page, whether or not that page is
        // currently shown.
        auto* box = dynamic_cast<TCtrlDBCheckBox*>(View().Question(question)->FindByName(QString::fromUtf8(name)));
        // A failed ASSERT only leaves Tick; the calling test carries on.
        ASSERT_NE(box, nullptr) << name;
        box->SetChecked(true);
    }
    bool Close()
    {
        // FormClose may change the action; Cancel leaves caNone, and any other result counts as
        // closing.
        TCloseAction action = caHide;
        form->FormClose(action);
        return action != caNone;
    }

    kovtest::TempDir dir;
    std::unique_ptr<TModuloDatos> module;
    std::unique_ptr<TFormExamenPrincipal> form;
};

TEST_F(ExamWindowTest, TheQuestionsComeInTheirOrderAndTheFirstIsShown)
{
    std::vector<std::tuple<int, QString, QString>> rows;
    for (int i = 0; i < Exam().QuestionIndex->RowCount(); ++i) {
        const TIndexRow* row = Exam().QuestionIndex->Row(i);
        rows.emplace_back(row->Level, row->Number, row->Caption);
    }
    using Row = std::tuple<int, QString, QString>;
    // Row 0 is the exam title at level 0; each question follows at level 1, numbered in its order.
    EXPECT_EQ(rows, (std::vector<Row>{{0, "", "Examen de repaso"},
                                      {1, "1", "El planeta en que vivimos"},
                                      {1, "2", "El agua"},
                                      {1, "3", "La capital de España"}}));
    EXPECT_EQ(View().QuestionCount(), 3);
    EXPECT_EQ(View().CurrentQuestion, 0);
    EXPECT_EQ(View().GetPagina(), View().Question(0));
    EXPECT_NE(View().GetPagina()->FindByName(QStringLiteral("La Tierra")), nullptr);
    EXPECT_EQ(View().CreateToolList(), nullptr) << "no reader's markers on an exam";
}

TEST_F(ExamWindowTest, NextPreviousAndTheIndexMoveBetweenQuestionsKeepingTheAnswers)
{
    Tick(0, "La Tierra");
    // Each step gives a command, its value and the question expected afterwards: Next on the last
    // question stays on 2, Previous on the first stays on 0, and 999 selects nothing, so the third
    // question remains shown.
    const struct {
        int code;
        std::intptr_t value;
        int shown;
    } steps[] = {
        {cmNextPage, 0, 1},         {cmNextPage, 0, 2},     {cmNextPage, 0, 2},         {cmPreviousPage, 0, 1},
        {cmSelectQuestion, 350, 0}, {cmPreviousPage, 0, 0}, {cmSelectQuestion, 352, 2}, {cmSelectQuestion, 999, 2},
    };
    for (const auto& step : steps) {
        Send(step.code, step.value);
        EXPECT_EQ(View().CurrentQuestion, step.shown) << step.code << " " << step.value;
    }
    // Row 1 is the first question because row 0 is the title.
    Exam().QuestionIndex->ActivateRow(Exam().QuestionIndex->Row(1));
    EXPECT_EQ(View().CurrentQuestion, 0);
    auto* earth = dynamic_cast<TCtrlDBCheckBox*>(View().GetPagina()->FindByName(QStringLiteral("La Tierra")));
    ASSERT_NE(earth, nullptr);
    EXPECT_TRUE(earth->Checked) << "the answer stayed with its question";
}

TEST_F(ExamWindowTest, TheMarkWeighsEveryQuestionAlike)
{
    // Untouched: the planet earns nothing, the water half (one of its two boxes is right as it
    // is), the capital is unanswered and counts with nothing earned.
    EXPECT_NEAR(View().GetMark(-1), 0.5 * 10 / 3, 1e-9);
    Tick(0, "La Tierra");
    Tick(1, "Hierve a 100 grados");
    EXPECT_NEAR(View().GetMark(-1), 2.0 * 10 / 3, 1e-9);
    // An index gives that one question's mark out of 10; -1 gives the whole exam's mark, here
    // planet 1 plus water 1 plus capital 0, out of 3 questions, times 10.
    EXPECT_NEAR(View().GetMark(0), 10, 1e-9);
    EXPECT_NEAR(View().GetMark(2), 0, 1e-9);
    // With three questions, index 3 matches none and gives 0.
    EXPECT_EQ(View().GetMark(3), 0) << "beyond the list: no question";
}

TEST_F(ExamWindowTest, ClosingAsksWhetherToMarkTheExam)
{
    const struct {
        const char* what;
        std::deque<int> answers;
        bool closes;
        size_t boxes;
    } cases[] = {
        {"Cancel keeps the form open", {IDCANCEL}, false, 1},
        {"No closes without a mark", {IDNO}, true, 1},
        {"Yes shows the mark, then closes", {IDYES, IDOK}, true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A case that closed the form left ExamWindow null, so the exam is reopened before the
        // next case.
        if (!form->ExamWindow)
            form->FormShow();
        Tick(0, "La Tierra");
        std::vector<TAnsweredBox> seen;
        // The answers are scheduled before Close, because Close does not return until its boxes
        // are answered.
        AnswerBoxes(c.answers, seen);
        EXPECT_EQ(Close(), c.closes);
        ASSERT_EQ(seen.size(), c.boxes);
        EXPECT_TRUE(seen[0].Text.endsWith(QStringLiteral("¿Desea corregir el examen?")));
        EXPECT_EQ(seen[0].Caption, QStringLiteral("Terminar examen"));
        if (c.boxes == 2) {
            // 1 + 0.5 + 0 of 3 questions, with the interface's decimal comma in the C locale too.
            EXPECT_TRUE(seen[1].Text.endsWith(QStringLiteral("La nota obtenida en el examen es <B>5,00")))
                << seen[1].Text.toStdString();
            EXPECT_EQ(seen[1].Caption, QStringLiteral("Resultado del examen"));
        }
        // The exam window is gone exactly when the form closed.
        EXPECT_EQ(form->ExamWindow == nullptr, c.closes);
    }
}

}  // namespace

// Question pages built by hand: the mark's edge cases.
TEST(ExamMark, EdgeCasesOfTheExamsMark)
{
    using kovtest::TStubAnswer;
    // Each page is a weight with answers given as a state, a success value and a failed value; for
    // instance, weights 3 right and 1 wrong give 3 of 4 times 10, that is 7.5.
    const struct {
        const char* what;
        std::vector<std::pair<double, std::vector<std::tuple<TStubAnswer::State, double, double>>>> pages;
        int index;
        double mark;
    } cases[] = {
        {"no questions", {}, -1, 0},
        {"earned below zero over all: 0", {{1, {{TStubAnswer::Wrong, 1, 3}}}}, -1, 0},
        {"one question's own mark is not clamped", {{1, {{TStubAnswer::Wrong, 1, 3}}}}, 0, -30},
        {"weights", {{3, {{TStubAnswer::Right, 1, 0}}}, {1, {{TStubAnswer::Wrong, 1, 0}}}}, -1, 7.5},
        {"a tiny possible total gives 0", {{0.0001, {{TStubAnswer::Right, 1, 0}}}}, -1, 0},
        {"a page whose controls all fail does not count",
         {{1, {{TStubAnswer::Right, 1, 0}}}, {1, {{TStubAnswer::Unanswered, 1, 0}}}},
         -1,
         10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds a fresh view, so no page carries over from one case to the next.
        TLstContentPregunta view;
        for (const auto& [weight, answers] : c.pages) {
            auto page = std::make_unique<TQuestionPage>();
            page->Weight = weight;
            for (const auto& [state, success, failed] : answers)
                page->Add(new TStubAnswer(state, success, failed));
            view.Questions.push_back(std::move(page));
        }
        // The -1 cases check the clamped exam mark, and index 0 checks one question's own mark,
        // which is not clamped.
        EXPECT_NEAR(view.GetMark(c.index), c.mark, 1e-9);
    }
}
