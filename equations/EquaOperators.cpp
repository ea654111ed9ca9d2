#include "equations/EquaOperators.h"

#include "equations/EquaVisor.h"

#include <algorithm>

void EmitText(TEquaVisor& visor, const TTextFont& font, const QString& text, double x, double y, double size)
{
    auto* glyph = new TEquaSymbolTexto(text, font);
    glyph->SetPosition(x, y);
    glyph->SetSize(size);
    visor.AddSymbol(glyph);
}

void EmitFaceText(TEquaVisor& visor, const char* face, const QString& text, double x, double y, double size)
{
    const TTextFont font(QString::fromLatin1(face), 10);
    EmitText(visor, font, text, x, y, size);
}

void EmitLine(TEquaVisor& visor, double x, double y, double length, double lineWidth)
{
    auto* line = new TEquaSymbolLinea(visor.GetColour(), lineWidth);
    line->SetPosition(x, y);
    line->SetSize(length);
    visor.AddSymbol(line);
}

namespace {

QString Char(char16_t code) { return QString(QChar(code)); }

// Where the operator's character is drawn, back from the right end of the left operand and up
// from the axis, for the font size.
struct TOperatorShift {
    double Dx;
    double Dy;
};

TOperatorShift OperatorShift(char code, double fs)
{
    switch (code) {
    case '+':
    case '=':
        return {(fs - 10) * 0.1 + 0.5, (fs - 10) * 0.7 + 7};
    case '-':
        return {-1 - (fs - 10) * 0.1, (fs - 10) * 0.8 + 8.2};
    case '.':
        return {-2, (fs - 10) * 1.1 + 11};
    default:
        return {0, 0};
    }
}

}  // namespace

// ---- ECPOperador ----

ECPOperador::ECPOperador(ECPObject* left, ECPObject* right, const TTextFont& font, char code)
    : ECPObject2(left, right), Code(code), Font(std::make_unique<TTextFont>(font))
{
    Adopt();
    Layout();
}

double ECPOperador::Baseline() const { return std::max(First->Baseline(), Second->Baseline()); }

void ECPOperador::Layout()
{
    const double bA = First->Baseline(), bB = Second->Baseline();
    const double m = std::max(bA, bB);
    const double gap = Code == ' ' ? 0 : Font->GetSize();
    SetSize(First->Width + Second->Width + gap, m + std::max(First->Height - bA, Second->Height - bB));
    Replace();
}

void ECPOperador::SetPosition(double x, double y)
{
    if (Placed(x, y))
        return;
    const double m = Baseline();
    First->SetPosition(x, y + m - First->Baseline());
    Second->SetPosition(x + Width - Second->Width, y + m - Second->Baseline());
    Store(x, y);
}

void ECPOperador::Emit(TEquaVisor& visor)
{
    if (Code != ' ') {
        const double fs = Font->GetSize();
        const TOperatorShift shift = OperatorShift(Code, fs);
        EmitText(visor, *Font, Char(char16_t(Code)), X + First->Width - shift.Dx, Y + Baseline() - shift.Dy, fs);
    }
    EmitChildren(visor);
}

void ECPOperador::Shrink()
{
    ECPObject2::Shrink();
    Font->SetSize(float(Font->GetSize() * kShrinkFactor));
}

QByteArray ECPOperador::WriteCode() const
{
    return (Code == '.' ? QByteArray("*") : QByteArray(1, Code)) + CodeOf(First) + CodeOf(Second);
}

ECPObject* ECPOperador::Clone() const { return new ECPOperador(CloneOf(First), CloneOf(Second), *Font, Code); }

// ---- ECPFuncion ----

ECPFuncion::ECPFuncion(ECPObject* name, ECPObject* argument) : ECPObject2(name, argument)
{
    if (auto* text = dynamic_cast<ECPFinalTextoLibre*>(name))
        text->Font->SetItalic(true);
    Adopt();
    Layout();
}

double ECPFuncion::Baseline() const { return std::max(First->Baseline(), Second->Baseline()); }

void ECPFuncion::Layout()
{
    const double bA = First->Baseline(), bB = Second->Baseline();
    SetSize(First->Width + Second->Width, std::max(bA, bB) + std::max(First->Height - bA, Second->Height - bB));
    Replace();
}

void ECPFuncion::SetPosition(double x, double y)
{
    if (Placed(x, y))
        return;
    const double m = Baseline();
    First->SetPosition(x, y + m - First->Baseline());
    Second->SetPosition(x + First->Width, y + m - Second->Baseline());
    Store(x, y);
}

void ECPFuncion::Emit(TEquaVisor& visor) { EmitChildren(visor); }

QByteArray ECPFuncion::WriteCode() const { return 'f' + CodeOf(First) + CodeOf(Second); }

ECPObject* ECPFuncion::Clone() const { return new ECPFuncion(CloneOf(First), CloneOf(Second)); }

// ---- ECPDivision ----

ECPDivision::ECPDivision(ECPObject* numerator, ECPObject* denominator) : ECPObject2(numerator, denominator)
{
    Adopt();
    Layout();
}

