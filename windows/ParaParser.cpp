/*
 * Lays paragraph markup out into a doubly linked list of TParaLine objects that fit a given width,
 * each holding nodes for text runs, spaces, tabs, symbols, colour changes and buttons. Parse reads
 * the text one character at a time. A '<' goes to HandleTag, which edits WorkFont or the link, tip
 * and image states, or returns a code for a break, tab, symbol or escaped character. Other
 * characters collect in a pending run that Flush turns into nodes when the format changes, at tags
 * and tabs, and when a line breaks. AddChar measures the growing run, and when it overflows,
 * BreakLine rewinds Pos to the last break opportunity. Every run's format is found in, or added
 * to, the shared Fonts list.
 */
#include "windows/ParaParser.h"

#include "objects/Bounds.h"
#include "platform/gdiplus/GdiPlusText.h"

#include <QLocale>
#include <algorithm>
#include <climits>
#include <cmath>

// Each row gives a name, a face and a character code. FindNamedSymbol returns a row's index, and
// AddSymbol draws that code in that face.
const std::array<TNamedSymbol, kNamedSymbolCount> NamedSymbols = {{
    {"alfa", "Symbol", 0x61},        {"beta", "Symbol", 0x62},        {"gamma", "Symbol", 0x67},
    {"delta", "Symbol", 0x64},       {"epsilon", "Symbol", 0x65},     {"dseta", "Symbol", 0x7A},
    {"eta", "Symbol", 0x68},         {"zeta", "Symbol", 0x71},        {"iota", "Symbol", 0x69},
    {"kappa", "Symbol", 0x6B},       {"lambda", "Symbol", 0x6C},      {"mu", "Symbol", 0x6D},
    {"nu", "Symbol", 0x6E},          {"xi", "Symbol", 0x78},          {"omicron", "Symbol", 0x6F},
    {"pi", "Symbol", 0x70},          {"ro", "Symbol", 0x72},          {"sigma", "Symbol", 0x73},
    {"tau", "Symbol", 0x74},         {"ipsilon", "Symbol", 0x75},     {"fi", "Symbol", 0x66},
    {"ji", "Symbol", 0x63},          {"psi", "Symbol", 0x79},         {"omega", "Symbol", 0x77},
    {"ALFA", "Symbol", 0x41},        {"BETA", "Symbol", 0x42},        {"GAMMA", "Symbol", 0x47},
    {"DELTA", "Symbol", 0x44},       {"EPSILON", "Symbol", 0x45},     {"DSETA", "Symbol", 0x5A},
    {"ETA", "Symbol", 0x48},         {"ZETA", "Symbol", 0x51},        {"IOTA", "Symbol", 0x49},
    {"KAPPA", "Symbol", 0x4B},       {"LAMBDA", "Symbol", 0x4C},      {"MU", "Symbol", 0x4D},
    {"NU", "Symbol", 0x4E},          {"XI", "Symbol", 0x58},          {"OMICRON", "Symbol", 0x4F},
    {"PI", "Symbol", 0x50},          {"RO", "Symbol", 0x52},          {"SIGMA", "Symbol", 0x53},
    {"TAU", "Symbol", 0x54},         {"IPSILON", "Symbol", 0x55},     {"FI", "Symbol", 0x46},
    {"JI", "Symbol", 0x43},          {"PSI", "Symbol", 0x59},         {"OMEGA", "Symbol", 0x57},
    {"raiz", "Symbol", 0xD6},        {"Delta", "Symbol", 0xD1},       {"sumatorio", "Symbol", 0xE5},
    {"productorio", "Symbol", 0xD5}, {"paratodo", "Symbol", 0x22},    {"existe", "Symbol", 0x24},
    {"vacio", "Symbol", 0xC6},       {"intersec", "Symbol", 0xC7},    {"union", "Symbol", 0xC8},
    {"contenido", "Symbol", 0xC9},   {"ctnidoigual", "Symbol", 0xCA}, {"nocontiene", "Symbol", 0xCB},
    {"contiene", "Symbol", 0xCC},    {"contigual", "Symbol", 0xCD},   {"pertenece", "Symbol", 0xCE},
    {"nopertenece", "Symbol", 0xCF}, {"grados", "Symbol", 0xB0},      {"punto", "Symbol", 0xB7},
    {"menor", "Symbol", 0x3C},       {"mayor", "Symbol", 0x3E},       {"menorigual", "Symbol", 0xA3},
    {"mayorigual", "Symbol", 0xB3},  {"distinto", "Symbol", 0xB9},    {"+-", "Symbol", 0xB1},
    {"=", "Symbol", 0x3D},           {"==", "Symbol", 0xBB},          {"===", "Symbol", 0x40},
    {"equiv", "Symbol", 0x7E},       {"x", "Symbol", 0xB4},           {"/", "Symbol", 0xB8},
    {"...", "Symbol", 0xBC},         {"3p", "Symbol", 0x5C},          {"infinito", "Symbol", 0xA5},
    {"funcion", "Symbol", 0xA6},     {"reales", "Symbol", 0xC2},      {"prodvect", "Symbol", 0xC4},
    {"sumvect", "Symbol", 0xC5},     {"izquierda", "Symbol", 0xAC},   {"derecha", "Symbol", 0xAE},
    {"arriba", "Symbol", 0xAD},      {"abajo", "Symbol", 0xAF},       {"siysolosi", "Symbol", 0xAB},
    {"IZQUIERDA", "Symbol", 0xDC},   {"DERECHA", "Symbol", 0xDE},     {"ARRIBA", "Symbol", 0xDD},
    {"ABAJO", "Symbol", 0xDF},       {"SIYSOLOSI", "Symbol", 0xDB},   {"copyright", "Symbol", 0xE3},
    {"marcareg", "Symbol", 0xE4},    {"registrado", "Symbol", 0xE2},
}};

