/*
 * Draws signs and lines into the visor and implements the operator, function, fraction, root,
 * script, over-mark and bracket nodes. EmitSign measures a text's ink and scales it into a box,
 * either only down (Keep) or to the largest size that fits (Fill), then aligns it in the box;
 * nodes draw their glyphs through it or through EmitFaceSign, which builds a font for a named face
 * first. Each node follows the same cycle: the constructor adopts the children, shrinks those
 * drawn small and lays out; Layout sets the size from the children's and Replace places them; Emit
 * adds the node's own glyphs before its children's.
 */
#include "equations/EquaOperators.h"

#include "equations/EquaVisor.h"

#include <algorithm>

void EmitText(TEquaVisor& visor, const TTextFont& font, const QString& text, double x, double y, double size)
{
    // The glyph is placed by its top-left corner and drawn at the given font size.
    auto* glyph = new TEquaSymbolTexto(text, font);
    glyph->SetPosition(x, y);
    glyph->SetSize(size);
    visor.AddSymbol(glyph);
}

QRectF EmitSign(TEquaVisor& visor, TTextFont& font, const QString& text, const QRectF& box, TSignFit fit,
                TSignAlign across, TSignAlign down)
{
    const double size = font.GetSize();
    const Gdiplus::RectF ink = visor.InkOf(font, text);
    // When the ink or the box is empty, the text is drawn unscaled at the box's corner and an
    // empty rectangle is returned, which callers can test with isEmpty.
    if (!(ink.Width > 0 && ink.Height > 0 && box.width() > 0 && box.height() > 0)) {
        EmitText(visor, font, text, box.left(), box.top(), size);
        return QRectF();
    }
    // The ink grows with the size.
    const double wide = box.width() / ink.Width, high = box.height() / ink.Height;
    // Fill scales to the tighter side and may grow the sign; Keep only shrinks it. An ink of 10 by
    // 20 in a box of 30 by 30 gives wide 3 and high 1.5: Fill uses 1.5, Keep uses 1.
    const double k = fit == TSignFit::Fill ? std::min(wide, high) : std::min({1.0, wide, high});
    const double w = ink.Width * k, h = ink.Height * k;
    // Start puts the sign at the box's start, End against its far side, any other value centres
    // it.
    const auto place = [](TSignAlign align, double start, double room, double used) {
        return align == TSignAlign::Start ? start
               : align == TSignAlign::End ? start + room - used
                                          : start + (room - used) / 2;
    };
    const double left = place(across, box.left(), box.width(), w);
    const double top = place(down, box.top(), box.height(), h);
    // The ink's offset from the drawing point is scaled by k and subtracted, so that the ink
    // itself, not the glyph's origin, lands at left and top; the font size is scaled by the same k
    // as the ink.
    EmitText(visor, font, text, left - ink.X * k, top - ink.Y * k, size * k);
    return QRectF(left, top, w, h);
}

QRectF EmitFaceSign(TEquaVisor& visor, const char* face, const QString& text, double size, const QRectF& box,
                    TSignFit fit, TSignAlign across, TSignAlign down)
{
    // The font is built at size 10 and then set to the size asked for.
    TTextFont font(QString::fromLatin1(face), 10);
    font.SetSize(float(size));
    return EmitSign(visor, font, text, box, fit, across, down);
}

void EmitLine(TEquaVisor& visor, double x, double y, double length, double lineWidth)
{
    // Lines take the visor's current colour.
    auto* line = new TEquaSymbolLinea(visor.GetColour(), lineWidth);
    line->SetPosition(x, y);
    line->SetSize(length);
    visor.AddSymbol(line);
}

namespace {

QString Char(char16_t code) { return QString(QChar(code)); }

}  // namespace

// ---- ECPOperador ----

ECPOperador::ECPOperador(ECPObject* left, ECPObject* right, const TTextFont& font, char code)
    : ECPObject2(left, right), Code(code), Font(std::make_unique<TTextFont>(font))
{
    Adopt();
    Layout();
}

// The common axis lies as far down as the lower of the two operand axes.
double ECPOperador::Baseline() const { return std::max(First->Baseline(), Second->Baseline()); }

void ECPOperador::Layout()
{
    const double bA = First->Baseline(), bB = Second->Baseline();
    const double m = std::max(bA, bB);
    // A space leaves no gap, so the operands touch; any other code leaves one font size for its
    // sign.
    const double gap = Code == ' ' ? 0 : Font->GetSize();
    // Height is the most above the axis plus the most below. With operand baselines 8 and 10 and
    // heights 12 and 14, it is 10 + max(4, 4) = 14.
    SetSize(First->Width + Second->Width + gap, m + std::max(First->Height - bA, Second->Height - bB));
    Replace();
}

