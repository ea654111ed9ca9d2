/*
 * Lays out, paints and hit-tests rich-text paragraphs. TParagraph::Layout runs the parser to build
 * a chain of TParaLine objects, numbers their nodes, then places each line while adding up heights
 * and the widest used width. Paint walks the same lines with one TParaState that every node
 * advances, and colour nodes set the colour later text takes. Mouse lookup uses the rectangles
 * text, tool and button nodes record while painting, and tool runs and buttons turn press, release
 * and hover events into command records. Node references stay valid only within one Generation,
 * raised by every layout.
 */
#include "windows/Paragraph.h"

#include "objects/ValueText.h"
#include "platform/gdiplus/GdiPlusPen.h"
#include "platform/gdiplus/GdiPlusText.h"
#include "windows/MainStyleList.h"
#include "windows/ParaParser.h"

#include <climits>
#include <cmath>
#include <typeinfo>

int TruncToInt(float value)
{
    // NaN is the only value unequal to itself, so it maps to 0.
    if (!(value == value))
        return 0;
    // 2147483520 is the largest float below 2^31; the next float would overflow int, so anything
    // from here up clamps to INT_MAX.
    if (value >= 2147483520.0f)
        return INT_MAX;
    // -2147483648 is exactly INT_MIN, so anything at or below it clamps there.
    if (value <= -2147483648.0f)
        return INT_MIN;
    // The cast cuts towards zero: 2.7 gives 2 and -2.7 gives -2.
    return int(value);
}

namespace {

void OutlineButton(Gdiplus::Graphics* graphics, const Gdiplus::RectF& box, int state)
{
    // Hot: a dotted black outline; pressed: solid black; otherwise solid grey.
    Gdiplus::Pen pen(Gdiplus::Color(state == pbPressed || state == pbHot ? 0xFF000000 : 0xFF808080), 1.0f);
    if (state == pbHot)
        pen.SetDashStyle(Gdiplus::DashStyleDot);
    graphics->DrawRectangle(&pen, box);
}

}  // namespace

// ---- nodes ----

void TParaIndent::Place(TParaState& state)
{
    // Start keeps where the indent began, relative to the line origin, before Advance jumps X to
    // the absolute Indent.
    Start = state.X;
    Advance(state);
}

// GetWidth is 0 for a tab, so its extent is Stop minus this Start.
void TParaTab::Place(TParaState& state)
{
    Start = state.X;
    Advance(state);
}

void TParaTab::Paint(Gdiplus::Graphics* graphics, TParaState& state)
{
    // Advance runs first so that state.X is already the stop the bullet is drawn against.
    Advance(state);
    // Bullets and inline buttons draw with the current style's pictures, none without a style.
    if (Image < 0 || Image >= kTabImageCount)
        return;
    Gdiplus::Image* image = StyleImages.TabImages[size_t(Image)].get();
    if (!image)
        return;
    const float width = float(image->GetWidth());
    const float height = float(image->GetHeight());
    // The bullet ends 5 px left of the stop and is centred on the line height: stop 40 with an 8
    // px image draws at Origin + 27.
    graphics->DrawImage(image, state.Origin + state.X - width - 5, state.Top + (state.Height - height) / 2);
}

int TParaTab::IndexToX(Gdiplus::Graphics*, const Gdiplus::StringFormat*, float& x, int index)
{
    // Only the tab's own index moves x; any other index leaves x untouched and comes back
    // unchanged.
    if (index == Index)
        x = Start;
    return index;
}

int TParaTab::XToIndex(Gdiplus::Graphics*, const Gdiplus::StringFormat*, float& x, float pixelX)
{
    // Midpoint rule: with Start 10 and Stop 40, a click past 25 lands after the tab's markup at
    // the stop, else before it.
    if (pixelX > (Start + float(Stop)) / 2) {
        x = float(Stop);
        return Index + SourceLength;
    }
    x = Start;
    return Index;
}