int FindNamedSymbol(QStringView name)
{
    // The match is exact and case sensitive, and the search runs from the last row. The result is
    // -1 when no row matches.
    for (int row = kNamedSymbolCount - 1; row >= 0; --row) {
        if (name == QLatin1String(NamedSymbols[size_t(row)].Name))
            return row;
    }
    return -1;
}

namespace {

// This caps how many characters a number or token argument may read.
constexpr int kMaxArgument = 255;
constexpr int kMaxQuoted = 256;

bool SameFormat(const TTextFont& a, const TTextFont& b)
{
    // Colour is not compared, so formats that differ only in colour share one list entry. Colour
    // travels in TParaColor nodes instead.
    constexpr int styleBits = fsBold | fsItalic | fsUnderline | fsStrikeOut;
    return a.GetSize() == b.GetSize() && (a.GetStyle() & styleBits) == (b.GetStyle() & styleBits) &&
           a.GetIdxMode() == b.GetIdxMode() && a.GetFace() == b.GetFace();
}

}  // namespace

TParaParser::TParaParser(const QString& markup, TListObject* fonts, int width)
    : MeasureFormat(std::make_unique<Gdiplus::StringFormat>(Gdiplus::StringFormat::GenericTypographic())),
      ParagraphWidth(width), Text(markup), Length(int(markup.size())), Fonts(fonts)
{
    // Trailing spaces are measured too, so a run or a single character that ends in a space gets
    // its full width.
    MeasureFormat->SetFormatFlags(MeasureFormat->GetFormatFlags() | Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
}

TParaParser::~TParaParser()
{
    // Lines still here were never handed out: a parse that raised.
    TParaLine* line = FirstLine;
    while (line) {
        TParaLine* next = line->Next;
        delete line;
        line = next;
    }
}

// The search runs from the newest entry; the result is null when no format matches.
TFontFormat* TParaParser::FindFormat(TListObject* fonts, const TTextFont& font)
{
    for (int i = fonts->Count() - 1; i >= 0; --i) {
        auto* format = static_cast<TFontFormat*>(fonts->GetItem(i));
        if (SameFormat(*format, font))
            return format;
    }
    return nullptr;
}

TFontFormat* TParaParser::FindOrAddFormat(TListObject* fonts, const TTextFont& font)
{
    if (TFontFormat* format = FindFormat(fonts, font))
        return format;
    auto* format = new TFontFormat(font);
    fonts->Add(format);
    return format;
}

// All per-parse state is reset here, so one parser can parse again. RunFont is the font of the
// pending run, and WorkFont is the one tags edit.
TParaLine* TParaParser::Parse(Gdiplus::Graphics* graphics, TFontFormat* defaultFont)
{
    Graphics = graphics;
    DefaultFont = defaultFont;
    LinkMode = 0;
    AvailWidth = ParagraphWidth;
    RunChars.clear();
    RunSplits.clear();
    SplitBeforeNext = false;
    BreakCount = BreakPos = Pos = Indent = 0;
    PendingTabImage = -1;

    Line = NewLine();
    RunFont = std::make_unique<TFontFormat>(*defaultFont);
    WorkFont = std::make_unique<TFontFormat>(*defaultFont);
    // Marking WorkFont changed makes the first character register its format and copy it into
    // RunFont.
    WorkFont->SetChanged(true);
    FindOrAddFormat(Fonts, *WorkFont);

    while (Pos < Length) {
        TokenStart = Pos;
        const QChar c = Text.at(Pos++);
        int code = c.unicode();
        if (c == u'<') {
            TagStart = TokenStart;
            code = HandleTag();
        } else if (c == u'\n' && LFBreaks) {
            code = cdParaBreak;
        } else if (c == u'\r' || c == u'\n') {
            if (Line->StartIndex == TokenStart)
                Line->StartIndex = TokenStart + 1;
            code = cdNone;
        } else if (c == u'\t') {
            ItemStart = TokenStart;
            code = cdTab;
        } else if (c == u' ') {
            // Spaces inside raised or lowered text never offer a break.
            if (WorkFont->GetIdxMode() != imNormal) {
                code = cdNoBreakSpace;
            } else {
                // On a justified line a row of spaces becomes one pending space item, and Pos
                // skips the whole row: for "a   b", PendingSpaces becomes 3 and no space reaches
                // the run.
                if (Line->Alignment == paJustify) {
                    FlushPending();
                    PendingSpaces = 1;
                    SpaceStart = TokenStart;
                    while (Pos < Length && Text.at(Pos) == u' ') {
                        ++PendingSpaces;
                        ++Pos;
                    }
                    code = cdNone;
                }
                // This records a break point: the run's first BreakCount characters stay on the
                // line and reading resumes at BreakPos. Outside justify the space itself is then
                // appended by AddChar.
                BreakCount = int(RunChars.size());
                BreakPos = Pos;
            }
        }

        switch (code) {
        case cdParaBreak:
            FlushPending();
            BreakPos = Pos;
            Indent = 0;
            // An empty or short line is still at least as tall as the run font's size.
            if (Line->Height < RunFont->GetSize())
                Line->Height = RunFont->GetSize();
            Line->EndsParagraph = true;
            Line = NewLine();
            break;
        case cdTab:
            FlushPending();
            AddTab(PendingTabImage);
            // The line may break right after the tab: the next line starts with what follows it,
            // so a word too wide for the rest of the line never brings the tab back.
            BreakPos = Pos;
            LastCommit = Pos;
            break;
        case cdSymbol:
            FlushPending();
            AddSymbol();
            break;
        case cdEscape: AddEscaped(); break;
        default: AddChar(code); break;
        }
    }

    FlushPending();
    LastLine->EndsParagraph = true;
    // A line that ends the text with nodes but no height takes the height of one letter in the run
    // font.
    if (Line->First && Line->Height == 0) {
        Gdiplus::RectF box;
        Gdiplus::MeasureString(Graphics, u"L", RunFont->GetFont(), Gdiplus::RectF(), MeasureFormat.get(), &box);
        Line->Height = box.Height;
    }
    FinishLine();
    WorkFont.reset();
    RunFont.reset();
    // The caller now owns the list; clearing the fields keeps the destructor from deleting it.
    TParaLine* first = FirstLine;
    FirstLine = LastLine = Line = nullptr;
    return first;
}

// ---- arguments ----

void TParaParser::SkipSpaces()
{
    while (Pos < Length && Text.at(Pos) == u' ')
        ++Pos;
}

// This reads an optional minus and up to kMaxArgument digits after any spaces. It returns false
// and leaves value untouched when nothing was read.
bool TParaParser::ReadInteger(int& value)
{
    SkipSpaces();
    const int start = Pos;
    if (Pos < Length && Text.at(Pos) == u'-')
        ++Pos;
    while (Pos < Length && Pos - start < kMaxArgument && Text.at(Pos) >= u'0' && Text.at(Pos) <= u'9')
        ++Pos;
    if (Pos == start)
        return false;
    value = ParseInteger(QStringView(Text).mid(start, Pos - start));
    return true;
}

// The number ends at a space or '>'. Text that does not parse, or is not finite, still returns
// true with value 0, so "<S abc>" gives the default font size.
bool TParaParser::ReadNumber(double& value)
{
    SkipSpaces();
    const int start = Pos;
    if (Pos < Length && Text.at(Pos) == u'-')
        ++Pos;
    while (Pos < Length && Pos - start < kMaxArgument && Text.at(Pos) != u' ' && Text.at(Pos) != u'>')
        ++Pos;
    if (Pos == start)
        return false;
    bool ok = false;
    value = QLocale::c().toDouble(QStringView(Text).mid(start, Pos - start), &ok);
    if (!ok || !std::isfinite(value))
        value = 0;
    return true;
}

// The token runs to '>' and may hold spaces, up to kMaxArgument characters.
bool TParaParser::ReadToken(QString& token)
{
    SkipSpaces();
    const int start = Pos;
    while (Pos < Length && Pos - start < kMaxArgument && Text.at(Pos) != u'>')
        ++Pos;
    token = Text.mid(start, Pos - start);
    return !token.isEmpty();
}

// Anything before the first quote is skipped. At most kMaxQuoted characters are taken, and the
// closing quote is consumed if present. Empty quotes return false.
bool TParaParser::ReadQuoted(QString& text)
{
    SkipSpaces();
    while (Pos < Length && Text.at(Pos) != u'"')
        ++Pos;
    if (Pos >= Length)
        return false;
    const int start = ++Pos;
    while (Pos < Length && Pos - start < kMaxQuoted && Text.at(Pos) != u'"')
        ++Pos;
    text = Text.mid(start, Pos - start);
    if (Pos < Length && Text.at(Pos) == u'"')
        ++Pos;
    return !text.isEmpty();
}

// ---- tags ----

int TParaParser::HandleTag()
{
    if (Pos >= Length)
        return cdNone;
    const QChar selector = Text.at(Pos++);
    int code = cdNone;
    bool breakAfter = false;
    int number = 0;
    double real = 0;
    QString argument;
    bool button = false;
    int buttonArgs[3] = {0, 0, 0};

    switch (selector.unicode()) {
    // "<<" and "<>" give the literal second character.
    case u'<':
    case u'>':
        Escaped = selector;
        code = cdEscape;
        break;
    case u'A':
    // Only the first letter after the spaces counts. The new alignment applies to the current line
    // only while it is still empty; otherwise NewLine hands it to the next line.
    case u'a': {
        SkipSpaces();
        if (Pos >= Length)
            break;
        const QChar letter = Text.at(Pos++).toUpper();
        int alignment = -1;
        if (letter == u'I' || letter == u'L')
            alignment = paLeft;
        else if (letter == u'C')
            alignment = paCenter;
        else if (letter == u'D' || letter == u'R')
            alignment = paRight;
        else if (letter == u'J' || letter == u'T')
            alignment = paJustify;
        if (alignment >= 0) {
            Alignment = alignment;
            if (!HasContent)
                Line->Alignment = alignment;
        }
        break;
    }
    case u'B':
    // Upper case turns the style on and lower case turns it off.
    case u'b': WorkFont->SetBold(selector == u'B'); break;
    case u'I':
    case u'i': WorkFont->SetItalic(selector == u'I'); break;
    case u'U':
    case u'u': WorkFont->SetUnderline(selector == u'U'); break;
    case u'S':
        // A size of 0 or below would give no font: the default font's size stands in.
        if (ReadNumber(real))
            WorkFont->SetSize(real > 0 ? ClampToFloat(real, kMaxFontSize) : DefaultFont->GetSize());
        break;
    case u's': WorkFont->SetSize(DefaultFont->GetSize()); break;
    case u'F':
        if (ReadQuoted(argument))
            WorkFont->SetFace(argument);
        break;
    case u'f': WorkFont->SetFace(DefaultFont->GetFace()); break;
    case u'C':
        if (ReadToken(argument))
            WorkFont->SetColor(TColor(SwapRedBlue(quint32(ParseHex(argument)))));
        break;
    case u'c': WorkFont->SetColor(DefaultFont->GetColor()); break;
    case u'X': WorkFont->SetIdxMode(imLowered); break;
    case u'Y': WorkFont->SetIdxMode(imRaised); break;
    case u'x':
    case u'y': WorkFont->SetIdxMode(imNormal); break;
    case u'K':
    case u'k':
        if (ReadInteger(number))
            TabWidth = number < 1 ? 24 : ClampCoordinate(number);
        break;
    case u'T':
    case u't':
        // A tab only works on left lines or still-empty justified ones; elsewhere the tag adds a
        // plain space. An image number outside -1 to 48 becomes -1.
        if (Line->Alignment == paLeft || (Line->Alignment == paJustify && !HasContent)) {
            PendingTabImage = (ReadInteger(number) && number >= -1 && number <= 48) ? number : -1;
            ItemStart = TagStart;
            code = cdTab;
        } else {
            code = u' ';
        }
        break;
    case u'J':
    case u'j':
        // This tab always carries image 49.
        PendingTabImage = 49;
        ItemStart = TagStart;
        code = cdTab;
        break;
    case u'P':
    case u'p':
        if (ReadNumber(real))
            Line->ParaSpacing = ClampToFloat(real, kMaxCoordinate);
        code = cdParaBreak;
        break;
    case u'Z':
    case u'z':
        // A width below 1 returns to the paragraph's full width.
        if (ReadInteger(number))
            AvailWidth = number < 1 ? ParagraphWidth : ClampCoordinate(number);
        break;
    case u'L':
        if (ReadInteger(number)) {
            LinkBlock = number;
            // The pending run is flushed before the mode changes, so it keeps the mode it was read
            // under.
            FlushPending();
            LinkMode = 1;
        }
        break;
    case u'N':
        if (ReadQuoted(argument)) {
            FlushPending();
            UrlText = argument;
            LinkMode = 2;
        }
        break;
    case u'M':
        if (ReadQuoted(argument)) {
            TipText = argument;
            FlushPending();
            ToolTipOn = true;
        }
        break;
    case u'D':
        if (ReadQuoted(argument)) {
            TipText = argument;
            FlushPending();
            DictionaryOn = true;
        }
        break;
    case u'W': {
        int second = 0;
        int third = 0;
        if (ReadInteger(number)) {
            if (ReadInteger(second))
                ReadInteger(third);
            ImgElement = number;
            FlushPending();
            ToolImgOn = true;
            ImgNumber2 = second;
            ImgNumber3 = third;
        }
        break;
    }
    case u'l':
    case u'n':
        // Closing tags end the state for the runs that follow and offer a break right after the
        // tag.
        FlushPending();
        LinkMode = 0;
        breakAfter = true;
        break;
    case u'm':
        FlushPending();
        ToolTipOn = false;
        breakAfter = true;
        break;
    case u'd':
        FlushPending();
        DictionaryOn = false;
        breakAfter = true;
        break;
    case u'w':
        FlushPending();
        ToolImgOn = false;
        breakAfter = true;
        break;
    case u'E':
    case u'e':
        // One to three numbers; the missing ones stay 0.
        if (ReadInteger(buttonArgs[0])) {
            if (ReadInteger(buttonArgs[1]))
                ReadInteger(buttonArgs[2]);
            button = true;
        }
        break;
    case u'G':
    case u'g':
        if (ReadToken(argument)) {
            // An unknown name adds nothing.
            SymbolRow = FindNamedSymbol(argument);
            if (SymbolRow >= 0) {
                code = cdSymbol;
                breakAfter = true;
            }
        }
        break;
    default: break;
    }

    while (Pos < Length && Text.at(Pos) != u'>')
        ++Pos;
    if (Pos < Length)
        ++Pos;
    // The button is added only after the tag is consumed, so LastCommit lands past its '>'.
    if (button) {
        ItemStart = TagStart;
        AddButton(buttonArgs[0], buttonArgs[1], buttonArgs[2]);
    }
    if (breakAfter)
        BreakPos = Pos;
    return code;
}

void TParaParser::AddEscaped()
{
    // A node of its own (its index is the tag's), but part of the pending run, so a line break
    // moves it with its word instead of breaking inside the word.
    SplitBeforeNext = true;
    AddChar(Escaped.unicode());
    SplitBeforeNext = true;
}

// ---- runs ----

// Sums of advances and the advance of the sum differ by rounding only: a run is taken as
// fitting without measuring it only when it fits by more than that.
constexpr float kFitSlack = 0.01f;

// Appends one character to the pending run and breaks the line when the run no longer fits. cdNone
// and 0 add nothing.
void TParaParser::AddChar(int code)
{
    if (code == cdNone || code == 0)
        return;
    const bool fontChanged = WorkFont->GetFontChanged();
    const bool colorChanged = WorkFont->GetColorChanged();
    // A format change flushes the run so it keeps its old font, and allows a break where the new
    // format starts.
    if ((fontChanged || colorChanged) && !RunChars.isEmpty()) {
        FlushPending();
        BreakPos = TokenStart;
    }
    if (fontChanged) {
        FindOrAddFormat(Fonts, *WorkFont);
        RunCharWidths.clear();  // widths belong to the font, which only changes here
    }
    if (colorChanged)
        Line->AddNode(new TParaColor(WorkFont->GetColor()));
    if (fontChanged || colorChanged) {
        WorkFont->SetChanged(false);
        RunFont->AssignFont(*WorkFont);
    }

    // Each split records the run index where a new node starts and that node's position in the
    // text.
    if (RunChars.isEmpty())
        RunStart = TokenStart;
    else if (SplitBeforeNext)
        RunSplits.emplace_back(int(RunChars.size()), TokenStart);
    SplitBeforeNext = false;
    const QChar added = code == cdNoBreakSpace ? QChar(u' ') : QChar(char16_t(code));
    // After a flush the cached measurement belongs to an older run, so it is cleared.
    if (RunChars.size() < RunMeasuredLength || RunChars.isEmpty())
        ForgetRunWidth();
    RunChars.append(added);
    RunPendingWidth += CharAdvance(added);
    // A space never breaks the line by itself; a later character that overflows uses the space's
    // break point.
    if (code == u' ')
        return;
    if (float(AvailWidth) >= Line->UsedWidth + RunMeasuredWidth + RunPendingWidth + kFitSlack)
        return;  // fits for sure: the whole run is no wider than its parts
    // The whole run is measured once, and that width is cached, so later characters only add their
    // own advances.
    Gdiplus::RectF box;
    Gdiplus::MeasureString(Graphics, RunChars, WorkFont->GetFont(), Gdiplus::RectF(), MeasureFormat.get(), &box);
    RunMeasuredLength = RunChars.size();
    RunMeasuredWidth = box.Width;
    RunPendingWidth = 0;
    if (float(AvailWidth) >= Line->UsedWidth + box.Width)
        return;
    BreakLine();
    // Spaces at the start of the new line are dropped.
    SkipSpaces();
}

void TParaParser::ForgetRunWidth()
{
    // A new run; its characters' widths are kept while the font stays the same.
    RunMeasuredLength = 0;
    RunMeasuredWidth = 0;
    RunPendingWidth = 0;
}

// Advances are cached per character for the current font; AddChar clears the cache when the font
// changes.
float TParaParser::CharAdvance(QChar c)
{
    const auto found = RunCharWidths.constFind(c.unicode());
    if (found != RunCharWidths.constEnd())
        return *found;
    Gdiplus::RectF box;
    Gdiplus::MeasureString(Graphics, QStringView(&c, 1), WorkFont->GetFont(), Gdiplus::RectF(), MeasureFormat.get(),
                           &box);
    RunCharWidths.insert(c.unicode(), box.Width);
    return box.Width;
}

void TParaParser::BreakLine()
{
    // A break opportunity taken before an item the line already holds would read that item
    // twice; one at the line's own start would repeat the line for ever. The line breaks after
    // its last item instead, or, without any such point, cuts the run where it overflowed.
    const int resume = std::max(BreakPos, LastCommit);
    if (BreakPos != 0 && resume > Line->StartIndex) {
        // For "hello wor", where 'r' overflows, BreakCount is 5 and BreakPos is at 'w'. "hello" is
        // flushed, and "wor" is read again on the new line.
        if (BreakPos >= LastCommit && BreakCount != 0)
            Flush(RunFont.get(), Line, BreakCount);
        Pos = resume;
    } else {
        // With no usable break point, the whole run stays on this line, overflowing character
        // included.
        FlushPending();
    }
    BreakPos = 0;
    RunChars.clear();
    RunSplits.clear();
    SplitBeforeNext = false;
    BreakCount = 0;
    FinishLine();
    Line = NewLine();
}

void TParaParser::FlushPending() { Flush(RunFont.get(), Line, int(RunChars.size())); }

// Turns the first count characters of the pending run into nodes on line. An indent goes in front
// of a left or justified line's first content. Pending spaces become one node that is one space
// wide under justify and count spaces wide otherwise. RunSplits cut the run into separate nodes,
// each with its own text start.
void TParaParser::Flush(TFontFormat* font, TParaLine* line, int count)
{
    TFontFormat* runFont = FindOrAddFormat(Fonts, *font);
    const bool startsAtLeft = line->Alignment == paLeft || line->Alignment == paJustify;
    if (!HasContent && Indent != 0 && count > 0 && startsAtLeft) {
        line->UsedWidth = float(Indent);
        line->AddNode(new TParaIndent(float(Indent)));
    }
    if (PendingSpaces > 0) {
        const float single = runFont->GetSpaceWidth(Graphics);
        const float width = line->Alignment == paJustify ? single : single * float(PendingSpaces);
        line->AddNode(new TParaSpace(PendingSpaces, SpaceStart, width));
        line->SpaceWidth += width;
        line->UsedWidth += width;
        ++line->SpaceCount;
        PendingSpaces = 0;
    }
    int from = 0;
    int start = RunStart;
    for (size_t split = 0; from < count; ++split) {
        const bool last = split >= RunSplits.size() || RunSplits[split].first >= count;
        const int to = last ? count : RunSplits[split].first;
        if (to > from) {
            const QString chars = RunChars.mid(from, to - from);
            const Gdiplus::SizeF size = MeasureRun(runFont, line, chars);
            line->AddNode(MakeRunNode(chars, start, size.Width, size.Height, runFont));
            line->UsedWidth += size.Width;
            line->Width = float(AvailWidth);
            HasContent = true;
        }
        if (!last)
            start = RunSplits[split].second;
        from = to;
    }
    // Content was committed, so a later break may not resume before this token.
    if (count > 0)
        LastCommit = std::max(LastCommit, TokenStart);
    RunChars.clear();
    RunSplits.clear();
    BreakCount = 0;
}

// The first active state wins, in this order: block link, address link, tool tip, tool image,
// dictionary, then plain text.
TParaNode* TParaParser::MakeRunNode(const QString& chars, int start, float width, float height, TFontFormat* font) const
{
    if (LinkMode == 1)
        return new TParaLinkTxt(chars, start, width, height, font, LinkBlock);
    if (LinkMode == 2)
        return new TParaLinkUrl(chars, start, width, height, font, UrlText);
    if (ToolTipOn)
        return new TParaToolTip(chars, start, width, height, font, TipText);
    if (ToolImgOn)
        return new TParaToolImg(chars, start, width, height, font, ImgElement, ImgNumber2, ImgNumber3);
    if (DictionaryOn)
        return new TParaDiccion(chars, start, width, height, font, TipText);
    return new TParaText(chars, start, width, height, font);
}

Gdiplus::SizeF TParaParser::MeasureRun(TFontFormat* font, TParaLine* line, const QString& chars)
{
    const float ascent = font->GetAscent();
    const float descent = font->GetDescent();
    Gdiplus::RectF box;
    Gdiplus::MeasureString(Graphics, chars, font->GetFont(), Gdiplus::RectF(), MeasureFormat.get(), &box);
    // The extra height beyond ascent and descent is split evenly above and below: ascent 10,
    // descent 3 and height 17 give a baseline at 12.
    const float baseline = ascent + (box.Height - ascent - descent) / 2;
    // The first run on a line replaces the height the line took from the line before; later runs
    // can only make it taller.
    if (box.Height > line->Height || !HasContent)
        line->Height = box.Height;
    if (baseline > line->Ascent)
        line->Ascent = baseline;
    return Gdiplus::SizeF(box.Width, box.Height);
}

void TParaParser::AddTab(int image)
{
    const qint64 x = TruncToInt(Line->UsedWidth);
    // The stop is the next multiple of TabWidth strictly past x: with TabWidth 24, x 30 goes to 48
    // and x 48 goes to 72.
    const qint64 stop = qint64(TabWidth) * (x / TabWidth + 1);
    const int clamped = int(std::min<qint64>(stop, INT_MAX));
    Line->UsedWidth = float(clamped);
    Line->AddNode(new TParaTab(clamped, image, ItemStart, Pos - ItemStart));
    // An image tab sets the indent, so the following lines start at its stop.
    if (image >= 0)
        Indent = clamped;
    PendingTabImage = -1;
}

void TParaParser::AddSymbol()
{
    const TNamedSymbol& row = NamedSymbols[size_t(SymbolRow)];
    // The symbol's face is used only for this node; the working face is restored at the end.
    const QString savedFace = WorkFont->GetFace();
    WorkFont->SetFace(QString::fromLatin1(row.Face));
    TFontFormat* font = FindOrAddFormat(Fonts, *WorkFont);
    const QString symbol(QChar(row.Code));
    Gdiplus::SizeF size = MeasureRun(font, Line, symbol);
    if (float(AvailWidth) < Line->UsedWidth + size.Width) {
        BreakLine();
        // The new line takes the symbol's height and baseline, not only the old one.
        size = MeasureRun(font, Line, symbol);
    }
    // Only a pending colour change is written and cleared here; WorkFont's changed flag for its
    // font stays as it was.
    if (WorkFont->GetColorChanged()) {
        Line->AddNode(new TParaColor(WorkFont->GetColor()));
        WorkFont->ClearColorChanged();
    }
    Line->AddNode(new TParaSymbol(symbol.at(0), TagStart, Pos - TagStart, size.Width, size.Height, font));
    Line->UsedWidth += size.Width;
    HasContent = true;
    LastCommit = std::max(LastCommit, Pos);
    WorkFont->SetFace(savedFace);
}

void TParaParser::AddButton(int element, int number2, int number3)
{
    FlushPending();
    auto* button = new TParaButton(element, number2, number3, false, ItemStart);
    Line->AddNode(button);
    Line->UsedWidth += button->Width;
    LastCommit = std::max(LastCommit, Pos);
}

// Links a new line after the last one. It inherits the current alignment and the previous line's
// height, and its committed position starts at Pos.
TParaLine* TParaParser::NewLine()
{
    auto* line = new TParaLine;
    line->StartIndex = Pos;
    line->Alignment = Alignment;
    if (LastLine) {
        LastLine->Next = line;
        line->Prev = LastLine;
        line->Height = LastLine->Height;
    } else {
        FirstLine = line;
    }
    LastLine = line;
    HasContent = false;
    PendingSpaces = 0;
    if (line->Alignment == paLeft || line->Alignment == paJustify)
        line->UsedWidth = float(Indent);
    LastCommit = Pos;
    return line;
}

// Sets the width of every space node on the line to zero. It also stops the last text node's
// character count before its trailing spaces, so "end  " keeps 3 characters.
void TParaParser::FinishLine()
{
    TParaText* lastText = nullptr;
    for (TParaNode* node = Line->First; node; node = node->Next) {
        if (auto* space = dynamic_cast<TParaSpace*>(node))
            space->Width = 0;
        else if (auto* text = dynamic_cast<TParaText*>(node))
            lastText = text;
    }
    if (lastText) {
        while (lastText->CharCount > 0 && lastText->Text.at(lastText->CharCount - 1) == u' ')
            --lastText->CharCount;
    }
}
