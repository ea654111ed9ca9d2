/*
 * Keeps the edited string in Text, with Length, Caret and SelLength describing it, and changes
 * them from KeyDown, KeyPress and MouseDown. Every edit ends in Changed, which resyncs Length and
 * calls OnChange. With a mask, Text holds the full formatted string, so edits overwrite positions
 * with the mask's blank instead of removing them, and caret moves skip literal positions through
 * NextEditable and PrevEditable. Paint and MouseDown both measure runs of Text through MeasureRun
 * with the same string format.
 */
#include "controls/widgets/CtrlEdit.h"

#include "objects/GdiHelpers.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusPen.h"
#include "platform/gdiplus/GdiPlusText.h"
#include "windows/TextFont.h"

namespace {

constexpr Gdiplus::ARGB kCaretColour = 0xFF404040;
constexpr Gdiplus::ARGB kSelectionColour = 0xFF99C9FF;  // light blue behind the selected text

}  // namespace

TCtrlEdit::TCtrlEdit() : Format(Gdiplus::StringFormat::GenericTypographic()), Font(std::make_unique<TTextFont>())
{
    // Without this flag GDI+ ignores trailing spaces when measuring, and a caret after a typed
    // space would not move.
    Format.SetFormatFlags(Format.GetFormatFlags() | Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
    BrdSize = 1;
    Background = clWindow;
}

TCtrlEdit::~TCtrlEdit() { OnChange = nullptr; }

QString TCtrlEdit::GetTypeName() const { return QStringLiteral("TCtrlEdit"); }

QString TCtrlEdit::GetText() const
{
    if (!HasMask())
        return Text;
    const QString stripped = StripMask(Text);
    // With SaveLiterals the typed characters are formatted back into the mask, with spaces in the
    // blank positions.
    return Mask.SaveLiterals ? MaskDoFormatText(Mask, stripped, u' ') : stripped;
}

void TCtrlEdit::SetText(const QString& text)
{
    if (!HasMask()) {
        Text = text;
    } else {
        // Already formatted text is padded and plain text is formatted; MaxLength then equals the
        // formatted length, so typing cannot extend past the mask.
        Text = Mask.SaveLiterals ? PadInputLiterals(Mask, text, Mask.Blank) : MaskDoFormatText(Mask, text, Mask.Blank);
        SetMaxLength(int(Text.size()));
    }
    // The length follows the cut text: a caret or selection past the text would reach beyond it.
    if (MaxLength > 0 && MaxLength < Text.size())
        Text.truncate(MaxLength);
    Length = int(Text.size());
    SelLength = Length;
    Caret = 0;
    Invalidate();
}

void TCtrlEdit::SetEditMask(const QString& mask)
{
    EditMask = mask;
    Mask = TEditMask::Parse(mask);
    // The current text is read and set again so that Text, Length and MaxLength follow the new
    // mask.
    SetText(GetText());
}

void TCtrlEdit::SetMaxLength(int value)
{
    value = std::max(value, 0);
    if (value == MaxLength)
        return;
    MaxLength = value;
    ClampSelection();
    Invalidate();
}

void TCtrlEdit::SetSelStart(int value)
{
    if (value == Caret)
        return;
    Caret = value;
    ClampSelection();
    Invalidate();
}

void TCtrlEdit::SetSelLength(int value)
{
    if (value == SelLength)
        return;
    SelLength = value;
    ClampSelection();
    Invalidate();
}

void TCtrlEdit::SetFont(const TTextFont& font)
{
    Font->AssignFont(font);
    Dirty = true;
}

int TCtrlEdit::NextEditable(int position) const
{
    // Example: for mask "99:99", position 2 on the colon gives 3; the result never passes Length.
    if (HasMask())
        while (position < Length && Mask.IsLiteral(position))
            ++position;
    return std::min(position, Length);
}

int TCtrlEdit::PrevEditable(int position) const
{
    if (!HasMask())
        return std::max(position, 0);
    // Steps back over literals; when no editable position lies before, the first editable one from
    // the start is used. Example: for mask "99:99", position 2 gives 1.
    while (position >= 0 && Mask.IsLiteral(position))
        --position;
    return position < 0 ? NextEditable(0) : position;
}

void TCtrlEdit::ClampSelection()
{
    // Keeps 0 <= Caret <= Length and Caret + SelLength <= Length; a caret past the end also drops
    // the selection.
    if (Caret < 0)
        Caret = 0;
    if (Caret > Length) {
        Caret = Length;
        SelLength = 0;
    }
    if (SelLength < 0)
        SelLength = 0;
    if (Caret + SelLength > Length)
        SelLength = Length - Caret;
}

void TCtrlEdit::ClearSelection()
{
    if (SelLength > 0)
        SetSelLength(0);
}

void TCtrlEdit::Changed()
{
    // The key handlers change Text directly, so Length is only correct again after this.
    Length = int(Text.size());
    if (OnChange)
        OnChange(this);
}

// The typed characters of a masked text: literals out, the blanks on the side the input fills
// from trimmed, the others read as spaces.
QString TCtrlEdit::StripMask(const QString& text) const
{
    QString result = text;
    int t = 0;
    // t counts the input characters kept so far, which is where the next literal sits in the
    // shrinking copy. Example: mask "99:99" with blank "_" turns "12:3_" into "123_", and trimming
    // then gives "123".
    for (const TMaskPosition& position : Mask.Positions) {
        if (IsLiteralType(position.Type)) {
            if (t < result.size())
                result.remove(t, 1);
        } else {
            ++t;
        }
    }
    if (Mask.Reverse) {
        qsizetype start = 0;
        while (start < result.size() && result[start] == Mask.Blank)
            ++start;
        result.remove(0, start);
    } else {
        qsizetype end = result.size();
        while (end > 0 && result[end - 1] == Mask.Blank)
            --end;
        result.truncate(end);
    }
    if (Mask.Blank != u' ')
        result.replace(Mask.Blank, u' ');
    return result;
}

bool TCtrlEdit::KeyAction(WORD key)
{
    switch (key) {
    case VK_BACK:
        ClearSelection();
        // With a mask, the previous editable position is blanked rather than removed, so literals
        // keep their places, and the caret moves onto that position.
        if (Caret > 0 && HasMask()) {
            Caret = PrevEditable(Caret - 1);
            if (!Mask.IsLiteral(Caret) && Caret < Length)
                Text[Caret] = Mask.Blank;
        } else if (Caret > 0) {
            Text.remove(Caret - 1, 1);
            --Caret;
        }
        return true;
    case VK_DELETE:
        ClearSelection();
        if (Caret < Length && HasMask())
            Text[Caret] = Mask.Blank;
        else if (Caret < Length)
            Text.remove(Caret, 1);
        return true;
    case VK_HOME:
        SelLength = 0;
        Caret = NextEditable(0);
        return true;
    case VK_END:
        SelLength = 0;
        // With a mask, End stops on the last editable position rather than past the text.
        Caret = HasMask() ? PrevEditable(Length - 1) : Length;
        return true;
    case VK_LEFT:
        SelLength = 0;
        Caret = PrevEditable(Caret - 1);
        return true;
    case VK_RIGHT:
        SelLength = 0;
        Caret = NextEditable(Caret + 1);
        return true;
    default: return false;
    }
}

void TCtrlEdit::KeyDown(WORD& key)
{
    if (!KeyAction(key))
        return;
    // The key is consumed and Changed runs even for a caret move that altered no text.
    key = 0;
    Changed();
}

// A separator typed as the mask's own is taken as written ("18:42"): the caret goes past the next
// one, or stays past the one it has just skipped; in a mask filled from the right the characters
// typed before it move up to it ("9:30").
bool TCtrlEdit::TakeTypedLiteral(QChar ch)
{
    // Looks for the first literal at or after the caret. Example, mask "99:99": after "1" the
    // caret is at 1, so ":" matches the literal at 2 and the caret goes to 3.
    int literal = Caret;
    while (literal < Length && !Mask.IsLiteral(literal))
        ++literal;
    if (Mask.IsLiteral(literal) && Mask.Positions[literal].Char == ch) {
        if (Mask.Reverse)
            AlignRunBefore(literal);
        Caret = NextEditable(literal + 1);
        return true;
    }
    // After "12" the caret has already been moved past the colon, so when no matching literal lies
    // ahead, a typed ":" matching the literal just behind is swallowed.
    return Mask.IsLiteral(Caret - 1) && Mask.Positions[Caret - 1].Char == ch;
}

// The input positions between the previous literal and this one keep their characters at the
// right, the blanks before them.
void TCtrlEdit::AlignRunBefore(int literal)
{
    // Example, with a right-filled mask "99:99" and blank "_": Text "9_:__" and literal 2 give the
    // run 0 to 2, the typed text "9" and one blank, so the text becomes "_9:__".
    int start = literal;
    while (start > 0 && !Mask.IsLiteral(start - 1))
        --start;
    QString typed;
    for (int i = start; i < literal; ++i)
        if (Text[i] != Mask.Blank)
            typed += Text[i];
    const int blanks = literal - start - int(typed.size());
    Text.replace(start, literal - start, QString(blanks, Mask.Blank) + typed);
}

void TCtrlEdit::KeyPress(QChar ch)
{
    // Control characters are dropped; Backspace and similar keys arrive through KeyDown.
    if (ch.unicode() < 32)
        return;
    if (HasMask() && TakeTypedLiteral(ch)) {
        ClearSelection();
        Changed();
        return;
    }
    // Every editable position of a masked text is behind the caret: the character has no place.
    if (HasMask() && Caret >= Length)
        return;
    if (ReplacesSelection && !HasMask() && SelLength > 0) {
        Text.remove(Caret, SelLength);
        Length = int(Text.size());
    }
    ClearSelection();
    // The caret moves first and the character goes to the position before it. Example, mask
    // "99:99" with the caret at 1: the character lands at 1, and the caret moves from 2 past the
    // colon to 3.
    ++Caret;
    if (HasMask()) {
        Text[Caret - 1] = ch;
        Caret = NextEditable(Caret);
    } else {
        Text.insert(Caret - 1, ch);
    }
    // An insert that overflows MaxLength drops the last character rather than the typed one,
    // unless it was typed at the end.
    if (MaxLength > 0 && Text.size() > MaxLength) {
        Text.truncate(MaxLength);
        Caret = std::min(Caret, MaxLength);
    }
    Changed();
}

void TCtrlEdit::DoEnter()
{
    Focused = true;
    if (OnChange)
        OnChange(this);
}

void TCtrlEdit::DoExit()
{
    Focused = false;
    if (OnChange)
        OnChange(this);
}

float TCtrlEdit::MeasureRun(Gdiplus::Graphics* graphics, int count)
{
    Gdiplus::RectF box;
    Gdiplus::MeasureString(graphics, QStringView(Text).left(count), Font->GetFont(), Gdiplus::PointF(0, 0), &Format,
                           &box);
    return box.Width;
}

bool TCtrlEdit::MouseMove(int, int) { return false; }

bool TCtrlEdit::MouseDown(int x, int y)
{
    const bool hit = HitTest(x, y);
    if (!hit)
        return false;
    const float along = float(x - (Left + BrdSize));
    // MouseDown has no graphics of its own, so a one-pixel bitmap serves as the surface to measure
    // on.
    Gdiplus::Bitmap surface(1, 1, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&surface);
    int before = 0;
    // The caret goes before the first character whose run ends beyond the click. Example: with
    // characters 7 pixels wide and a click 10 pixels in, one character fits and two (14) do not,
    // so the caret lands at 1.
    while (before < Length && along >= MeasureRun(&graphics, before + 1))
        ++before;
    SetSelStart(before);
    SetSelLength(0);
    return hit;
}

bool TCtrlEdit::MouseUp(int, int) { return false; }

void TCtrlEdit::Recalc(Gdiplus::Graphics* graphics)
{
    Gdiplus::RectF box;
    Gdiplus::MeasureString(graphics, u"M", Font->GetFont(), Gdiplus::PointF(0, 0), nullptr, &box);
    LineHeight = int(box.Height);
    // The height is one line plus the border on both sides and one pixel of padding above and
    // below: a 16-pixel line with border 1 gives 20.
    SetHeight(LineHeight + 2 * BrdSize + 2);
    TCtrlObject::Recalc(graphics);
}

void TCtrlEdit::Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer)
{
    const Gdiplus::RectF box(float(Left - offsetX), float(Top - offsetY), float(Width), float(Height));
    // Saving the state lets the clip and text hint set here be undone before the base class
    // paints.
    const Gdiplus::GraphicsState state = graphics->Save();
    Gdiplus::SolidBrush back(Gdiplus::Color(ColorToGdiColor(Background, BackgAlpha)));
    graphics->FillRectangle(&back, box);
    graphics->SetClip(box);
    const float textX = box.X + float(BrdSize + 1), textY = box.Y + float(BrdSize + 1);
    // The selection shows only for an owner that proposed the text, and only while the edit is
    // focused.
    if (ReplacesSelection && Focused && SelLength > 0) {
        // The selection fills the field's height behind its characters.
        const float from = textX + (Caret > 0 ? MeasureRun(graphics, Caret) : 0.0f);
        const float to = textX + MeasureRun(graphics, Caret + SelLength);
        Gdiplus::SolidBrush selected{Gdiplus::Color(kSelectionColour)};
        graphics->FillRectangle(
            &selected, Gdiplus::RectF(from, box.Y + float(BrdSize), to - from, box.Height - float(2 * BrdSize)));
    }
    if (Length > 0) {
        Gdiplus::SetTextRenderingHint(graphics, Gdiplus::TextRenderingHintAntiAlias);
        Gdiplus::DrawString(graphics, Text, Font->GetFont(), Gdiplus::PointF(textX, textY), &Format, Font->GetBrush());
    }
    if (Focused) {
        const float x = textX + (Caret > 0 ? MeasureRun(graphics, Caret) : 0.0f);
        Gdiplus::Pen pen{Gdiplus::Color(kCaretColour), 2.0f};
        graphics->DrawLine(&pen, x, textY, x, textY + float(LineHeight));
    }
    graphics->Restore(state);
    TCtrlObject::Paint(graphics, offsetX, offsetY, layer);
}
