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
#include <memory>

namespace Gdiplus {
class Graphics;
}

// Deepest nesting of items the parser follows; deeper codes fail with "Error de Parser.".
constexpr int kMaxEquationDepth = 128;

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
    std::unique_ptr<ECPObject> ParseText();
    std::unique_ptr<ECPObject> ParseSymbol();
    std::unique_ptr<ECPObject> ParseFunction(int depth);
    std::unique_ptr<ECPObject> ParseMatrix(int depth);
    qint32 ReadNumber();
    QString ReadQuoted();
    void MeasureText(const QString& text, double& width, double& height);
    char Peek() const { return Cursor < Code.size() ? Code.at(Cursor) : '\0'; }
    bool AtEnd() const { return Cursor >= Code.size(); }

    std::unique_ptr<ECPObject> Tree;
    qsizetype Cursor = 0;
    bool Failed = false;
    Gdiplus::Graphics* Measuring = nullptr;  // the screen graphics during a parse
};

// The messages of faulty codes.
extern const QString kEquaUnexpected;     // "Caracter no esperado"
extern const QString kEquaUnknownSymbol;  // "Simbolo desconocido."
extern const QString kEquaStringExpected; // "Se esperaba una cadena."
extern const QString kEquaUnknownBracket; // "Tipo de llave desconocido"
extern const QString kEquaParserError;    // "Error de Parser."
