/*
 * Implements a text label whose colours, alphas, transparency and border follow the link state,
 * with indices from 0 to kLinkStates − 1. Describe exposes these per-state arrays twice: as stored
 * state keys, and as one script property per state. Setters store a value and usually mark the
 * control dirty. Recalc measures the text and, with AutoSize, sizes the box to it. Paint chooses a
 * state, then draws the border, background and text inset by the widest border and the padding.
 */
#include "controls/display/CtrlDBLabel.h"

#include "controls/base/ControlClass.h"
#include "controls/base/SharedResources.h"
#include "controls/script/ScriptObjects.h"
#include "objects/GdiHelpers.h"
#include "objects/ProjectStream.h"
#include "objects/ValueText.h"
#include "platform/gdiplus/GdiPlusText.h"
#include "platform/script/ScriptError.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace {

using enum TPropertyText;

// Adds the script properties of one per-state table: <name>Normal, <name>Over, <name>Pressed.
template <class V, class Get, class Set>
void StateProps(TPropertyList<TCtrlDBLabel>& p, const char* name, const char* type, Get get, Set set)
{
    // One property is made per state, its name ending in the suffix for that state's index; for
    // example, TextColorOver is state 1.
    static const char* const kSuffix[kLinkStates] = {"Normal", "Over", "Pressed"};
    for (int state = 0; state < kLinkStates; ++state) {
        const QByteArray full = QByteArray(name) + kSuffix[state];
        // Each lambda captures its state by value, so the properties read and write separate
        // slots.
        p.Prop(
            full.constData(), type, [get, state](TCtrlDBLabel& o) { return get(o, state); },
            [set, state](TCtrlDBLabel& o, const TScriptValue& v) {
                // Booleans convert through ToBoolean; every other V goes through ToInteger and a
                // cast, so a colour arrives as its integer value.
                if constexpr (std::is_same_v<V, bool>)
                    set(o, state, v.ToBoolean());
                else
                    set(o, state, V(v.ToInteger()));
            });
    }
}

TControlClass Describe()
{
    using L = TCtrlDBLabel;
    TControlClass cls = DescribeControl<TCtrlDBLabel, TCtrlDBLinkDyn>("TCtrlDBLabel", "TCtrlDBLinkDyn", {etLabel});
    TPropertyList<L> p(cls);
    // The font lives inside the label: a script's reference to it goes with the label's.
    p.Part(
        "Font", "TTextFont", [](L& o, TScriptObjects& objects) { return objects.PartOf(&o.Font, &o); },
        [](L& o, const TScriptValue& v) {
            // Anything other than a font object raises a script error; a font is assigned into the
            // label's own font.
            auto* font = dynamic_cast<TTextFont*>(static_cast<TBaseObject*>(v.Instance()));
            if (!font)
                throw EScriptError(QStringLiteral("A font is needed"));
            o.SetFont(*font);
        });
    p.Prop(
        "Text", "string", [](L& o) { return o.GetText(); },
        [](L& o, const TScriptValue& v) { o.SetText(v.ToString()); }, Stored);
    p.Field("VertAlign", "Integer", &L::VertAlign, &L::SetVertAlign, Stored);
    p.Field("HorzAlign", "Integer", &L::HorzAlign, &L::SetHorzAlign, Stored);
    p.Field("AutoSize", "Boolean", &L::AutoSize, &L::SetAutoSize, Stored);
    p.Field("SingleLine", "Boolean", &L::SingleLine, &L::SetSingleLine, Stored);
    p.Field("AntiAlias", "Boolean", &L::AntiAlias, &L::SetAntiAlias, Stored);
    p.Field("ClipRect", "Boolean", &L::ClipRect, &L::SetClipRect, Stored);
    p.Stored<TTextRect>("Borders", &L::Borders, &L::SetBorders);
    using P = TPropertyList<L>;
    p.StateKeys(kLinkStates, {P::StateKey<TTextInteger>("TextAlpha", &L::GetTextAlpha, &L::SetTextAlpha),
                              P::StateKey<TTextInteger>("BackAlpha", &L::GetBackAlpha, &L::SetBackAlpha),
                              P::StateKey<TTextBool>("BackTrans", &L::GetTransparent, &L::SetTransparent),
                              P::StateKey<TTextColor>("TextColor", &L::GetTextColor, &L::SetTextColor),
                              P::StateKey<TTextColor>("BackColor", &L::GetBackColor, &L::SetBackColor)});
    // The font is saved as a nested object block and read back into the label's own font.
    p.Child(
        "Font", "TTextFont",
        [](const L& o, TProjectStream& stream, const QString&) { stream.WriteObjectBlock(o.Font); },
        [](L& o, QIODevice& stream) { o.Font.ReadBlock(stream); });
    StateProps<TColor>(
        p, "TextColor", "TColor", [](L& o, int s) { return qint64(o.GetTextColor(s)); },
        [](L& o, int s, TColor v) { o.SetTextColor(s, v); });
    StateProps<TColor>(
        p, "BackColor", "TColor", [](L& o, int s) { return qint64(o.GetBackColor(s)); },
        [](L& o, int s, TColor v) { o.SetBackColor(s, v); });
    StateProps<bool>(
        p, "Transparent", "Boolean", [](L& o, int s) { return o.GetTransparent(s); },
        [](L& o, int s, bool v) { o.SetTransparent(s, v); });
    return cls;
}