int TParaSpace::IndexToX(Gdiplus::Graphics*, const Gdiplus::StringFormat*, float& x, int index)
{
    // Positions inside the run interpolate evenly: Start 100, Width 12, Count 3 and index Index +
    // 2 give x = 108. Indexes past the run stop at Start + Width.
    if (index > Index && Count > 0) {
        x = Start + Width * float(std::min(Count, index - Index)) / float(Count);
        return index;
    }
    x = Start;
    return Index;
}

int TParaSpace::XToIndex(Gdiplus::Graphics*, const Gdiplus::StringFormat*, float& x, float pixelX)
{
    // Zero spaces give step 0 and the loop never runs, so the answer is Index at Start.
    const float step = Count > 0 ? Width / float(Count) : 0;
    int i = 0;
    // Moves past each space whose midpoint lies left of the click: step 4, Start 100, pixelX 107
    // stops at i = 2, so x = 108.
    while (i < Count && float(i) * step + Start + step / 2 < pixelX)
        ++i;
    x = Start + float(i) * step;
    return Index + i;
}

void TParaSpace::Place(TParaState& state)
{
    // A zero-width space takes the line's justify stretch; storing it in Width makes Paint and
    // GetRunRect use the same value.
    if (Width == 0)
        Width = state.SpaceStretch;
    Start = state.X;
    Advance(state);
}

TParaText::TParaText(const QString& text, int index, float width, float height, TFontFormat* font)
    : TParaNode(index), Font(font), Width(width), Height(height), CharCount(int(text.size())), Text(text)
{
    // Offset from the node's top to its baseline, centring the ascent-to-descent span inside
    // Height: ascent 12, descent 3, height 15 give 12.
    Baseline = (font->GetAscent() + Height - font->GetDescent()) / 2;
}

void TParaText::Place(TParaState& state)
{
    // Unlike indents, tabs, spaces and buttons, a run's Start includes Origin; IndexToX and
    // XToIndex return positions on that basis.
    Start = state.Origin + state.X;
    Advance(state);
}

void TParaText::Paint(Gdiplus::Graphics* graphics, TParaState& state)
{
    float y;
    // Normal runs share the line baseline; lowered runs centre on it; raised runs also lift by the
    // ascent of the run painted before.
    if (Font->GetIdxMode() == imNormal)
        y = state.Baseline - Baseline;
    else if (Font->GetIdxMode() == imLowered)
        y = state.Baseline - Height / 2;
    else
        y = state.Baseline - Height / 2 - state.RunAscent;
    // PosX and PosY are recorded for HitTest and the command rectangles, so those are only right
    // after a Paint.
    PosX = state.Origin + state.X;
    PosY = y;
    Font->SetColor(state.Color);
    Gdiplus::DrawString(graphics, Text, Font->GetFont(), Gdiplus::RectF(PosX, PosY, 0, 0), state.StringFormat,
                        Font->GetBrush());
    // Passes this run's ascent on, so a raised run right after it sits relative to this font.
    state.RunAscent = Font->GetAscent();
    Advance(state);
}

float TParaText::MeasurePrefix(Gdiplus::Graphics* graphics, const Gdiplus::StringFormat* format, int count) const
{
    Gdiplus::RectF box;
    // Measures the first count characters with the same format that painting uses.
    Gdiplus::MeasureString(graphics, QStringView(Text).left(count), Font->GetFont(), Gdiplus::RectF(), format, &box);
    return box.Width;
}

int TParaText::IndexToX(Gdiplus::Graphics* graphics, const Gdiplus::StringFormat* format, float& x, int index)
{
    if (index == Index) {
        x = Start;
        return index;
    }
    // Indexes outside the run, with its end Index + CharCount included as inside, leave x
    // unchanged.
    if (index < Index || index > Index + CharCount)
        return index;
    x = Start + MeasurePrefix(graphics, format, index - Index);
    return index;
}

