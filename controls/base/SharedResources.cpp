#include "controls/base/SharedResources.h"

#include "controls/base/CtrlMarco.h"
#include "objects/GdiHelpers.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/win32/WinUser.h"
#include "windows/FileListItem.h"
#include "windows/Language.h"
#include "windows/MainStyleList.h"
#include "windows/ProgramFonts.h"
#include "windows/StyleList.h"
#include "windows/TextFont.h"

#include <cmath>

TSharedResources Shared;
std::int32_t SharedStyleUsers = 0;

namespace {

bool created = false;

HCURSOR ProgramCursor(int id) { return LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id)); }

Gdiplus::Bitmap* DataImage(int id)
{
    return ImageFromResource(QString::number(id), QStringLiteral("RCDATA")).release();
}

Gdiplus::SolidBrush* NewBrush(Gdiplus::ARGB color) { return new Gdiplus::SolidBrush(Gdiplus::Color(color)); }
Gdiplus::Pen* NewPen(Gdiplus::ARGB color) { return new Gdiplus::Pen(Gdiplus::Color(color), 1.0f); }

template <class T>
void Drop(T*& object)
{
    delete object;
    object = nullptr;
}

}  // namespace

void CreateSharedResources()
{
    if (created)
        return;
    created = true;
    Shared.SectionSeparator = QStringLiteral(".");
    Shared.Space = QStringLiteral(" ");
    StartGdiPlus();
    ResetDBMarcoCache();
    RegisterStyleFactory();
    CurrentStyle = new TStyleList;
    Shared.ArrowCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_ARROW));
    Shared.LinkCursor = ProgramCursor(kCursorLink);
    Shared.CrossCursor1 = ProgramCursor(kCursorCross1);
    Shared.CrossCursor2 = ProgramCursor(kCursorCross2);
    Shared.HandOpenCursor = ProgramCursor(kCursorHandOpen);
    Shared.HandClosedCursor = ProgramCursor(kCursorHandClosed);
    Shared.PlaneImage1 = DataImage(2004);
    Shared.PlaneImage2 = DataImage(2005);
    Shared.BlackBrush = NewBrush(0xFF000000);
    Shared.WhiteBrush = NewBrush(0xFFFFFFFF);
    Shared.GreyBrush = NewBrush(0xFF808080);
    Shared.LightGreyBrush = NewBrush(0xFFDCDCDC);
    Shared.CaptionFont = new TTextFont(QStringLiteral("Arial"), 10);
    Shared.CaptionFont->SetBold(true);
    Shared.CaptionTextBrush = NewBrush(0xFF000000);
    Shared.CaptionBoxBrush = NewBrush(0x20FFFFFF);
    Shared.BlackPen = NewPen(0xFF000000);
    Shared.WhitePen = NewPen(0xFFFFFFFF);
    Shared.SilverPen = NewPen(0xFFC0C0C0);
    Shared.GreyPen = NewPen(0xFF808080);
    Shared.DottedPen = NewPen(0xFF000000);
}

void FreeSharedResources()
{
    if (!created)
        return;
    ReleaseSharedStyles();
    Drop(Shared.PlaneImage1);
    Drop(Shared.PlaneImage2);
    Drop(Shared.CaptionFont);
    for (Gdiplus::SolidBrush** brush : {&Shared.BlackBrush, &Shared.WhiteBrush, &Shared.GreyBrush,
                                        &Shared.LightGreyBrush, &Shared.CaptionTextBrush, &Shared.CaptionBoxBrush})
        Drop(*brush);
    for (Gdiplus::Pen** pen : {&Shared.BlackPen, &Shared.WhitePen, &Shared.SilverPen, &Shared.GreyPen, &Shared.DottedPen})
        Drop(*pen);
    Drop(StylePackage);
    Drop(CurrentStyle);
    FreeDBMarcoCache();
    StopGdiPlus();
    // Cursors are the system's shared objects: forgotten, not destroyed.
    Shared = TSharedResources();
    created = false;
}

void AcquireSharedStyles()
{
    // Counted first: a database error while the style loads still leaves one share to release.
    if (SharedStyleUsers++ > 0)
        return;
    ProgramLanguage = new TLanguage;
    MainStyles = new TMainStyleList;
    MainStyles->SelectStyle(0);
    InstallProgramFonts();
}

void ReleaseSharedStyles()
{
    if (SharedStyleUsers <= 0)
        return;
    if (--SharedStyleUsers > 0) {
        MainStyles->SelectStyle(0);
        return;
    }
    Drop(MainStyles);
    Drop(ProgramLanguage);
    RemoveProgramFonts();
}

std::int32_t CommandFromActionName(const QString& name)
{
    if (name.compare(QStringLiteral("Corregir"), Qt::CaseInsensitive) == 0)
        return 140;
    if (name.compare(QStringLiteral("Ninguna"), Qt::CaseInsensitive) == 0)
        return 0;
    return -1;
}

void DrawDottedRect(Gdiplus::Graphics* graphics, const Gdiplus::Brush* brush, float x, float y, float width,
                    float height)
{
    if (!graphics || !brush)
        return;
    const int left = int(std::floor(x)), top = int(std::floor(y));
    const int right = int(std::floor(x + width)), bottom = int(std::floor(y + height));
    // Walks the outline once, clockwise, lighting every other pixel.
    int step = 0;
    auto dot = [&](int px, int py) {
        if (step++ % 2 == 0)
            graphics->FillRectangle(brush, px, py, 1, 1);
    };
    for (int px = left; px < right; ++px) dot(px, top);
    for (int py = top; py < bottom; ++py) dot(right, py);
    for (int px = right; px > left; --px) dot(px, bottom);
    for (int py = bottom; py > top; --py) dot(left, py);
}
