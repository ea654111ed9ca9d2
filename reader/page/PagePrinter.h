#pragma once
// The printer of a page view: the view's loaded page goes to the printer at 1/96 inch per page
// unit, cut into bands of the printable height, one sheet per band, each with the page's footer.
// One job at a time, from Begin to End or Abort; a job still open when the printer goes is
// dropped.
#include "platform/win32/WinTypes.h"

#include <QString>
#include <memory>

class TLstContent;
class TPrintJob;

// Texts, switches and margins of printing and of the page footer.
struct PrintSettings {
    QString Title;
    QString Description1;
    QString Description2;
    QString PageNumText;
    bool PrintDescription = false;
    bool PrintPageNum = false;
    bool PrintBackground = false;
    float MarginX = 28.0f;  // millimetres
    float MarginY = 15.0f;
};

class TPagePrinter {
public:
    explicit TPagePrinter(TLstContent& view);
    ~TPagePrinter();
    TPagePrinter(const TPagePrinter&) = delete;
    TPagePrinter& operator=(const TPagePrinter&) = delete;

    // Copies the settings and asks for a printer; false when the reader cancels.
    bool Begin(HWND owner, const ::PrintSettings& settings);
    // The view on screen: the page it shows is printed with the answers the reader gave there,
    // not as it loads. None: every page prints as it loads.
    void SetShownView(const TLstContent* view) { ShownView = view; }
    // Prints the view's loaded page on as many sheets as its controls reach down to, each with
    // the footer; the page's number only when it is above 0.
    void PrintPage(int pageNumber);
    void End();
    void Abort();
    bool IsPrinting() const { return Job != nullptr; }

private:
    TLstContent& View;
    const TLstContent* ShownView = nullptr;
    ::PrintSettings Settings;
    std::unique_ptr<TPrintJob> Job;
};
