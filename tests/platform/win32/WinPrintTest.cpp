// The print dialog: the machine's printer comes first where there is one; printing to a file
// proposes a PDF named after the document in the user's documents folder, where a pupil looks for
// it and may write, never in the folder the program runs from; the file printed goes there.
#include "platform/win32/WinPrint.h"
#include "tests/fixtures/ModalAnswer.h"
#include "tests/fixtures/TestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPrinterInfo>
#include <QScopeGuard>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Each case lays out a fresh home, prints one page to a file through the dialog, and checks both
// the folder the file was proposed in and that the file was written there.
TEST(WinPrintTest, PrintingToAFileProposesTheDocumentsFolder)
{
    // A case has its label, the document's name, a function that lays out the home and returns the
    // folder where the file is expected, and the expected file name.
    const struct {
        const char* Case;
        const char* Document;
        // Lays out the home; the folder the file is proposed in.
        std::function<QString(const QString& home)> Lay;
        const char* File;
    } cases[] = {
        {"the documents folder", "Ciencias",
         [](const QString& home) {
             QDir().mkpath(home + "/Documents");
             return home + "/Documents";
         },
         "Ciencias.pdf"},
        {"the documents folder the desktop names", "Diccionario técnico",
         [](const QString& home) {
             QDir().mkpath(home + "/.config");
             QDir().mkpath(home + "/Mis documentos");
             // The desktop's user-dirs file names the documents folder, and the proposal must
             // follow it with $HOME expanded rather than take the Documents folder.
             QFile dirs(home + "/.config/user-dirs.dirs");
             dirs.open(QIODevice::WriteOnly);
             dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Mis documentos\"\n");
             return home + "/Mis documentos";
         },
         "Diccionario técnico.pdf"},
        {"without a documents folder, the home", "Ciencias", [](const QString& home) { return home; }, "Ciencias.pdf"},
        {"a document named with separators", "Tema 1/2: \\las plantas",
         [](const QString& home) {
             // The slash and the backslash in the name become underscores, so the file stays in
             // the documents folder; the colon is kept as it is.
             QDir().mkpath(home + "/Documents");
             return home + "/Documents";
         },
         "Tema 1_2: _las plantas.pdf"},
        {"a document without a name", "..",
         [](const QString& home) {
             // A name made only of dots gives no usable file name, so the default name is
             // proposed.
             QDir().mkpath(home + "/Documents");
             return home + "/Documents";
         },
         "documento.pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        // Each case gets a new temporary home, so folders made for one case cannot answer for
        // another.
        kovtest::TempDir home;
        const QString folder = c.Lay(home.Path());
        // HOME and XDG_CONFIG_HOME point the look-up of the documents folder, and of
        // user-dirs.dirs, at the temporary home.
        kovtest::ScopedEnv homeVariable("HOME", home.Path());
        kovtest::ScopedEnv configVariable("XDG_CONFIG_HOME", home.File(".config"));
        // The program runs from a folder of the home, as the reader does from its own.
        ASSERT_TRUE(QDir().mkpath(home.File("lector")));
        // The guard below restores the working folder when the case ends, even after a failed
        // ASSERT.
        const QString current = QDir::currentPath();
        QDir::setCurrent(home.File("lector"));
        const auto back = qScopeGuard([&] { QDir::setCurrent(current); });

        QString proposed, first;
        // The dialog is answered as it opens. The proposed file name and the printer shown first
        // are kept, the last printer entry is chosen and the dialog is accepted. If either widget
        // is not found, its string stays empty and the checks below fail.
        kovtest::AnswerModal({.Is = [](QWidget& modal) { return modal.inherits("QPrintDialog"); },
                              .Answer =
                                  [&](QWidget& modal) {
                                      if (auto* name = modal.findChild<QLineEdit*>(QStringLiteral("filename")))
                                          proposed = name->text();
                                      auto* printers = modal.findChild<QComboBox*>(QStringLiteral("printers"));
                                      if (printers) {
                                          first = printers->currentText();
                                          printers->setCurrentIndex(printers->count() - 1);  // to a file
                                      }
                                      static_cast<QDialog&>(modal).accept();
                                  }});
        std::unique_ptr<TPrintJob> job = PrintDlg(nullptr, PD_RETURNDC, QString::fromUtf8(c.Document));
        const QString file = QDir(folder).filePath(QString::fromUtf8(c.File));
        EXPECT_EQ(proposed, file);
        // The printer expected first is the default printer when it is listed, otherwise the first
        // listed printer, and with no printers the print-to-file entry.
        const QStringList printers = QPrinterInfo::availablePrinterNames();
        const QString machines = printers.contains(QPrinterInfo::defaultPrinterName())
                                     ? QPrinterInfo::defaultPrinterName()
                                 : printers.isEmpty() ? QStringLiteral("Print to File (PDF)")
                                                      : printers.front();
        EXPECT_EQ(first, machines) << "the machine's printer first, where there is one";
        ASSERT_TRUE(job);
        // One page with a line of text is enough to make the printer write the file.
        ASSERT_TRUE(job->StartDoc(QString::fromUtf8(c.Document)) && job->StartPage());
        ASSERT_NE(job->PagePainter(), nullptr);
        job->PagePainter()->drawText(100, 100, QStringLiteral("Hoja"));
        EXPECT_TRUE(job->EndPage() && job->EndDoc());
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << file.toStdString();
        // A PDF file starts with the bytes %PDF-.
        EXPECT_TRUE(written.read(5).startsWith("%PDF-"));
        // Nothing may be written into the folder the program runs from.
        EXPECT_EQ(QDir(home.File("lector")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }
}

}  // namespace
