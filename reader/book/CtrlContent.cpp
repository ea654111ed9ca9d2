/*
 * Draws and drives the book window's topic bar, a control whose buttons send topic commands to its
 * owner window. SetTopics and SetNumber fill the three text cells and the page number. Expand and
 * Collapse start a timer whose SlideStep moves SlideOffset, the distance the bar has slid right,
 * until it reaches 0 or the closed strip. Layout turns size, position and offset into shared
 * fields (cell edges, band, clip regions) that painting and mouse handling read, so it runs after
 * every move, resize, recalculation and slide step. Mouse events find their target through
 * TargetAt, which also lets a click in a side text cell act on that cell's button.
 */
#include "reader/book/CtrlContent.h"

#include "controls/base/SharedResources.h"
#include "controls/widgets/CtrlButton.h"
#include "controls/widgets/CtrlText.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusText.h"
#include "platform/win32/WinUser.h"
#include "windows/CommandCodes.h"
#include "windows/Language.h"
#include "windows/Paragraph.h"
#include "windows/ProgramFonts.h"
#include "windows/TextFont.h"
#include "windows/WndBase.h"

#include <algorithm>

namespace {

// Makes one of the bar's four buttons, set to send the given command and to draw the named
// picture.
std::unique_ptr<TCtrlButton> TopicButton(int action, const QString& image)
{
    auto button = std::make_unique<TCtrlButton>();
    button->SetAction(action);
    button->SetImageName(image);
    return button;
}

// Makes a topic cell's text: centred, anti-aliased lines in a narrow face with line spacing -2.
// The current topic uses size 8 bold, the side cells 7 plain.
std::unique_ptr<TParagraph> TopicText(int size, bool bold)
{
    auto text = std::make_unique<TParagraph>();
    TTextFont font(QStringLiteral("Arial narrow"), size);
    font.SetBold(bold);
    text->SetFont(font);
    text->SetAlignment(paCenter);
    text->SetLineSpacing(-2);
    text->SetAntiAlias(true);
    return text;
}

// Half-open test: the right and bottom edges lie outside. An empty region (a cell slid off the
// bar) never contains the point.
bool Inside(const std::optional<RECT>& region, int x, int y)
{
    return region && x >= region->left && x < region->right && y >= region->top && y < region->bottom;
}

// Converts left/top/right/bottom to the x, y, width, height GDI+ clips with; {10,20,50,40} becomes
// 10, 20, 40, 20.
Gdiplus::Rect ClipOf(const RECT& r) { return Gdiplus::Rect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

}  // namespace

TBackInfo TopicBarBackInfo()
{
    return TBackInfo(SIZE{12, 12}, SIZE{12, 14}, SIZE{80, 16}, SIZE{12, 14}, RECT{12, 12, 80, 14}, RECT{10, 8, 10, 8},
                     RECT{12, 12, 12, 14}, POINT{0, 0});
}

// Builds the bar closed. The timer calls SlideStep every kTopicSlideInterval milliseconds. The
// number font exists only when the program has an interface font family, so without one no page
// number is ever painted.
TCtrlContent::TCtrlContent()
    : PreviousText(TopicText(7, false)), NextText(TopicText(7, false)), CurrentText(TopicText(8, true)),
      CaptionLabel(std::make_unique<TCtrlLabel>()),
      NextButton(TopicButton(cmNextTopic, QStringLiteral("CtrlTopicSig.png"))),
      PreviousButton(TopicButton(cmPreviousTopic, QStringLiteral("CtrlTopicAnt.png"))),
      ViewButton(TopicButton(cmOpenTopicBar, QStringLiteral("CtrlTopicVer.png"))),
      CloseButton(TopicButton(cmCloseTopicBar, QStringLiteral("CtrlTopicCer.png"))),
      BarBackground(std::make_unique<TBackground>()), NumberFormat(std::make_unique<Gdiplus::StringFormat>())
{
    SlideTimer.setInterval(kTopicSlideInterval);
    QObject::connect(&SlideTimer, &QTimer::timeout, [this] { SlideStep(); });
    TTextFont captionFont(QStringLiteral("Arial narrow"), 9);
    captionFont.SetBold(true);
    CaptionLabel->SetFont(captionFont);
    CaptionLabel->AntiAlias = true;
    CaptionLabel->AutoSize = false;
    CaptionLabel->HorzAlign = kAlignFar;
    CaptionLabel->SetText(LanguageText(QStringLiteral("CtrlContent")));
    if (ProgramFonts.InterfaceFontFamily)
        NumberFont = std::make_unique<Gdiplus::Font>(ProgramFonts.InterfaceFontFamily.get(),
                                                     float(ProgramFonts.InterfaceFontSizeLarge), Gdiplus::FontStyleBold,
                                                     Gdiplus::UnitPixel);
    NumberFormat->SetAlignment(Gdiplus::StringAlignmentFar);
    // Default size until the window calls SetSize, which also derives MinWidth and the slide
    // offset.
    Width = 512;
    Height = 58;
    SetExpanded(false);
}

TCtrlContent::~TCtrlContent() { SlideTimer.stop(); }

QString TCtrlContent::GetTypeName() const { return QStringLiteral("TCtrlContent"); }

// The buttons are the bar's own: they send their commands to its window without being among
// the window's controls.
void TCtrlContent::SetOwnerWindow(TWndBase* window)
{
    TCtrlObject::SetOwnerWindow(window);
    for (TCtrlButton* button : {NextButton.get(), PreviousButton.get(), ViewButton.get(), CloseButton.get()})
        button->OwnerWindow = window;
}

// Only records the state and swaps the view and close buttons; the offset and the step buttons are
// left to Expand, Collapse, SlideStep and SetSize.
void TCtrlContent::SetExpanded(bool value)
{
    Expanded = value;
    CloseButton->SetVisible(value);
    ViewButton->SetVisible(!value);
}

void TCtrlContent::SetNumber(int value)
{
    PageNumber = value;
    NumberText = QString::number(value);
}

// An empty previous or next title disables its button, which also stops TargetAt from routing
// clicks in that cell to it.
void TCtrlContent::SetTopics(const QString& previous, const QString& next, const QString& current, int number)
{
    SetNumber(number);
    PreviousText->SetText(previous);
    NextText->SetText(next);
    CurrentText->SetText(current);
    PreviousButton->SetEnabled(!previous.isEmpty());
    NextButton->SetEnabled(!next.isEmpty());
}

// Expanded turns true at once, so the texts and step buttons paint while the bar slides from its
// current offset toward 0.
void TCtrlContent::Expand()
{
    ViewButton->SetVisible(false);
    CloseButton->SetVisible(true);
    PreviousButton->SetVisible(true);
    NextButton->SetVisible(true);
    SetExpanded(true);
    Opening = true;
    SlideTimer.start();
}

// Expanded stays true during the slide so the cells keep painting as they move right; SlideStep
// clears it only when the strip is reached. Called mid-opening, it reverses from the current
// offset.
void TCtrlContent::Collapse()
{
    ViewButton->SetVisible(true);
    CloseButton->SetVisible(false);
    Opening = false;
    SlideTimer.start();
}

// Each tick moves 32 pixels. With Width 512 and MinWidth 24 the closed offset is 488. Opening,
// fifteen ticks reach 8 and the sixteenth gives -24, clamped to 0, which stops the timer. Landing
// exactly on an end does not stop it; one more tick overshoots and clamps.
void TCtrlContent::SlideStep()
{
    if (Opening) {
        SlideOffset -= kTopicSlideStep;
        if (SlideOffset < 0) {
            SlideOffset = 0;
            SlideTimer.stop();
        }
    } else {
        SlideOffset += kTopicSlideStep;
        if (SlideOffset > Width - MinWidth) {
            SlideOffset = Width - MinWidth;
            SetExpanded(false);
            PreviousButton->SetVisible(false);
            NextButton->SetVisible(false);
            SlideTimer.stop();
        }
    }
    Layout();
    if (OwnerWindow)
        OwnerWindow->Invalidate(false);
}

void TCtrlContent::MoveTo(int x, int y)
{
    TCtrlObject::MoveTo(x, y);
    Layout();
}

// MinWidth is the back info's SizeLT plus SizeRT width, the strip left when closed. The offset
// snaps to the end that matches Expanded.
void TCtrlContent::SetSize(int width, int height)
{
    TCtrlObject::SetSize(width, height);
    const TBackInfo& info = BarBackground->BackInfo;
    MinWidth = info.SizeLT.cx + info.SizeRT.cx;
    SlideOffset = Expanded ? 0 : Width - MinWidth;
    Layout();
}

void TCtrlContent::Recalc(Gdiplus::Graphics* graphics)
{
    TCtrlObject::Recalc(graphics);
    Layout();
}

// Works first in bar coordinates, then shifts x by the bar's left plus the offset and y by its
// top. Cell centres sit at 2/7 and 5/7 of the width: 146 and 365 for 512. Text widths subtract
// half of each neighbouring button.
void TCtrlContent::Layout()
{
    const int x0 = Left, y0 = Top, w = Width, h = Height, s = SlideOffset;
    const TBackInfo& info = BarBackground->BackInfo;
    ClientLeft = info.ClRect.left;
    PrevCentre = w * 2 / 7;
    NextCentre = w * 5 / 7;
    ClientRight = w - info.ClRect.right;
    BandTop = info.SizeRT.cy + 4;
    BandBottom = h - info.ClRect.bottom - 4;
    const int prevW = PreviousButton->Width, nextW = NextButton->Width;
    PreviousButton->MoveTo(x0 + s + PrevCentre - prevW / 2, y0 + (BandTop + BandBottom - PreviousButton->Height) / 2);
    NextButton->MoveTo(x0 + s + NextCentre - nextW / 2, y0 + (BandTop + BandBottom - NextButton->Height) / 2);
    ViewButton->MoveTo(x0 + s + ClientLeft + 8, y0 + BandTop + 2);
    // The close button and caption ignore the offset, so they stay put while the rest slides.
    CloseButton->MoveTo(x0 + w - 26, y0 + 4);
    PreviousText->SetWidth(PrevCentre - ClientLeft - prevW / 2);
    NextText->SetWidth(ClientRight - NextCentre - nextW / 2);
    CurrentText->SetWidth(NextCentre - PrevCentre - prevW / 2 - nextW / 2);
    CaptionLabel->MoveTo(x0, CloseButton->Top);
    CaptionLabel->SetSize(CloseButton->Left - x0 - 4, 12);
    // From here these fields hold window coordinates, which painting and hit tests read.
    ClientLeft += x0 + s;
    PrevCentre += x0 + s;
    NextCentre += x0 + s;
    ClientRight += x0 + s;
    BandTop += y0;
    BandBottom += y0;
    // Regions are cleared first, so a cell whose left edge has slid to or past the limit v keeps
    // none and is neither painted nor clickable.
    FreeRegions();
    const int v = x0 + w - info.ClRect.right + 1;
    if (ClientLeft < v)
        PreviousRegion = RECT{ClientLeft, BandTop, std::min(PrevCentre, v), BandBottom};
    if (PrevCentre < v)
        CurrentRegion = RECT{PrevCentre, BandTop, std::min(NextCentre, v), BandBottom};
    if (NextCentre < v)
        NextRegion = RECT{NextCentre, BandTop, std::min(ClientRight, v), BandBottom};
    // The background starts at the slid left edge and narrows by the offset.
    BarRegion = RECT{x0 + s, y0, v, y0 + h};
    BarBackground->SetPosition(x0 + s, y0);
    BarBackground->SetSize(w - s, h);
}

void TCtrlContent::FreeRegions()
{
    PreviousRegion.reset();
    NextRegion.reset();
    CurrentRegion.reset();
    BarRegion.reset();
}

// Lays out all three texts even for cells without a region. Each shown text is centred vertically
// but never above BandTop. It sits left in the previous cell, centred between the centres in the
// current one, and right in the next. The last clip stays set for Paint.
void TCtrlContent::PaintTexts(Gdiplus::Graphics* graphics)
{
    struct Cell {
        TParagraph* text;
        const std::optional<RECT>& region;
    };
    for (const Cell& cell : {Cell{PreviousText.get(), PreviousRegion}, Cell{CurrentText.get(), CurrentRegion},
                             Cell{NextText.get(), NextRegion}}) {
        cell.text->UpdateLayout(graphics);
        if (!cell.region)
            continue;
        const int th = cell.text->GetHeight(), tw = cell.text->GetUsedWidth();
        const int y = std::max(BandTop, (BandTop + BandBottom - th) / 2);
        int x = ClientLeft + 1;
        if (cell.text == CurrentText.get())
            x = (PrevCentre + NextCentre - tw) / 2;
        else if (cell.text == NextText.get())
            x = ClientRight - tw;
        // x is where the text's used width starts; the paragraph centres its lines in its whole
        // width, so it is painted that much further left.
        graphics->SetClip(ClipOf(*cell.region));
        cell.text->Paint(graphics, x - (cell.text->GetWidth() - tw) / 2, y);
    }
}

// Thin open brackets frame the previous and next cells; a thick bracket runs along the current
// cell's top and bottom with 8-pixel hooks at the centres.
void TCtrlContent::PaintBrackets(Gdiplus::Graphics* graphics)
{
    const Gdiplus::Pen thin(Gdiplus::Color(0, 0, 0), 1.0f);
    const Gdiplus::Pen thick(Gdiplus::Color(0, 0, 0), 2.0f);
    const auto line = [graphics](const Gdiplus::Pen& pen, std::initializer_list<POINT> points) {
        const POINT* p = points.begin();
        for (size_t i = 1; i < points.size(); ++i)
            graphics->DrawLine(&pen, int(p[i - 1].x), int(p[i - 1].y), int(p[i].x), int(p[i].y));
    };
    line(thin, {{PrevCentre, BandTop - 1},
                {ClientLeft, BandTop - 1},
                {ClientLeft, BandBottom + 1},
                {PrevCentre, BandBottom + 1}});
    line(thin, {{NextCentre, BandTop - 1},
                {ClientRight, BandTop - 1},
                {ClientRight, BandBottom + 1},
                {NextCentre, BandBottom + 1}});
    line(thick, {{PrevCentre + 1, BandTop + 8},
                 {PrevCentre + 1, BandTop - 1},
                 {NextCentre - 1, BandTop - 1},
                 {NextCentre - 1, BandTop + 8}});
    line(thick, {{PrevCentre + 1, BandBottom - 8},
                 {PrevCentre + 1, BandBottom + 1},
                 {NextCentre - 1, BandBottom + 1},
                 {NextCentre - 1, BandBottom - 8}});
}

void TCtrlContent::Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer)
{
    // Only the middle layer paints; other layers return at once.
    if (layer != kLayerMiddle)
        return;
    const Gdiplus::Brush* black = Shared.BlackBrush;
    BarBackground->Paint(graphics);
    CaptionLabel->Paint(graphics, offsetX, offsetY, layer);
    const Gdiplus::TextRenderingHint oldHint = Gdiplus::GetTextRenderingHint(graphics);
    // Open, the number sits at the top left inside the bar clip; closed, it is right-aligned in a
    // 50 by 16 box near the bottom right. A zero page number is not drawn.
    if (Expanded) {
        PaintTexts(graphics);
        if (BarRegion)
            graphics->SetClip(ClipOf(*BarRegion));
        PaintBrackets(graphics);
        PreviousButton->Paint(graphics, offsetX, offsetY, layer);
        NextButton->Paint(graphics, offsetX, offsetY, layer);
        if (PageNumber != 0 && NumberFont && black) {
            Gdiplus::SetTextRenderingHint(graphics, Gdiplus::TextRenderingHintAntiAlias);
            Gdiplus::DrawString(graphics, NumberText, NumberFont.get(),
                                Gdiplus::PointF(float(Left + 12), float(Top + 3)), nullptr, black);
        }
        graphics->ResetClip();
    } else {
        if (ViewButton->Visible)
            ViewButton->Paint(graphics, offsetX, offsetY, layer);
        if (PageNumber != 0 && NumberFont && black) {
            Gdiplus::SetTextRenderingHint(graphics, Gdiplus::TextRenderingHintAntiAlias);
            Gdiplus::DrawString(graphics, NumberText, NumberFont.get(),
                                Gdiplus::RectF(float(Left + Width - 54), float(Top + Height - 25), 50, 16),
                                NumberFormat.get(), black);
        }
    }
    // The close button paints after the clip is reset, so the bar region never cuts it.
    Gdiplus::SetTextRenderingHint(graphics, oldHint);
    if (CloseButton->Visible)
        CloseButton->Paint(graphics, offsetX, offsetY, layer);
}

