#pragma once
// Office documents shown in the PDF viewer. The office suite of the machine converts each
// document to PDF without a window, in a profile of the reader's own that runs no macros and reads
// nothing a document links to, in a network of its own and with the reader's private folder as
// its /tmp (where the system cannot give it that, a document is not converted), one conversion at a time on a worker thread, stopped past a time limit, when the
// private folder is removed and when the reader ends, however it ends. The PDF is kept in the
// private folder under the document's content, so a document shown again opens at once.
#include <QByteArray>
#include <QString>
#include <functional>

// The converter program (looked for on the path unless absolute), how long one conversion may
// take before it is stopped, and whether the system's namespaces may give it the private folder
// as its /tmp (false: as on a system that gives none, where no document is converted).
struct TOfficeConverter {
    QString Program = QStringLiteral("soffice");
    int TimeLimitMs = 120000;
    bool OwnTmp = true;
};
TOfficeConverter OfficeConverter();
void SetOfficeConverter(const TOfficeConverter& converter);
// Whether the converter program is on this machine.
bool OfficeConverterFound();

// The reader's texts about a document, by its file name.
QString OfficeConvertingText(const QString& fileName);
QString OfficeUnreadableText(const QString& fileName);

// The PDF file of the document, from the cache or converted now; blocks while converting.
// Raises Exception with the reader's text when the document cannot be converted.
QString OfficeDocumentPdf(const QByteArray& content, const QString& extension, const QString& fileName);

// OfficeDocumentPdf on the worker thread; done runs later on the GUI thread with the PDF file,
// or with an empty one and the failure's text.
using TOfficeDone = std::function<void(const QString& pdfFile, const QString& error)>;
void ConvertOfficeDocument(const QByteArray& content, const QString& extension, const QString& fileName,
                           TOfficeDone done);
