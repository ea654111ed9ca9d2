/*
 * Implements what all equation nodes share: sizing, placing, shrinking, hit testing, navigation,
 * numbering and child replacement, plus the text and number leaves and the child slots and
 * destruction of the one-, two-, three- and many-child composites. A change of size travels up:
 * SetSize stores it and asks the parent to lay out, which ends in Replace placing the children
 * again. Shrink sets Shrinking so that the children's changes of size do not each lay the node
 * out, and Replace marks a node Unplaced instead of placing it while its parent shrinks. Leaves
 * keep their size multiplied by Scale, so shrinking divides out the old scale before applying the
 * new one.
 */
#include "equations/EquaNode.h"

#include "equations/EquaVisor.h"
#include "objects/AnsiText.h"
#include "windows/ParaParser.h"

#include <algorithm>

namespace {

constexpr TColor kOutlineColour = 255;  // red

void Delete(ECPObject* node) { delete node; }

}  // namespace

// ---- ECPObject ----

void ECPObject::GetSize(double& width, double& height) const
{
    width = Width;
    height = Height;
}

void ECPObject::GetPosition(double& x, double& y) const
{
    x = X;
    y = Y;
}

void ECPObject::SetSize(double width, double height)
{
    // An unchanged size ends the upward chain, so a layout that keeps the size does not lay out
    // the parent again.
    if (width == Width && height == Height)
        return;
    Width = width;
    Height = height;
    // A shrinking parent lays itself out once when Shrink ends, so its children's changes are not
    // passed up.
    if (Parent && !Parent->Shrinking)
        Parent->Layout();
}

void ECPObject::SetPosition(double x, double y)
{
    X = x;
    Y = y;
}

void ECPObject::Layout() {}

double ECPObject::Baseline() const { return Height / 2; }

void ECPObject::Emit(TEquaVisor&) {}

void ECPObject::EmitOutline(TEquaVisor& visor)
{
    // Two lines as wide as the node, one along its top edge and one along its bottom edge.
    for (const double y : {Y, Y + Height}) {
        auto* line = new TEquaSymbolLinea(kOutlineColour, 1.0);
        line->SetPosition(X, y);
        line->SetSize(Width);
        visor.AddSymbol(line);
    }
}

void ECPObject::Shrink()
{
    const std::vector<ECPObject*> children = ChildList();
    if (children.empty())
        return;
    // The node lays itself out once when all its children are smaller, not once for every leaf
    // of its subtree: that would cost the square of the subtree for every level it is shrunk at.
    Shrinking = true;
    for (ECPObject* child : children)
        child->Shrink();
    Shrinking = false;
    // The flag is cleared before the single Layout so that this node's own change of size does
    // reach its parent.
    Layout();
}

ECPObject* ECPObject::HitTest(double x, double y, bool deep)
{
    // The box is half-open: a point at X + Width or Y + Height misses.
    if (!(X <= x && x < X + Width && Y <= y && y < Y + Height))
        return nullptr;
    if (deep) {
        // The first child in stored order that is hit wins; the deep search returns the innermost
        // node hit, or this node when no child is hit.
        for (ECPObject* child : ChildList())
            if (ECPObject* hit = child->HitTest(x, y, deep))
                return hit;
    }
    return this;
}

ECPObject* ECPObject::NearestChild(double x, double y)
{
    ECPObject* nearest = nullptr;
    // The first child is always taken through the !nearest test, so the 0 is never compared.
    // Distances are squared distances to each child's centre; on a tie the earlier child stays.
    // With no children the result is null.
    double best = 0;
    for (ECPObject* child : ChildList()) {
        const double dx = child->X + child->Width / 2 - x;
        const double dy = child->Y + child->Height / 2 - y;
        const double distance = dx * dx + dy * dy;
        if (!nearest || distance < best) {
            nearest = child;
            best = distance;
        }
    }
    return nearest;
}

ECPObject* ECPObject::FindById(int id)
{
    if (id == Id)
        return this;
    // Numbering is pre-order, so every id in this subtree is above this node's; a smaller id
    // cannot be below it.
    if (id < Id)
        return nullptr;
    for (ECPObject* child : ChildList())
        if (ECPObject* found = child->FindById(id))
            return found;
    return nullptr;
}

ECPObject* ECPObject::GetParent() const { return Parent; }

