#pragma once
// The nodes that sit inside a line of formula: operators between two operands, named
// functions, fractions, roots, super- and subscripts, over-marks and brackets.
#include "equations/EquaNode.h"

#include <QRectF>

// An operator between two operands, aligned on their axes: blank (code 32, nothing drawn), "+",
// "-", the multiplication dot (code 46, written "*") and "=".
class ECPOperador : public ECPObject2 {
public:
    ECPOperador(ECPObject* left, ECPObject* right, const TTextFont& font, char code);

    char Code;
    std::unique_ptr<TTextFont> Font;

    void SetPosition(double x, double y) override;
    void Layout() override;
    double Baseline() const override;
    void Emit(TEquaVisor& visor) override;
    void Shrink() override;
    QByteArray WriteCode() const override;
    ECPObject* Clone() const override;
};

// A function name in italics right before its argument.
class ECPFuncion : public ECPObject2 {
public:
    ECPFuncion(ECPObject* name, ECPObject* argument);

    void SetPosition(double x, double y) override;
    void Layout() override;
    double Baseline() const override;
    void Emit(TEquaVisor& visor) override;
    QByteArray WriteCode() const override;
    ECPObject* Clone() const override;
};

class ECPDivision : public ECPObject2 {
public:
    ECPDivision(ECPObject* numerator, ECPObject* denominator);

    int LineWidth = 2;  // 1 once shrunk

    void SetPosition(double x, double y) override;
    void Layout() override;
    double Baseline() const override;
    void Emit(TEquaVisor& visor) override;
    void Shrink() override;
    QByteArray WriteCode() const override;
    ECPObject* Clone() const override;
};

// A radical sign with its index (shrunk) at the upper left.
class ECPRaiz : public ECPObject2 {
public:
    ECPRaiz(ECPObject* index, ECPObject* radicand);

    void SetPosition(double x, double y) override;
    void Layout() override;
    double Baseline() const override;
    void Emit(TEquaVisor& visor) override;
    QByteArray WriteCode() const override;
    ECPObject* Clone() const override;

private:
    // Where the room of the index and its gap to the sign end: the radicand's place follows it.
    double IndexRoom(double height) const;
};

// A base with a superscript (First) and a subscript (Second), both shrunk; the base is Third
// but comes first in the child order and in the code.
class ECPSupersub : public ECPObject3 {
public:
    ECPSupersub(ECPObject* superscript, ECPObject* subscript, ECPObject* base);

    void SetPosition(double x, double y) override;
    void Layout() override;
    double Baseline() const override;
    void Emit(TEquaVisor& visor) override;
    QByteArray WriteCode() const override;
    ECPObject* Clone() const override;

protected:
    std::vector<ECPObject*> ChildOrder() const override { return {Third, First, Second}; }
};

// A mark over the item: 0 an arrow to the right, 1 to the left, 2 both ways, 3 a bar, 4 a hat,
// 5 an arc; any other kind draws no mark and takes the item's size.
class ECPSuper : public ECPObject1 {
public:
    ECPSuper(int kind, ECPObject* item);

    int Kind;

    void SetPosition(double x, double y) override;
    void Layout() override;
    double Baseline() const override;
    void Emit(TEquaVisor& visor) override;
    QByteArray WriteCode() const override;
    ECPObject* Clone() const override;
};

// Brackets around the item: 0 round, 1 square, 2 braces, 3 bars.
class ECPParentesis : public ECPObject1 {
public:
    ECPParentesis(ECPObject* item, int kind);

    int Kind;

    void SetPosition(double x, double y) override;
    void Layout() override;
    double Baseline() const override;
    void Emit(TEquaVisor& visor) override;
    QByteArray WriteCode() const override;
    ECPObject* Clone() const override;

private:
    // Where the item stands inside the node.
    void ItemOffset(double& dx, double& dy) const;
};

// How a sign takes the box it is given: at its own size, smaller only where it would not fit,
// or as large as the box lets it be.
enum class TSignFit { Keep, Fill };
enum class TSignAlign { Start, Centre, End };

// Adds a text glyph of the text in the font (at the font's size, scaled as the fit asks) placed
// by its ink: aligned in the box across and down, never reaching out of it. Returns the box its
// ink takes; a text that inks nothing is drawn from the box's corner.
QRectF EmitSign(TEquaVisor& visor, TTextFont& font, const QString& text, const QRectF& box, TSignFit fit,
                TSignAlign across = TSignAlign::Centre, TSignAlign down = TSignAlign::Centre);
// The same in a temporary font of that face and size (made and freed around it).
QRectF EmitFaceSign(TEquaVisor& visor, const char* face, const QString& text, double size, const QRectF& box,
                    TSignFit fit, TSignAlign across = TSignAlign::Centre, TSignAlign down = TSignAlign::Centre);
// Adds a text glyph in the font given.
void EmitText(TEquaVisor& visor, const TTextFont& font, const QString& text, double x, double y, double size);
// Adds a line in the visor's colour.
void EmitLine(TEquaVisor& visor, double x, double y, double length, double lineWidth);
