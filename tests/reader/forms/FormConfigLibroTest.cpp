/*
 * Tests the reader's configuration dialog against the global ReaderSettings and DataSettings.
 * SetUp points the program folder into a temporary directory, resets the defaults, then sets known
 * values and shows the form, so each test starts from those values in the widgets. EditEverything
 * changes every field, and the tests then click OK or Cancel and compare the globals. File and
 * folder dialogs block while open, so each one is answered by a ModalAnswer registered before the
 * click that opens it. The last four tests check that this answerer is bounded and reports boxes
 * it did not expect.
 */
#include "objects/BaseDatos.h"
#include "reader/settings/ReaderConfig.h"
#include "reader/forms/FormConfigLibro.h"
#include "tests/fixtures/ModalAnswer.h"
#include "tests/reader/ReaderTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// Every setting as the lines the reader would save.
QStringList SettingsLines()
{
    TConfigBase config;
    // Serialising both settings structures gives one comparable snapshot, so CancelWritesNothing
    // catches a change to any key without naming each field.
    WriteConfigKeys(config, ReaderSettings, DataSettings);
    return config.Lines;
}

// Answers the next file or folder dialog: selects `choice` (empty: cancels), waits until the
// dialog's file model knows it (the model fills asynchronously), then accepts.
void AnswerFileDialog(const QString& choice, QString* startFolder = nullptr)
{
    kovtest::ModalAnswer answer;
    answer.Is = [](QWidget& w) { return qobject_cast<QFileDialog*>(&w) != nullptr; };
    answer.Prepare = [choice, startFolder](QWidget& w) {
        auto& dialog = static_cast<QFileDialog&>(w);
        // The folder is read before anything is selected, so it reports where the dialog opened
        // rather than where the choice put it.
        if (startFolder)
            *startFolder = dialog.directory().absolutePath();
        if (!choice.isEmpty())
            kovtest::SelectFileInDialog(dialog, choice);
    };
    answer.Ready = [choice](QWidget& w) {
        const QStringList selected = static_cast<QFileDialog&>(w).selectedFiles();
        // A cancel needs no selection, so an empty choice is ready at once. Otherwise exactly one
        // selected entry must name the same file as choice, compared through QFileInfo rather than
        // as raw strings.
        return choice.isEmpty() || (selected.size() == 1 && QFileInfo(selected.front()) == QFileInfo(choice));
    };
    answer.Answer = [choice](QWidget& w) {
        auto& dialog = static_cast<QDialog&>(w);
        // Rejecting acts like the Cancel button, so the form's field must keep its old text (see
        // the Usuarios step in DatabaseFileIsChosenFromTheProgramFolder).
        choice.isEmpty() ? dialog.reject() : dialog.accept();
    };
    // Registers the answer only. The caller must call this before the click that opens the dialog,
    // because the click returns only after the modal closes.
    kovtest::AnswerModal(answer);
}

class FormConfigLibroTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The database file dialog is expected to open in dir itself, one level above this path
        // (see DatabaseFileIsChosenFromTheProgramFolder).
        SetProgramFolder(dir.File("Libro"));
        // Defaults come first so any setting not overridden below holds a known value. The
        // overrides are exactly what ShowsEverySetting expects to read back from the widgets.
        SetConfigDefaults();
        DataSettings.DataFolder = "videos";
        ReaderSettings.ImprDescrip1 = "Pie 1";
        ReaderSettings.ImprDescrip2 = "Pie 2";
        ReaderSettings.MailTo = "autor@example.org";
        ReaderSettings.PlayClick = true;
        ReaderSettings.ExamSaveFolder = "$(escritorio)/notas";
        // The last number is the connection type index: 1 shows as "NetBEUI" here and 2 as "SPX"
        // for Users, per ShowsEverySetting.
        DataSettings.Book = {"servidor", "libro.fdb", "lector", "clave1", "UTF8", 1};
        DataSettings.Users = {"", "/datos/usuarios.fdb", "alumno", "clave2", "UTF8", 2};
        // Showing the form is what loads the settings into the widgets.
        // UntickingThePdfSwitchHidesTheFolderAndKeepsIt relies on a later show reloading them.
        form.show();
    }
    void EditEverything()
    {
        form.EditDataFolder->setText("medios");
        form.EditImprDescrip1->setText("Uno");
        form.EditImprDescrip2->setText("Dos");
        form.EditMailTo->setText("otro@example.org");
        form.CheckPlayClick->setChecked(false);
        // The box starts ticked from SetUp, so one click leaves it unticked, which
        // AcceptWritesEveryField checks as ExamSavePDF false.
        form.CheckExamSavePDF->click();
        form.EditExamSaveFolder->setText("/srv/notas");
        form.DataBase.EditSrvrName->setText("nuevo");
        form.DataBase.EditFileName->setText("/srv/libro.fdb");
        // Combo indices map straight to ConnType: index 0 here and 1 for Usuarios are stored as 0
        // and 1.
        form.DataBase.ComboConnType->setCurrentIndex(0);
        form.DataBase.EditUserName->setText("SYSDBA");
        form.DataBase.EditPassword->setText("x");
        form.Usuarios.EditSrvrName->setText("nuevo2");
        form.Usuarios.EditFileName->setText("u.fdb");
        form.Usuarios.ComboConnType->setCurrentIndex(1);
        form.Usuarios.EditUserName->setText("otro");
        form.Usuarios.EditPassword->setText("y");
    }
    kovtest::TempDir dir;
    TFormConfigLibro form;
};

}  // namespace

