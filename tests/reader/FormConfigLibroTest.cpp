/*
 * Tests the configuration dialog against the global ReaderSettings and DataSettings. The fixture
 * fills both globals with known values and then shows the form. The tests check that the form
 * shows those values, that OK writes every edited field back while Cancel leaves the saved lines
 * unchanged, and which widgets are hidden. The buttons that open a file or folder dialog are
 * driven by AnswerFileDialog, whose timer answers the modal QFileDialog from inside its loop.
 */
#include "objects/BaseDatos.h"
#include "reader/FormConfigLibro.h"
#include "reader/ReaderConfig.h"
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
#include <gtest/gtest.h>

namespace {

// Every setting as the lines the reader would save.
QStringList SettingsLines()
{
    // A fresh TConfigBase receives both globals through WriteConfigKeys, so two calls return equal
    // lists exactly when no setting changed in between.
    TConfigBase config;
    WriteConfigKeys(config, ReaderSettings, DataSettings);
    return config.Lines;
}

// Answers the next file or folder dialog from inside its loop.
void AnswerFileDialog(const std::function<void(QFileDialog&)>& answer, QString* startFolder = nullptr)
{
    // A button click blocks inside the dialog's modal loop, so the answer must run from a timer
    // that fires inside that loop. The timer has no parent and deletes itself once it has
    // answered.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, answer, startFolder] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // Ticks that come before the dialog is up, or while it is still hidden, do nothing; the
        // timer keeps polling every 10 ms.
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        // The start folder is read before the answer changes the selection.
        if (startFolder)
            *startFolder = dialog->directory().absolutePath();
        answer(*dialog);
    });
    timer->start(10);
}

class FormConfigLibroTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program folder is a subfolder of dir; the database file test expects its dialog to
        // open in dir itself, where it puts libro.fdb.
        SetProgramFolder(dir.File("Libro"));
        // Defaults come first, so that every field not assigned below still has a known value when
        // SettingsLines compares before and after.
        SetConfigDefaults();
        DataSettings.DataFolder = "videos";
        ReaderSettings.ImprDescrip1 = "Pie 1";
        ReaderSettings.ImprDescrip2 = "Pie 2";
        ReaderSettings.MailTo = "autor@example.org";
        ReaderSettings.PlayClick = true;
        ReaderSettings.ExamSaveFolder = "$(escritorio)/notas";
        // The fields are server, file, user, password, character set and connection type, matching
        // the order checked in AcceptWritesEveryField; an empty server stays empty.
        DataSettings.Book = {"servidor", "libro.fdb", "lector", "clave1", "UTF8", 1};
        DataSettings.Users = {"", "/datos/usuarios.fdb", "alumno", "clave2", "UTF8", 2};
        // The form reads the globals when it is shown, as the reopening at the end of
        // UntickingThePdfSwitchHidesTheFolderAndKeepsIt relies on.
        form.show();
    }
    void EditEverything()
    {
        form.EditDataFolder->setText("medios");
        form.EditImprDescrip1->setText("Uno");
        form.EditImprDescrip2->setText("Dos");
        form.EditMailTo->setText("otro@example.org");
        form.CheckPlayClick->setChecked(false);
        // ExamSavePDF starts ticked, so this click unticks it and accepting stores false.
        form.CheckExamSavePDF->click();
        form.EditExamSaveFolder->setText("/srv/notas");
        form.DataBase.EditSrvrName->setText("nuevo");
        form.DataBase.EditFileName->setText("/srv/libro.fdb");
        // The combo index is stored as the connection type unchanged, so index 0 gives ConnType 0
        // and index 1 gives 1.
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
    EXPECT_EQ(form.PageControl->currentWidget(), form.TabOptions);
    EXPECT_EQ(form.EditDataFolder->text(), "videos");
    EXPECT_EQ(form.EditImprDescrip1->text(), "Pie 1");
    EXPECT_EQ(form.EditImprDescrip2->text(), "Pie 2");
    EXPECT_EQ(form.EditMailTo->text(), "autor@example.org");
    EXPECT_TRUE(form.CheckPlayClick->isChecked());
    EXPECT_TRUE(form.CheckExamSavePDF->isChecked());
    EXPECT_EQ(form.EditExamSaveFolder->text(), "$(escritorio)/notas");
    EXPECT_TRUE(form.EditExamSaveFolder->isVisible());
    EXPECT_EQ(form.DataBase.EditSrvrName->text(), "servidor");
    EXPECT_EQ(form.DataBase.EditFileName->text(), "libro.fdb");
    // Connection type 1 shows as "NetBEUI" and, for the users connection, type 2 as "SPX".
    EXPECT_EQ(form.DataBase.ComboConnType->currentText(), "NetBEUI");
    EXPECT_EQ(form.DataBase.EditUserName->text(), "lector");
    EXPECT_EQ(form.DataBase.EditPassword->text(), "clave1");
    EXPECT_EQ(form.Usuarios.EditFileName->text(), "/datos/usuarios.fdb");
    EXPECT_EQ(form.Usuarios.ComboConnType->currentText(), "SPX");
    EXPECT_EQ(form.Usuarios.EditPassword->text(), "clave2");
}

