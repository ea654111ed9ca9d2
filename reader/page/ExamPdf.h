#pragma once
// The exam result document: an A4 PDF with a header (student, computer, date and time, mark)
// over the picture of the marked page, cut into strips of 1024 page units, one strip a page.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace pdf {
class TPdfDoc;
}

// A page's mark as the pupil reads it, in the boxes and the result document alike: two decimals
// after the interface's decimal comma, whatever the machine's locale.
QString MarkText(double mark);

// Millimetres to PDF points (integer arithmetic; the page is taken as 210 x 296 mm).
int PdfXFromMm(int x);
int PdfWidthFromMm(int w);
int PdfYFromMm(int y);
int PdfHeightFromMm(int h);

// The document's place below the exam folder: a folder named after the title, and in it a file
// named after the page, the student and the time (without ".pdf", which follows).
QString ExamPdfFolderName(const QString& title);
QString ExamPdfBaseName(const QString& pageName, const QString& student, const QDateTime& now);

// Draws the named picture with its top edge at y, height points high and as wide as its
// proportions give; a name the document does not hold draws nothing.
void PdfDrawImage(pdf::TPdfDoc& document, int x, int y, int height, const QString& name);

// The header of one result page: the line, the student, the computer, the date and the mark.
void PdfDrawExamHeader(pdf::TPdfDoc& document, const QString& student, double mark, const QDateTime& now);
