/*
 * Two text controls and their stored descriptions. TCtrlText hands its markup, font, alignment and
 * line spacing to a paragraph, which Recalc lays out at the control's width and which then decides
 * the height. TCtrlLabel keeps plain text, wraps and measures it itself in Recalc, and Paint draws
 * the wrapped lines aligned inside its border. Both return false from HitTest, so no point lands
 * on them.
 */
#include "controls/widgets/CtrlText.h"

#include "controls/base/ControlClass.h"
#include "controls/base/SharedResources.h"
#include "objects/GdiHelpers.h"
#include "objects/ProjectStream.h"
#include "objects/ValueText.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusText.h"
#include "windows/Paragraph.h"
#include "windows/TextFont.h"

namespace {

// A class-library font block, as older texts and the label store their font.
void ReadClassLibraryFont(QIODevice& stream, TTextFont& target)
{
    // The block is read into a temporary class-library font and then copied into the text font.
    TFont font;
    ReadFontBlock(stream, font);
    target.AssignFromFont(&font);
}

TControlClass DescribeText()
{
    using T = TCtrlText;
    TControlClass cls = DescribeControl<TCtrlText, TCtrlObject>("TCtrlText");
    TPropertyList<T> p(cls);
    p.Stored<TTextString>("Text", &T::GetText, &T::SetText);
    p.Stored<TTextInteger>("HorzAlign", &T::GetHorzAlign, &T::SetHorzAlign);
    p.Stored<TTextInteger>("RowPoints", &T::GetRowPoints, &T::SetRowPoints);
    p.Stored<TTextBool>("AutoSize", &T::AutoSize, &T::SetAutoSize);
    // The text writes its font as an object block and reads it back into the paragraph's default
    // font.
    p.Child(
        "Font", "TTextFont",
        [](const T& o, TProjectStream& stream, const QString&) { stream.WriteObjectBlock(*o.GetFont()); },
        [](T& o, QIODevice& stream) { o.GetFont()->ReadBlock(stream); });
    // Older texts carry a class-library font.
    p.Child("ClassLibraryFont", "TFontObject", nullptr,
            [](T& o, QIODevice& stream) { ReadClassLibraryFont(stream, *o.GetFont()); });
    return cls;
}

TControlClass DescribeLabel()
{
    using L = TCtrlLabel;
    TControlClass cls = DescribeControl<TCtrlLabel, TCtrlObject>("TCtrlLabel");
    TPropertyList<L> p(cls);
    p.Stored<TTextString>("Text", &L::Text, &L::SetText);
    p.Stored<TTextInteger>("VertAlign", &L::VertAlign, &L::SetVertAlign);
    p.Stored<TTextInteger>("HorzAlign", &L::HorzAlign, &L::SetHorzAlign);
    p.Stored<TTextBool>("Transparent", &L::Transparent, &L::SetTransparent);
    p.Stored<TTextBool>("AutoSize", &L::AutoSize, &L::SetAutoSize);
    p.Stored<TTextBool>("SingleLine", &L::SingleLine, &L::SetSingleLine);
    p.Stored<TTextBool>("AntiAlias", &L::AntiAlias, &L::SetAntiAlias);
    // The label stores its font as a class-library font.
    p.NamedChild(
        "Font", "TFontObject",
        [](const L& o, TProjectStream& stream, const QString& name) {
            TFont font;
            o.GetFont()->AssignToFont(&font);
            stream.WriteFont(name, font);
        },
        [](L& o, QIODevice& stream) { ReadClassLibraryFont(stream, *o.GetFont()); });
    return cls;
}

}  // namespace

const TControlClass TCtrlText::Descriptor = DescribeText();
const TControlClass TCtrlLabel::Descriptor = DescribeLabel();
[[maybe_unused]] static const bool registered =
    RegisterControlClass(TCtrlText::Descriptor) && RegisterControlClass(TCtrlLabel::Descriptor);

// ---- TCtrlText ----