TEST_F(FormConfigLibroTest, ShowsEverySetting)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Configuración"));
    // The form must open on the options tab whatever tab was last shown.
    EXPECT_EQ(form.PageControl->currentWidget(), form.TabOptions);
    EXPECT_EQ(form.EditDataFolder->text(), "videos");
    EXPECT_EQ(form.EditImprDescrip1->text(), "Pie 1");
    EXPECT_EQ(form.EditImprDescrip2->text(), "Pie 2");
    EXPECT_EQ(form.EditMailTo->text(), "autor@example.org");
    EXPECT_TRUE(form.CheckPlayClick->isChecked());
    EXPECT_TRUE(form.CheckExamSavePDF->isChecked());
    // It acts on the correction of an exercise page, not on the book's exams.
    EXPECT_EQ(form.CheckExamSavePDF->text(),
              QStringLiteral("Guardar en archivo PDF la corrección de las páginas de ejercicios"));
    EXPECT_EQ(form.EditExamSaveFolder->text(), "$(escritorio)/notas");
    EXPECT_TRUE(form.EditExamSaveFolder->isVisible());
    EXPECT_EQ(form.DataBase.EditSrvrName->text(), "servidor");
    EXPECT_EQ(form.DataBase.EditFileName->text(), "libro.fdb");
    EXPECT_EQ(form.DataBase.ComboConnType->currentText(), "NetBEUI");
    EXPECT_EQ(form.DataBase.EditUserName->text(), "lector");
    EXPECT_EQ(form.DataBase.EditPassword->text(), "clave1");
    EXPECT_EQ(form.Usuarios.EditFileName->text(), "/datos/usuarios.fdb");
    EXPECT_EQ(form.Usuarios.ComboConnType->currentText(), "SPX");
    EXPECT_EQ(form.Usuarios.EditPassword->text(), "clave2");
}

// Typing goes to the first field as the form opens, each time it opens, not to the tab strip.
TEST_F(FormConfigLibroTest, TheKeysGoToTheFirstFieldAsTheFormOpens)
{
    // Focus is moved to the tab strip before each hide, so the second opening proves that focus is
    // reset on every show and is not simply left in place.
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        EXPECT_EQ(form.focusWidget(), form.EditDataFolder);
        form.PageControl->setFocus();
        form.hide();
        form.show();
    }
}

TEST_F(FormConfigLibroTest, PasswordsAreMaskedAndConnectionDetailsHidden)
{
    // The database tab is made current so the visible checks on file and server names are
    // meaningful; on a hidden tab every field would report not visible.
    form.PageControl->setCurrentWidget(form.TabDatabase);
    for (const auto* c : {&form.DataBase, &form.Usuarios}) {
        EXPECT_EQ(c->EditPassword->echoMode(), QLineEdit::Password);
        EXPECT_FALSE(c->EditPassword->isVisible());
        EXPECT_FALSE(c->EditUserName->isVisible());
        EXPECT_FALSE(c->ComboConnType->isVisible());
        EXPECT_TRUE(c->EditFileName->isVisible());
        EXPECT_TRUE(c->EditSrvrName->isVisible());
    }
    // Object names join the group and the field, so Usuarios.EditPassword is found as
    // "EditUsuariosPassword".
    EXPECT_NE(form.findChild<QLineEdit*>("EditUsuariosPassword"), nullptr);
    EXPECT_NE(form.findChild<QComboBox*>("ComboDataBaseConnType"), nullptr);
}

