// The running reader on the demo book: an exam taken from the exams pane to its mark, and the
// marked exercise page written as a result document for the student.
#include "controls/answers/CtrlDBCheckBox.h"
#include "controls/dialogs/WndDialogBox.h"
#include "objects/ListIndex.h"
#include "platform/vcl/SysUtils.h"
#include "reader/forms/DatosAlumno.h"
#include "reader/forms/FormExamenPrincipal.h"
#include "reader/indexes/WndIndexer.h"
#include "reader/page/LstPagina.h"
#include "reader/tools/WndExamen.h"
#include "tests/fixtures/ModalAnswer.h"
#include "tests/fixtures/PdfRead.h"
#include "tests/fixtures/TestSupport.h"
#include "tests/reader/ReaderFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QScopeGuard>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <deque>

using readertest::ReaderFixture;

namespace {

// Returns the object the active window belongs to, read from its GWLP_USERDATA and cast to T. It
// is null when the window has no such object or the object is not a T.
template <class T>
T* ActiveObject()
{
    return dynamic_cast<T*>(reinterpret_cast<TNativeWindow*>(GetWindowLongPtrW(GetActiveWindow(), GWLP_USERDATA)));
}

// Answers every styled box with OK, keeping its text, until stopped.
class BoxAnswerer {
public:
    // Every 10 ms it looks at the active window. A styled box not yet answered (ModalResult 0) has
    // its text kept and gets the next queued answer, or IDOK once the queue is empty. The
    // ModalResult check keeps a box from being counted twice while it closes.
    BoxAnswerer()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = ActiveObject<TWndDialogBox>(); box && box->ModalResult == 0) {
                Texts << box->Text;
                box->ModalResult = Answers.empty() ? IDOK : Answers.front();
                if (!Answers.empty())
                    Answers.pop_front();
            }
        });
        timer_.start(10);
    }
    // The text of each box answered, in order.
    QStringList Texts;
    // The answers to give, front first.
    std::deque<int> Answers;

private:
    // The timer stops when the answerer is destroyed, so each case's answering ends with it.
    QTimer timer_;
};