TCtrlText::TCtrlText() : Paragraph(std::make_unique<TParagraph>())
{
    // A new text starts at 320 by 240.
    SetWidth(320);
    SetHeight(240);
}

TCtrlText::~TCtrlText() = default;

void TCtrlText::SetText(const QString& markup)
{
    Paragraph->SetText(markup);
    Dirty = true;
}

void TCtrlText::SetFont(const TTextFont& font)
{
    Paragraph->SetFont(font);
    Dirty = true;
}

void TCtrlText::SetHorzAlign(int value)
{
    Paragraph->SetAlignment(value);
    Dirty = true;
}

void TCtrlText::SetRowPoints(int value)
{
    Paragraph->SetLineSpacing(value);
    Dirty = true;
}

void TCtrlText::SetAutoSize(bool value)
{
    // An unchanged value requests no new layout.
    if (value == AutoSize)
        return;
    AutoSize = value;
    Dirty = true;
}

// These two pass straight to the paragraph and set no Dirty, so they show at the next layout or
// paint.
void TCtrlText::SetAntiAlias(bool value) { Paragraph->SetAntiAlias(value); }

void TCtrlText::SetLineBreaks(bool value) { Paragraph->LFBreaks = value; }

QString TCtrlText::GetText() const { return Paragraph->GetText(); }
TFontFormat* TCtrlText::GetFont() const { return Paragraph->GetDefaultFont(); }
int TCtrlText::GetHorzAlign() const { return Paragraph->GetAlignment(); }
int TCtrlText::GetRowPoints() const { return Paragraph->GetLineSpacing(); }
int TCtrlText::GetTextWidth() const { return Paragraph->GetUsedWidth(); }

void TCtrlText::Recalc(Gdiplus::Graphics* graphics)
{
    // The paragraph is laid out at the current width and always sets the height; with AutoSize the
    // width then shrinks to the width the lines used.
    TCtrlObject::Recalc(graphics);
    Paragraph->SetWidth(Width);
    Paragraph->Layout(graphics);
    Height = Paragraph->GetHeight();
    if (AutoSize)
        Width = Paragraph->GetUsedWidth();
}

void TCtrlText::Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int)
{
    Paragraph->Paint(graphics, Left - offsetX, Top - offsetY);
}

bool TCtrlText::HitTest(int, int) { return false; }

// ---- TCtrlLabel ----

TCtrlLabel::TCtrlLabel() : Font(std::make_unique<TTextFont>(QStringLiteral("Times New Roman"), 12))
{
    // A label starts with no border on the button-face colour, in Times New Roman at 12.
    BrdSize = 0;
    Background = clBtnFace;
}

TCtrlLabel::~TCtrlLabel() = default;

void TCtrlLabel::SetText(const QString& text)
{
    Text = text;
    Dirty = true;
    // Only trailing line breaks are left out of the drawn text: "Hi\r\n" keeps 2 characters,
    // "\n\n" keeps none; inner breaks remain.
    int length = int(Text.size());
    while (length > 0 && (Text[length - 1] == u'\r' || Text[length - 1] == u'\n'))
        --length;
    DrawnLength = length;
}

void TCtrlLabel::SetFont(const TTextFont& font)
{
    Font->AssignFont(font);
    Dirty = true;
}

void TCtrlLabel::SetVertAlign(int value)
{
    VertAlign = value;
    Dirty = true;
}

void TCtrlLabel::SetHorzAlign(int value)
{
    HorzAlign = value;
    Dirty = true;
}

void TCtrlLabel::SetAutoSize(bool value)
{
    AutoSize = value;
    Dirty = true;
}

void TCtrlLabel::SetSingleLine(bool value)
{
    SingleLine = value;
    Dirty = true;
}

void TCtrlLabel::SetAntiAlias(bool value)
{
    AntiAlias = value;
    Dirty = true;
}