// 1 centres, 2 aligns to the far edge, and any other value, 0 and negatives included, aligns to
// the near edge.
Gdiplus::StringAlignment AlignmentFor(int value)
{
    switch (value) {
    case 1: return Gdiplus::StringAlignmentCenter;
    case 2: return Gdiplus::StringAlignmentFar;
    default: return Gdiplus::StringAlignmentNear;
    }
}

}  // namespace

const TControlClass TCtrlDBLabel::Descriptor = Describe();
[[maybe_unused]] static const bool registered = RegisterControlClass(TCtrlDBLabel::Descriptor);

// Running SetText on the initial Text makes TextLength agree with it from the start.
TCtrlDBLabel::TCtrlDBLabel() : TCtrlDBLinkDyn(etLabel), Font(QStringLiteral("Times New Roman"), 12)
{
    BrdSize = 0;
    SetText(Text);
}

TCtrlDBLabel::~TCtrlDBLabel() = default;

void TCtrlDBLabel::SetText(const QString& text)
{
    Text = text;
    SetDirty(true);
    // TextLength ignores trailing CR and LF: "Hi\r\n" counts 2, and text made only of line breaks
    // counts 0, which PaintText treats as empty.
    qsizetype length = Text.size();
    while (length > 0 && (Text[length - 1] == u'\r' || Text[length - 1] == u'\n'))
        --length;
    TextLength = int(length);
}

void TCtrlDBLabel::SetFont(const TTextFont& font)
{
    Font.AssignFont(font);
    SetDirty(true);
}

void TCtrlDBLabel::SetVertAlign(int value)
{
    VertAlign = value;
    // The alignment setters change only the StringFormat and do not mark the control dirty.
    Format.SetLineAlignment(AlignmentFor(value));
}

void TCtrlDBLabel::SetHorzAlign(int value)
{
    HorzAlign = value;
    Format.SetAlignment(AlignmentFor(value));
}

void TCtrlDBLabel::SetAutoSize(bool value)
{
    AutoSize = value;
    SetDirty(true);
}

void TCtrlDBLabel::SetSingleLine(bool value)
{
    SingleLine = value;
    SetDirty(true);
}

void TCtrlDBLabel::SetAntiAlias(bool value)
{
    AntiAlias = value;
    SetDirty(true);
}

void TCtrlDBLabel::SetClipRect(bool value)
{
    ClipRect = value;
    SetDirty(true);
}

void TCtrlDBLabel::SetTransparent(int state, bool value)
{
    // Out-of-range states are ignored, and only a real change marks the control dirty.
    if (IsState(state) && Transparent[state] != value) {
        Transparent[state] = value;
        SetDirty(true);
    }
}

// An invalid state reads as transparent; alphas read 255, the text colour 0 and the back colour
// clBtnFace.
bool TCtrlDBLabel::GetTransparent(int state) const { return IsState(state) ? Transparent[state] : true; }

void TCtrlDBLabel::SetTextAlpha(int state, int value)
{
    if (IsState(state)) {
        // Unlike the colour setters, the alpha setters mark the control dirty even when the value
        // is unchanged.
        TextAlpha[state] = value;
        SetDirty(true);
    }
}

int TCtrlDBLabel::GetTextAlpha(int state) const { return IsState(state) ? TextAlpha[state] : 255; }

void TCtrlDBLabel::SetBackAlpha(int state, int value)
{
    if (IsState(state)) {
        BackAlpha[state] = value;
        SetDirty(true);
    }
}

int TCtrlDBLabel::GetBackAlpha(int state) const { return IsState(state) ? BackAlpha[state] : 255; }

void TCtrlDBLabel::SetTextColor(int state, TColor value)
{
    if (IsState(state) && TextColor[state] != value) {
        TextColor[state] = value;
        SetDirty(true);
    }
}

TColor TCtrlDBLabel::GetTextColor(int state) const { return IsState(state) ? TextColor[state] : 0; }

void TCtrlDBLabel::SetBackColor(int state, TColor value)
{
    if (IsState(state) && BackColor[state] != value) {
        BackColor[state] = value;
        SetDirty(true);
    }
}

TColor TCtrlDBLabel::GetBackColor(int state) const { return IsState(state) ? BackColor[state] : clBtnFace; }