TEST_F(FormConfigLibroTest, AcceptWritesEveryField)
{
    EditEverything();
    form.BtnOk->click();
    // OK both accepts and hides the form before the globals are checked.
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(DataSettings.DataFolder, "medios");
    EXPECT_EQ(ReaderSettings.ImprDescrip1, "Uno");
    EXPECT_EQ(ReaderSettings.ImprDescrip2, "Dos");
    EXPECT_EQ(ReaderSettings.MailTo, "otro@example.org");
    EXPECT_FALSE(ReaderSettings.PlayClick);
    EXPECT_FALSE(ReaderSettings.ExamSavePDF);
    EXPECT_EQ(ReaderSettings.ExamSaveFolder, "/srv/notas");
    EXPECT_EQ(DataSettings.Book.SrvrName, "nuevo");
    EXPECT_EQ(DataSettings.Book.FileName, "/srv/libro.fdb");
    EXPECT_EQ(DataSettings.Book.ConnType, 0);
    EXPECT_EQ(DataSettings.Book.UserName, "SYSDBA");
    EXPECT_EQ(DataSettings.Book.Password, "x");
    EXPECT_EQ(DataSettings.Users.SrvrName, "nuevo2");
    EXPECT_EQ(DataSettings.Users.FileName, "u.fdb");
    EXPECT_EQ(DataSettings.Users.ConnType, 1);
    EXPECT_EQ(DataSettings.Users.UserName, "otro");
    EXPECT_EQ(DataSettings.Users.Password, "y");
}

TEST_F(FormConfigLibroTest, CancelWritesNothing)
{
    // The snapshot is taken before any edit, so a write of even one edited field on Cancel changes
    // the lines.
    const QStringList before = SettingsLines();
    EditEverything();
    form.BtnCancel->click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(SettingsLines(), before);
}

TEST_F(FormConfigLibroTest, UntickingThePdfSwitchHidesTheFolderAndKeepsIt)
{
    // One click unticks the box ticked in SetUp and must hide the label, the edit and the browse
    // button together.
    form.CheckExamSavePDF->click();
    for (QWidget* w : {static_cast<QWidget*>(form.LabelExamSaveFolder), static_cast<QWidget*>(form.EditExamSaveFolder),
                       static_cast<QWidget*>(form.BtnExamSaveFolder)})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    form.BtnOk->click();
    EXPECT_FALSE(ReaderSettings.ExamSavePDF);
    // The folder stays stored while PDF saving is off, so ticking the box again later restores it.
    EXPECT_EQ(ReaderSettings.ExamSaveFolder, "$(escritorio)/notas");

    // Setting the global and showing again checks that show re-reads ExamSavePDF and redisplays
    // the folder row.
    ReaderSettings.ExamSavePDF = true;
    form.show();
    EXPECT_TRUE(form.EditExamSaveFolder->isVisible());
}

