// Layout of the node tree against the exact fake measurer in Arial 10 (a character 5 wide, "M"
// 10; lines 12 high): sizes, axes and positions of every construct, shrinking, numbering, hit
// testing, navigation, replacement, copies and the glyphs each node emits.
#include "tests/equations/EquaTestSupport.h"

#include <cmath>

using namespace equatest;

namespace {

struct TLayoutCase {
    const char* code;
    double width;
    double height;
    double baseline;
};

const TLayoutCase kLayouts[] = {
    {"'a'", 3, 12, 6},       // measured 5, two less
    {"''", 1, 12, 6},        // the empty text counts 3 wide, and 12 high as "("
    {"#12", 10, 12, 6},      // numbers keep their measured width
    {"g'alfa'", 8, 12, 6},   // a symbol is as wide as "M", two less
    {"='a''0'", 16, 12, 6},  // the operator adds the font size
    {"+'a''b'", 16, 12, 6},
    {" 'a''b'", 6, 12, 6},                 // the blank operator adds nothing
    {"='a'd'b''c'", 16.3, 24.33, 12.165},  // aligned on the fraction's bar
    {"f'sen''x'", 16, 12, 6},
    {"d'a''b'", 3.3, 24.33, 12.165},
    {"q'''x'", 17.625, 22.5, 11.925},
    {"r'x'#2'i'", 6.75, 17.25, 8.625},
    {"u#0'x'", 22, 22, 16},  // arrows are at least 22 wide
    {"u#2'xxxxxx'", 28, 22, 16},
    {"u#3'x'", 3, 16, 10},  // a bar keeps the item's width
    {"u#4'ab'", 8, 15.8, 9.8},
    {"u#9'x'", 3, 12, 6},  // an unknown mark: the item alone
    {"p'x'", 20, 20, 10},  // round brackets are at least 20 × 20
    {"p'abcdefgh'", 50, 20, 10},
    {"c#1'x'", 20, 20, 10},
    {"c#0'x'", 13, 22, 11},
    {"c#0d'a''b'", 23.3, 34.33, 17.165},  // 30 high or more: 20 wider instead of 10
    {"c#2'x'", 7, 16, 8},
    {"l'x''a''f'", 17.5, 22, 6},
    {"s#1#9'x'", 19, 38, 19},                           // the sigma's band is at least 20
    {"s'a'd'b''c'm#1#4'a''b''c''d'", 27, 57.2475, 24},  // the body reaches into the bands
    {"i'b''a''f'", 10.125, 30, 15},
    {"m#2#1'a''bbb'", 22, 12, 6},  // columns stand apart by half a row (6)
    {"m#0#3", 0, 0, 0},
};

TEST_F(EquaTest, EveryConstructTakesItsSize)
{
    for (const TLayoutCase& c : kLayouts) {
        SCOPED_TRACE(c.code);
        ECPObject* tree = Tree(c.code);
        ASSERT_NE(tree, nullptr);
        EXPECT_NEAR(tree->Width, c.width, 1e-9);
        EXPECT_NEAR(tree->Height, c.height, 1e-9);
        EXPECT_NEAR(tree->Baseline(), c.baseline, 1e-9);
        EXPECT_EQ(tree->X, 0);
        EXPECT_EQ(tree->Y, 0);
    }
}

// Where the children of a construct stand, in stored order.
struct TPlacementCase {
    const char* code;
    std::vector<std::pair<double, double>> children;
};

const TPlacementCase kPlacements[] = {
    {"='a''0'", {{0, 0}, {13, 0}}},
    {"='a'd'b''c'", {{0, 6.165}, {13, 0}}},
    {"d'a''bbb'", {{5.65, 0}, {0.65, 13.43}}},
    {"r'x'#2'i'", {{3, 0}, {3, 8.25}, {0, 2.625}}},
    {"s#1#9'x'", {{6.125, 0}, {6.125, 29}, {16, 13}}},
    {"l'x''a''f'", {{0, 13}, {12.25, 13}, {14.5, 0}}},
    {"u#0'x'", {{9.5, 10}}},
    {"c#0'x'", {{5, 5}}},
    {"m#2#2'a''bbb''cc''d'", {{2.5, 0}, {14, 0}, {0, 12}, {19, 12}}},
};

TEST_F(EquaTest, ChildrenArePlacedFromTheRoot)
{
    for (const TPlacementCase& c : kPlacements) {
        SCOPED_TRACE(c.code);
        ECPObject* tree = Tree(c.code);
        ASSERT_NE(tree, nullptr);
        std::vector<std::pair<double, double>> placed;
        for (ECPObject* child = tree->NextChild(nullptr); child; child = tree->NextChild(child))
            placed.emplace_back(child->X, child->Y);
        if (auto* scripts = dynamic_cast<ECPSupersub*>(tree))  // navigation starts at the base
            placed = {{scripts->First->X, scripts->First->Y},
                      {scripts->Second->X, scripts->Second->Y},
                      {scripts->Third->X, scripts->Third->Y}};
        ASSERT_EQ(placed.size(), c.children.size());
        for (size_t i = 0; i < placed.size(); ++i) {
            EXPECT_NEAR(placed[i].first, c.children[i].first, 1e-9) << i;
            EXPECT_NEAR(placed[i].second, c.children[i].second, 1e-9) << i;
        }
    }
}

TEST_F(EquaTest, ShrinkingScalesLeavesAndTheirFonts)
{
    auto* leaf = dynamic_cast<ECPFinalTexto*>(Tree("'ab'"));
    ASSERT_NE(leaf, nullptr);
    leaf->Shrink();
    leaf->Shrink();
    EXPECT_DOUBLE_EQ(leaf->Width, 8 * 0.5625);
    EXPECT_DOUBLE_EQ(leaf->Height, 12 * 0.5625);
    EXPECT_FLOAT_EQ(leaf->Font->GetSize(), 10 * 0.5625f);
    // Bounds, indexes and scripts are shrunk; the "lim" label of a shrunk limit keeps its size.
    auto* sum = dynamic_cast<ECPSumatorio*>(Tree("s'n'l'x''a''f''y'"));
    ASSERT_NE(sum, nullptr);
    auto* limit = dynamic_cast<ECPLimite*>(sum->Second);
    ASSERT_NE(limit, nullptr);
    EXPECT_FLOAT_EQ(dynamic_cast<ECPFinalTexto*>(limit->Third)->Font->GetSize(), 7.5f);
    EXPECT_FLOAT_EQ(dynamic_cast<ECPFinalTexto*>(limit->First)->Font->GetSize(), 5.625f);
    EXPECT_FLOAT_EQ(limit->Font->GetSize(), 10.0f);
}

std::vector<TEquaSymbol*> Glyphs(ECPObject* tree, TEquaVisor& visor)
{
    visor.Clear();
    tree->Emit(visor);
    std::vector<TEquaSymbol*> glyphs;
    for (int i = 0; i < visor.Symbols.Count(); ++i)
        glyphs.push_back(static_cast<TEquaSymbol*>(visor.Symbols.GetItem(i)));
    return glyphs;
}

template <class T>
std::vector<T*> Only(const std::vector<TEquaSymbol*>& glyphs)
{
    std::vector<T*> found;
    for (TEquaSymbol* glyph : glyphs)
        if (auto* typed = dynamic_cast<T*>(glyph))
            found.push_back(typed);
    return found;
}

TEST_F(EquaTest, NodesEmitTheirGlyphsBeforeTheirChildren)
{
    TEquaVisor visor;
    // The multiplication dot between the operands, then the operands.
    auto glyphs = Only<TEquaSymbolTexto>(Glyphs(Tree("*'a''b'"), visor));
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_EQ(glyphs[0]->Text, u".");
    // Its ink (2 wide, 1.5 inside its advance; as high as its line) centred in the gap of the
    // font size after the left operand, and on the axis.
    EXPECT_FLOAT_EQ(glyphs[0]->X, 5.5f);
    EXPECT_FLOAT_EQ(glyphs[0]->Y, 0.0f);
    EXPECT_EQ(glyphs[1]->Text, u"a");
    EXPECT_EQ(Tree("*'a''b'")->WriteCode(), QByteArray("*'a''b'"));
    // The blank operator draws nothing of its own.
    EXPECT_EQ(Glyphs(Tree(" 'a''b'"), visor).size(), 2u);

    // A fraction's bar is 2 wide, or 1 inside a shrunk part.
    auto bars = Only<TEquaSymbolLinea>(Glyphs(Tree("d'a''b'"), visor));
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0]->LineWidth, 2);
    EXPECT_FLOAT_EQ(bars[0]->Y, float(12 + 0.05 * 3.3));
    EXPECT_DOUBLE_EQ(bars[0]->Size, 3.3);
    bars = Only<TEquaSymbolLinea>(Glyphs(Tree("s'n'd'a''b''x'"), visor));
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0]->LineWidth, 1);

    // Brackets of kinds 1 and 3 at both edges, in the visor's colour.
    visor.Font.SetColor(0x0000FF);
    auto brackets = Only<TEquaSymbolMatriz>(Glyphs(Tree("c#0'x'"), visor));
    ASSERT_EQ(brackets.size(), 2u);
    EXPECT_EQ(brackets[0]->Kind, 0);
    EXPECT_EQ(brackets[1]->Kind, 1);
    EXPECT_FLOAT_EQ(brackets[1]->X, 13.0f);
    EXPECT_DOUBLE_EQ(brackets[1]->Size, 22);
    EXPECT_EQ(brackets[0]->Colour, 0xFFFF0000u);
    brackets = Only<TEquaSymbolMatriz>(Glyphs(Tree("c#2'x'"), visor));
    EXPECT_EQ(brackets[0]->Kind, 2);
    EXPECT_EQ(brackets[1]->Kind, 3);

    // Round brackets and braces are characters of their faces.
    auto texts = Only<TEquaSymbolTexto>(Glyphs(Tree("p'x'"), visor));
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0]->Text, u"(");
    EXPECT_EQ(texts[0]->Font.GetFace(), u"Vidizuv");
    // Filling the band beside the item (6.5 wide, 20 high) as far as its ink (1.5 inside the
    // advance, the line's height) lets it: here the height, 20 of 1.2 × 13 at the size 13.
    EXPECT_NEAR(texts[0]->Size, 13 * 20 / (1.2 * 13), 1e-5);
    texts = Only<TEquaSymbolTexto>(Glyphs(Tree("c#1'x'"), visor));
    EXPECT_EQ(texts[1]->Text, u"}");
    EXPECT_EQ(texts[1]->Font.GetFace(), u"EuroRoman");

    // The sigma, the integral sign and the radical of the Symbol face, the limit's arrow.
    texts = Only<TEquaSymbolTexto>(Glyphs(Tree("s#1#9'x'"), visor));
    EXPECT_EQ(texts[0]->Text, u"S");
    EXPECT_EQ(texts[0]->Font.GetFace(), u"Symbol");
    EXPECT_DOUBLE_EQ(texts[0]->Size, 15);  // filling the band less 2 (18) with its ink, 1.2 × the size
    texts = Only<TEquaSymbolTexto>(Glyphs(Tree("i'b''a''f'"), visor));
    EXPECT_EQ(texts[0]->Text, QString(QChar(0xF2)));
    EXPECT_NEAR(texts[0]->Size, 13.75,
                1e-6);  // its ink from the upper bound's axis (4.5) to the lower bound's top (21)
    texts = Only<TEquaSymbolTexto>(Glyphs(Tree("q'''x'"), visor));
    EXPECT_EQ(texts[0]->Text, QString(QChar(0xD6)));
    texts = Only<TEquaSymbolTexto>(Glyphs(Tree("l'x''a''f'"), visor));
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0]->Text, u"lim");
    EXPECT_EQ(texts[1]->Text, u"g");
    EXPECT_EQ(texts[1]->Font.GetFace(), u"Wingdings 3");
    EXPECT_EQ(Gdiplus::FontFamily(QStringLiteral("Wingdings 3")).MapText(u"g"), QString(QChar(0x2192)));

    // Marks: arrows in Symbol 12.5 at most, made smaller to keep in the band of 10 over the item
    // (here the line's height, 1.2 × the size), a bar, a hat.
    texts = Only<TEquaSymbolTexto>(Glyphs(Tree("u#2'x'"), visor));
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0]->Text, QString(QChar(0xAC)));
    EXPECT_EQ(texts[1]->Text, QString(QChar(0xAE)));
    EXPECT_FLOAT_EQ(texts[0]->Font.GetSize(), float(10 / 1.2));
    auto hats = Only<TEquaSymbolCapote>(Glyphs(Tree("u#5'ab'"), visor));
    ASSERT_EQ(hats.size(), 1u);
    EXPECT_EQ(hats[0]->Kind, 1);
    EXPECT_DOUBLE_EQ(hats[0]->Height, 3.8);
    EXPECT_TRUE(Only<TEquaSymbolLinea>(Glyphs(Tree("u#9'x'"), visor)).empty());
}

