// The exam result document without a database: its place and name, its pages cut from the page
// in strips, the header of each page and the JPEG pictures, read back by the tests' own reader
// and by poppler's tools; and the student form that comes before it.
#include "tests/controls/CtrlTestSupport.h"
#include "tests/fixtures/PdfRead.h"
#include "tests/fixtures/TestSupport.h"

#include "controls/records/Pagina.h"
#include "controls/widgets/CtrlDBButton.h"
#include "objects/ProjectStream.h"
#include "platform/gdiplus/GdiPlusBrush.h"
#include "platform/pdf/PdfDoc.h"
#include "platform/vcl/SysUtils.h"
#include "reader/forms/DatosAlumno.h"
#include "reader/page/ExamPdf.h"
#include "reader/page/ExamResult.h"
#include "reader/page/LstContent.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QSysInfo>
#include <array>
#include <gtest/gtest.h>

using namespace kovtest;

namespace {

// A red block of the page, painted wherever the strip shows it.
class TRedBlock : public TCtrlObject {
public:
    // Gives the block a fixed 600-unit width at the page's left edge, so only its top and height
    // vary between cases; the strip pictures read back later rely on that width to find white
    // beside the block.
    TRedBlock(int top, int height)
    {
        Left = 0;
        Top = top;
        Width = 600;
        Height = height;
    }
    // Fills the block's rectangle shifted by the strip's offset, so a strip that starts lower on
    // the page sees the block higher up or not at all; the last argument is not used.
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int) override
    {
        Gdiplus::SolidBrush red(Gdiplus::Color(255, 255, 0, 0));
        graphics->FillRectangle(&red, float(Left - offsetX), float(Top - offsetY), float(Width), float(Height));
    }
};

// A button of the page whose pictures (normal, lit, pressed) are each one colour.
TCtrlDBButton* ColouredButton(const std::array<QRgb, 3>& colours)
{
    // Returns a raw pointer that the test hands to the page with Add; the three pictures are
    // stored in order as ImageFile0, ImageFile1 and ImageFile2, and the test's blue result shows
    // index 0 is the one drawn at rest.
    auto* button = new TCtrlDBButton;
    for (int i = 0; i < int(colours.size()); ++i) {
        QImage picture(60, 40, QImage::Format_RGB32);
        picture.fill(colours[std::size_t(i)]);
        // The PNG is encoded into memory, then the buffer is reopened read-only so that
        // WriteBufferObject reads the saved bytes from their start.
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        picture.save(&png, "PNG");
        png.close();
        png.open(QIODevice::ReadOnly);
        const QString name = QStringLiteral("ImageFile%1").arg(i);
        TProjectStream text;
        WriteBufferObject(text, &png, name);
        text.seek(0);
        // The first text line of the written block is consumed first; ReadImageBlock is given the
        // block's type and name as arguments and reads on from where the stream now stands.
        QString header;
        ReadTextLine(text, header);
        button->ReadImageBlock(text, QStringLiteral("TBufferObject"), name);
    }
    return button;
}

