/*
 * Turns the equation code into a node tree by recursive descent. GetTree calls Parse at most once
 * per tree. Parse sets up a screen-resolution surface for measuring and reads exactly one item.
 * ParseItem dispatches on each opcode character and recurses for operands at one more level of
 * depth, counting every node against the limits. Leaves (numbers, quoted texts and named symbols)
 * are measured in the current font and given their ink placement through PlaceInk. A fault is
 * thrown as EEquaParserError, caught in Parse, shown to the user and recorded in Failed, so
 * GetTree does not try that code again. Measuring points at a live graphics only while Parse runs.
 */
#include "equations/EquaParser.h"

#include "equations/EquaLargeOperators.h"
#include "equations/EquaOperators.h"
#include "objects/AnsiText.h"
#include "objects/MsgUtils.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusText.h"
#include "windows/ParaParser.h"

#include <QGuiApplication>
#include <QScopeGuard>
#include <limits>

const QString kEquaUnexpected = QStringLiteral("Caracter no esperado");
const QString kEquaUnknownSymbol = QStringLiteral("Simbolo desconocido.");
const QString kEquaStringExpected = QStringLiteral("Se esperaba una cadena.");
const QString kEquaUnknownBracket = QStringLiteral("Tipo de llave desconocido");
const QString kEquaParserError = QStringLiteral("Error de Parser.");
// A well-formed formula refused for its size is not a fault of its code: the author is told so.
const QString kEquaTooLarge = QStringLiteral("La fórmula es demasiado grande.");

namespace {

constexpr UINT kPlainMessage = 0;  // an OK button, no icon

void ShowMessage(const QString& text)
{
    // The message box has no owner window, and its title is the application's display name.
    MessageBoxHook(nullptr, text, QGuiApplication::applicationDisplayName(), 0, kPlainMessage);
}

// Being noreturn lets a branch that ends in Fail, such as the default of ParseItem's switch, leave
// without returning a value.
[[noreturn]] void Fail(const QString& message) { throw EEquaParserError(message); }

// Text is measured on a picture of the screen's resolution.
std::unique_ptr<Gdiplus::Bitmap> ScreenSurface()
{
    // Only the resolution of this one-pixel surface matters, since it is used for measuring and
    // never shown.
    auto surface = std::make_unique<Gdiplus::Bitmap>(1, 1, Gdiplus::PixelFormat32bppPARGB);
    surface->SetResolution(Gdiplus::REAL(ScreenPixelsPerInch()), Gdiplus::REAL(ScreenPixelsPerInch()));
    return surface;
}

}  // namespace

TEquaParser::TEquaParser() = default;

TEquaParser::~TEquaParser() = default;

void TEquaParser::SetText(const QByteArray& code)
{
    // Failed is cleared only for a different code, so setting the same faulty code again does not
    // parse it or show its message a second time.
    if (code != Code)
        Failed = false;
    Code = code;
    ClearTree();
}

ECPObject* TEquaParser::GetTree()
{
    if (!HasTree() && !Failed)
        Parse();
    return Tree.get();
}

void TEquaParser::SetFont(const TTextFont& font)
{
    // The leaves were measured with the old font, so the tree cannot be kept; Failed is left as it
    // is.
    ClearTree();
    Font.AssignFont(font);
}

void TEquaParser::ClearTree() { Tree.reset(); }

void TEquaParser::Parse()
{
    Cursor = 0;
    Nodes = 0;
    Tree.reset();
    // An empty code gives no tree and no message, and Failed stays unchanged.
    if (Code.isEmpty())
        return;
    const std::unique_ptr<Gdiplus::Bitmap> surface = ScreenSurface();
    Gdiplus::Graphics graphics(surface.get());
    Measuring = &graphics;
    // The guard clears Measuring on every way out, including exceptions other than
    // EEquaParserError, so the pointer never outlives the local graphics.
    const auto measured = qScopeGuard([this] { Measuring = nullptr; });
    const Gdiplus::RectF equals = MeasureInk(QStringLiteral("="), Font);
    // The axis is the vertical centre of the ink of "="; an ink at Y 6 and 4 high gives 8, which
    // PlaceInk later divides by each leaf's height.
    Axis = equals.Y + equals.Height / 2;
    try {
        std::unique_ptr<ECPObject> root = ParseItem(1);
        // Characters after the one item make the code unusable, without a message.
        if (AtEnd())
            Tree = std::move(root);
        else
            Failed = true;
    } catch (const EEquaParserError& error) {
        Cursor = 0;
        Failed = true;
        ShowMessage(error.Message());
    }
}