int TParaText::XToIndex(Gdiplus::Graphics* graphics, const Gdiplus::StringFormat* format, float& x, float pixelX)
{
    const float target = pixelX - Start;
    float previous = 0;
    int k = 1;
    for (; k <= CharCount; ++k) {
        const float width = MeasurePrefix(graphics, format, k);
        // Stops at the first character whose middle reaches the click. With prefixes 6 and 13 and
        // a target of 8: 3 < 8, then 9.5 >= 8, so the result is Index + 1 at x = Start + 6.5.
        if ((width + previous) / 2 >= target)
            break;
        previous = width;
    }
    x = Start + previous + 0.5f;
    // A click past the last middle leaves k at CharCount + 1 and gives the run's end index.
    return Index + k - 1;
}

int TParaSymbol::XToIndex(Gdiplus::Graphics*, const Gdiplus::StringFormat*, float& x, float pixelX)
{
    // The left half of the glyph maps before the symbol's markup, the right half after it.
    if (pixelX < Start + Width / 2) {
        x = Start;
        return Index;
    }
    x = Start + Width;
    return Index + SourceLength;
}

void TParaTool::Paint(Gdiplus::Graphics* graphics, TParaState& state)
{
    // The run's own colour is used only while it paints; restoring it keeps the colour of the
    // latest colour node for the text after it.
    const TColor saved = state.Color;
    state.Color = RunColor;
    TParaText::Paint(graphics, state);
    state.Color = saved;
}

bool TParaTool::HitTest(float x, float y) { return PosX <= x && x < PosX + Width && PosY <= y && y < PosY + Height; }

RECT TParaTool::GetRunRect() const
{
    RECT rect;
    rect.left = TruncToInt(PosX);
    rect.top = TruncToInt(PosY);
    rect.right = TruncToInt(float(rect.left) + Width);
    rect.bottom = TruncToInt(float(rect.top) + Height);
    // Spaces and nodes of exactly this dynamic type join; any other node ends the walk on that
    // side.
    auto joins = [this](const TParaNode* node) {
        return dynamic_cast<const TParaSpace*>(node) || typeid(*node) == typeid(*this);
    };
    // Each step truncates again, so a long phrase can come out a few pixels short.
    for (const TParaNode* node = Next; node && joins(node); node = node->Next)
        rect.right = TruncToInt(float(rect.right) + node->GetWidth());
    for (const TParaNode* node = Prev; node && joins(node); node = node->Prev)
        rect.left = TruncToInt(float(rect.left) - node->GetWidth());
    return rect;
}

std::unique_ptr<TWndCommand> TParaLinkTxt::CreateCommand(int kind)
{
    // A text link reacts only to release and carries just its block number, with no rectangle.
    if (kind != pmRelease)
        return nullptr;
    return std::make_unique<TWndCommand>(nullptr, cmLinkBlock, Block);
}

std::unique_ptr<TWndCommand> TParaLinkUrl::CreateCommand(int kind)
{
    if (kind != pmRelease)
        return nullptr;
    auto record = std::make_unique<TWndUrlCommand>(nullptr, Url);
    record->Rect = GetRunRect();
    return record;
}

std::unique_ptr<TWndCommand> TParaToolTip::CreateCommand(int kind)
{
    // Tool tips react to hover only; the rectangle lets the tip follow the whole joined phrase.
    if (kind != pmHover)
        return nullptr;
    auto record = std::make_unique<TWndTipCommand>(nullptr, cmToolTip);
    record->TipText = Tip;
    record->Rect = GetRunRect();
    return record;
}

std::unique_ptr<TWndCommand> TParaToolImg::CreateCommand(int kind)
{
    if (kind != pmHover)
        return nullptr;
    auto record = std::make_unique<TWndToolImgCommand>(nullptr, Element, Number2, Number3);
    record->Rect = GetRunRect();
    return record;
}

