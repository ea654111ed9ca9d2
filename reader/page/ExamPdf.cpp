/*
 * Helpers for the exam result PDF: the mark's text, millimetre-to-point conversion on a page of
 * 596 by 842 points, the folder and file names, and drawing a picture and the header band.
 */
#include "reader/page/ExamPdf.h"

#include "objects/FileUtils.h"
#include "objects/MsgUtils.h"
#include "platform/pdf/PdfDoc.h"

#include <QDateTime>
#include <QSysInfo>

QString MarkText(double mark) { return ShownReal(mark, 2); }

// Integer division truncates, so 20 mm gives 20*596/210 = 56 points.
int PdfXFromMm(int x) { return x * 596 / 210; }
int PdfWidthFromMm(int w) { return w * 596 / 210; }
// PDF's y axis runs up from the bottom, so a distance from the top is subtracted from 842. 15 mm
// gives 842 - 12630/296 = 842 - 42 = 800.
int PdfYFromMm(int y) { return 842 - y * 842 / 296; }
int PdfHeightFromMm(int h) { return h * 842 / 296; }

QString ExamPdfFolderName(const QString& title) { return SafeFileName(title, false); }

QString ExamPdfBaseName(const QString& pageName, const QString& student, const QDateTime& now)
{
    return SafeFileName(
        pageName + QStringLiteral(" - ") + student + now.toString(QStringLiteral(" - dd-MM-yyyy hh-mm-ss")), false);
}

void PdfDrawImage(pdf::TPdfDoc& document, int x, int y, int height, const QString& name)
{
    const pdf::TPdfImage* image = document.GetImage(name);
    if (!image || image->Height <= 0)
        return;
    // The width is height * Width / Height, rounded to the nearest point by adding half the
    // divisor before dividing in 64 bits. A 300 x 400 image drawn 100 high gives (60000 + 400) /
    // 800 = 75.
    const long long width = (static_cast<long long>(image->Width) * height * 2 + image->Height) / (2LL * image->Height);
    // Using y - height puts the picture's lower edge there, so its top lies at y.
    document.Canvas().DrawImage(name, x, y - height, double(width), height);
}

void PdfDrawExamHeader(pdf::TPdfDoc& document, const QString& student, double mark, const QDateTime& now)
{
    pdf::TPdfCanvas& canvas = document.Canvas();
    const int left = PdfXFromMm(20), right = PdfXFromMm(200);
    canvas.SetFont(QStringLiteral("Arial"), 11);
    canvas.SetLineWidth(1);
    canvas.MoveTo(left, PdfYFromMm(15));
    canvas.LineTo(right, PdfYFromMm(15));
    canvas.Stroke();
    // The band runs from 5 mm to 15 mm down the page, just above the rule at 15 mm. The four texts
    // take its four corners.
    const pdf::TPdfRect band{double(left), double(PdfYFromMm(5)), double(right), double(PdfYFromMm(15))};
    // A Windows computer name fits an 80-character buffer with its terminator.
    const QString computer = QSysInfo::machineHostName().left(79);
    canvas.TextRect(band, QStringLiteral("Alumno: ") + student, pdf::TTextAlign::TopLeft);
    canvas.TextRect(band, QStringLiteral("Puesto: ") + computer, pdf::TTextAlign::BottomLeft);
    // Day, month and year as the interface writes them, whatever the machine's locale.
    canvas.TextRect(band, QStringLiteral("Fecha: ") + now.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                    pdf::TTextAlign::BottomRight);
    // The mark is set in larger type, and last, so only it uses 14 points.
    canvas.SetFont(QStringLiteral("Arial"), 14);
    canvas.TextRect(band, QStringLiteral("Nota: ") + MarkText(mark), pdf::TTextAlign::TopRight);
}