std::unique_ptr<ECPObject> TEquaParser::ParseItem(int depth)
{
    if (depth > kMaxEquationDepth)
        Fail(kEquaParserError);
    // Every call counts, including one that fails a moment later, so the limit holds however the
    // code is built.
    if (++Nodes > kMaxEquationNodes)
        Fail(kEquaTooLarge);
    // Peek gives '\0' past the end, hence the AtEnd check; a '\0' byte inside the code falls to
    // the default case and fails.
    const char opcode = Peek();
    if (AtEnd())
        Fail(kEquaUnexpected);
    const int next = depth + 1;
    switch (opcode) {
    // Neither '#' nor the quote is consumed here, because ReadNumber and ReadQuoted skip their
    // opening character themselves.
    case '#': return ParseNumber();
    case '\'': return ParseText(Font);
    // ParseSymbol's ReadQuoted skips the character after 'g' whatever it is, while 'f' checks that
    // it is a quote.
    case 'g': ++Cursor; return ParseSymbol();
    case 'f': ++Cursor; return ParseFunction(next);
    case ' ':
    case '+':
    case '-':
    case '*':
    case '=': {
        ++Cursor;
        // The operands are read in separate statements because function arguments have no fixed
        // order of evaluation, and the code must be consumed left to right.
        auto left = ParseItem(next);
        auto right = ParseItem(next);
        return std::make_unique<ECPOperador>(left.release(), right.release(), Font, opcode == '*' ? '.' : opcode);
    }
    case 'd':
    case 'q': {
        ++Cursor;
        auto first = ParseItem(next);
        auto second = ParseItem(next);
        if (opcode == 'd')
            return std::make_unique<ECPDivision>(first.release(), second.release());
        return std::make_unique<ECPRaiz>(first.release(), second.release());
    }
    case 'l':
    case 's':
    case 'i':
    case 'r': {
        ++Cursor;
        auto first = ParseItem(next);
        auto second = ParseItem(next);
        auto third = ParseItem(next);
        switch (opcode) {
        case 'l': return std::make_unique<ECPLimite>(first.release(), second.release(), third.release(), Font);
        case 's': return std::make_unique<ECPSumatorio>(first.release(), second.release(), third.release());
        case 'i': return std::make_unique<ECPIntegral>(first.release(), second.release(), third.release());
        default:  // the base is written first and handed over last
            // The code reads base, superscript and subscript in that order, while the constructor
            // takes superscript, subscript and base.
            return std::make_unique<ECPSupersub>(second.release(), third.release(), first.release());
        }
    }
    case 'u': {
        ++Cursor;
        // The kind is not checked: ECPSuper draws no mark for an unknown one.
        const qint32 kind = ReadNumber();
        auto item = ParseItem(next);
        return std::make_unique<ECPSuper>(kind, item.release());
    }
    case 'p': {
        ++Cursor;
        auto item = ParseItem(next);
        // Kind 0 is round brackets, which only 'p' produces.
        return std::make_unique<ECPParentesis>(item.release(), 0);
    }
    case 'c': {
        ++Cursor;
        const qint32 kind = ReadNumber();
        // Code kinds 0 to 2 become node kinds 1 to 3, so "c#2" gives kind 3, bars.
        if (kind < 0 || kind > 2)
            Fail(kEquaUnknownBracket);
        auto item = ParseItem(next);
        return std::make_unique<ECPParentesis>(item.release(), kind + 1);
    }
    case 'm': ++Cursor; return ParseMatrix(next);
    default: Fail(kEquaUnexpected);
    }
}

qint32 TEquaParser::ReadNumber()
{
    // The character before the digits is skipped, whatever it is.
    if (!AtEnd())
        ++Cursor;
    // The value is held in 64 bits so that the largest 32-bit value times 10 plus 9 cannot
    // overflow before the clamp. No digits gives 0, and no sign is read, so the result is never
    // negative.
    qint64 value = 0;
    while (!AtEnd() && Peek() >= '0' && Peek() <= '9') {
        // A number too long for 32 bits stays at the largest one.
        value = std::min<qint64>(value * 10 + (Peek() - '0'), std::numeric_limits<qint32>::max());
        ++Cursor;
    }
    return qint32(value);
}

QString TEquaParser::ReadQuoted()
{
    if (AtEnd())
        Fail(kEquaUnexpected);
    // No escape exists: the text ends at the next quote, so a quoted text can never hold a quote.
    ++Cursor;  // the opening character, whatever it is
    const qsizetype start = Cursor;
    const qsizetype end = Code.indexOf('\'', start);
    // A quote that is never closed runs into the end of the code, which nothing may follow.
    if (end < 0) {
        Cursor = Code.size();
        Fail(kEquaUnexpected);
    }
    Cursor = end + 1;
    // These are the bytes between the quotes, empty when the two quotes are adjacent, converted
    // from the 8-bit code to text.
    return AnsiToText(QByteArrayView(Code).sliced(start, end - start));
}

void TEquaParser::MeasureText(const QString& text, double& width, double& height, TTextFont& font)
{
    // If measuring fails, the leaf is built with zero width and height.
    Gdiplus::RectF box;
    if (Gdiplus::MeasureString(Measuring, text, font.GetFont(), Gdiplus::RectF(0, 0, 0, 0), nullptr, &box) !=
        Gdiplus::Ok)
        box = Gdiplus::RectF();
    width = box.Width;
    height = box.Height;
}