void TCtrlLabel::Recalc(Gdiplus::Graphics* graphics)
{
    // The text is wrapped to the area inside the border, or given a width of 0 when SingleLine is
    // set, and the lines are joined with line feeds.
    Lines = WrapTextLines(graphics, QStringView(Text).left(DrawnLength), Font->GetFont(),
                          SingleLine ? 0.0f : float(Width - 2 * BrdSize))
                .join(u'\n');
    Gdiplus::RectF measured;
    // A failed measurement counts as empty, so the text is 1 by 1.
    if (Gdiplus::MeasureString(graphics, Lines, Font->GetFont(), Gdiplus::PointF(0, 0), nullptr, &measured) !=
        Gdiplus::Ok)
        measured = Gdiplus::RectF();
    // The truncated size is rounded up by one: a width of 57.6 gives 58.
    TextWidth = int(measured.Width) + 1;
    TextHeight = int(measured.Height) + 1;
    // AutoSize adds the border on both sides to the text size before the base Recalc runs.
    if (AutoSize) {
        SetWidth(2 * BrdSize + TextWidth);
        SetHeight(2 * BrdSize + TextHeight);
    }
    TCtrlObject::Recalc(graphics);
}

void TCtrlLabel::Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer)
{
    const float x0 = float(Left + BrdSize - offsetX), y0 = float(Top + BrdSize - offsetY);
    const float width = float(Width - 2 * BrdSize), height = float(Height - 2 * BrdSize);
    // The rendering hint is restored only when AntiAlias changed it, so other drawing keeps the
    // caller's hint.
    const Gdiplus::TextRenderingHint hint = Gdiplus::GetTextRenderingHint(graphics);
    if (AntiAlias)
        Gdiplus::SetTextRenderingHint(graphics, Gdiplus::TextRenderingHintAntiAlias);
    if (!Transparent) {
        Gdiplus::SolidBrush back(Gdiplus::Color(ColorToGdiColor(Background, 255)));
        graphics->FillRectangle(&back, x0, y0, width, height);
    }
    PaintText(graphics, x0, y0, width, height);
    if (AntiAlias)
        Gdiplus::SetTextRenderingHint(graphics, hint);
    TCtrlObject::Paint(graphics, offsetX, offsetY, layer);
}

void TCtrlLabel::PaintText(Gdiplus::Graphics* graphics, float x0, float y0, float width, float height)
{
    const QString& text = Lines;
    Gdiplus::SolidBrush brush(Gdiplus::Color(ColorToGdiColor(Font->GetColor(), 255)));
    // An auto-sized single line fits its box, so it is drawn directly without clipping or
    // alignment.
    if (AutoSize && SingleLine) {
        Gdiplus::DrawString(graphics, text, Font->GetFont(), Gdiplus::RectF(x0, y0, width, height), nullptr, &brush);
        return;
    }
    // The clip is limited to the inner area and then restored, so later drawing is not clipped.
    const Gdiplus::GraphicsState state = graphics->Save();
    graphics->SetClip(Gdiplus::RectF(x0, y0, width, height));
    float y = y0, x = x0;
    // The offsets use the full Height and Width: with Height 40, TextHeight 15 and no border,
    // centre drops the text 12 pixels (integer halving) and far drops it 25; other values leave it
    // at the top or left.
    if (VertAlign == kAlignCentre)
        y += float((Height - TextHeight) / 2);
    else if (VertAlign == kAlignFar)
        y = y0 + float(Height - TextHeight);
    if (HorzAlign == kAlignCentre)
        x += float((Width - TextWidth) / 2);
    else if (HorzAlign == kAlignFar)
        x = x0 + float(Width - TextWidth);
    Gdiplus::DrawString(graphics, text, Font->GetFont(), Gdiplus::RectF(x, y, float(TextWidth), float(TextHeight)),
                        nullptr, &brush);
    graphics->Restore(state);
}

// Like the text, the label is never hit.
bool TCtrlLabel::HitTest(int, int) { return false; }
