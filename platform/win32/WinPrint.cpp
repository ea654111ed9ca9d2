#include "platform/win32/WinPrint.h"

#include "platform/shell/SaveFolder.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win32/WinGdi.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <unistd.h>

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

TPrintJob::TPrintJob(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer))
{
    if (printer_->outputFormat() == QPrinter::PdfFormat && !printer_->outputFileName().isEmpty())
        WriteThroughTemporary();
}

TPrintJob::~TPrintJob()
{
    if (painter_ && painter_->isActive())
        painter_->end();
    DropTemporary();
}

void TPrintJob::WriteThroughTemporary()
{
    fileName_ = printer_->outputFileName();
    const QFileInfo file(fileName_);
    folder_ = std::make_unique<TSaveFolder>(file.absolutePath(), QStringList(), TSaveFolder::TMissing::Refused);
    if (!folder_->IsOpen())
        throw EFCreateError(QStringLiteral("No se puede crear el archivo %1: %2").arg(fileName_, folder_->Fault()));
    const TNewFile temp = folder_->CreateTemporary(file.fileName() + QStringLiteral(".~sav-"), 0644);
    if (temp.Handle < 0)
        throw EFCreateError(QStringLiteral("No se puede crear el archivo %1: %2").arg(fileName_, temp.Fault));
    tempName_ = temp.Name;
    tempHandle_ = temp.Handle;
    // The PDF engine opens the file by name: the name of the descriptor this process holds, which
    // no one else can change.
    printer_->setOutputFileName(QStringLiteral("/proc/self/fd/%1").arg(tempHandle_));
}

void TPrintJob::DropTemporary()
{
    if (!tempName_.isEmpty())
        folder_->Remove(tempName_);
    tempName_.clear();
    if (tempHandle_ >= 0)
        ::close(tempHandle_);
    tempHandle_ = -1;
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
    if (printer_->printerState() == QPrinter::Error)
        return false;
    if (tempHandle_ >= 0) {
        QString error;
        if (::fsync(tempHandle_) != 0 ||
            !folder_->Replace(tempName_, QFileInfo(fileName_).fileName(), tempHandle_, error))
            throw EFCreateError(QStringLiteral("No se puede crear el archivo %1: %2").arg(fileName_, error));
        tempName_.clear();
        DropTemporary();
    }
    return true;
}

// A PDF begun is removed: an aborted document leaves nothing half written behind.
bool TPrintJob::Abort()
{
    const bool aborted = printer_->abort();
    if (painter_ && painter_->isActive())
        painter_->end();
    DropTemporary();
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