class TCountingNode : public ECPObject1 {
public:
    explicit TCountingNode(ECPObject* child) : ECPObject1(child) { Adopt(); }
    void Layout() override { ++Layouts; }
    int Layouts = 0;
};

TEST_F(EquaTest, OnlyAChangedSizeLaysTheParentOut)
{
    // A copy of a parsed leaf under a node of the test's own.
    TEquaParser other;
    other.SetText("'a'");
    TCountingNode node(other.GetTree()->Clone());
    node.Child->SetSize(node.Child->Width, node.Child->Height);
    EXPECT_EQ(node.Layouts, 0);
    node.Child->SetSize(node.Child->Width + 1, node.Child->Height);
    EXPECT_EQ(node.Layouts, 1);
}

TEST_F(EquaTest, IdsHitTestsAndNavigation)
{
    ECPObject* tree = Tree("=r'x'#2'i'd'a''b'");
    ASSERT_NE(tree, nullptr);
    const int count = tree->CountNodes();
    EXPECT_EQ(count, 8);
    for (int id = 0; id < count; ++id) {
        ECPObject* found = tree->FindById(id);
        ASSERT_NE(found, nullptr) << id;
        EXPECT_EQ(found->Id, id);
    }
    EXPECT_EQ(tree->FindById(-1), nullptr);
    EXPECT_EQ(tree->FindById(count), nullptr);

    // The right and bottom edges are outside.
    ECPObject* right = static_cast<ECPOperador*>(tree)->Second;
    EXPECT_EQ(tree->HitTest(tree->Width, 1, false), nullptr);
    EXPECT_EQ(tree->HitTest(1, tree->Height, false), nullptr);
    EXPECT_EQ(tree->HitTest(tree->Width - 0.1, 1, false), tree);
    ECPObject* deep = tree->HitTest(right->X + 1, right->Y + 1, true);
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->GetParent(), right);
    EXPECT_EQ(tree->NearestChild(tree->Width, 0), right);

    // A script's children run base, superscript, subscript.
    auto* scripts = dynamic_cast<ECPSupersub*>(static_cast<ECPOperador*>(tree)->First);
    ASSERT_NE(scripts, nullptr);
    EXPECT_EQ(scripts->NextChild(nullptr), scripts->Third);
    EXPECT_EQ(scripts->NextChild(scripts->Third), scripts->First);
    EXPECT_EQ(scripts->NextChild(scripts->First), scripts->Second);
    EXPECT_EQ(scripts->NextChild(scripts->Second), nullptr);
    EXPECT_EQ(scripts->PrevChild(nullptr), scripts->Second);
    EXPECT_EQ(scripts->PrevChild(scripts->Third), nullptr);
    EXPECT_EQ(scripts->NextChild(tree), nullptr);
    EXPECT_EQ(dynamic_cast<ECPMatriz*>(Tree("m#0#2"))->NearestChild(0, 0), nullptr);
}

