#include "platform/win32/WinPrint.h"

#include "platform/win32/WinGdi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>

namespace {

TPrintDialogHook& DialogHook()
{
    static TPrintDialogHook hook;
    return hook;
}

// The PDF that printing to a file proposes: named after the document, without the characters a
// file name cannot hold, in the user's documents folder.
QString ProposedFile(const QString& documentName)
{
    QString name = documentName.trimmed();
    for (QChar& c : name)
        if (c == u'/' || c == u'\\' || c.unicode() < 32)
            c = u'_';
    if (name.isEmpty() || name.count(u'.') == name.size())
        name = QStringLiteral("documento");
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return QDir(folder).filePath(name + QStringLiteral(".pdf"));
}

}  // namespace

TPrintDialogHook SetPrintDialogHook(TPrintDialogHook hook)
{
    TPrintDialogHook previous = std::move(DialogHook());
    DialogHook() = std::move(hook);
    return previous;
}

std::unique_ptr<TPrintJob> PrintDlg(HWND, DWORD flags, const QString& documentName)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (DialogHook()) {
        const QString path = DialogHook()();
        if (path.isEmpty())
            return nullptr;
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path);
        printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5),
                                           QPageLayout::Millimeter));
    } else {
        // The dialog proposes the printer's file name, else a file in the working folder, which is
        // the reader's own. A name ending in ".pdf" makes the printer print to a file: the format
        // goes back to the machine's own, which keeps a printer first where there is one.
        printer->setOutputFileName(ProposedFile(documentName));
        printer->setOutputFormat(QPrinter::NativeFormat);
        QPrintDialog dialog(printer.get());
        QAbstractPrintDialog::PrintDialogOptions options = dialog.options();
        if (flags & PD_NOSELECTION)
            options &= ~QAbstractPrintDialog::PrintSelection;
        if (flags & PD_NOPAGENUMS)
            options &= ~QAbstractPrintDialog::PrintPageRange;
        dialog.setOptions(options);
        if (dialog.exec() != QDialog::Accepted)
            return nullptr;
    }
    return std::unique_ptr<TPrintJob>(new TPrintJob(std::move(printer)));
}

TPrintJob::TPrintJob(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {}

TPrintJob::~TPrintJob()
{
    if (painter_ && painter_->isActive())
        painter_->end();
}

bool TPrintJob::StartDoc(const QString& documentName)
{
    printer_->setDocName(documentName);
    printer_->setCreator(documentName);
    return true;
}

// Qt starts the first page with the painter; only a later page needs asking for.
bool TPrintJob::StartPage()
{
    if (pages_++ > 0)
        return printer_->newPage();
    return true;
}

QPaintDevice* TPrintJob::Device() { return printer_.get(); }

QPainter* TPrintJob::PagePainter()
{
    if (!painter_)
        painter_ = std::make_unique<QPainter>();
    if (!painter_->isActive() && !painter_->begin(printer_.get()))
        return nullptr;
    return painter_.get();
}

bool TPrintJob::EndPage() { return true; }

bool TPrintJob::EndDoc()
{
    if (painter_ && painter_->isActive())
        painter_->end();
    return printer_->printerState() != QPrinter::Error;
}

// A PDF begun is removed: an aborted document leaves nothing half written behind.
bool TPrintJob::Abort()
{
    const bool started = painter_ && painter_->isActive();
    const bool aborted = printer_->abort();
    if (painter_ && painter_->isActive())
        painter_->end();
    if (started && printer_->outputFormat() == QPrinter::PdfFormat && !printer_->outputFileName().isEmpty())
        QFile::remove(printer_->outputFileName());
    return aborted;
}

int TPrintJob::GetDeviceCaps(int index) const
{
    switch (index) {
    case LOGPIXELSX: return printer_->logicalDpiX();
    case LOGPIXELSY: return printer_->logicalDpiY();
    case HORZRES: return printer_->width();
    case VERTRES: return printer_->height();
    case HORZSIZE: return printer_->widthMM();
    case VERTSIZE: return printer_->heightMM();
    case PHYSICALOFFSETX: return printer_->pageLayout().paintRectPixels(printer_->resolution()).left();
    case PHYSICALOFFSETY: return printer_->pageLayout().paintRectPixels(printer_->resolution()).top();
    default: return 0;
    }
}