double ECPDivision::Baseline() const { return First->Height + 0.05 * Width; }

void ECPDivision::Layout()
{
    const double w = 1.1 * std::max(First->Width, Second->Width);
    SetSize(w, First->Height + Second->Height + 0.1 * w);
    Replace();
}

void ECPDivision::SetPosition(double x, double y)
{
    if (Placed(x, y))
        return;
    const double w = Width;
    First->SetPosition(x + w / 2 - First->Width / 2, y);
    Second->SetPosition(x + w / 2 - Second->Width / 2, y + First->Height + 0.1 * w);
    Store(x, y);
}

void ECPDivision::Emit(TEquaVisor& visor)
{
    EmitLine(visor, X, Y + First->Height + 0.05 * Width, Width, LineWidth);
    EmitChildren(visor);
}

void ECPDivision::Shrink()
{
    ECPObject2::Shrink();
    LineWidth = 1;
}

QByteArray ECPDivision::WriteCode() const { return 'd' + CodeOf(First) + CodeOf(Second); }

ECPObject* ECPDivision::Clone() const
{
    auto* copy = new ECPDivision(CloneOf(First), CloneOf(Second));
    copy->LineWidth = LineWidth;
    return copy;
}

// ---- ECPRaiz ----

ECPRaiz::ECPRaiz(ECPObject* index, ECPObject* radicand) : ECPObject2(index, radicand)
{
    Adopt();
    First->Shrink();
    Layout();
}

double ECPRaiz::Baseline() const { return 0.53 * Height - Second->Height / 2 + Second->Baseline(); }

void ECPRaiz::Layout()
{
    const double wA = First->Width, hA = First->Height;
    const double h = std::max({1.03 * std::max(Second->Height, 2 * hA), 2.5 * wA, 2.5 * hA});
    SetSize(std::max(wA, 0.4 * h) + Second->Width + 0.25 * h, h);
    Replace();
}

void ECPRaiz::SetPosition(double x, double y)
{
    if (Placed(x, y))
        return;
    const double h = Height;
    First->SetPosition(x + 0.4 * h - First->Width, y + 0.4 * h - First->Height);
    Second->SetPosition(x + std::max(First->Width, 0.4 * h) + 0.2 * h, y + 0.53 * h - Second->Height / 2);
    Store(x, y);
}

void ECPRaiz::Emit(TEquaVisor& visor)
{
    const double h = Height;
    EmitFaceText(visor, "Symbol", Char(0xD6), X - 0.2 * h, Y - 0.1 * h, 0.8 * h);
    EmitLine(visor, X + 0.52 * h, Y + 0.02 * h, Width - 0.52 * h, 0.05 * h);
    EmitChildren(visor);
}

QByteArray ECPRaiz::WriteCode() const { return 'q' + CodeOf(First) + CodeOf(Second); }

ECPObject* ECPRaiz::Clone() const { return new ECPRaiz(CloneOf(First), CloneOf(Second)); }

// ---- ECPSupersub ----

ECPSupersub::ECPSupersub(ECPObject* superscript, ECPObject* subscript, ECPObject* base)
    : ECPObject3(superscript, subscript, base)
{
    Adopt();
    First->Shrink();
    Second->Shrink();
    Layout();
}

double ECPSupersub::Baseline() const { return (Height - Third->Height) / 2 + Third->Height / 2; }

void ECPSupersub::Layout()
{
    SetSize(Third->Width + std::max(First->Width, Second->Width),
            Third->Height + First->Height / 3 + Second->Height / 4);
    Replace();
}

void ECPSupersub::SetPosition(double x, double y)
{
    if (Placed(x, y))
        return;
    First->SetPosition(x + Third->Width, y);
    Second->SetPosition(x + Third->Width, y + Height - Second->Height);
    Third->SetPosition(x, y + (Height - Third->Height) / 2);
    Store(x, y);
}

void ECPSupersub::Emit(TEquaVisor& visor) { EmitChildren(visor); }

QByteArray ECPSupersub::WriteCode() const { return 'r' + CodeOf(Third) + CodeOf(First) + CodeOf(Second); }

ECPObject* ECPSupersub::Clone() const { return new ECPSupersub(CloneOf(First), CloneOf(Second), CloneOf(Third)); }

// ---- ECPSuper ----

namespace {

constexpr char16_t kArrowRight = 0xAE;  // in the Symbol face
constexpr char16_t kArrowLeft = 0xAC;
constexpr double kArrowSize = 12.5;

}  // namespace

ECPSuper::ECPSuper(int kind, ECPObject* item) : ECPObject1(item), Kind(kind)
{
    Adopt();
    Layout();
}

double ECPSuper::Baseline() const { return Height - Child->Height + Child->Baseline(); }

void ECPSuper::Layout()
{
    const double w = Child->Width, h = Child->Height;
    switch (Kind) {
    case 0:
    case 1:
    case 2:
        SetSize(std::max(w, 22.0), h + 10);
        break;
    case 3:
        SetSize(w, h + 4);
        break;
    case 4:
    case 5:
        SetSize(w, h + 3 + 0.1 * w);
        break;
    default:
        SetSize(w, h);
        break;
    }
    Replace();
}