TEST_F(EquaTest, AReplacedChildIsLaidOutInItsPlace)
{
    auto* fraction = dynamic_cast<ECPDivision*>(Tree("d'a''b'"));
    ASSERT_NE(fraction, nullptr);
    TEquaParser other;
    other.SetText("'wider'");
    ECPObject* wider = other.GetTree()->Clone();
    EXPECT_EQ(fraction->ReplaceChild(fraction->First, wider), wider);
    EXPECT_EQ(fraction->First, wider);
    EXPECT_EQ(wider->GetParent(), fraction);
    EXPECT_DOUBLE_EQ(fraction->Width, 1.1 * 23);
    EXPECT_EQ(fraction->WriteCode(), QByteArray("d'wider''b'"));
    // Not a child: the new node is freed, the old one stays.
    ECPObject* stranger = other.GetTree()->Clone();
    ECPObject* notChild = other.GetTree();
    EXPECT_EQ(fraction->ReplaceChild(notChild, stranger), notChild);
}

TEST_F(EquaTest, ClonesWriteAndMeasureAsTheirOriginals)
{
    for (const char* code : {"='a''0'", "s'n''i=1'r'i'#2''", "l'x''a'q#3'x'", "m#2#1c#1'a'u#4'b'", "f'sen'p'x'"}) {
        SCOPED_TRACE(code);
        ECPObject* tree = Tree(code);
        ASSERT_NE(tree, nullptr);
        std::unique_ptr<ECPObject> copy(tree->Clone());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->WriteCode(), tree->WriteCode());
        EXPECT_EQ(copy->CountNodes(), tree->CountNodes());
    }
    std::unique_ptr<ECPObject> leaf(Tree("'abc'")->Clone());
    EXPECT_DOUBLE_EQ(leaf->Width, 13);
}

