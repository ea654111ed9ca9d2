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
#include <cmath>
#include <limits>
#include <optional>

using namespace kovtest;

namespace {

// Ink is looked for this far around the formula, so that what spills out of its box is seen.
constexpr int kMargin = 40;
// Antialiased fringes fainter than this do not count as ink.
constexpr int kInkAlpha = 96;

// What a glyph inks drawn at a zoom, as the page draws it: a picture of the formula and its
// margin, ink where the cover is at least kInkAlpha.
QImage InkPicture(TEquaSymbol& glyph, const QSize& formula, double zoom)
{
    const QSize size(int(std::ceil((formula.width() + 2 * kMargin) * zoom)),
                     int(std::ceil((formula.height() + 2 * kMargin) * zoom)));
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        Gdiplus::Graphics graphics(&picture);
        graphics.ScaleTransform(Gdiplus::REAL(zoom), Gdiplus::REAL(zoom));
        Gdiplus::SetTextRenderingHint(&graphics, Gdiplus::TextRenderingHintAntiAlias);
        glyph.Paint(&graphics, -kMargin, -kMargin);
    }
    return picture;
}

bool IsInk(const QImage& picture, int x, int y)
{
    return x >= 0 && y >= 0 && x < picture.width() && y < picture.height() && qAlpha(picture.pixel(x, y)) >= kInkAlpha;
}

// The pixels a glyph inks, in the formula's coordinates; none when it inks nothing.
std::optional<QRectF> InkOf(const QImage& picture, double zoom)
{
    QRect ink;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(line[x]) >= kInkAlpha)
                ink |= QRect(x, y, 1, 1);
    }
    if (ink.isEmpty())
        return std::nullopt;
    return QRectF(ink.x() / zoom - kMargin, ink.y() / zoom - kMargin, ink.width() / zoom, ink.height() / zoom);
}

// True when some ink of one picture is next to (or on) some ink of the other.
bool InksTouch(const QImage& a, const QImage& b)
{
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (IsInk(a, x, y))
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (IsInk(b, x + dx, y + dy))
                            return true;
    return false;
}

// What one node draws: the ink of its own glyphs (emitted before its children's) and of its
// whole subtree.
struct TNodeInk {
    std::vector<QRectF> own;
    QRectF whole;
    // The pictures of the own glyphs and of the subtree's, for touching ink.
    std::vector<QImage> ownPictures;
    QImage wholePicture;
};

class TInkMap {
public:
    TInkMap(QSize formula, double zoom) : formula_(formula), zoom_(zoom) {}

    // Drawn at another size than its own, a glyph's edge may fall a pixel either way.
    double Slack() const { return zoom_ == 1.0 ? 0.0 : 1.0 / zoom_; }

