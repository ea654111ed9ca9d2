#pragma once
// Printing from a control: the print dialog chooses a printer (or a PDF file) and returns a
// print job; the job's page is a paint device the drawing layer paints on, in device pixels.
// A job holds one document; it is sent when the job ends or is freed.
#include "platform/win32/WinTypes.h"

#include <QString>
#include <functional>
#include <memory>

class QPaintDevice;
class QPainter;
class QPrinter;
class TSaveFolder;

// Dialog flags: return a device context, no page numbers, no selection.
constexpr DWORD PD_RETURNDC = 0x100;
constexpr DWORD PD_NOSELECTION = 0x4;
constexpr DWORD PD_NOPAGENUMS = 0x8;

// Device capabilities of a print job's page (LOGPIXELSX and LOGPIXELSY of WinGdi.h answer its
// resolution): the printable area in millimetres and in device pixels, and where it starts on
// the paper, in device pixels.
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int PHYSICALOFFSETX = 112;
constexpr int PHYSICALOFFSETY = 113;

class TPrintJob {
public:
    ~TPrintJob();
    TPrintJob(const TPrintJob&) = delete;
    TPrintJob& operator=(const TPrintJob&) = delete;

    // The document's name, as the print queue shows it.
    bool StartDoc(const QString& documentName);
    bool StartPage();
    // The page to paint between StartPage and EndPage; only one painter at a time, and a
    // painter of its own ends the document when it ends: for one page only.
    QPaintDevice* Device();
    // The job's painter, open from the first page to the end of the document: what a document
    // of several pages is painted with. Null when the printer cannot be painted on.
    QPainter* PagePainter();
    bool EndPage();
    // Sends the document; a print to a file is put under its name only now, whole (EFCreateError
    // says why it could not be).
    bool EndDoc();
    // Drops the document: nothing of it is printed or written.
    bool Abort();
    // One of the capabilities above; 0 for other indexes.
    int GetDeviceCaps(int index) const;

private:
    friend std::unique_ptr<TPrintJob> PrintDlg(HWND owner, DWORD flags, const QString& documentName);
    explicit TPrintJob(std::unique_ptr<QPrinter> printer);
    // A print to a file is written as a save is: into a file made new beside the chosen name,
    // which the finished document then replaces (a link there is replaced, never followed).
    void WriteThroughTemporary();
    void DropTemporary();

    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    int pages_ = 0;
    std::unique_ptr<TSaveFolder> folder_;
    QString fileName_;
    QString tempName_;
    int tempHandle_ = -1;
};

// Shows the print dialog modally; none when the reader cancels it. A file chosen in a folder
// that cannot take it is refused with EFCreateError. The dialog offers the machine's
// printer first, where there is one; printing to a file proposes a PDF named after the document
// in the user's documents folder (the home folder when there is none), where the user looks for
// it and may write.
std::unique_ptr<TPrintJob> PrintDlg(HWND owner, DWORD flags, const QString& documentName);

// Answers the print dialog in its place (tests and runs without a display): the path of a PDF
// file to print into, or an empty text to cancel. The PDF's pages are A4 portrait with a
// printable area 5 mm inside the paper's edges, so its metrics are always the same. None shows the dialog again. Returns the
// previous hook.
using TPrintDialogHook = std::function<QString()>;
TPrintDialogHook SetPrintDialogHook(TPrintDialogHook hook);