// Hidden buttons are skipped; the first hit in this order wins.
TCtrlButton* TCtrlContent::ButtonAt(int x, int y) const
{
    for (TCtrlButton* button : {PreviousButton.get(), NextButton.get(), ViewButton.get(), CloseButton.get()})
        if (button->Visible && button->HitTest(x, y))
            return button;
    return nullptr;
}

// For a cell hit, the point is moved to the button's top-left corner, which the caller then passes
// on, and a press goes to the button here. The link cursor shows only over cells.
TCtrlButton* TCtrlContent::TargetAt(int& x, int& y, bool press)
{
    TCtrlButton* target = ButtonAt(x, y);
    bool viaCell = false;
    if (!target && Expanded) {
        if (Inside(PreviousRegion, x, y) && PreviousButton->Enabled)
            target = PreviousButton.get();
        else if (Inside(NextRegion, x, y) && NextButton->Enabled)
            target = NextButton.get();
        viaCell = target != nullptr;
    }
    if (viaCell) {
        x = target->Left;
        y = target->Top;
        if (press)
            target->MouseDown(x, y);
    }
    SetCursor(viaCell ? LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kCursorLink))
                      : LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_ARROW)));
    return target;
}

// While a press is held the hot button does not change. The result says whether anything needs
// repainting.
bool TCtrlContent::MouseMove(int x, int y)
{
    TCtrlButton* target = TargetAt(x, y, false);
    bool repaint = HotButton && HotButton->MouseMove(x, y);
    if (Pressed)
        return repaint;
    if (target != HotButton) {
        if (target)
            repaint = target->MouseMove(x, y) || repaint;
        HotButton = target;
    }
    return repaint;
}

// Pressed is set only when a button takes the press.
bool TCtrlContent::MouseDown(int x, int y)
{
    TCtrlButton* target = TargetAt(x, y, true);
    HotButton = target;
    Pressed = target != nullptr;
    return target ? target->MouseDown(x, y) : false;
}

// Release always clears Pressed and goes to whatever button is now under the point.
bool TCtrlContent::MouseUp(int x, int y)
{
    TCtrlButton* target = TargetAt(x, y, false);
    HotButton = target;
    Pressed = false;
    return target ? target->MouseUp(x, y) : false;
}