std::unique_ptr<TWndCommand> TParaDiccion::CreateCommand(int kind)
{
    if (kind != pmHover)
        return nullptr;
    auto record = std::make_unique<TWndTipCommand>(nullptr, cmDictionaryWord);
    record->TipText = Word;
    record->Rect = GetRunRect();
    return record;
}

TParaButton::TParaButton(int element, int number2, int number3, bool flag, int index)
    : TParaNode(index), Element(element), Number2(number2), Number3(number3), Flag(flag)
{
    // The button picture is a strip of three equal frames, one per state, so a frame is a third of
    // it: 31 px gives 10 by integer division. Without a picture the node stays 10 by 10.
    if (Gdiplus::Image* image = StyleImages.ParaButton.get()) {
        Width = float(image->GetWidth() / 3);
        Height = float(image->GetHeight());
    }
}

void TParaButton::Place(TParaState& state)
{
    Start = state.X;
    Advance(state);
}

void TParaButton::Paint(Gdiplus::Graphics* graphics, TParaState& state)
{
    PosX = state.Origin + state.X;
    // Buttons hang from the line top, not from the baseline.
    PosY = state.Top;
    const Gdiplus::RectF box(PosX, PosY, Width, Height);
    if (Gdiplus::Image* image = StyleImages.ParaButton.get())
        graphics->DrawImage(image, box, float(State) * Width, 0, Width, Height, Gdiplus::UnitPixel);
    else
        OutlineButton(graphics, box, State);
    Advance(state);
}

bool TParaButton::IsBeforeX(float x)
{
    // Past the button it also drops back to normal, clearing a stale hot or pressed look.
    if (x < Start + Width)
        return true;
    State = pbNormal;
    return false;
}

int TParaButton::IndexToX(Gdiplus::Graphics*, const Gdiplus::StringFormat*, float& x, int index)
{
    if (index == Index)
        x = Start;
    return Index;
}

int TParaButton::XToIndex(Gdiplus::Graphics*, const Gdiplus::StringFormat*, float& x, float)
{
    x = Start;
    return Index;
}

bool TParaButton::HitTest(float x, float y)
{
    // A miss resets State, so moving off the button clears its highlight.
    if (PosX <= x && x < PosX + Width && PosY <= y && y < PosY + Height)
        return true;
    State = pbNormal;
    return false;
}

bool TParaButton::MouseEvent(int kind)
{
    switch (kind) {
    case pmPress: State = pbPressed; return true;
    // Release returns false so that the caller builds the release command; press and hover are
    // taken by the node.
    case pmRelease: State = pbNormal; return false;
    case pmHover: State = pbHot; return true;
    default: return false;
    }
}

RECT TParaButton::GetButtonRect() const
{
    return RECT{TruncToInt(PosX), TruncToInt(PosY), TruncToInt(PosX + Width), TruncToInt(PosY + Height)};
}

std::unique_ptr<TWndCommand> TParaButton::CreateCommand(int kind)
{
    if (kind != pmRelease)
        return nullptr;
    return std::make_unique<TWndButtonCommand>(nullptr, Element, Number2, Number3, Flag, GetButtonRect());
}

// ---- lines ----

TParaLine::~TParaLine()
{
    // Next is read before the delete because the node is gone afterwards.
    TParaNode* node = First;
    while (node) {
        TParaNode* next = node->Next;
        delete node;
        node = next;
    }
}

void TParaLine::AddNode(TParaNode* node)
{
    // Appends at the tail; Next is cleared in case the node came from another chain.
    node->Prev = Last;
    node->Next = nullptr;
    if (Last)
        Last->Next = node;
    else
        First = node;
    Last = node;
}

