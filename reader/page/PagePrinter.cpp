/*
 * Prints the view's loaded page through a job the reader picks in the print dialog. Begin drops
 * any open job and starts a document, and End or Abort closes it. In between, each PrintPage call
 * measures the printable area in 1/96 inch and sizes the page to it. It then attaches the controls
 * for the length of the call, copies the shown page's answers and prints one sheet per band of the
 * printable height. Each sheet gets the background, the clipped band and the footer.
 */
#include "reader/page/PagePrinter.h"

#include "controls/records/Pagina.h"
#include "platform/gdiplus/GdiPlusFont.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusPrint.h"
#include "platform/gdiplus/GdiPlusText.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win32/WinGdi.h"
#include "platform/win32/WinPrint.h"
#include "reader/page/LstContent.h"
#include "windows/Background.h"
#include "windows/ProgramFonts.h"

#include <QScopeGuard>
#include <cmath>

namespace {

// What the printing loop needs of the printer's page, in 1/96 inch unless named otherwise.
struct TPrintArea {
    double PixelsX = 96, PixelsY = 96;  // the device's pixels per inch
    double SizeX = 0, SizeY = 0;        // printable size in millimetres
    double W96 = 0, H96 = 0;            // printable size
    double X = 0, Y = 0, W = 0, H = 0;  // where the page goes
};

// Example: a 600 dpi printer with HORZRES 4800 and HORZSIZE 200 mm gives W96 = 768. With MarginX
// 28 and PHYSICALOFFSETX 60, X = 107.52 - 9.6 = 97.92 and W = 172 * 768 / 200 = 660.48.
TPrintArea MeasurePrintArea(const TPrintJob& job, const PrintSettings& settings, int pageHeight)
{
    TPrintArea a;
    // Clamped to 1 so that a device reporting 0 cannot divide by zero below.
    a.PixelsX = std::max(1, job.GetDeviceCaps(LOGPIXELSX));
    a.PixelsY = std::max(1, job.GetDeviceCaps(LOGPIXELSY));
    a.SizeX = std::max(1, job.GetDeviceCaps(HORZSIZE));
    a.SizeY = std::max(1, job.GetDeviceCaps(VERTSIZE));
    a.W96 = job.GetDeviceCaps(HORZRES) * 96.0 / a.PixelsX;
    a.H96 = job.GetDeviceCaps(VERTRES) * 96.0 / a.PixelsY;
    // The margins count from the paper's edges; the drawing starts at the printable area's.
    a.X = settings.MarginX * a.W96 / a.SizeX - job.GetDeviceCaps(PHYSICALOFFSETX) * 96.0 / a.PixelsX;
    a.Y = settings.MarginY * a.H96 / a.SizeY - job.GetDeviceCaps(PHYSICALOFFSETY) * 96.0 / a.PixelsY;
    a.W = (a.SizeX - settings.MarginX) * a.W96 / a.SizeX;
    // Capped at the view's page area height, so a band is never taller than that height.
    a.H = std::min<double>((a.SizeY - settings.MarginY) * a.H96 / a.SizeY, pageHeight);
    // A margin as large as the paper leaves no band to print and would never reach the page's end.
    if (a.W < 1 || a.H < 1)
        throw Exception(QStringLiteral("Error en el valor de los márgenes."));
    return a;
}

void DrawFooter(Gdiplus::Graphics& graphics, const TPrintArea& a, const PrintSettings& settings, int pageNumber,
                int sheet, bool split, const QString& copyright)
{
    // Used only when the program has no interface font family.
    const Gdiplus::FontFamily fallback(QStringLiteral("Arial"));
    const Gdiplus::FontFamily* family =
        ProgramFonts.InterfaceFontFamily ? ProgramFonts.InterfaceFontFamily.get() : &fallback;
    const Gdiplus::Font font(family, 12.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    const Gdiplus::SolidBrush ink(Gdiplus::Color(0xFF000000));
    // Six millimetres above the paper's bottom edge, converted to printable units as the margins
    // are.
    const double footerTop = (a.SizeY - 6) * a.H96 / a.SizeY;
    if (settings.PrintPageNum && pageNumber > 0) {
        // Split pages number their sheets, as "5-1" and "5-2"; the text is cut to 512 characters.
        const QString text = (split ? QStringLiteral("%1 %2-%3").arg(settings.PageNumText).arg(pageNumber).arg(sheet)
                                    : QStringLiteral("%1 %2").arg(settings.PageNumText).arg(pageNumber))
                                 .left(512);
        Gdiplus::RectF size;
        Gdiplus::MeasureString(&graphics, text, &font, Gdiplus::PointF(0, 0), nullptr, &size);
        // Right-aligned 10 mm from the paper's right edge, two text heights above the footer line.
        const Gdiplus::PointF at(float((a.SizeX - 10) * a.W96 / a.SizeX - size.Width),
                                 float(footerTop - 2 * size.Height));
        Gdiplus::DrawString(&graphics, text, &font, at, nullptr, &ink);
    }
    double top = footerTop;
    if (settings.PrintDescription) {
        Gdiplus::RectF line;
        Gdiplus::MeasureString(&graphics, QStringLiteral("W"), &font, Gdiplus::PointF(0, 0), nullptr, &line);
        top -= 2 * line.Height;
        Gdiplus::DrawString(&graphics, settings.Description1, &font, Gdiplus::PointF(float(a.X), float(top)), nullptr,
                            &ink);
        top += line.Height;
        Gdiplus::DrawString(&graphics, settings.Description2, &font, Gdiplus::PointF(float(a.X), float(top)), nullptr,
                            &ink);
        top += line.Height;
    }
    if (!copyright.isEmpty())
        Gdiplus::DrawString(&graphics, copyright, &font, Gdiplus::PointF(float(a.X), float(top)), nullptr, &ink);
}

}  // namespace

TPagePrinter::TPagePrinter(TLstContent& view) : View(view) {}

TPagePrinter::~TPagePrinter() { Abort(); }

bool TPagePrinter::Begin(HWND owner, const ::PrintSettings& settings)
{
    // Closes any job still open from an earlier Begin before a new one replaces it.
    Abort();
    // Copied before the dialog, which already shows the title.
    Settings = settings;
    Job = PrintDlg(owner, PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION, Settings.Title);
    if (!Job)
        return false;
    Job->StartDoc(Settings.Title);
    return true;
}

void TPagePrinter::End()
{
    if (Job) {
        Job->EndDoc();
        Job.reset();
    }
}

void TPagePrinter::Abort()
{
    if (Job) {
        Job->Abort();
        Job.reset();
    }
}

void TPagePrinter::PrintPage(int pageNumber)
{
    TPagina* page = View.Pagina.get();
    if (!Job || !page)
        return;
    // May throw for impossible margins before anything is attached or any sheet is started.
    const TPrintArea a = MeasurePrintArea(*Job, Settings, View.PageAreaHeight);
    const int width = int(std::lround(a.W));
    page->SetAreaSize(width, int(std::lround(a.H)));
    // Detaches the controls on every way out, including the throws inside the loop.
    const auto detach = qScopeGuard([page] { page->DetachAll(); });
    View.WaitForControls(true);
    // The answers live in the controls' fields, which exist only once attached. The page on
    // screen is looked up now: it may have changed while the controls got ready.
    const TPagina* shown = ShownView ? ShownView->Pagina.get() : nullptr;
    if (shown && shown != page && shown->PageCode == page->PageCode)
        page->CopyAnswers(*shown);
    RECT band{0, 0, width, 0};
    int sheet = 0;
    bool split = false;
    // Example: with H = 1000 and controls reaching down to 1500, sheet 1 prints band 0..1000 and
    // finds more. That sets split. Sheet 2 prints band 1000..2000 and ends the loop.
    for (bool more = true; more;) {
        Job->StartPage();
        {
            const std::unique_ptr<Gdiplus::Graphics> graphics = Gdiplus::PrintPageGraphics(*Job);
            if (!graphics)
                throw Exception(QStringLiteral("The printer cannot print."));
            const int top = band.bottom;
            const int bottom = int(std::lround(top + a.H));
            more = page->ExtendsBelow(bottom);
            // Decided on the first sheet only, so every sheet of a split page carries the sheet
            // number, the last one too.
            if (more && sheet == 0)
                split = true;
            ++sheet;
            band = RECT{0, top, width, bottom};
            // Makes one unit 1/96 inch on the device: 6.25 device pixels at 600 dpi.
            graphics->SetPageScale(float(a.PixelsX / 96.0));
            if (Settings.PrintBackground) {
                if (TBackground* background = page->GetBackground())
                    background->SetSize(int(std::lround(a.W96)), int(std::lround(a.H96)));
                View.PaintPageBackground(graphics.get());
            }
            graphics->SetClip(Gdiplus::RectF(float(a.X), float(a.Y), float(a.W), float(a.H)));
            // The offsets come from the area's corner and the band's top, so each sheet draws the
            // next band inside the clip.
            page->PaintSnapshot(graphics.get(), int(std::lround(-a.X)), int(std::lround(top - a.Y)), band);
            graphics->ResetClip();
            DrawFooter(*graphics, a, Settings, pageNumber, sheet, split, page->CopyrightText());
        }
        Job->EndPage();
    }
}