class ExamFlowTest : public ReaderFixture {
protected:
    void Configure() override
    {
        // Self-marking is shown, and results are saved as PDF into notas under the test folder.
        ReaderSettings.ShowAutoEval = true;
        ReaderSettings.ExamSavePDF = true;
        ReaderSettings.ExamSaveFolder = dir.File(QStringLiteral("notas"));
        // No student is remembered from an earlier test, so the student form is asked. The clock
        // is fixed so result names do not change, and the C locale shows that the mark's decimal
        // comma does not come from the locale.
        TFormDatosAlumno::ForgetStudent();
        TestSetNow(QDateTime(QDate(2026, 12, 13), QTime(9, 5, 3)));
        QLocale::setDefault(QLocale::c());
    }
    void TearDown() override
    {
        // Clears the fixed clock and the remembered student before the fixture's own teardown.
        TestSetNow(QDateTime());
        TFormDatosAlumno::ForgetStudent();
        ReaderFixture::TearDown();
    }
    // Returns every PDF under notas, at any depth.
    QStringList Results() const
    {
        QStringList files;
        for (QDirIterator it(dir.File(QStringLiteral("notas")), {"*.pdf"}, QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();)
            files << it.next();
        return files;
    }
};

TEST_F(ExamFlowTest, AnExamFromItsPaneToItsMark)
{
    TWndIndexer* pane = Book().Pane(cmExamsIndex);
    ASSERT_NE(pane, nullptr);
    // The pane holds one heading row and the one exam.
    ASSERT_EQ(pane->RowCount(), 2);
    EXPECT_EQ(pane->Row(0)->Caption, QStringLiteral("EXÁMENES"));
    EXPECT_EQ(pane->Row(1)->Caption, QStringLiteral("Examen de repaso"));

    BoxAnswerer boxes;
    // Answers yes to the question whether to mark, then OK on the mark.
    boxes.Answers = {IDYES, IDOK};
    bool sawExam = false, mainDisabled = false;
    // Runs once the exam form is active inside its modal loop. It checks that the main form is
    // disabled, ticks one answer on each of the two pages, and closes the exam window, which leads
    // to the marking boxes.
    QTimer::singleShot(0, [&] {
        auto* exam = ActiveObject<TFormExamenPrincipal>();
        if (!exam || !exam->ExamWindow)
            return;
        sawExam = true;
        mainDisabled = !IsWindowEnabled(form->Handle);
        TWndExamen& window = *exam->ExamWindow;
        auto send = [&window](int code) {
            TWndBase::ExecuteCommand(&window, std::make_unique<TWndCommand>(&window, code, 0));
        };
        static_cast<TCtrlDBCheckBox*>(window.PageView->GetPagina()->FindByName(QStringLiteral("La Tierra")))
            ->SetChecked(true);
        send(cmNextPage);
        static_cast<TCtrlDBCheckBox*>(window.PageView->GetPagina()->FindByName(QStringLiteral("Hierve a 100 grados")))
            ->SetChecked(true);
        send(cmClose);
    });
    // Opening the exam blocks here until its window is closed and both boxes are answered.
    pane->ActivateRow(pane->Row(1));
    ReportShown();
    EXPECT_TRUE(sawExam);
    EXPECT_TRUE(mainDisabled) << "the reader waits while the exam is open";
    // The two boxes are the question and then the mark. Two right out of three gives 10 × 2 / 3 =
    // 6.666…, shown as 6,67.
    ASSERT_EQ(boxes.Texts.size(), 2);
    EXPECT_TRUE(boxes.Texts[0].endsWith(QStringLiteral("¿Desea corregir el examen?")));
    // The planet and the water right, the capital unanswered: 2 of 3 questions, with the interface's
    // decimal comma in the C locale too.
    EXPECT_TRUE(boxes.Texts[1].endsWith(QStringLiteral("La nota obtenida en el examen es <B>6,67")))
        << boxes.Texts[1].toStdString();
    EXPECT_TRUE(IsWindowEnabled(form->Handle));
    EXPECT_TRUE(Results().isEmpty()) << "an exam's mark is only shown";
}

TEST_F(ExamFlowTest, MarkingThePageWritesTheStudentsResultDocument)
{
    // Block 300 is the page of exercises that can be marked.
    Command(cmGoToBlock, 300);
    ASSERT_EQ(Book().PageView()->GetPagina()->GetCode(), 300);
    const struct {
        const char* what;
        bool accept;
        int documents;
        int boxes;
    } cases[] = {
        {"cancelled: no document, no mark", false, 0, 0},
        {"accepted: the document, then the mark", true, 1, 1},
    };
    // Each case fills in the student form's name fields, then accepts or cancels the form.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BoxAnswerer boxes;
        // The student form is answered as it opens, and the accept flag picks OK or the other
        // button.
        kovtest::AnswerModal({[](QWidget& w) { return qobject_cast<TFormDatosAlumno*>(&w) != nullptr; },
                              [](QWidget&) {}, [](QWidget&) { return true; },
                              [&c](QWidget& w) {
                                  auto& student = static_cast<TFormDatosAlumno&>(w);
                                  student.EditNombre->setText(QStringLiteral("Ana"));
                                  student.EditApellido1->setText(QStringLiteral("Pérez"));
                                  student.EditApellido2->setText(QStringLiteral("López"));
                                  (c.accept ? student.BtnOk : student.BitBtn2)->click();
                              }});
        // Marking asks for the student, writes the result and then shows the mark in a box.
        Command(cmEvaluatePage);
        // Cancelling shows no box and writes nothing.
        EXPECT_EQ(boxes.Texts.size(), size_t(c.boxes));
        const QStringList results = Results();
        ASSERT_EQ(results.size(), c.documents);
        if (c.documents) {
            // The file name joins the exercise's title, the student's surnames and name, and the
            // fixed clock's day and time.
            EXPECT_TRUE(results[0].endsWith(
                QStringLiteral("/Ejercicios de repaso - Pérez López, Ana - 13-12-2026 09-05-03.pdf")))
                << results[0].toStdString();
            QFile file(results[0]);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray pdf = file.readAll();
            // The result has one page and names the student.
            EXPECT_EQ(kovtest::PdfPageCount(pdf), 1);
            EXPECT_TRUE(kovtest::PdfStrings(pdf).contains(QStringLiteral("Alumno: Pérez López, Ana")));
            // The mark box uses bold markup.
            EXPECT_TRUE(boxes.Texts[0].contains(QStringLiteral("<B>")));
        }
    }
}

}  // namespace

