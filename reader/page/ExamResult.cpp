/*
 * Turns the page a TLstContent shows into an exam result PDF. Write makes a new file in a folder
 * named after the title, hides the view and shows the wait cursor. RenderPageImage then paints the
 * page into one reused bitmap strip by strip, and each strip becomes a JPEG image of the document.
 * Write adds one page per image, with the header above the strip. Scope guards restore the view
 * and cursor on every exit, and remove the file when writing did not finish.
 */
#include "reader/page/ExamResult.h"

#include "controls/base/CtrlList.h"
#include "controls/records/Pagina.h"
#include "objects/FileUtils.h"
#include "objects/GdiHelpers.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusImage.h"
#include "platform/pdf/PdfDoc.h"
#include "platform/shell/SaveFolder.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win32/WinUser.h"
#include "reader/page/ExamPdf.h"
#include "reader/page/LstContent.h"

#include <QBuffer>
#include <QFile>
#include <QScopeGuard>
#include <unistd.h>

namespace {

// Strips are painted at three times page size, so the page units in a strip are the bitmap's size
// divided by this.
constexpr float kStripScale = 3.0f;

}  // namespace

void TExamResult::RenderPageImage(pdf::TPdfDoc& document, QStringList& names, Gdiplus::Bitmap& bitmap)
{
    // Waits for the page's hosted controls without attaching them again, so that they are ready to
    // paint.
    View.WaitForControls(false);
    const int width = int(bitmap.GetWidth()), height = int(bitmap.GetHeight());
    // With Write's 2043 x 3072 bitmap, each strip covers 681 x 1024 page units.
    const int stripWidth = int(width / kStripScale), stripHeight = int(height / kStripScale);
    // The loop ends when no page is loaded, when the bitmap is too short for a strip, or when
    // PaintSnapshot reports nothing painted.
    for (int top = 0; View.Pagina && stripHeight > 0;) {
        const int bottom = top + stripHeight;
        bool painted = false;
        {
            // The Graphics ends at the closing brace, before the bitmap is saved as JPEG.
            Gdiplus::Graphics graphics(&bitmap);
            // Cleared to white each time, since the same bitmap holds every strip in turn.
            graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
            graphics.ScaleTransform(kStripScale, kStripScale);
            painted = View.Pagina->PaintSnapshot(&graphics, 0, top, RECT{0, top, stripWidth, bottom});
        }
        if (!painted)
            break;
        // Names are numbered from 1 by the images already added, so they follow the order of the
        // pages Write builds.
        const QString name = QStringLiteral("Imagen_%1").arg(names.size() + 1);
        QBuffer jpeg;
        jpeg.open(QIODevice::WriteOnly);
        SaveImageToStream(&bitmap, &jpeg, QStringLiteral("image/jpeg"));
        // The image is the JPEG bytes, tagged with the bitmap's full pixel size.
        document.AddImage(name, pdf::TPdfImage{jpeg.data(), width, height});
        names << name;
        top = bottom;
    }
}

QString TExamResult::Write(const QString& title, const QString& student, double mark, const QString& folder)
{
    const QDateTime now = Now();
    if (!IsAbsolutePath(folder))
        throw EFCreateError(QStringLiteral("No se puede crear el archivo en la carpeta %1").arg(folder));
    // The exam folder is often a class's, where every pupil can write: the result is made new
    // there, never through a link a classmate left under its name.
    const TSaveFolder target(JoinPath(folder, QString()), {ExamPdfFolderName(title)}, TSaveFolder::TMissing::Made);
    if (!target.IsOpen())
        throw EFCreateError(
            QStringLiteral("No se puede crear el archivo en la carpeta %1: %2").arg(folder, target.Fault()));
    // The base name uses the page's BlockName, which is empty when no page is loaded. CreateNew
    // adds the .pdf ending and mode 0644.
    const TNewFile made = target.CreateNew(
        ExamPdfBaseName(View.Pagina ? View.Pagina->BlockName : QString(), student, now), QStringLiteral(".pdf"), 0644);
    if (made.Handle < 0)
        throw EFCreateError(QStringLiteral("No se puede crear el archivo: %1").arg(made.Fault));
    QFile file;
    // AutoCloseHandle hands the descriptor to the QFile, which closes it when it goes.
    file.open(made.Handle, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
    bool written = false;
    // Until written is set at the very end, any throw removes the new file, so a failed result
    // leaves no partial PDF.
    const auto unfinished = qScopeGuard([&] {
        if (!written)
            target.Remove(made.Name);
    });

    const bool wasVisible = View.Visible;
    View.Show(false);
    const HCURSOR cursor = SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_WAIT)));
    const auto restore = qScopeGuard([&] {
        // Scrolling to the same place reapplies the viewport of both control lists before the view
        // is shown again as it was.
        View.ScrollTo(View.ScrollX, View.ScrollY);
        SetCursor(cursor);
        View.Show(wasVisible);
    });

    pdf::TPdfDoc document(596, 842);
    QStringList names;
    // 240 by 360 mm in points, three times over: 2043 x 3072 pixels.
    Gdiplus::Bitmap bitmap(int(kStripScale) * PdfWidthFromMm(240), int(kStripScale) * PdfHeightFromMm(360),
                           Gdiplus::PixelFormat24bppRGB);
    RenderPageImage(document, names, bitmap);
    for (const QString& name : names) {
        document.AddPage();
        PdfDrawExamHeader(document, student, mark, now);
        // Each picture's top sits 16 mm down, below the header rule at 15 mm, and is 270 mm (768
        // points) high.
        PdfDrawImage(document, PdfXFromMm(20), PdfYFromMm(16), PdfHeightFromMm(270), name);
    }
    // The flush and fsync ensure the bytes reached the disk before the path is returned. Any
    // failure throws, and the guard then removes the file.
    if (!document.SaveToStream(file) || !file.flush() || ::fsync(file.handle()) != 0)
        throw EFCreateError(QStringLiteral("No se puede escribir: %1").arg(made.Path));
    written = true;
    return made.Path;
}