TEST_F(FormConfigLibroTest, DatabaseFileIsChosenFromTheProgramFolder)
{
    // Real files are created because the dialog's selection is waited on through its file model,
    // which lists only entries on disk.
    QFile book(dir.File("libro.fdb"));
    ASSERT_TRUE(book.open(QIODevice::WriteOnly));
    book.close();
    ASSERT_TRUE(QDir(dir.Path()).mkpath("otros"));
    QFile other(dir.File("otros/nuevo.fdb"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    QString start;
    AnswerFileDialog(other.fileName(), &start);
    form.DataBase.BtnFileName->click();
    // The dialog opens in the temporary directory, the parent of the program folder set in SetUp,
    // not at the current file name.
    EXPECT_EQ(start, QDir(dir.Path()).absolutePath());
    // The chosen file is stored as an absolute path even though it lies below the starting folder.
    EXPECT_EQ(form.DataBase.EditFileName->text(), QFileInfo(other.fileName()).absoluteFilePath());

    // An empty choice cancels the Usuarios dialog, and the edit must keep the path from SetUp.
    AnswerFileDialog(QString());
    form.Usuarios.BtnFileName->click();
    EXPECT_EQ(form.Usuarios.EditFileName->text(), "/datos/usuarios.fdb");
}

TEST_F(FormConfigLibroTest, ExamFolderIsChosenAndStoredWithItsMacro)
{
    kovtest::TempDir home;
    // HOME and XDG_CONFIG_HOME are redirected so QStandardPaths resolves the documents folder
    // inside the temporary home, where the test creates its folders.
    readertest::ScopedEnv homeEnv("HOME", home.Path());
    readertest::ScopedEnv configEnv("XDG_CONFIG_HOME", home.File("config"));
    ASSERT_TRUE(QDir(home.Path()).mkpath("Documents/KOV2002/Exámenes"));
    ASSERT_TRUE(QDir(home.Path()).mkpath("Documents/Física"));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    form.EditExamSaveFolder->setText(QStringLiteral("$(documentos)\\KOV2002\\Exámenes"));

    QString start;
    AnswerFileDialog(documents + QStringLiteral("/Física"), &start);
    form.BtnExamSaveFolder->click();
    EXPECT_EQ(start, documents + QStringLiteral("/KOV2002/Exámenes"));
    // A folder chosen under the documents location is written back with the macro in front and
    // forward slashes, so "…/Documents/Física" becomes "$(documentos)/Física".
    EXPECT_EQ(form.EditExamSaveFolder->text(), QStringLiteral("$(documentos)/Física"));
}

// The dialog answerer never waits without a bound: a box opened by the answer, or a modal that
// is never the one expected, fails the test and is closed instead of hanging it.
TEST(ModalAnswerTest, ABoxOpenedByTheAnswerIsReportedAndClosed)
{
    kovtest::TempDir dir;
    // The dialog is a plain Qt dialog in ExistingFile mode, so accepting a name that does not
    // exist raises a second box.
    QFileDialog dialog(nullptr, QStringLiteral("Base de datos"), dir.Path());
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    kovtest::ModalAnswer answer;
    answer.Is = [](QWidget& w) { return qobject_cast<QFileDialog*>(&w) != nullptr; };
    answer.Prepare = [&](QWidget&) { kovtest::SelectFileInDialog(dialog, dir.File(QStringLiteral("no-existe.fdb"))); };
    answer.Ready = [&](QWidget&) { return dialog.selectedFiles().value(0).endsWith(QStringLiteral("/no-existe.fdb")); };
    answer.Answer = [](QWidget& w) { static_cast<QDialog&>(w).accept(); };  // warns "File not found"
    kovtest::AnswerModal(answer);
    int result = -1;
    // The unexpected warning box is reported as a non-fatal failure and closed, and the file
    // dialog ends up rejected rather than hanging exec.
    EXPECT_NONFATAL_FAILURE(result = dialog.exec(), "unexpected modal window");
    EXPECT_EQ(result, QDialog::Rejected);
}

TEST(ModalAnswerTest, AModalNeverAnsweredEndsAtTheBound)
{
    // A plain QDialog never matches Is, so the answer waits until its one-second bound and then
    // rejects the dialog.
    QDialog dialog;
    kovtest::ModalAnswer answer;
    answer.Is = [](QWidget& w) { return qobject_cast<QFileDialog*>(&w) != nullptr; };
    answer.Answer = [](QWidget&) {};
    answer.Seconds = 1;
    kovtest::AnswerModal(answer);
    int result = -1;
    EXPECT_NONFATAL_FAILURE(result = dialog.exec(), "not answered within 1 s");
    EXPECT_EQ(result, QDialog::Rejected);
}

// A test that ends while its answer still waits for the modal fails: the modal it meant to
// answer never came. The poll stops with its test: in a program that runs every test in one
// process, it neither fails the next test nor closes that test's modal. This test leaves such a
// poll behind (already past its bound, its failure already reported); the next runs a modal.
TEST(ModalAnswerTest, ATestWhoseModalNeverCameFailsAndItsPollStopsWithIt)
{
    kovtest::ModalAnswer answer;
    // Is never matches and the bound is zero, so the answer is still pending when FailUnanswered
    // runs at the test's end.
    answer.Is = [](QWidget&) { return false; };
    answer.Answer = [](QWidget&) {};
    answer.Seconds = 0;
    kovtest::AnswerModal(answer);
    EXPECT_NONFATAL_FAILURE(kovtest::TModalAnswers::FailUnanswered(), "ended before the modal window");
}

TEST(ModalAnswerTest, ThePollOfAnEndedTestLeavesTheNextTestsModalAlone)
{
    QDialog dialog;
    // If the poll left by the previous test closed this dialog, exec would return Rejected before
    // the 50 ms timer accepts it.
    QTimer::singleShot(50, &dialog, &QDialog::accept);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
}