ECPObject* ECPObject::NextChild(const ECPObject* child) const
{
    const std::vector<ECPObject*> order = ChildOrder();
    // A null child asks for the first (or, in PrevChild, the last) child in navigation order; a
    // child not found, or at the end, gives null.
    if (!child)
        return order.empty() ? nullptr : order.front();
    const auto it = std::find(order.begin(), order.end(), child);
    return it == order.end() || it + 1 == order.end() ? nullptr : *(it + 1);
}

ECPObject* ECPObject::PrevChild(const ECPObject* child) const
{
    const std::vector<ECPObject*> order = ChildOrder();
    if (!child)
        return order.empty() ? nullptr : order.back();
    const auto it = std::find(order.begin(), order.end(), child);
    return it == order.end() || it == order.begin() ? nullptr : *(it - 1);
}

ECPObject* ECPObject::ReplaceChild(ECPObject* old, ECPObject* replacement)
{
    ECPObject** slot = old ? SlotOf(old) : nullptr;
    if (!slot || !replacement) {
        // A replacement that is not put in place is freed, unless it is the old node itself, which
        // is then returned whole.
        if (replacement != old)
            delete replacement;
        return old;
    }
    // The old child is freed before its slot takes the replacement, which is then adopted and the
    // node laid out for its size.
    delete old;
    *slot = replacement;
    replacement->Parent = this;
    Layout();
    return replacement;
}

QByteArray ECPObject::WriteCode() const { return QByteArray(); }

int ECPObject::CountNodes() const
{
    int count = 1;
    for (const ECPObject* child : ChildList())
        count += child->CountNodes();
    return count;
}

void ECPObject::SetId(int first) { Number(first); }

int ECPObject::Number(int first)
{
    // Pre-order: a node takes the id given and its children follow in order; a root with two leaf
    // children numbers 0, 1 and 2 and returns 3.
    Id = first;
    int next = first + 1;
    for (ECPObject* child : ChildList())
        next = child->Number(next);
    return next;
}

ECPObject* ECPObject::Clone() const { return nullptr; }

ECPObject** ECPObject::SlotOf(const ECPObject*) { return nullptr; }

void ECPObject::Adopt()
{
    for (ECPObject* child : ChildList())
        child->Parent = this;
    // Every composite renumbers its subtree from 0 when built; the ids become final when the
    // enclosing node adopts it and renumbers the whole tree again.
    SetId(0);
}

void ECPObject::Replace()
{
    // Unplaced keeps Placed from skipping the later SetPosition at the same point, which places
    // the whole subtree once.
    if (Parent && Parent->Shrinking) {
        Unplaced = true;
        return;
    }
    const double x = X;
    // X is moved away by one so that Placed sees a new point and SetPosition does place the
    // children at the unchanged x: an X of 10 becomes 9, then SetPosition(10, Y) runs in full.
    X = x - 1;
    SetPosition(x, Y);
}

void ECPObject::Store(double x, double y)
{
    X = x;
    Y = y;
    Unplaced = false;
}

void ECPObject::EmitChildren(TEquaVisor& visor)
{
    for (ECPObject* child : ChildOrder())
        child->Emit(visor);
}

// ---- leaves ----

void ECPFinal::SetSize(double width, double height) { ECPObject::SetSize(width * Scale, height * Scale); }

// Leaves align on the axis of their text rather than their middle.
double ECPFinal::Baseline() const { return Height * AxisShare; }

void ECPFinal::Shrink()
{
    const double old = Scale;
    Scale = old * kShrinkFactor;
    InkLeft *= kShrinkFactor;
    InkWidth *= kShrinkFactor;
    // SetSize multiplies by the new scale, so the size is first divided by the old one. A width of
    // 20 at scale 1 becomes 15; a second shrink gives 20 * 0.5625 = 11.25.
    SetSize(Width / old, Height / old);
}

// With Width 20, InkWidth 12 and InkLeft 1, the text is drawn from X + 4 - 1 = X + 3, which puts
// its ink 4 in from each side.
double ECPFinal::TextLeft() const { return InkWidth < 0 ? X : X + (Width - InkWidth) / 2 - InkLeft; }

ECPFinalTextoLibre::ECPFinalTextoLibre(const QString& text, const TTextFont& font, double width, double height)
    : Text(text), Font(std::make_unique<TTextFont>(font))
{
    // The width is taken 2 smaller than given, and the scale of 1 leaves it at that.
    SetSize(width - 2, height);
}