void ECPOperador::SetPosition(double x, double y)
{
    if (Placed(x, y))
        return;
    const double m = Baseline();
    First->SetPosition(x, y + m - First->Baseline());
    // The right operand sits against the node's right edge, which is one gap after the left
    // operand.
    Second->SetPosition(x + Width - Second->Width, y + m - Second->Baseline());
    Store(x, y);
}

void ECPOperador::Emit(TEquaVisor& visor)
{
    if (Code != ' ') {
        // The sign in the gap between the operands, centred on their axis.
        const double fs = Font->GetSize(), axis = Y + Baseline();
        // The box reaches equally above and below the axis by the nearer of the node's top and
        // bottom, so it stays inside the node.
        const double room = std::min(Baseline(), Height - Baseline());
        EmitSign(visor, *Font, Char(char16_t(Code)), QRectF(X + First->Width, axis - room, fs, 2 * room),
                 TSignFit::Keep);
    }
    EmitChildren(visor);
}

void ECPOperador::Shrink()
{
    // The children shrink first, then the font of the sign.
    ECPObject2::Shrink();
    Font->SetSize(float(Font->GetSize() * kShrinkFactor));
}

QByteArray ECPOperador::WriteCode() const
{
    // A '.' code is written as "*"; any other code is written as its own character.
    return (Code == '.' ? QByteArray("*") : QByteArray(1, Code)) + CodeOf(First) + CodeOf(Second);
}

ECPObject* ECPOperador::Clone() const { return new ECPOperador(CloneOf(First), CloneOf(Second), *Font, Code); }

// ---- ECPFuncion ----

ECPFuncion::ECPFuncion(ECPObject* name, ECPObject* argument) : ECPObject2(name, argument)
{
    // When the name is a text leaf, its font turns italic before the first layout measures it;
    // other names keep their look.
    if (auto* text = dynamic_cast<ECPFinalTextoLibre*>(name))
        text->Font->SetItalic(true);
    Adopt();
    Layout();
}

double ECPFuncion::Baseline() const { return std::max(First->Baseline(), Second->Baseline()); }