// An unreadable path yields an empty array, so the following startsWith check fails and prints the
// path.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs one of poppler's command-line tools and returns its standard output; a run that does not
// finish within 30 seconds, or exits non-zero, comes back as a short '<tool failed>' text instead,
// which is never empty and never matches what a test looks for.
QString Poppler(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed>").arg(tool);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The clock every document test is set to; it appears in file names as 13-12-2026 09-05-03 and in
// headers as 13/12/2026 09:05:03.
const QDateTime kMoment(QDate(2026, 12, 13), QTime(9, 5, 3));

// Each case carries the converter it tests, so X, Y, width and height conversions share one loop;
// the failure message shows the millimetres of the failing case.
TEST(ExamPdfGeometry, MillimetresBecomeTruncatedPoints)
{
    const struct {
        int (*convert)(int);
        int mm, points;
    } cases[] = {
        {PdfXFromMm, 20, 56},       {PdfXFromMm, 200, 567},       {PdfYFromMm, 5, 828},
        {PdfYFromMm, 15, 800},      {PdfYFromMm, 16, 797},        {PdfHeightFromMm, 270, 768},
        {PdfWidthFromMm, 240, 681}, {PdfHeightFromMm, 360, 1024}, {PdfYFromMm, 296, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.convert(c.mm), c.points) << c.mm;
}

// The cases show ':', '/', '<', '>' and '|' written as '_', and in 'Libro 1.2.3' only the first
// dot replaced while the last is kept.
TEST(ExamPdfPlace, FolderAndNameComeFromTitlePageStudentAndTime)
{
    const struct {
        const char* title;
        const char* page;
        const char* student;
        const char* expected;  // below the exam folder, without ".pdf"
    } cases[] = {
        {"Ciencias", "Ejercicios", "Pérez López, Ana", "Ciencias/Ejercicios - Pérez López, Ana - 13-12-2026 09-05-03"},
        {"Tema: 1/2", "Página <3>", "A|B, C", "Tema_ 1_2/Página _3_ - A_B, C - 13-12-2026 09-05-03"},
        {"Libro 1.2.3", "Tema 1.2.3", "X, Y", "Libro 1_2.3/Tema 1_2.3 - X, Y - 13-12-2026 09-05-03"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExamPdfFolderName(QString::fromUtf8(c.title)) + u'/' +
                      ExamPdfBaseName(QString::fromUtf8(c.page), QString::fromUtf8(c.student), kMoment),
                  QString::fromUtf8(c.expected));
}

// 2043 × 3072 is the pixel size of every strip picture, drawn here at a height of 768 points; with
// its top edge at 797, its lower corner lands at 797 − 768 = 29, the origin the cm operator
// receives.
TEST(ExamPdfImage, DrawnAtItsProportionsWithItsTopEdgeAtY)
{
    pdf::TPdfDoc document;
    document.AddPage();
    document.AddImage("Imagen_1", pdf::TPdfImage{QByteArray("jpeg"), 2043, 3072});
    PdfDrawImage(document, 56, 797, 768, "Imagen_1");
    PdfDrawImage(document, 56, 797, 768, "Imagen_9");  // not in the document: nothing
    // 2043 × 768 / 3072 = 510.75, rounded.
    EXPECT_EQ(document.Canvas().Content, QByteArray("q 511 0 0 768 56 29 cm /Imagen_1 Do Q\n"));
}

// One case of the strip test: the blocks painted on the page, and how many PDF pages, and so
// pictures, they must give.
struct PageCase {
    const char* what;
    std::vector<std::pair<int, int>> blocks;  // top, height in page units
    int pages;
};

// Each test writes the view's page through TExamResult into a temporary folder; loops make a
// folder per case so one case's result never takes another's name.
class ExamPdfDocument : public SharedResourcesTest {
protected:
    void SetUp() override
    {
        SharedResourcesTest::SetUp();
        // The fixed clock makes every file name and date header predictable, and the C locale
        // gives each test the same default to start from; TearDown puts both back for the tests
        // that follow.
        TestSetNow(kMoment);
        QLocale::setDefault(QLocale::c());
    }
    void TearDown() override
    {
        TestSetNow(QDateTime());
        QLocale::setDefault(QLocale::c());
        SharedResourcesTest::TearDown();
    }
    // Each call replaces the view's page with a new one holding only the given blocks, so repeated
    // calls never see earlier blocks; 'Ciencias' becomes the folder and BlockName the first part
    // of the file name.
    QString Write(const std::vector<std::pair<int, int>>& blocks, double mark, const QString& folder,
                  const QString& student = QStringLiteral("Pérez López, Ana"))
    {
        view.Pagina = std::make_unique<TPagina>();
        view.Pagina->BlockName = QStringLiteral("Hoja de ejercicios");
        for (const auto& [top, height] : blocks)
            view.Pagina->Add(new TRedBlock(top, height));
        return TExamResult(view).Write(QStringLiteral("Ciencias"), student, mark, folder);
    }
    TLstContent view;
    TempDir dir;
};

// A strip is 1024 page units tall: 3072 pixels at three pixels per unit. 2500 units need 2500 /
// 1024 = 2.44, so 3 strips; 10..510 fits in one; with blocks at 0..500 and 2100..2300 the strip
// 1024..2048 is empty, so writing stops after one page although the third strip has paint.
TEST_F(ExamPdfDocument, OnePagePerPaintedStripUntilAnEmptyStrip)
{
    const PageCase cases[] = {
        {"a page 2500 units tall", {{0, 2500}}, 3},
        {"one strip", {{10, 500}}, 1},
        {"an empty strip between two filled ones", {{0, 500}, {2100, 200}}, 1},
        {"nothing painted: a document without pages", {}, 0},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        const QString path = Write(c.blocks, 7.5, folder.Path());
        const QByteArray pdf = ReadAll(path);
        ASSERT_TRUE(pdf.startsWith("%PDF-")) << path.toStdString();
        EXPECT_EQ(PdfPageCount(pdf), c.pages);
        const QList<PdfImage> images = PdfImages(pdf);
        ASSERT_EQ(images.size(), c.pages);
        QStringList names;
        for (int i = 1; i <= c.pages; ++i)
            names << QStringLiteral("Imagen_%1").arg(i);
        EXPECT_EQ(PdfDrawnImages(pdf), names);
        // Every strip, full or partly blank, is stored as a JPEG of the same 2043 × 3072 pixels.
        for (const PdfImage& image : images) {
            EXPECT_EQ(image.Width, 2043);
            EXPECT_EQ(image.Height, 3072);
            EXPECT_TRUE(image.Jpeg);
        }
        if (c.pages > 0)  // poppler's tools refuse a document without pages
            EXPECT_TRUE(Poppler("pdfinfo", {path})
                            .contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(c.pages))));
    }
}

TEST_F(ExamPdfDocument, EveryPageCarriesTheHeaderAndThePictureOfItsStrip)
{
    // With a Spanish default locale the header must still read exactly as listed; later tests try
    // other locales.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    const QString path = Write({{0, 1500}}, 7.5, dir.Path());
    EXPECT_EQ(path,
              dir.Path() + QStringLiteral("/Ciencias/Hoja de ejercicios - Pérez López, Ana - 13-12-2026 09-05-03.pdf"));
    const QByteArray pdf = ReadAll(path);
    // The seat line holds at most the first 79 characters of the machine's host name.
    const QString computer = QSysInfo::machineHostName().left(79);
    const QStringList header{QStringLiteral("Alumno: Pérez López, Ana"), QStringLiteral("Puesto: ") + computer,
                             QStringLiteral("Fecha: 13/12/2026 09:05:03"), QStringLiteral("Nota: 7,50")};
    // A block 1500 units tall gives two strips, and each page repeats the four header lines, hence
    // the list twice.
    EXPECT_EQ(PdfStrings(pdf), header + header);

    // Poppler reads the same texts and finds the pictures as JPEG images.
    const QString text = Poppler("pdftotext", {path, "-"});
    for (const QString& line : header)
        EXPECT_TRUE(text.contains(line)) << line.toStdString() << " in " << text.toStdString();
    const QString list = Poppler("pdfimages", {"-list", path});
    EXPECT_EQ(list.count(QStringLiteral(" jpeg ")), 2) << list.toStdString();

    // The first strip's picture shows the block at three times its size, white beside it; the
    // second strip shows the block's last 476 units.
    ASSERT_EQ(Poppler("pdfimages", {"-j", path, dir.File("strip")}).size(), 0);
    // At three pixels per unit, pixel (900, 1500) is unit (300, 500), inside the 600-wide block,
    // while x 1950 is unit 650, past its right edge. The second strip starts at unit 1024, so the
    // block's last 476 units fill rows up to 1428: row 1200 is red, row 1800 white.
    const QImage first(dir.File("strip-000.jpg")), second(dir.File("strip-001.jpg"));
    ASSERT_EQ(first.size(), QSize(2043, 3072));
    EXPECT_GT(first.pixelColor(900, 1500).red(), 200);
    EXPECT_LT(first.pixelColor(900, 1500).green(), 60);
    EXPECT_GT(first.pixelColor(1950, 1500).green(), 200) << "white beside the block";
    EXPECT_LT(second.pixelColor(900, 3 * 400).green(), 60);
    EXPECT_GT(second.pixelColor(900, 3 * 600).green(), 200) << "below the block's end";
}

// Results in the same second each get a name of their own: none replaces another, and a link
// left under a result's name is passed over, not followed.
TEST_F(ExamPdfDocument, ASecondResultInTheSameSecondGetsANameOfItsOwn)
{
    // Both writes happen at the same fixed moment, so the second result needs the ' (2)' suffix.
    const QString first = Write({{0, 500}}, 5, dir.Path());
    EXPECT_TRUE(first.endsWith(" - 13-12-2026 09-05-03.pdf")) << first.toStdString();
    const QString second = Write({{0, 500}}, 6, dir.Path());
    EXPECT_TRUE(second.endsWith(" - 13-12-2026 09-05-03 (2).pdf")) << second.toStdString();
    const QString aside = dir.File("aparte");
    // Dropping the last seven characters, '(2).pdf', keeps the name up to its trailing space; a
    // link named '(3)' pointing at a file that does not exist is left there, and the next result
    // must take '(4)' without creating the link's target.
    ASSERT_TRUE(QFile::link(aside, second.left(second.size() - 7) + "(3).pdf"));
    EXPECT_TRUE(Write({{0, 500}}, 7, dir.Path()).endsWith(" (4).pdf"));
    EXPECT_FALSE(QFile::exists(aside));
    // The first result still holds its own mark, so neither later write replaced it.
    EXPECT_TRUE(PdfStrings(ReadAll(first)).contains(QStringLiteral("Nota: 5,00")));
}

// The mark is written as the pupil reads it in the reader's boxes, with the interface's decimal
// comma, whatever the machine's locale.
TEST_F(ExamPdfDocument, TheMarkHasTheInterfacesDecimalCommaWhateverTheMachinesLocale)
{
    for (const QLocale& locale :
         {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::Spanish, QLocale::Spain)}) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale);
        TempDir folder;
        const QStringList strings = PdfStrings(ReadAll(Write({{0, 500}}, 7.5, folder.Path())));
        EXPECT_TRUE(strings.contains(QStringLiteral("Nota: 7,50"))) << strings.join(u'|').toStdString();
    }
}