void TCtrlDBLabel::Recalc(Gdiplus::Graphics* graphics)
{
    // The widest border of states 0 to 2, and at least 0, so the text area does not change with
    // the state.
    WidestBorder = std::max({0, BorderWidth[0], BorderWidth[1], BorderWidth[2]});
    Gdiplus::RectF measured;
    if (graphics && TextLength > 0) {
        // Wrapped text is measured line by line as it will be drawn.
        const QString& lines =
            MeasuredLines.Lines(graphics, DrawnText(), Font.GetFont(), float(Width - 2 * WidestBorder),
                                AutoSize ? -1.0f : float(Height), !SingleLine);
        // Without a graphics, without text or after a failed measurement, measured stays empty,
        // and both text sizes come out as 1.
        if (Gdiplus::MeasureString(graphics, lines, Font.GetFont(), Gdiplus::PointF(0, 0), nullptr, &measured) !=
            Gdiplus::Ok)
            measured = Gdiplus::RectF();
    }
    // Sizes are truncated and then raised by one: a width of 37.8 gives 38.
    TextWidth = RoundToCoordinate(std::trunc(measured.Width)) + 1;
    TextHeight = RoundToCoordinate(std::trunc(measured.Height)) + 1;
    if (AutoSize) {
        // AutoSize adds the border twice and both paddings: text 50 wide with widest border 2 and
        // padding 3 each side gives 50 + 4 + 6 = 60.
        SetWidth(2 * WidestBorder + TextWidth + Borders.left + Borders.right);
        SetHeight(2 * WidestBorder + TextHeight + Borders.top + Borders.bottom);
    }
    TCtrlDBLinkDyn::Recalc(graphics);
}

void TCtrlDBLabel::Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int)
{
    // In edit mode a linked label is drawn in its Over state; otherwise the live link state picks
    // the values.
    const int state = IsEditMode() && HasLink() ? kLinkOver : LinkState();
    Gdiplus::RectF r(float(Left - offsetX + HorzOffset[state]), float(Top - offsetY + VertOffset[state]), float(Width),
                     float(Height));
    if (BorderWidth[state] != 0) {
        // The pen is inset within a rectangle one pixel larger on the far sides, so the border
        // reaches the box's last row and column.
        Gdiplus::Pen pen(Gdiplus::Color(ColorToGdiColor(BorderColor[state], BorderAlpha[state])),
                         float(BorderWidth[state]));
        pen.SetAlignment(Gdiplus::PenAlignmentInset);
        graphics->DrawRectangle(&pen, r.X, r.Y, r.Width + 1, r.Height + 1);
    }
    const float widest = float(WidestBorder);
    // The widest border of any state is removed, whatever the current state's width.
    r = Gdiplus::RectF(r.X + widest, r.Y + widest, r.Width - 2 * widest, r.Height - 2 * widest);
    // The previous hint is restored at the end only when AntiAlias changed it.
    const Gdiplus::TextRenderingHint hint = Gdiplus::GetTextRenderingHint(graphics);
    if (AntiAlias)
        Gdiplus::SetTextRenderingHint(graphics, Gdiplus::TextRenderingHintAntiAlias);
    if (!Transparent[state]) {
        Gdiplus::SolidBrush back(Gdiplus::Color(ColorToGdiColor(BackColor[state], BackAlpha[state])));
        graphics->FillRectangle(&back, r.X, r.Y, r.Width + 1, r.Height + 1);
    }
    Gdiplus::SolidBrush brush(Gdiplus::Color(ColorToGdiColor(TextColor[state], TextAlpha[state])));
    // The padding in Borders is removed inside the border inset.
    r = Gdiplus::RectF(r.X + float(Borders.left), r.Y + float(Borders.top),
                       r.Width - float(Borders.left + Borders.right), r.Height - float(Borders.top + Borders.bottom));
    PaintText(graphics, r, &brush);
    if (AntiAlias)
        Gdiplus::SetTextRenderingHint(graphics, hint);
}

void TCtrlDBLabel::PaintText(Gdiplus::Graphics* graphics, const Gdiplus::RectF& box, const Gdiplus::Brush* brush)
{
    if (TextLength == 0)
        return;
    Gdiplus::Font* font = Font.GetFont();
    // Painted lines are cut to the inner box's height, while Recalc may ask for unlimited height,
    // so the two use separate caches.
    const QString& lines = PaintedLines.Lines(graphics, DrawnText(), font, box.Width, box.Height, !SingleLine);
    // AutoSize single-line text is drawn at the corner without alignment, because the box was
    // sized to it.
    if (AutoSize && SingleLine) {
        Gdiplus::DrawString(graphics, lines, font, Gdiplus::PointF(box.X, box.Y), nullptr, brush);
        return;
    }
    if (SingleLine) {
        float x = box.X;
        // Alignment uses TextWidth from Recalc: with box 100 and text 40, centring adds 30. A text
        // wider than the box gives a negative shift.
        if (HorzAlign == 1)
            x += (box.Width - float(TextWidth)) * 0.5f;
        else if (HorzAlign == 2)
            x += box.Width - float(TextWidth);
        if (!ClipRect) {
            Gdiplus::DrawString(graphics, lines, font, Gdiplus::PointF(x, box.Y), nullptr, brush);
            return;
        }
        // The clip is saved and restored around the draw, so it does not limit later drawing.
        const Gdiplus::GraphicsState saved = graphics->Save();
        graphics->IntersectClip(box);
        Gdiplus::DrawString(graphics, lines, font, Gdiplus::PointF(x, box.Y), nullptr, brush);
        graphics->Restore(saved);
        return;
    }
    // Multi-line text wraps in the box through Format, which carries both alignments.
    Gdiplus::DrawString(graphics, lines, font, box, &Format, brush);
}
