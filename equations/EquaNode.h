#pragma once
// The node tree of a parsed equation. Sizes flow up and positions flow down: a composite's
// Layout reads its children's sizes, sets its own (which makes its parent lay out again when it
// changed) and places its children again; positions are absolute within the equation, whose
// root stays at (0, 0). Nodes emit positioned glyphs into a visor and write themselves back as
// equation code. Children are owned.
#include "windows/TextFont.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class TEquaVisor;

// Bounds, indexes and scripts are drawn at this share of their size.
constexpr double kShrinkFactor = 0.75;

class ECPObject {
public:
    ECPObject() = default;
    ECPObject(const ECPObject&) = delete;
    ECPObject& operator=(const ECPObject&) = delete;
    virtual ~ECPObject() = default;

    double Width = 0, Height = 0, X = 0, Y = 0;
    ECPObject* Parent = nullptr;
    int Id = 0;

    virtual void GetSize(double& width, double& height) const;
    virtual void GetPosition(double& x, double& y) const;
    // A change of size makes the parent lay itself out again.
    virtual void SetSize(double width, double height);
    virtual void SetPosition(double x, double y);
    virtual void Layout();
    // Distance from the node's top to its axis, on which neighbours are aligned.
    virtual double Baseline() const;
    virtual void Emit(TEquaVisor& visor);
    // A red line along the top and the bottom of the node.
    virtual void EmitOutline(TEquaVisor& visor);
    virtual void Shrink();
    // The node (or, deep, its innermost child) at the point; right and bottom edges are outside.
    virtual ECPObject* HitTest(double x, double y, bool deep);
    virtual ECPObject* NearestChild(double x, double y);
    virtual ECPObject* FindById(int id);
    virtual ECPObject* GetParent() const;
    virtual ECPObject* NextChild(const ECPObject* child) const;
    virtual ECPObject* PrevChild(const ECPObject* child) const;
    // Frees the old child and puts the new one in its place; the new one is freed instead when
    // the old one is not a child.
    virtual ECPObject* ReplaceChild(ECPObject* old, ECPObject* replacement);
    virtual QByteArray WriteCode() const;
    virtual int CountNodes() const;
    // Numbers the subtree in pre-order from the id given.
    virtual void SetId(int first);
    virtual ECPObject* Clone() const;

protected:
    // The children in stored order; navigation order is the same unless a class says otherwise.
    virtual std::vector<ECPObject*> ChildList() const { return {}; }
    virtual std::vector<ECPObject*> ChildOrder() const { return ChildList(); }
    // The slot that holds the child; none when it is not a child.
    virtual ECPObject** SlotOf(const ECPObject* child);
    // Makes this node the parent of its children, numbers them, and lays itself out: the end of
    // every composite's construction.
    void Adopt();
    // Places the children again at the unchanged position; inside a node being shrunk the
    // placing waits for that node, which places its whole subtree once.
    void Replace();
    // True when the node stands at the point and its children are placed: nothing to do.
    bool Placed(double x, double y) const { return x == X && y == Y && !Unplaced; }
    void Store(double x, double y);
    // While set, a child's change of size waits for the node's own layout.
    bool Shrinking = false;
    bool Unplaced = false;
    void EmitChildren(TEquaVisor& visor);
    // Numbers the subtree from the id given and returns the id after its last node.
    int Number(int first);
    static QByteArray CodeOf(const ECPObject* node) { return node ? node->WriteCode() : QByteArray(); }
    static ECPObject* CloneOf(const ECPObject* node) { return node ? node->Clone() : nullptr; }
};

// A leaf: its size is kept multiplied by its scale, which shrinking lowers.
class ECPFinal : public ECPObject {
public:
    double Scale = 1.0;
    // The axis of the leaf's text as a share of its height: where its font centres "=".
    double AxisShare = 0.5;
    // Where the ink of the drawn text starts from the point it is drawn at, and how wide it is,
    // at the leaf's scale; a negative width when not measured (drawn from the leaf's corner).
    double InkLeft = 0;
    double InkWidth = -1;

    void SetSize(double width, double height) override;
    double Baseline() const override;
    void Shrink() override;

protected:
    // Where the text is drawn from: its ink centred across the leaf, which is at least as wide,
    // so that it never reaches into a neighbour.
    double TextLeft() const;
};

// A leaf that shows a text in a font of its own.
class ECPFinalTextoLibre : public ECPFinal {
public:
    ECPFinalTextoLibre(const QString& text, const TTextFont& font, double width, double height);

    QString Text;
    std::unique_ptr<TTextFont> Font;

    void Shrink() override;
    void Emit(TEquaVisor& visor) override;
};

// A quoted text of the code.
class ECPFinalTexto : public ECPFinalTextoLibre {
public:
    using ECPFinalTextoLibre::ECPFinalTextoLibre;

    QByteArray WriteCode() const override;
    ECPObject* Clone() const override;
};

// A named symbol: one character of its font (the Symbol face).
class ECPFinalSimbolo : public ECPFinalTextoLibre {
public:
    ECPFinalSimbolo(char16_t code, const TTextFont& font, double width, double height);

    char16_t Code;

    QByteArray WriteCode() const override;
    ECPObject* Clone() const override;
};

class ECPFinalNumero : public ECPFinal {
public:
    ECPFinalNumero(qint32 value, const TTextFont& font, double width, double height);

    qint32 Value;
    std::unique_ptr<TTextFont> Font;

    void Shrink() override;
    void Emit(TEquaVisor& visor) override;
    QByteArray WriteCode() const override;
    ECPObject* Clone() const override;
};

class ECPObject1 : public ECPObject {
public:
    explicit ECPObject1(ECPObject* child) : Child(child) {}
    ~ECPObject1() override { delete Child; }

    ECPObject* Child;

protected:
    std::vector<ECPObject*> ChildList() const override { return {Child}; }
    ECPObject** SlotOf(const ECPObject* child) override;
};

class ECPObject2 : public ECPObject {
public:
    ECPObject2(ECPObject* first, ECPObject* second) : First(first), Second(second) {}
    ~ECPObject2() override;

    ECPObject* First;
    ECPObject* Second;

protected:
    std::vector<ECPObject*> ChildList() const override { return {First, Second}; }
    ECPObject** SlotOf(const ECPObject* child) override;
};

class ECPObject3 : public ECPObject {
public:
    ECPObject3(ECPObject* first, ECPObject* second, ECPObject* third) : First(first), Second(second), Third(third) {}
    ~ECPObject3() override;

    ECPObject* First;
    ECPObject* Second;
    ECPObject* Third;

protected:
    std::vector<ECPObject*> ChildList() const override { return {First, Second, Third}; }
    ECPObject** SlotOf(const ECPObject* child) override;
};

class ECPObjectN : public ECPObject {
public:
    explicit ECPObjectN(std::vector<ECPObject*> children) : Children(std::move(children)) {}
    ~ECPObjectN() override;

    std::vector<ECPObject*> Children;

protected:
    std::vector<ECPObject*> ChildList() const override { return Children; }
    ECPObject** SlotOf(const ECPObject* child) override;
};
