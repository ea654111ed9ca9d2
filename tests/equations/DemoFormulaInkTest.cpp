// The demo book's formulas laid out and drawn with the real fonts, as the reader shows them, and
// judged by the ink each glyph leaves: the parts of a construct do not run into each other, signs
// sit on the formula's axis, brackets enclose what they hold, matrix columns stand apart, nothing
// is drawn outside the control's box, and no control of the page reaches into its footer.
#include "tests/fixtures/DemoBookTest.h"

#include "controls/base/SharedResources.h"
#include "controls/records/Pagina.h"
#include "equations/CtrlDBEquation.h"
#include "equations/EquaLargeOperators.h"
#include "equations/EquaOperators.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusText.h"

#include <QImage>
#include <QPainter>
#include <limits>
#include <optional>

using namespace kovtest;

namespace {

// Ink is looked for this far around the formula, so that what spills out of its box is seen.
constexpr int kMargin = 40;
// Antialiased fringes fainter than this do not count as ink.
constexpr int kInkAlpha = 96;

// The pixels a glyph inks, in the formula's coordinates; none when it inks nothing.
std::optional<QRect> InkOf(TEquaSymbol& glyph, const QSize& formula)
{
    QImage picture(formula + QSize(2 * kMargin, 2 * kMargin), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        Gdiplus::Graphics graphics(&picture);
        Gdiplus::SetTextRenderingHint(&graphics, Gdiplus::TextRenderingHintAntiAlias);
        glyph.Paint(&graphics, -kMargin, -kMargin);
    }
    QRect ink;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(line[x]) >= kInkAlpha)
                ink |= QRect(x - kMargin, y - kMargin, 1, 1);
    }
    return ink.isEmpty() ? std::nullopt : std::optional<QRect>(ink);
}

// What one node draws: the ink of its own glyphs (emitted before its children's) and of its
// whole subtree.
struct TNodeInk {
    std::vector<QRect> own;
    QRect whole;
};

class TInkMap {
public:
    explicit TInkMap(QSize formula) : formula_(formula) {}

    TNodeInk Of(ECPObject* node)
    {
        TEquaVisor visor;
        node->Emit(visor);
        int children = 0;
        for (ECPObject* child = node->NextChild(nullptr); child; child = node->NextChild(child))
            children += Count(child);
        TNodeInk ink;
        for (int i = 0; i < visor.Symbols.Count(); ++i) {
            const std::optional<QRect> glyph = InkOf(*static_cast<TEquaSymbol*>(visor.Symbols.GetItem(i)), formula_);
            if (!glyph)
                continue;
            if (i < visor.Symbols.Count() - children)
                ink.own.push_back(*glyph);
            ink.whole |= *glyph;
        }
        return ink;
    }

private:
    static int Count(ECPObject* node)
    {
        TEquaVisor visor;
        node->Emit(visor);
        return visor.Symbols.Count();
    }
    QSize formula_;
};

std::vector<ECPObject*> Children(ECPObject* node)
{
    std::vector<ECPObject*> children;
    for (ECPObject* child = node->NextChild(nullptr); child; child = node->NextChild(child))
        children.push_back(child);
    return children;
}

std::string Describe(ECPObject* node) { return node->WriteCode().left(40).toStdString(); }

std::string Describe(const QRect& r)
{
    return "(" + std::to_string(r.left()) + "," + std::to_string(r.top()) + " " + std::to_string(r.width()) + "x"
        + std::to_string(r.height()) + ")";
}

double CentreY(const QRect& r) { return r.top() + r.height() / 2.0; }

class DemoFormulaInkTest : public ConnectedBookTest {
protected:
    // Every node of the subtree, parents before children.
    static void Walk(ECPObject* node, std::vector<ECPObject*>& nodes)
    {
        nodes.push_back(node);
        for (ECPObject* child : Children(node))
            Walk(child, nodes);
    }