// The date is written as the interface writes dates, beside its Spanish captions, whatever the
// machine's locale.
TEST_F(ExamPdfDocument, TheDateIsDayMonthAndFullYearWhateverTheMachinesLocale)
{
    for (const QLocale& locale :
         {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany),
          QLocale(QLocale::Spanish, QLocale::Spain)}) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale);
        TempDir folder;
        const QStringList strings = PdfStrings(ReadAll(Write({{0, 500}}, 7.5, folder.Path())));
        EXPECT_TRUE(strings.contains(QStringLiteral("Fecha: 13/12/2026 09:05:03"))) << strings.join(u'|').toStdString();
    }
}

// The "Corregir" button is under the pointer (lit, or still held) when the page is marked: the
// document shows it at rest, and the page on screen keeps it as the pointer left it.
TEST_F(ExamPdfDocument, AButtonUnderThePointerIsInTheDocumentAtRest)
{
    // Each state's picture has its own colour, blue at rest, orange lit and green pressed, so a
    // blue middle pixel shows the document drew the resting picture.
    constexpr QRgb blue = 0x0000FF, orange = 0xFF8000, green = 0x00C000;
    const struct {
        const char* what;
        int state;
    } cases[] = {{"lit", 1}, {"held down", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        view.Pagina = std::make_unique<TPagina>();
        TCtrlDBButton* button = ColouredButton({blue, orange, green});
        button->MoveTo(100, 100);
        // State is set before writing and checked after it, showing the write draws the button at
        // rest without leaving its state changed.
        button->State = c.state;
        view.Pagina->Add(button);
        const QString path =
            TExamResult(view).Write(QStringLiteral("Ciencias"), QStringLiteral("A, B"), 5, folder.Path());
        EXPECT_EQ(button->State, c.state);
        ASSERT_EQ(Poppler("pdfimages", {"-j", path, folder.File("strip")}).size(), 0);
        const QImage strip(folder.File("strip-000.jpg"));
        ASSERT_FALSE(strip.isNull());
        const QColor seen = strip.pixelColor(3 * 130, 3 * 120);  // the button's middle, three times its size
        EXPECT_GT(seen.blue(), 200) << qPrintable(seen.name());
        EXPECT_LT(seen.red(), 60) << qPrintable(seen.name());
        EXPECT_LT(seen.green(), 60) << qPrintable(seen.name());
    }
}

// A student's name in Greek or Chinese letters is shown as typed and found again, not as "?".
TEST_F(ExamPdfDocument, AStudentNamedInAnyScriptIsShownAndFoundAgain)
{
    for (const char* name : {"Παπαδοπούλου Νικολάου, Ελένη", "王 李, 小明", "Pérez Ωμέγα, 明"}) {
        SCOPED_TRACE(name);
        TempDir folder;
        const QString student = QString::fromUtf8(name);
        const QString path = Write({{0, 500}}, 9, folder.Path(), student);
        const QString text = Poppler("pdftotext", {path, "-"});
        EXPECT_TRUE(text.contains(QStringLiteral("Alumno: ") + student)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Nota: 9,00"))) << text.toStdString();
    }
}

TEST_F(ExamPdfDocument, AFolderThatIsNotAbsoluteWritesNothing)
{
    // With the temporary folder current, a relative folder would be created inside it, where the
    // emptiness check below sees it; the guard restores the old directory even when an assertion
    // ends the test early.
    const QString current = QDir::currentPath();
    QDir::setCurrent(dir.Path());
    const auto back = qScopeGuard([&] { QDir::setCurrent(current); });
    view.Visible = true;
    // None of the three folders is an absolute path, so each write must throw EFCreateError before
    // creating anything, and the view must stay visible.
    for (const char* folder : {"$(documentos)\\KOV2002\\Exámenes", "notas", ""}) {
        SCOPED_TRACE(folder);
        EXPECT_THROW(Write({{0, 100}}, 5, QString::fromUtf8(folder)), EFCreateError);
        EXPECT_TRUE(QDir(dir.Path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
        EXPECT_TRUE(view.Visible);
    }
}

// ---------------------------------------------------------------- the student form

class StudentForm : public ::testing::Test {
protected:
    // The remembered student lasts for the whole run, so it is forgotten before and after each
    // test to keep tests independent.
    void SetUp() override { TFormDatosAlumno::ForgetStudent(); }
    void TearDown() override { TFormDatosAlumno::ForgetStudent(); }
    static void Fill(TFormDatosAlumno& form, const char* nombre, const char* apellido1, const char* apellido2)
    {
        form.EditNombre->setText(QString::fromUtf8(nombre));
        form.EditApellido1->setText(QString::fromUtf8(apellido1));
        form.EditApellido2->setText(QString::fromUtf8(apellido2));
    }
};

// Parts are trimmed and joined as first surname, then the second surname if not blank, a comma and
// the first name; the same form is refilled for each case.
TEST_F(StudentForm, TheNameIsSurnamesCommaFirstNameTrimmed)
{
    TFormDatosAlumno form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Evaluación del examen"));
    const struct {
        const char *nombre, *apellido1, *apellido2, *name;
    } cases[] = {
        {"  Ana ", " Pérez", "", "Pérez, Ana"},  // no second surname: no space before the comma
        {"Ana", "Pérez", "   ", "Pérez, Ana"},
        {"Ana", "Pérez", " López ", "Pérez López, Ana"},
    };
    for (const auto& c : cases) {
        Fill(form, c.nombre, c.apellido1, c.apellido2);
        EXPECT_EQ(form.GetStudentName(), QString::fromUtf8(c.name)) << c.apellido2;
    }
}

// The first form is destroyed at the end of the block, so the second shows only what the accepted
// dialog left remembered: the trimmed first name, the surnames, and its fields disabled.
TEST_F(StudentForm, OkNeedsFirstNameAndSurnameAndTheStudentStaysForTheRun)
{
    {
        TFormDatosAlumno form;
        form.show();
        Fill(form, "Ana", "", "López");
        form.BtnOk->click();
        EXPECT_TRUE(form.isVisible()) << "no first surname: the form stays open";
        Fill(form, " Ana ", "Pérez", "López");
        form.BtnOk->click();
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    TFormDatosAlumno again;
    EXPECT_EQ(again.EditNombre->text(), QStringLiteral("Ana"));
    EXPECT_EQ(again.EditApellido1->text(), QStringLiteral("Pérez"));
    EXPECT_FALSE(again.EditNombre->isEnabled());
    EXPECT_FALSE(again.EditApellido2->isEnabled());
    EXPECT_EQ(again.GetStudentName(), QStringLiteral("Pérez López, Ana"));
}

// BitBtn2 closes the dialog as Rejected, and a new form then starts empty and editable.
TEST_F(StudentForm, CancelRemembersNothing)
{
    {
        TFormDatosAlumno form;
        form.show();
        Fill(form, "Ana", "Pérez", "");
        form.BitBtn2->click();
        EXPECT_EQ(form.result(), QDialog::Rejected);
    }
    TFormDatosAlumno again;
    EXPECT_TRUE(again.EditNombre->text().isEmpty());
    EXPECT_TRUE(again.EditNombre->isEnabled());
}

}  // namespace