void TParaLine::BeginLine(TParaState& state, float paragraphWidth) const
{
    // Justified lines share the slack between their spaces: Width 200, UsedWidth 180, SpaceWidth
    // 12 and 4 spaces give 8 each. The paragraph's last line keeps the natural average.
    if (SpaceCount > 0 && Alignment == paJustify) {
        state.SpaceStretch =
            EndsParagraph ? SpaceWidth / float(SpaceCount) : (Width - UsedWidth + SpaceWidth) / float(SpaceCount);
    } else {
        state.SpaceStretch = 0;
        if (Alignment == paRight)
            state.Origin += paragraphWidth - UsedWidth;
        else if (Alignment == paCenter)
            state.Origin += (paragraphWidth - UsedWidth) / 2;
    }
    state.X = 0;
    state.Top = state.LineTop;
    state.Baseline = state.LineTop + Ascent;
    state.RunAscent = Ascent;
    state.Height = Height;
}

void TParaLine::PlaceLine(TParaState& state, float paragraphWidth)
{
    BeginLine(state, paragraphWidth);
    // OriginX holds the aligned left edge, while RightX is relative to it.
    OriginX = state.Origin;
    for (TParaNode* node = First; node; node = node->Next)
        node->Place(state);
    RightX = state.X;
}

void TParaLine::PaintLine(Gdiplus::Graphics* graphics, TParaState& state, float paragraphWidth)
{
    BeginLine(state, paragraphWidth);
    for (TParaNode* node = First; node; node = node->Next)
        node->Paint(graphics, state);
}

TParaNode* TParaLine::NodeAt(float x, float y) const
{
    // The first hit in node order wins; only tool runs and buttons answer HitTest.
    for (TParaNode* node = First; node; node = node->Next) {
        if (node->HitTest(x, y))
            return node;
    }
    return nullptr;
}

// ---- paragraph ----

TParagraph::TParagraph() : Fonts(std::make_unique<TListObject>(32)), DefaultFont(std::make_unique<TFontFormat>())
{
    DefaultFont->SetFace(TextSettings.DefFontFace);
    DefaultFont->SetSize(float(TextSettings.DefFontsize));
}

TParagraph::~TParagraph() { ClearLines(); }

void TParagraph::SetText(const QString& text)
{
    Text = text;
    // Text always marks the layout stale, even when unchanged; the setters below skip equal
    // values.
    Stale = true;
}

void TParagraph::SetFont(const TTextFont& font)
{
    DefaultFont->AssignFont(font);
    Stale = true;
}

void TParagraph::SetWidth(int width)
{
    if (Width == width)
        return;
    Width = width;
    Stale = true;
}

void TParagraph::SetAlignment(int alignment)
{
    if (Alignment == alignment)
        return;
    Alignment = alignment;
    Stale = true;
}

void TParagraph::SetLineSpacing(int lineSpacing)
{
    if (LineSpacing == lineSpacing)
        return;
    LineSpacing = lineSpacing;
    Stale = true;
}

void TParagraph::SetAntiAlias(bool value)
{
    if (AntiAlias == value)
        return;
    AntiAlias = value;
    Stale = true;
}

void TParagraph::ClearLines()
{
    TParaLine* line = Lines;
    Lines = nullptr;
    while (line) {
        TParaLine* next = line->Next;
        delete line;
        line = next;
    }
}

bool TParagraph::NeedsLayout() const
{
    // Changes made directly to the default font count too; Layout clears those flags when done.
    return Stale || DefaultFont->GetFontChanged() || DefaultFont->GetColorChanged();
}