    TNodeInk Of(ECPObject* node)
    {
        TEquaVisor visor;
        node->Emit(visor);
        int children = 0;
        for (ECPObject* child = node->NextChild(nullptr); child; child = node->NextChild(child))
            children += Count(child);
        TNodeInk ink;
        for (int i = 0; i < visor.Symbols.Count(); ++i) {
            const QImage picture = InkPicture(*static_cast<TEquaSymbol*>(visor.Symbols.GetItem(i)), formula_, zoom_);
            const std::optional<QRectF> glyph = InkOf(picture, zoom_);
            if (!glyph)
                continue;
            if (i < visor.Symbols.Count() - children) {
                ink.own.push_back(*glyph);
                ink.ownPictures.push_back(picture);
            }
            ink.whole |= *glyph;
            if (ink.wholePicture.isNull()) {
                ink.wholePicture = picture;
            } else {
                QPainter painter(&ink.wholePicture);
                painter.drawImage(0, 0, picture);
            }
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
    double zoom_;
};

std::vector<ECPObject*> Children(ECPObject* node)
{
    std::vector<ECPObject*> children;
    for (ECPObject* child = node->NextChild(nullptr); child; child = node->NextChild(child))
        children.push_back(child);
    return children;
}

std::string Describe(ECPObject* node) { return node->WriteCode().left(40).toStdString(); }

std::string Describe(const QRectF& r)
{
    return "(" + std::to_string(r.left()) + "," + std::to_string(r.top()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height()) + ")";
}

double CentreY(const QRectF& r) { return r.top() + r.height() / 2.0; }

// Two inks run into each other when they overlap by more than the slack.
bool Overlap(const QRectF& a, const QRectF& b, double slack)
{
    const double d = slack / 2;
    return a.adjusted(d, d, -d, -d).intersects(b.adjusted(d, d, -d, -d));
}

class DemoFormulaInkTest : public ConnectedBookTest {
protected:
    // Every node of the subtree, parents before children.
    static void Walk(ECPObject* node, std::vector<ECPObject*>& nodes)
    {
        nodes.push_back(node);
        for (ECPObject* child : Children(node))
            Walk(child, nodes);
    }

    // The checks of one construct; the name of the formula and the zoom are traced by the caller.
    static void CheckNode(ECPObject* node, TInkMap& inks)
    {
        SCOPED_TRACE(Describe(node));
        const TNodeInk ink = inks.Of(node);
        const double slack = inks.Slack();
        const std::vector<ECPObject*> children = Children(node);
        std::vector<TNodeInk> childInks;
        std::vector<QRectF> childInk;
        for (ECPObject* child : children) {
            childInks.push_back(inks.Of(child));
            childInk.push_back(childInks.back().whole);
        }

        // The parts of a construct do not run into each other: its children, and its own signs
        // against its children. A root's index sits in the crook of its sign, inside the sign's
        // box, with a gap to the sign's strokes.
        for (size_t i = 0; i < children.size(); ++i)
            for (size_t j = i + 1; j < children.size(); ++j)
                EXPECT_FALSE(Overlap(childInk[i], childInk[j], slack))
                    << Describe(children[i]) << " " << Describe(childInk[i]) << " runs into " << Describe(children[j])
                    << " " << Describe(childInk[j]);
        auto* root = dynamic_cast<ECPRaiz*>(node);
        for (size_t s = 0; s < ink.own.size(); ++s)
            for (size_t i = 0; i < children.size(); ++i) {
                if (!(root && children[i] == root->First)) {
                    EXPECT_FALSE(Overlap(ink.own[s], childInk[i], slack))
                        << "a sign " << Describe(ink.own[s]) << " runs into " << Describe(children[i]) << " "
                        << Describe(childInk[i]);
                } else if (!childInks[i].wholePicture.isNull()) {
                    EXPECT_FALSE(InksTouch(ink.ownPictures[s], childInks[i].wholePicture))
                        << "the index " << Describe(childInk[i]) << " touches the sign " << Describe(ink.own[s]);
                }
            }

        const double axis = node->Y + node->Baseline();
        if (auto* op = dynamic_cast<ECPOperador*>(node); op && op->Code != ' ') {
            // The sign stands on the axis, which is a fraction's bar.
            ASSERT_EQ(ink.own.size(), 1u);
            EXPECT_NEAR(CentreY(ink.own[0]), axis, 1.5) << "the sign " << Describe(ink.own[0]);
            for (size_t i = 0; i < children.size(); ++i)
                if (dynamic_cast<ECPDivision*>(children[i]) && !childInks[i].own.empty())
                    EXPECT_NEAR(CentreY(ink.own[0]), CentreY(childInks[i].own[0]), 1.5)
                        << "the sign " << Describe(ink.own[0]) << " beside the bar " << Describe(childInks[i].own[0]);
        }
        if (dynamic_cast<ECPDivision*>(node)) {
            ASSERT_EQ(ink.own.size(), 1u);
            EXPECT_NEAR(CentreY(ink.own[0]), axis, 1.5) << "the bar " << Describe(ink.own[0]);
        }
        if (dynamic_cast<ECPParentesis*>(node)) {
            ASSERT_EQ(ink.own.size(), 2u);
            const QRectF& item = childInk[0];
            EXPECT_LE(ink.own[0].right(), item.left() + slack) << "the opening bracket " << Describe(ink.own[0]);
            EXPECT_GE(ink.own[1].left(), item.right() - slack) << "the closing bracket " << Describe(ink.own[1]);
            for (const QRectF& bracket : ink.own) {
                EXPECT_LE(bracket.top(), item.top() + 1 + slack) << Describe(bracket) << " around " << Describe(item);
                EXPECT_GE(bracket.bottom(), item.bottom() - 1 - slack)
                    << Describe(bracket) << " around " << Describe(item);
            }
        }
        if (auto* matrix = dynamic_cast<ECPMatriz*>(node); matrix && matrix->Columns > 1) {
            // Columns stand apart by at least a third of a row's height.
            for (int r = 0; r < matrix->Rows; ++r)
                for (int c = 0; c + 1 < matrix->Columns; ++c) {
                    const int i = c + matrix->Columns * r;
                    const QRectF& left = childInk[size_t(i)];
                    const QRectF& right = childInk[size_t(i + 1)];
                    EXPECT_GE(right.left() - left.right() + slack, matrix->Children[size_t(i)]->Height / 3)
                        << "cells " << i << " and " << i + 1;
                }
        }
    }
};

// At the page's own size and at the zooms a reader's window fits the page to.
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
        std::vector<ECPObject*> nodes;
        Walk(tree, nodes);
        for (const double zoom : {1.0, 1.37, 1.75}) {
            SCOPED_TRACE("zoom " + std::to_string(zoom));
            TInkMap inks(box, zoom);
            for (ECPObject* node : nodes)
                CheckNode(node, inks);
            // Nothing is drawn outside the control's box.
            const QRectF whole = inks.Of(tree).whole;
            const double slack = inks.Slack();
            EXPECT_TRUE(QRectF(QPointF(0, 0), QSizeF(box)).adjusted(-slack, -slack, slack, slack).contains(whole))
                << Describe(whole) << " in " << box.width() << "x" << box.height();
        }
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