Gdiplus::RectF TEquaParser::MeasureInk(const QString& text, TTextFont& font)
{
    Gdiplus::RectF ink;
    if (Gdiplus::MeasureInk(Measuring, text, font.GetFont(), &ink) != Gdiplus::Ok)
        ink = Gdiplus::RectF();
    return ink;
}

void TEquaParser::PlaceInk(ECPFinal& leaf, const Gdiplus::RectF& ink) const
{
    leaf.InkLeft = ink.X;
    leaf.InkWidth = ink.Width;
    // The axis share is set only for a positive height, which avoids a division by zero; an axis
    // of 8 in a leaf 16 high gives 0.5.
    if (leaf.Height > 0)
        leaf.AxisShare = Axis / leaf.Height;
}

// A leaf keeps half a pixel clear of ink on each side, so that neighbours' antialiased edges
// never share a pixel; a text leaf is 2 narrower than it is measured.
constexpr double kInkRoom = 1;
// Text and symbol leaves take 3 on top of their ink: a text measured 20 wide with ink 18.5 wide is
// built max(20, 21.5) = 21.5 wide.
constexpr double kTextRoom = kInkRoom + 2;

std::unique_ptr<ECPObject> TEquaParser::ParseNumber()
{
    const qint32 value = ReadNumber();
    // The text is the value in decimal, so "#007" shows as "7", and a number with no digits shows
    // as "0".
    const QString text = QString::number(value);
    double width = 0, height = 0;
    MeasureText(text, width, height, Font);
    const Gdiplus::RectF ink = MeasureInk(text, Font);
    auto leaf = std::make_unique<ECPFinalNumero>(value, Font, InkedWidth(width, ink, kInkRoom), height);
    PlaceInk(*leaf, ink);
    return leaf;
}

std::unique_ptr<ECPObject> TEquaParser::ParseText(TTextFont& font)
{
    const QString text = ReadQuoted();
    double width = 0, height = 0, bracketWidth = 0, bracketHeight = 0;
    MeasureText(text, width, height, font);
    MeasureText(QStringLiteral("("), bracketWidth, bracketHeight, font);
    const Gdiplus::RectF ink = MeasureInk(text, font);
    // The width floor of 3 and the height of "(" give even an empty text room and the height of a
    // bracket.
    auto leaf = std::make_unique<ECPFinalTexto>(text, font, InkedWidth(std::max(width, 3.0), ink, kTextRoom),
                                                std::max(height, bracketHeight));
    PlaceInk(*leaf, ink);
    return leaf;
}

std::unique_ptr<ECPObject> TEquaParser::ParseSymbol()
{
    // FindNamedSymbol gives a negative row for a name it does not know.
    const int row = FindNamedSymbol(ReadQuoted());
    if (row < 0)
        Fail(kEquaUnknownSymbol);
    const TNamedSymbol& symbol = NamedSymbols[size_t(row)];
    double width = 0, height = 0;
    // The leaf's box is measured from "M" in the parser's font; only its ink comes from the
    // symbol's own face.
    MeasureText(QStringLiteral("M"), width, height, Font);
    TTextFont face(Font);
    face.SetFace(QString::fromLatin1(symbol.Face));
    const Gdiplus::RectF ink = MeasureInk(QString(QChar(symbol.Code)), face);
    auto leaf = std::make_unique<ECPFinalSimbolo>(symbol.Code, face, InkedWidth(width, ink, kTextRoom), height);
    PlaceInk(*leaf, ink);
    return leaf;
}

std::unique_ptr<ECPObject> TEquaParser::ParseFunction(int depth)
{
    // Unlike 'g', the name must open with a quote, and that quote is left for ReadQuoted to skip.
    if (Peek() != '\'')
        Fail(kEquaStringExpected);
    // The name is shown in italics: it is measured so, for its slant to keep off the argument.
    TTextFont italic(Font);
    italic.SetItalic(true);
    auto name = ParseText(italic);
    auto argument = ParseItem(depth);
    return std::make_unique<ECPFuncion>(name.release(), argument.release());
}

std::unique_ptr<ECPObject> TEquaParser::ParseMatrix(int depth)
{
    const qint32 columns = ReadNumber();
    const qint32 rows = ReadNumber();
    // Cells are read one by one: a count the code cannot hold ends at the end of the code.
    std::vector<std::unique_ptr<ECPObject>> cells;
    // The product is taken in 64 bits because two counts of 65536 would overflow 32 bits. A zero
    // count gives no cells, and a huge count stops at the node limit or at the end of the code.
    for (qint64 n = qint64(columns) * qint64(rows); n > 0; --n)
        cells.push_back(ParseItem(depth));
    std::vector<ECPObject*> list;
    list.reserve(cells.size());
    for (auto& cell : cells)
        list.push_back(cell.release());
    return std::make_unique<ECPMatriz>(columns, rows, std::move(list));
}