TEST_F(EquaTest, AnIntegralCatchesUpWithItsHeightInTheNextPass)
{
    auto* integral = dynamic_cast<ECPIntegral*>(Tree("i'b''a''f'"));
    ASSERT_NE(integral, nullptr);
    const auto widthFor = [&](double height) {
        const double s = 0.75 * (height - integral->First->Baseline() - integral->Second->Baseline());
        return std::max(
            {integral->First->Width + 0.5 * s, integral->Second->Width + 0.33 * s, integral->Third->Width + 0.4 * s});
    };
    EXPECT_DOUBLE_EQ(integral->Width, widthFor(integral->Height));
    // A taller integrand: the pass that sees it takes the width from the old height.
    const double before = integral->Height;
    TEquaParser other;
    other.SetText("d'f''g'");
    integral->ReplaceChild(integral->Third, other.GetTree()->Clone());
    EXPECT_GT(integral->Height, before);
    EXPECT_DOUBLE_EQ(integral->Width, widthFor(before));
    integral->Layout();
    EXPECT_DOUBLE_EQ(integral->Width, widthFor(integral->Height));
}

TEST_F(EquaTest, OutlinesMarkTheTopAndBottomInRed)
{
    ECPObject* tree = Tree("d'a''b'");
    TEquaVisor visor;
    tree->EmitOutline(visor);
    ASSERT_EQ(visor.Symbols.Count(), 2);
    auto* bottom = static_cast<TEquaSymbolLinea*>(visor.Symbols.GetItem(1));
    EXPECT_EQ(bottom->Colour, 0xFFFF0000u);
    EXPECT_FLOAT_EQ(bottom->Y, float(tree->Height));
    EXPECT_DOUBLE_EQ(bottom->Size, tree->Width);
}

}  // namespace