void ECPFuncion::Layout()
{
    const double bA = First->Baseline(), bB = Second->Baseline();
    // As in ECPOperador, but with no gap between name and argument.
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

// The axis is the bar, in the middle of the 0.1 * Width space below the numerator.
double ECPDivision::Baseline() const { return First->Height + 0.05 * Width; }

void ECPDivision::Layout()
{
    // With parts 40 and 30 wide, the width is 44, the space for the bar 4.4, and the axis 2.2
    // below the numerator.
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
    // Both parts are centred across the node; the denominator starts below the bar's space.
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
    // Once shrunk, the bar is drawn one unit thick.
    LineWidth = 1;
}

QByteArray ECPDivision::WriteCode() const { return 'd' + CodeOf(First) + CodeOf(Second); }

ECPObject* ECPDivision::Clone() const
{
    auto* copy = new ECPDivision(CloneOf(First), CloneOf(Second));
    // The constructor does not take a line width, so the copy is given this one.
    copy->LineWidth = LineWidth;
    return copy;
}

// ---- ECPRaiz ----

ECPRaiz::ECPRaiz(ECPObject* index, ECPObject* radicand) : ECPObject2(index, radicand)
{
    Adopt();
    // Only the index is drawn small.
    First->Shrink();
    Layout();
}

namespace {

// The index ends this far (a share of the root's height) before the point where the sign's long
// stroke would meet its lower right corner, so that the two never touch.
constexpr double kIndexGap = 0.08;

}  // namespace

// The radicand is centred on 0.53 of the height, so the axis is its top plus its own axis.
double ECPRaiz::Baseline() const { return 0.53 * Height - Second->Height / 2 + Second->Baseline(); }

// The room before the sign: the index's width plus its gap, and at least 0.4 of the height. With h
// 30 and an index 6 wide it is max(8.4, 12) = 12.
double ECPRaiz::IndexRoom(double height) const { return std::max(First->Width + kIndexGap * height, 0.4 * height); }

void ECPRaiz::Layout()
{
    const double wA = First->Width, hA = First->Height;
    // With a radicand 20 high and an index 6 wide and 8 high, h = max(1.03 * 20, 15, 20) = 20.6.
    const double h = std::max({1.03 * std::max(Second->Height, 2 * hA), 2.5 * wA, 2.5 * hA});
    // The width adds 0.2 * h before the radicand and 0.05 * h after it.
    SetSize(IndexRoom(h) + Second->Width + 0.25 * h, h);
    Replace();
}

void ECPRaiz::SetPosition(double x, double y)
{
    if (Placed(x, y))
        return;
    const double h = Height, room = IndexRoom(h);
    // The index ends kIndexGap * h before the end of its room, with its bottom at 0.4 of the
    // height.
    First->SetPosition(x + room - kIndexGap * h - First->Width, y + 0.4 * h - First->Height);
    Second->SetPosition(x + room + 0.2 * h, y + 0.53 * h - Second->Height / 2);
    Store(x, y);
}

void ECPRaiz::Emit(TEquaVisor& visor)
{
    // The sign from the bar down to the foot of the node, before the radicand with a little
    // room; the bar from the sign's top right over the radicand.
    const double h = Height, bar = 0.05 * h;
    // radicand is the radicand's offset from the node's left edge.
    const double radicand = IndexRoom(h) + 0.2 * h;
    const QRectF sign =
        EmitFaceSign(visor, "Symbol", Char(0xD6), 0.8 * h, QRectF(X, Y + 0.02 * h, radicand - 0.05 * h, 0.98 * h),
                     TSignFit::Fill, TSignAlign::End, TSignAlign::Start);
    // When the sign could not be measured, the bar starts at 0.52 of the height in and at the top;
    // otherwise it overlaps the sign's top right by its own thickness so that the two join.
    const double start = sign.isEmpty() ? X + 0.52 * h : sign.right() - bar;
    EmitLine(visor, start, sign.isEmpty() ? Y + 0.02 * h : sign.top() + bar / 2, X + Width - start, bar);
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

// Equal to half the node's height, which is also the base's middle, since the base is centred
// vertically.
double ECPSupersub::Baseline() const { return (Height - Third->Height) / 2 + Third->Height / 2; }

void ECPSupersub::Layout()
{
    // The superscript stands out above the base by a third of its height and the subscript below
    // it by a quarter.
    SetSize(Third->Width + std::max(First->Width, Second->Width),
            Third->Height + First->Height / 3 + Second->Height / 4);
    Replace();
}

void ECPSupersub::SetPosition(double x, double y)
{
    if (Placed(x, y))
        return;
    // Both scripts start at the base's right edge, the superscript at the top and the subscript at
    // the bottom; the base is centred between them.
    First->SetPosition(x + Third->Width, y);
    Second->SetPosition(x + Third->Width, y + Height - Second->Height);
    Third->SetPosition(x, y + (Height - Third->Height) / 2);
    Store(x, y);
}

void ECPSupersub::Emit(TEquaVisor& visor) { EmitChildren(visor); }

// The base is written first, then the superscript and the subscript, unlike the stored order that
// the constructor takes.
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

// The child sits at the node's bottom, so its axis moves down by the height of the mark above it.
double ECPSuper::Baseline() const { return Height - Child->Height + Child->Baseline(); }

void ECPSuper::Layout()
{
    const double w = Child->Width, h = Child->Height;
    switch (Kind) {
    case 0:
    case 1:
    // Kinds 0 to 2 add a band 10 high for arrows and need at least 22 width; kind 3 adds 4 for a
    // line; kinds 4 and 5 add 3 + 0.1 * w for a hat; any other kind adds nothing.
    case 2: SetSize(std::max(w, 22.0), h + 10); break;
    case 3: SetSize(w, h + 4); break;
    case 4:
    case 5: SetSize(w, h + 3 + 0.1 * w); break;
    default: SetSize(w, h); break;
    }
    Replace();
}

void ECPSuper::SetPosition(double x, double y)
{
    if (Placed(x, y))
        return;
    // The child is centred across and sits at the bottom, leaving the mark's band above it.
    Child->SetPosition(x + Width / 2 - Child->Width / 2, y + Height - Child->Height);
    Store(x, y);
}

void ECPSuper::Emit(TEquaVisor& visor)
{
    const double x = X, y = Y, w = Width;
    // Arrow heads end at the node's edges, a pixel inside, centred on the shaft.
    const QRectF band(x + 1, y, w - 2, 10);
    switch (Kind) {
    case 0:
        // The shaft runs along the band's middle, from x + 1 to x + w - 5, and the head drawn
        // against the band's end covers the rest.
        EmitLine(visor, x + 1, y + 5, w - 6, 1.0);
        EmitFaceSign(visor, "Symbol", Char(kArrowRight), kArrowSize, band, TSignFit::Keep, TSignAlign::End);
        break;
    case 1:
        // The mirror of kind 0: the shaft ends at x + w - 1 and the head sits at the band's start.
        EmitLine(visor, x + 5, y + 5, w - 6, 1.0);
        EmitFaceSign(visor, "Symbol", Char(kArrowLeft), kArrowSize, band, TSignFit::Keep, TSignAlign::Start);
        break;
    case 2:
        // Shortened at both ends for a head at each.
        EmitLine(visor, x + 5, y + 5, w - 10, 1.0);
        EmitFaceSign(visor, "Symbol", Char(kArrowLeft), kArrowSize, band, TSignFit::Keep, TSignAlign::Start);
        EmitFaceSign(visor, "Symbol", Char(kArrowRight), kArrowSize, band, TSignFit::Keep, TSignAlign::End);
        break;
    case 3: EmitLine(visor, x + 1, y + 1, w - 2, 1.0); break;
    case 4:
    case 5: {
        // Kinds 4 and 5 pick hat variants 0 and 1, as high as the space Layout added.
        auto* hat = new TEquaSymbolCapote(Kind - 4, visor.GetColour(), 0.1 * w + 3);
        hat->SetPosition(x, y);
        hat->SetSize(w);
        visor.AddSymbol(hat);
        break;
    }
    default: break;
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
        // A child 40 wide and 25 high gives a height of 35, which is at least 30, so the width is
        // 60; ItemOffset then puts the child 10 in and 5 down.
        SetSize(w + (height >= 30 ? 20 : 10), height);
        break;
    }
    case 3: {
        const double height = h + 4;
        SetSize(w + (height >= 30 ? 8 : 4), height);
        break;
    }
    default: {  // round brackets and braces
        // A child 30 wide and 10 high gives a height of 20 and a width of 12 + 30 = 42, with the
        // child centred in it.
        const double height = std::max(1.5 * h, 20.0);
        SetSize(std::max(0.6 * height + w, 20.0), height);
        break;
    }
    }
    Replace();
}

void ECPParentesis::ItemOffset(double& dx, double& dy) const
{
    // The same test on the node's height as in Layout, so the offset is always half the width
    // added there.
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
    // Round brackets and braces fill the bands beside the item, a pixel off each side.
    const double band = (w - Child->Width) / 2 - 2;
    const QRectF opening(x + 1, y, band, h), closing(x + w - 1 - band, y, band, h);
    switch (Kind) {
    case 0:
        EmitFaceSign(visor, "Vidizuv", QStringLiteral("("), 0.65 * h, opening, TSignFit::Fill);
        EmitFaceSign(visor, "Vidizuv", QStringLiteral(")"), 0.65 * h, closing, TSignFit::Fill);
        break;
    case 2:
        EmitFaceSign(visor, "EuroRoman", QStringLiteral("{"), 0.95 * h, opening, TSignFit::Fill);
        EmitFaceSign(visor, "EuroRoman", QStringLiteral("}"), 0.95 * h, closing, TSignFit::Fill);
        break;
    case 1:
    case 3:
        for (const int side : {0, 1}) {
            // Kinds 1 and 3 draw two bracket symbols, variants 0 and 1 or 2 and 3, one at the
            // node's left edge and one at its right.
            auto* bracket = new TEquaSymbolMatriz(Kind == 1 ? side : 2 + side, visor.GetColour());
            bracket->SetPosition(side ? x + w : x, y);
            bracket->SetSize(h);
            visor.AddSymbol(bracket);
        }
        break;
    default: break;
    }
    EmitChildren(visor);
}

QByteArray ECPParentesis::WriteCode() const
{
    static const char* const kOpcodes[] = {"p", "c#0", "c#1", "c#2"};
    // Kind 0 writes "p", kinds 1 to 3 write "c#0" to "c#2", and any other kind writes "p" as well.
    return QByteArray(Kind >= 0 && Kind <= 3 ? kOpcodes[Kind] : "p") + CodeOf(Child);
}

ECPObject* ECPParentesis::Clone() const { return new ECPParentesis(CloneOf(Child), Kind); }
