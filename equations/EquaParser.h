#pragma once
// The equation code: a prefix notation in which every construct is one opcode character
// followed by its operands, parsed into a node tree that is laid out with the parser's font.
//
//   #digits         number                      'text'      quoted text (no escape)
//   g'name'         named symbol                f'name' a   function name and argument
//   (blank)+-*= a b operator between a and b    d a b       fraction
//   q i a           root with index i           r a p s     a with superscript p, subscript s
//   u#k a           mark k over a               p a         round brackets
//   c#k a           brackets 0 square, 1 braces, 2 bars
//   l v t a         limit of a for v to t       s u l a     sum from l to u
//   i u l a         integral from l to u        m#c#r ...   matrix of c columns, r rows
#include "equations/EquaNode.h"
#include "platform/vcl/SysUtils.h"
#include "windows/TextFont.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <memory>

namespace Gdiplus {
class Graphics;
}

// Deepest nesting of items the parser follows; deeper codes fail with "Error de Parser.".
constexpr int kMaxEquationDepth = 128;
// Most nodes one code may make (numbers, texts, symbols and constructs alike); more fail with
// kEquaTooLarge. A page of 1280 × 1024 pixels holds about as many characters of the smallest
// legible size (8 × 10): a larger formula cannot be read, and a book asking for one (a matrix of
// a million cells) would hold its page for minutes and take gigabytes.
constexpr int kMaxEquationNodes = 16384;

// A fault of the equation code; its message is the one the user sees.
class EEquaParserError : public Exception {
    using Exception::Exception;
};

class TEquaParser : public TObject {
public:
    TEquaParser();
    ~TEquaParser() override;

    QByteArray Code;  // 8-bit text in the ANSI code page
    TTextFont Font{QStringLiteral("Arial"), 10};

    // Stores the code and drops the tree; the next GetTree parses it.
    void SetText(const QByteArray& code);
    // The root of the parsed code, owned by the parser; none for an empty or faulty code. A
    // fault is shown once: a faulty code is not parsed again until another code is set.
    ECPObject* GetTree();
    bool HasTree() const { return Tree != nullptr; }
    // Drops the tree and copies every setting of the font.
    void SetFont(const TTextFont& font);
    void ClearTree();

private:
    void Parse();
    std::unique_ptr<ECPObject> ParseItem(int depth);
    std::unique_ptr<ECPObject> ParseNumber();
    std::unique_ptr<ECPObject> ParseText(TTextFont& font);
    std::unique_ptr<ECPObject> ParseSymbol();
    std::unique_ptr<ECPObject> ParseFunction(int depth);
    std::unique_ptr<ECPObject> ParseMatrix(int depth);
    qint32 ReadNumber();
    QString ReadQuoted();
    void MeasureText(const QString& text, double& width, double& height, TTextFont& font);
    // What the text inks when drawn in the font, relative to the point it is drawn at.
    Gdiplus::RectF MeasureInk(const QString& text, TTextFont& font);
    // Gives the leaf where its ink stands and where its axis is: the leaf is made wide enough
    // for its ink with the room the leaf takes off its measured width.
    void PlaceInk(ECPFinal& leaf, const Gdiplus::RectF& ink) const;
    // The width a leaf is built with: the measured one, or more when the ink is wider.
    static double InkedWidth(double width, const Gdiplus::RectF& ink, double room)
    {
        return std::max(width, double(ink.Width) + room);
    }
    char Peek() const { return Cursor < Code.size() ? Code.at(Cursor) : '\0'; }
    bool AtEnd() const { return Cursor >= Code.size(); }

    std::unique_ptr<ECPObject> Tree;
    qsizetype Cursor = 0;
    int Nodes = 0;    // made so far in this parse
    double Axis = 0;  // where the font centres "=" below the top of a line
    bool Failed = false;
    Gdiplus::Graphics* Measuring = nullptr;  // the screen graphics during a parse
};

// The messages of faulty codes.
extern const QString kEquaUnexpected;      // "Caracter no esperado"
extern const QString kEquaUnknownSymbol;   // "Simbolo desconocido."
extern const QString kEquaStringExpected;  // "Se esperaba una cadena."
extern const QString kEquaUnknownBracket;  // "Tipo de llave desconocido"
extern const QString kEquaParserError;     // "Error de Parser."
extern const QString kEquaTooLarge;        // "La fórmula es demasiado grande."