namespace {

// The configured folder under the user's documents folder, on an account that has no documents
// folder yet: the folders are made and the result is written there.
TEST_F(ExamFlowTest, TheDocumentsFolderIsMadeForTheFirstResult)
{
    // The home has no Documents folder, and the config folder does not exist.
    kovtest::ScopedEnv home("HOME", dir.File(QStringLiteral("casa")));
    kovtest::ScopedEnv config("XDG_CONFIG_HOME", dir.File(QStringLiteral("casa/config")));
    ASSERT_TRUE(QDir().mkpath(dir.File(QStringLiteral("casa"))));
    // The $(documentos) macro stands for the user's documents folder, and the folders after it are
    // made beneath it.
    ReaderSettings.ExamSaveFolder = QStringLiteral("$(documentos)\\KOV2002\\Exámenes");
    Command(cmGoToBlock, 300);
    BoxAnswerer boxes;
    kovtest::AnswerModal({[](QWidget& w) { return qobject_cast<TFormDatosAlumno*>(&w) != nullptr; }, [](QWidget&) {},
                          [](QWidget&) { return true; },
                          [](QWidget& w) {
                              auto& student = static_cast<TFormDatosAlumno&>(w);
                              student.EditNombre->setText(QStringLiteral("Ana"));
                              student.EditApellido1->setText(QStringLiteral("Pérez"));
                              student.BtnOk->click();
                          }});
    Command(cmEvaluatePage);
    // The whole chain, Documents and the two folders under it, is made in the home.
    const QString folder = dir.File(QStringLiteral("casa/Documents/KOV2002/Exámenes"));
    QStringList results;
    for (QDirIterator it(folder, {"*.pdf"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        results << it.next();
    EXPECT_EQ(results.size(), 1) << folder.toStdString();
    ASSERT_EQ(boxes.Texts.size(), 1);
    // There is one box, and it holds the mark.
    EXPECT_TRUE(boxes.Texts[0].contains(QStringLiteral("<B>"))) << "the mark, not an error";
}

// A folder macro that names no folder must not send the result to the working folder: the
// marking stops with the error and nothing is written anywhere.
TEST_F(ExamFlowTest, AnExamFolderMacroThatNamesNoFolderWritesNothing)
{
    // A folder macro that names no folder.
    ReaderSettings.ExamSaveFolder = QStringLiteral("$(ninguna)\\notas");
    const QString current = QDir::currentPath();
    // The working folder becomes the test folder, so anything written relative to it would show up
    // in the listing. The guard restores it afterwards.
    QDir::setCurrent(dir.Path());
    const auto back = qScopeGuard([&] { QDir::setCurrent(current); });
    const QStringList before = QDir(dir.Path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    Command(cmGoToBlock, 300);
    BoxAnswerer boxes;
    kovtest::AnswerModal({[](QWidget& w) { return qobject_cast<TFormDatosAlumno*>(&w) != nullptr; }, [](QWidget&) {},
                          [](QWidget&) { return true; },
                          [](QWidget& w) {
                              auto& student = static_cast<TFormDatosAlumno&>(w);
                              student.EditNombre->setText(QStringLiteral("Ana"));
                              student.EditApellido1->setText(QStringLiteral("Pérez"));
                              student.BtnOk->click();
                          }});
    // Marking stops with an EFCreateError thrown out of the command.
    EXPECT_THROW(Command(cmEvaluatePage), EFCreateError);
    // The folder listing is unchanged from before.
    EXPECT_EQ(QDir(dir.Path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), before);
    EXPECT_TRUE(boxes.Texts.isEmpty()) << "no mark for a result that was not written";
    // The main form is enabled again after the failure.
    EXPECT_TRUE(IsWindowEnabled(form->Handle));
}

}  // namespace