void TParagraph::Layout(Gdiplus::Graphics* graphics)
{
    // Old lines go first, so node pointers from FindNodeAt or GetLines die here; the Generation
    // bump makes old references fail.
    ClearLines();
    ++Generation;
    TParaParser parser(Text, Fonts.get(), Width);
    parser.SetAlignment(Alignment);
    parser.LFBreaks = LFBreaks;
    BeforeParse(parser);
    Lines = parser.Parse(graphics, DefaultFont.get());
    // Numbering runs before placing so ids count from 1 in line and node order.
    NumberNodes();

    TParaState state;
    UsedWidth = 0;
    for (TParaLine* line = Lines; line; line = line->Next) {
        line->TopY = state.LineTop;
        // The +1 after truncation rounds up: 180.4 gives 181.
        UsedWidth = std::max(UsedWidth, ClampCoordinate(TruncToInt(line->UsedWidth + 1)));
        state.Origin = 0;
        // Lines are placed at Origin 0, so OriginX is relative to the paragraph rather than to
        // where Paint draws.
        line->PlaceLine(state, float(Width));
        // Paint advances by the same sum; both must match or painting and layout disagree.
        state.LineTop += line->Height + line->ParaSpacing + float(LineSpacing);
    }
    // Heights and widths of the text are coordinates of the control that shows it.
    Height = ClampCoordinate(TruncToInt(state.LineTop + 1));
    AfterParse(parser);
    DefaultFont->SetChanged(false);
    Stale = false;
}

void TParagraph::LayoutOnScreen()
{
    // A 1 by 1 bitmap at the screen resolution supplies a graphics that measures as the screen
    // would.
    Gdiplus::Bitmap screen(1, 1);
    screen.SetResolution(Gdiplus::REAL(ScreenPixelsPerInch()), Gdiplus::REAL(ScreenPixelsPerInch()));
    Gdiplus::Graphics graphics(&screen);
    Layout(&graphics);
}

void TParagraph::UpdateLayout(Gdiplus::Graphics* graphics)
{
    if (NeedsLayout())
        Layout(graphics);
}

void TParagraph::Paint(Gdiplus::Graphics* graphics, int x, int y)
{
    // Without a graphics nothing happens, not even a pending layout.
    if (!graphics)
        return;
    UpdateLayout(graphics);
    // The caller's text hint is saved and put back so antialiasing stays confined to this
    // paragraph.
    const Gdiplus::TextRenderingHint hint = Gdiplus::GetTextRenderingHint(graphics);
    if (AntiAlias)
        Gdiplus::SetTextRenderingHint(graphics, Gdiplus::TextRenderingHintAntiAlias);
    TParaState state;
    state.LineTop = float(y);
    for (TParaLine* line = Lines; line; line = line->Next) {
        // Origin is reset per line because BeginLine adds the alignment offset to it.
        state.Origin = float(x);
        line->PaintLine(graphics, state, float(Width));
        state.LineTop += line->Height + line->ParaSpacing + float(LineSpacing);
    }
    if (AntiAlias)
        Gdiplus::SetTextRenderingHint(graphics, hint);
}

TParaNode* TParagraph::FindNodeAt(int x, int y) const
{
    for (TParaLine* line = Lines; line; line = line->Next) {
        // Hits use the positions the last Paint recorded.
        if (TParaNode* node = line->NodeAt(float(x), float(y)))
            return node;
    }
    return nullptr;
}

void TParagraph::NumberNodes()
{
    int id = 0;
    for (TParaLine* line = Lines; line; line = line->Next) {
        for (TParaNode* node = line->First; node; node = node->Next)
            node->Id = ++id;
    }
}

TParaNodeRef TParagraph::NodeRef(const TParaNode* node) const
{
    // Ids start at 1, so a null node gives the default reference with Id 0, which IsNone reports.
    return node ? TParaNodeRef{Generation, node->Id} : TParaNodeRef{};
}

TParaNode* TParagraph::FindNode(const TParaNodeRef& ref) const
{
    // A reference from an earlier layout never matches, even when its id is reused.
    if (ref.IsNone() || ref.Generation != Generation)
        return nullptr;
    for (TParaLine* line = Lines; line; line = line->Next) {
        for (TParaNode* node = line->First; node; node = node->Next) {
            if (node->Id == ref.Id)
                return node;
        }
    }
    return nullptr;
}