    // The checks of one construct; the name of the formula is traced by the caller.
    static void CheckNode(ECPObject* node, TInkMap& inks)
    {
        SCOPED_TRACE(Describe(node));
        const TNodeInk ink = inks.Of(node);
        const std::vector<ECPObject*> children = Children(node);
        std::vector<QRect> childInk;
        for (ECPObject* child : children)
            childInk.push_back(inks.Of(child).whole);

        // The parts of a construct do not run into each other: its children, and its own signs
        // against its children. A root's index sits in the crook of its sign, inside the sign's box.
        for (size_t i = 0; i < children.size(); ++i)
            for (size_t j = i + 1; j < children.size(); ++j)
                EXPECT_FALSE(childInk[i].intersects(childInk[j]))
                    << Describe(children[i]) << " " << Describe(childInk[i]) << " runs into " << Describe(children[j])
                    << " " << Describe(childInk[j]);
        auto* root = dynamic_cast<ECPRaiz*>(node);
        for (const QRect& sign : ink.own)
            for (size_t i = 0; i < children.size(); ++i)
                if (!(root && children[i] == root->First))
                    EXPECT_FALSE(sign.intersects(childInk[i]))
                        << "a sign " << Describe(sign) << " runs into " << Describe(children[i]) << " "
                        << Describe(childInk[i]);

        const double axis = node->Y + node->Baseline();
        if (auto* op = dynamic_cast<ECPOperador*>(node); op && op->Code != ' ') {
            // The sign stands on the axis, which is a fraction's bar.
            ASSERT_EQ(ink.own.size(), 1u);
            EXPECT_NEAR(CentreY(ink.own[0]), axis, 1.5) << "the sign " << Describe(ink.own[0]);
        }
        if (auto* fraction = dynamic_cast<ECPDivision*>(node)) {
            ASSERT_EQ(ink.own.size(), 1u);
            EXPECT_NEAR(CentreY(ink.own[0]), axis, 1.5) << "the bar " << Describe(ink.own[0]);
        }
        if (auto* brackets = dynamic_cast<ECPParentesis*>(node)) {
            ASSERT_EQ(ink.own.size(), 2u);
            const QRect& item = childInk[0];
            EXPECT_LT(ink.own[0].right(), item.left()) << "the opening bracket " << Describe(ink.own[0]);
            EXPECT_GT(ink.own[1].left(), item.right()) << "the closing bracket " << Describe(ink.own[1]);
            for (const QRect& bracket : ink.own) {
                EXPECT_LE(bracket.top(), item.top() + 1) << Describe(bracket) << " around " << Describe(item);
                EXPECT_GE(bracket.bottom(), item.bottom() - 1) << Describe(bracket) << " around " << Describe(item);
            }
        }
        if (auto* matrix = dynamic_cast<ECPMatriz*>(node); matrix && matrix->Columns > 1) {
            // Columns stand apart by at least a third of a row's height.
            for (int r = 0; r < matrix->Rows; ++r)
                for (int c = 0; c + 1 < matrix->Columns; ++c) {
                    const int i = c + matrix->Columns * r;
                    const QRect& left = childInk[size_t(i)];
                    const QRect& right = childInk[size_t(i + 1)];
                    EXPECT_GE(right.left() - left.right() - 1, matrix->Children[size_t(i)]->Height / 3)
                        << "cells " << i << " and " << i + 1;
                }
        }
    }
};

TEST_F(DemoFormulaInkTest, EveryDemoFormulaIsLaidOutByItsInk)
{
    ConnectDemoBook();
    TPagina page;
    page.LoadFromDatabase(320);
    ASSERT_EQ(page.PageCode, 320);
    QImage canvas(648, 1000, QImage::Format_ARGB32_Premultiplied);
    Gdiplus::Graphics graphics(&canvas);
    int formulas = 0;
    for (int i = 0; i < page.Count(); ++i) {
        auto* equation = dynamic_cast<TCtrlDBEquation*>(page.GetControl(i));
        if (!equation)
            continue;
        ++formulas;
        SCOPED_TRACE(equation->ElementName.toStdString());
        equation->Recalc(&graphics);
        ECPObject* tree = equation->Parser->GetTree();
        ASSERT_NE(tree, nullptr);
        const QSize box(equation->Width, equation->Height);
        TInkMap inks(box);
        std::vector<ECPObject*> nodes;
        Walk(tree, nodes);
        for (ECPObject* node : nodes)
            CheckNode(node, inks);
        // Nothing is drawn outside the control's box.
        const QRect whole = inks.Of(tree).whole;
        EXPECT_TRUE(QRect(QPoint(0, 0), box).contains(whole)) << Describe(whole) << " in " << box.width() << "x"
                                                              << box.height();
    }
    EXPECT_EQ(formulas, 10);
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(DemoFormulaInkTest, NoControlOfThePageReachesIntoItsFooter)
{
    ConnectDemoBook();
    TPagina page;
    page.LoadFromDatabase(320);
    ASSERT_NE(page.FooterBand, nullptr);
    ASSERT_GT(page.FooterBand->Count(), 0);
    QImage canvas(648, 1000, QImage::Format_ARGB32_Premultiplied);
    Gdiplus::Graphics graphics(&canvas);
    // The band's controls stand from the band's own top.
    ASSERT_GT(page.FooterBand->BandY, 0);
    int footerTop = std::numeric_limits<int>::max();
    for (int i = 0; i < page.FooterBand->Count(); ++i)
        footerTop = std::min(footerTop, page.FooterBand->BandY + page.FooterBand->GetControl(i)->Top);
    for (int i = 0; i < page.Count(); ++i) {
        TCtrlObject* control = page.GetControl(i);
        control->Recalc(&graphics);
        EXPECT_LE(control->Top + control->Height, footerTop) << control->Name.toStdString();
    }
}

}  // namespace