void ECPSuper::SetPosition(double x, double y)
{
    if (Placed(x, y))
        return;
    Child->SetPosition(x + Width / 2 - Child->Width / 2, y + Height - Child->Height);
    Store(x, y);
}

void ECPSuper::Emit(TEquaVisor& visor)
{
    const double x = X, y = Y, w = Width;
    switch (Kind) {
    case 0:
        EmitLine(visor, x, y + 5, w - 5, 1.0);
        EmitFaceText(visor, "Symbol", Char(kArrowRight), x + w - 22, y - 7.6, kArrowSize);
        break;
    case 1:
        EmitLine(visor, x + 5, y + 5, w - 5, 1.0);
        EmitFaceText(visor, "Symbol", Char(kArrowLeft), x - 4, y - 7.6, kArrowSize);
        break;
    case 2:
        EmitLine(visor, x + 5, y + 5, w - 10, 1.0);
        EmitFaceText(visor, "Symbol", Char(kArrowLeft), x - 4, y - 7.6, kArrowSize);
        EmitFaceText(visor, "Symbol", Char(kArrowRight), x + w - 22, y - 7.6, kArrowSize);
        break;
    case 3:
        EmitLine(visor, x, y + 1, w, 1.0);
        break;
    case 4:
    case 5: {
        auto* hat = new TEquaSymbolCapote(Kind - 4, visor.GetColour(), 0.1 * w + 3);
        hat->SetPosition(x, y);
        hat->SetSize(w);
        visor.AddSymbol(hat);
        break;
    }
    default:
        break;
    }
    EmitChildren(visor);
}

QByteArray ECPSuper::WriteCode() const { return "u#" + QByteArray::number(Kind) + CodeOf(Child); }

ECPObject* ECPSuper::Clone() const { return new ECPSuper(Kind, CloneOf(Child)); }

// ---- ECPParentesis ----

ECPParentesis::ECPParentesis(ECPObject* item, int kind) : ECPObject1(item), Kind(kind)
{
    Adopt();
    Layout();
}

double ECPParentesis::Baseline() const { return Height / 2; }

void ECPParentesis::Layout()
{
    const double w = Child->Width, h = Child->Height;
    switch (Kind) {
    case 1: {
        const double height = h + 10;
        SetSize(w + (height >= 30 ? 20 : 10), height);
        break;
    }
    case 3: {
        const double height = h + 4;
        SetSize(w + (height >= 30 ? 8 : 4), height);
        break;
    }
    default: {  // round brackets and braces
        const double height = std::max(1.5 * h, 20.0);
        SetSize(std::max(0.6 * height + w, 20.0), height);
        break;
    }
    }
    Replace();
}

void ECPParentesis::ItemOffset(double& dx, double& dy) const
{
    const bool tall = Height >= 30;
    switch (Kind) {
    case 1:
        dx = tall ? 10 : 5;
        dy = 5;
        break;
    case 3:
        dx = tall ? 4 : 2;
        dy = 2;
        break;
    default:
        dx = Width / 2 - Child->Width / 2;
        dy = Height / 2 - Child->Height / 2;
        break;
    }
}

void ECPParentesis::SetPosition(double x, double y)
{
    if (Placed(x, y))
        return;
    double dx = 0, dy = 0;
    ItemOffset(dx, dy);
    Child->SetPosition(x + dx, y + dy);
    Store(x, y);
}

void ECPParentesis::Emit(TEquaVisor& visor)
{
    const double x = X, y = Y, w = Width, h = Height;
    switch (Kind) {
    case 0:
        EmitFaceText(visor, "Vidizuv", QStringLiteral("("), x - 0.2 * h, y - 0.1 * h, 0.65 * h);
        EmitFaceText(visor, "Vidizuv", QStringLiteral(")"), x + w - 0.5 * h, y - 0.1 * h, 0.65 * h);
        break;
    case 2:
        EmitFaceText(visor, "EuroRoman", QStringLiteral("{"), x - 0.18 * h, y - 0.15 * h, 0.95 * h);
        EmitFaceText(visor, "EuroRoman", QStringLiteral("}"), x + w - 0.45 * h, y - 0.15 * h, 0.95 * h);
        break;
    case 1:
    case 3:
        for (const int side : {0, 1}) {
            auto* bracket = new TEquaSymbolMatriz(Kind == 1 ? side : 2 + side, visor.GetColour());
            bracket->SetPosition(side ? x + w : x, y);
            bracket->SetSize(h);
            visor.AddSymbol(bracket);
        }
        break;
    default:
        break;
    }
    EmitChildren(visor);
}

QByteArray ECPParentesis::WriteCode() const
{
    static const char* const kOpcodes[] = {"p", "c#0", "c#1", "c#2"};
    return QByteArray(Kind >= 0 && Kind <= 3 ? kOpcodes[Kind] : "p") + CodeOf(Child);
}

ECPObject* ECPParentesis::Clone() const { return new ECPParentesis(CloneOf(Child), Kind); }
