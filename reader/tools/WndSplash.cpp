/*
 * Builds the start-picture window and shows it as a modal dialog over the program's window. The
 * version text is made once, in the constructor, from the packed build version. Layout centres the
 * accept button and clears CaptionWidth, so the next paint measures the caption again. Each paint
 * draws the version and the caption on one line just above the bottom margin. ShowStartPicture
 * loads the picture before any window exists and frees the window on the normal path and when an
 * exception is thrown.
 */
#include "reader/tools/WndSplash.h"

#include "controls/base/SharedResources.h"
#include "controls/widgets/CtrlButton.h"
#include "objects/GdiHelpers.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusText.h"
#include "reader/settings/ReaderConfig.h"
#include "windows/TextFont.h"

#include <QFileInfo>
#include <QStringList>
#include <cmath>

QString VersionText(std::uint64_t version)
{
    return QString::asprintf("Versión %d.%d.%d.%d", int(version >> 48 & 0xFFFF), int(version >> 32 & 0xFFFF),
                             int(version >> 16 & 0xFFFF), int(version & 0xFFFF));
}

// Linux programs carry no version record: the version is the project's, given by the build.
std::uint64_t ProgramVersion()
{
    // Each dot-separated part fills one 16-bit field, masked so a large part cannot spill into its
    // neighbour. Missing parts become 0, so "2.5.1" packs as 2.5.1.0. Parts past the fourth are
    // ignored, and a part that is not a number reads as 0.
    const QStringList parts = QStringLiteral(KOV_PROJECT_VERSION).split(u'.');
    std::uint64_t version = 0;
    for (int i = 0; i < 4; ++i)
        version = version << 16 | (i < parts.size() ? parts[i].toUInt() & 0xFFFF : 0);
    return version;
}

TWndSplash::TWndSplash() : Version(VersionText(ProgramVersion()))
{
    AcceptButton = AddButton(kToolImageClose, QStringLiteral("DlgAceptar.png"));
    Layout();
}

void TWndSplash::FitToImage()
{
    TWndToolImage::FitToImage();
    Layout();
}

void TWndSplash::Layout()
{
    const RECT& cl = Background->BackInfo.ClRect;
    // Centred between the client margins, with its bottom edge 4 pixels above the bottom margin.
    AcceptButton->MoveTo(cl.left + (Width - cl.left - cl.right - AcceptButton->Width) / 2,
                         Height - cl.bottom - 4 - AcceptButton->Height);
    // A zero width makes the next PaintControls measure the caption again with the current font.
    CaptionWidth = 0;
}

void TWndSplash::PaintControls(Gdiplus::Graphics* graphics)
{
    TWndToolImage::PaintControls(graphics);
    if (!Shared.CaptionFont)
        return;
    Gdiplus::SetTextRenderingHint(graphics, Gdiplus::TextRenderingHintAntiAlias);
    Gdiplus::Font* font = Shared.CaptionFont->GetFont();
    // The caption is measured only when a zero width says it is stale, so repaints do not measure
    // it again.
    if (CaptionWidth == 0 && !Caption.isEmpty()) {
        Gdiplus::RectF box;
        Gdiplus::MeasureString(graphics, Caption, font, Gdiplus::PointF(0, 0), nullptr, &box);
        CaptionWidth = int(std::lround(box.Width));
    }
    const RECT& cl = Background->BackInfo.ClRect;
    const float y = float(Height - cl.bottom - 16);
    Gdiplus::DrawString(graphics, Version, font, Gdiplus::PointF(float(cl.left), y), nullptr, Shared.CaptionTextBrush);
    if (!Caption.isEmpty())
        Gdiplus::DrawString(graphics, Caption, font, Gdiplus::PointF(float(Width - cl.right - CaptionWidth), y),
                            nullptr, Shared.CaptionTextBrush);
}

void ShowStartPicture(HWND owner, const QString& caption)
{
    const QString path = GetStartPicturePath();
    if (!QFileInfo(path).isFile())
        return;
    std::unique_ptr<Gdiplus::Bitmap> image = ImageFromFile(path);
    if (!image)
        return;
    auto* splash = new TWndSplash;
    const std::weak_ptr<const bool> alive = splash->Liveness();
    // Deletes only while the liveness token says the window still exists, so a window already
    // destroyed while it was shown is not deleted a second time.
    const auto free = [&] {
        if (IsAlive(alive))
            delete splash;
    };
    try {
        splash->Caption = caption;
        splash->SetImage(std::move(image));
        splash->SetParentHandle(owner);
        splash->ShowModal();
    } catch (...) {
        free();
        throw;
    }
    free();
}