void ECPFinalTextoLibre::Shrink()
{
    ECPFinal::Shrink();
    // The font shrinks with the leaf so the drawn text keeps matching its box.
    Font->SetSize(float(Font->GetSize() * kShrinkFactor));
}

void ECPFinalTextoLibre::Emit(TEquaVisor& visor)
{
    auto* glyph = new TEquaSymbolTexto(Text, *Font);
    glyph->SetPosition(TextLeft(), Y);
    glyph->SetSize(Font->GetSize());
    visor.AddSymbol(glyph);
}

namespace {

// A leaf copy is built like the node it copies and then given its laid-out size and scale.
template <class Leaf>
Leaf* CopyLeaf(Leaf* copy, const ECPFinal& original)
{
    copy->Scale = original.Scale;
    copy->AxisShare = original.AxisShare;
    copy->InkLeft = original.InkLeft;
    copy->InkWidth = original.InkWidth;
    // The sizes are assigned directly, not through SetSize, so the constructor's size and the
    // scale are not applied twice and no parent lays out.
    copy->Width = original.Width;
    copy->Height = original.Height;
    return copy;
}

}  // namespace

// The text is converted by TextToAnsi and written between single quotes.
QByteArray ECPFinalTexto::WriteCode() const { return '\'' + TextToAnsi(Text) + '\''; }

ECPObject* ECPFinalTexto::Clone() const { return CopyLeaf(new ECPFinalTexto(Text, *Font, Width, Height), *this); }

ECPFinalSimbolo::ECPFinalSimbolo(char16_t code, const TTextFont& font, double width, double height)
    : ECPFinalTextoLibre(QString(QChar(code)), font, width, height), Code(code)
{
}

QByteArray ECPFinalSimbolo::WriteCode() const
{
    // The first row of NamedSymbols with the same code gives the name; a code with no row writes
    // "g''".
    for (const TNamedSymbol& row : NamedSymbols)
        if (row.Code == Code)
            return QByteArray("g'") + row.Name + '\'';
    return QByteArray("g''");
}

ECPObject* ECPFinalSimbolo::Clone() const { return CopyLeaf(new ECPFinalSimbolo(Code, *Font, Width, Height), *this); }

ECPFinalNumero::ECPFinalNumero(qint32 value, const TTextFont& font, double width, double height)
    : Value(value), Font(std::make_unique<TTextFont>(font))
{
    SetSize(width, height);
}

void ECPFinalNumero::Shrink()
{
    ECPFinal::Shrink();
    Font->SetSize(float(Font->GetSize() * kShrinkFactor));
}

void ECPFinalNumero::Emit(TEquaVisor& visor)
{
    auto* glyph = new TEquaSymbolTexto(QString::number(Value), *Font);
    glyph->SetPosition(TextLeft(), Y);
    glyph->SetSize(Font->GetSize());
    visor.AddSymbol(glyph);
}

// A value of -5 writes "#-5".
QByteArray ECPFinalNumero::WriteCode() const { return '#' + QByteArray::number(Value); }

ECPObject* ECPFinalNumero::Clone() const { return CopyLeaf(new ECPFinalNumero(Value, *Font, Width, Height), *this); }

// ---- composites' children ----

ECPObject** ECPObject1::SlotOf(const ECPObject* child) { return child == Child ? &Child : nullptr; }

ECPObject2::~ECPObject2()
{
    Delete(First);
    Delete(Second);
}

ECPObject** ECPObject2::SlotOf(const ECPObject* child)
{
    // The address of the member itself is returned so that ReplaceChild can write the replacement
    // into it.
    if (child == First)
        return &First;
    return child == Second ? &Second : nullptr;
}

ECPObject3::~ECPObject3()
{
    Delete(First);
    Delete(Second);
    Delete(Third);
}

ECPObject** ECPObject3::SlotOf(const ECPObject* child)
{
    if (child == First)
        return &First;
    if (child == Second)
        return &Second;
    return child == Third ? &Third : nullptr;
}

ECPObjectN::~ECPObjectN()
{
    for (ECPObject* child : Children)
        Delete(child);
}

ECPObject** ECPObjectN::SlotOf(const ECPObject* child)
{
    const auto it = std::find(Children.begin(), Children.end(), child);
    // The address of the vector element stays valid only while Children is not reallocated.
    return it == Children.end() ? nullptr : &*it;
}