TEST_F(FormConfigLibroTest, PasswordsAreMaskedAndConnectionDetailsHidden)
{
    // On the database tab only the file and server fields of each connection are visible; the
    // password field stays masked even though it is hidden.
    form.PageControl->setCurrentWidget(form.TabDatabase);
    for (const auto* c : {&form.DataBase, &form.Usuarios}) {
        EXPECT_EQ(c->EditPassword->echoMode(), QLineEdit::Password);
        EXPECT_FALSE(c->EditPassword->isVisible());
        EXPECT_FALSE(c->EditUserName->isVisible());
        EXPECT_FALSE(c->ComboConnType->isVisible());
        EXPECT_TRUE(c->EditFileName->isVisible());
        EXPECT_TRUE(c->EditSrvrName->isVisible());
    }
    // Each connection's widgets are named by the connection prefix followed by the field, so both
    // lookups find a widget.
    EXPECT_NE(form.findChild<QLineEdit*>("EditUsuariosPassword"), nullptr);
    EXPECT_NE(form.findChild<QComboBox*>("ComboDataBaseConnType"), nullptr);
}

TEST_F(FormConfigLibroTest, AcceptWritesEveryField)
{
    EditEverything();
    form.BtnOk->click();
    // OK both accepts the dialog and hides it before the fields are checked.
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
    const QStringList before = SettingsLines();
    EditEverything();
    form.BtnCancel->click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    // Cancel leaves every serialised line as it was, although every field was edited.
    EXPECT_EQ(SettingsLines(), before);
}

TEST_F(FormConfigLibroTest, UntickingThePdfSwitchHidesTheFolderAndKeepsIt)
{
    form.CheckExamSavePDF->click();
    // Unticking hides the label, the edit and the browse button together.
    for (QWidget* w : {static_cast<QWidget*>(form.LabelExamSaveFolder), static_cast<QWidget*>(form.EditExamSaveFolder),
                       static_cast<QWidget*>(form.BtnExamSaveFolder)})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    form.BtnOk->click();
    EXPECT_FALSE(ReaderSettings.ExamSavePDF);
    // The hidden folder is still written unchanged when the dialog is accepted.
    EXPECT_EQ(ReaderSettings.ExamSaveFolder, "$(escritorio)/notas");

    // With the switch on again, showing the form makes the folder visible once more.
    ReaderSettings.ExamSavePDF = true;
    form.show();
    EXPECT_TRUE(form.EditExamSaveFolder->isVisible());
}

TEST_F(FormConfigLibroTest, DatabaseFileIsChosenFromTheProgramFolder)
{
    // libro.fdb in dir is the relative database file the fixture set; otros/nuevo.fdb is the file
    // the dialog picks.
    QFile book(dir.File("libro.fdb"));
    ASSERT_TRUE(book.open(QIODevice::WriteOnly));
    book.close();
    ASSERT_TRUE(QDir(dir.Path()).mkpath("otros"));
    QFile other(dir.File("otros/nuevo.fdb"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    QString start;
    AnswerFileDialog([&](QFileDialog& d) { d.selectFile(other.fileName()); static_cast<QDialog&>(d).accept(); }, &start);
    form.DataBase.BtnFileName->click();
    EXPECT_EQ(start, QDir(dir.Path()).absolutePath());
    // The chosen file is stored as an absolute path.
    EXPECT_EQ(form.DataBase.EditFileName->text(), QFileInfo(other.fileName()).absoluteFilePath());

    AnswerFileDialog([](QFileDialog& d) { d.reject(); });
    form.Usuarios.BtnFileName->click();
    // A rejected dialog leaves the users file name as it was.
    EXPECT_EQ(form.Usuarios.EditFileName->text(), "/datos/usuarios.fdb");
}

TEST_F(FormConfigLibroTest, ExamFolderIsChosenAndStoredWithItsMacro)
{
    kovtest::TempDir home;
    // Redirecting HOME and XDG_CONFIG_HOME makes the Documents location resolve inside the
    // temporary home; the folders are made so that the expanded paths exist.
    readertest::ScopedEnv homeEnv("HOME", home.Path());
    readertest::ScopedEnv configEnv("XDG_CONFIG_HOME", home.File("config"));
    ASSERT_TRUE(QDir(home.Path()).mkpath("Documents/KOV2002/Exámenes"));
    ASSERT_TRUE(QDir(home.Path()).mkpath("Documents/Física"));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The stored folder uses the $(documentos) macro and backslashes.
    form.EditExamSaveFolder->setText(QStringLiteral("$(documentos)\\KOV2002\\Exámenes"));

    QString start;
    AnswerFileDialog([&](QFileDialog& d) { d.selectFile(documents + QStringLiteral("/Física")); static_cast<QDialog&>(d).accept(); }, &start);
    form.BtnExamSaveFolder->click();
    // The dialog opens at the expanded macro, with the backslashes turned into slashes.
    EXPECT_EQ(start, documents + QStringLiteral("/KOV2002/Exámenes"));
    // The picked folder under Documents is stored with the macro put back and a forward slash.
    EXPECT_EQ(form.EditExamSaveFolder->text(), QStringLiteral("$(documentos)/Física"));
}
