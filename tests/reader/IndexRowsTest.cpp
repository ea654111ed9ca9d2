/*
 * Tests the index list's rows: how a TIndexRow measures, hit-tests and paints, how a TIndexCat
 * sorts and numbers its items and hands them to a TListObject, and how a TIndexLetter heading
 * fills the pane. Text is measured by the fake measurer, which also records every text drawn, so
 * each expected position is plain arithmetic on 10-pixel characters and 24-pixel indent steps.
 */
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "reader/ListElement.h"
#include "tests/fixtures/FakeTextMeasurer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <vector>

namespace {

using kovtest::TFakeTextMeasurer;

// Rows measured and painted with the exact fake measurer: a character is half of the 20-pixel
// em wide, so a 10-pixel character.
class IndexRowsTest : public ::testing::Test {
protected:
    // Draws records each text the rows paint, in paint order, with its colour and position.
    TFakeTextMeasurer measurer;
    QImage surface{400, 100, QImage::Format_ARGB32_Premultiplied};
    Gdiplus::Graphics graphics{&surface};
    Gdiplus::Font font{QStringLiteral("Arial"), 20, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel};
    Gdiplus::SolidBrush normal{Gdiplus::Color(255, 0, 0, 255)}, select{Gdiplus::Color(255, 255, 0, 0)},
        shadow{Gdiplus::Color(255, 128, 128, 128)};
    // Blue for normal rows, red for selected rows and grey for the shadow; the tests identify the
    // brush used by these colours.
    TIndexBrushes brushes{&normal, &select, &shadow};
};

TEST_F(IndexRowsTest, TheNumberStandsLeftOfTheIndentAndIsPartOfTheHitSpan)
{
    struct Case {
        int level;
        const char* number;
        const char* caption;
        int textX, textWidth;
    };
    // Indent is level × 24 + 4, and the number stands just left of it. Level 2 with "1.": indent
    // 52, text starts at 52 − 20 = 32, and the hit span covers "1.ab", 40 px. Level 0 with no
    // number: starts at 4, 30 px. Level 1 with "12." and no caption: starts at 28 − 30 = −2, 30
    // px.
    for (const Case& c : {Case{2, "1.", "ab", 52 - 10 - 10, 40}, Case{0, "", "abc", 4, 30}, Case{1, "12.", "", 28 - 30, 30}}) {
        TIndexRow row;
        row.SetData(7, c.level, QString::fromUtf8(c.number), QString::fromUtf8(c.caption));
        row.Font = &font;
        EXPECT_EQ(row.Indent, c.level * 24 + 4);
        EXPECT_EQ(row.Measure(&graphics, 300, 100), c.textWidth);
        EXPECT_EQ(row.TextX, c.textX);
        EXPECT_TRUE(row.HitTest(c.textX));
        EXPECT_FALSE(row.HitTest(c.textX - 1));
        // The span is half open: the pixel at TextX + width is already outside it.
        EXPECT_FALSE(row.HitTest(c.textX + c.textWidth));
    }
}

TEST_F(IndexRowsTest, AHotSelectedRowShowsItsShadowAndItsTextOnePixelUpAndLeft)
{
    TIndexRow row;
    row.SetData(7, 1, QStringLiteral("1."), QStringLiteral("Plantas"));
    row.Font = &font;
    row.Measure(&graphics, 300, 100);
    row.Hot = true;
    row.Selected = true;
    // Paint takes the pane's x offset, the brushes and the row's y; here the level-1 row has
    // indent 28.
    row.Paint(&graphics, 10, brushes, 20);
    ASSERT_EQ(measurer.Draws.size(), 4u);
    const QColor grey(128, 128, 128), red(255, 0, 0);
    // Draw 1 is the caption's grey shadow at the plain position; draw 3 is the red caption, moved
    // one pixel up and left.
    EXPECT_EQ(measurer.Draws[1].Text, QStringLiteral("Plantas"));
    EXPECT_EQ(measurer.Draws[1].Color, grey);
    EXPECT_EQ(measurer.Draws[1].X, 10 + 28);
    EXPECT_EQ(measurer.Draws[1].Y, 20);
    EXPECT_EQ(measurer.Draws[3].Color, red);
    EXPECT_EQ(measurer.Draws[3].X, 10 + 28 - 1);
    EXPECT_EQ(measurer.Draws[3].Y, 20 - 1);
    EXPECT_EQ(measurer.Draws[2].X, 10 + 8 - 1);  // the number, 20 pixels left of the indent
}

// The returned row is passed straight to AddItem, which takes it over.
TIndexAni* Element(const char* caption, std::uint8_t key, bool unnumbered = false)
{
    auto* row = new TIndexAni;
    row->Caption = QString::fromUtf8(caption);
    row->SortKey = key;
    row->Unnumbered = unnumbered;
    return row;
}

TEST_F(IndexRowsTest, CategoryItemsSortByGroupThenCaptionAndUnnumberedOnesLeaveAGap)
{
    auto* category = new TIndexCat;
    category->CategoryCode = 3;
    category->Caption = QStringLiteral("VÍDEOS");
    // Items are added out of order, so the sorted result comes from AppendTo and not from
    // insertion order.
    category->AddItem(Element("cebra", 1));
    category->AddItem(Element("Burro", 0));
    category->AddItem(Element("abeja", 0, true));
    category->AddItem(Element("Árbol", 0));
    TListObject rows;
    category->AppendTo(rows);
    std::vector<QString> captions, numbers;
    for (int i = 0; i < rows.Count(); ++i) {
        captions.push_back(static_cast<TIndexRow*>(rows.GetItem(i))->Caption);
        numbers.push_back(static_cast<TIndexRow*>(rows.GetItem(i))->Number);
    }
    // The heading comes first. Items sort by SortKey and then by caption, ignoring case and
    // accents, so Árbol falls between abeja and Burro and cebra, with key 1, comes last.
    EXPECT_EQ(captions, (std::vector<QString>{"VÍDEOS", "abeja", "Árbol", "Burro", "cebra"}));
    // The unnumbered abeja gets no number but still uses one up, so numbering goes on at 2.
    EXPECT_EQ(numbers, (std::vector<QString>{"", "", "2", "3", "4"}));
    EXPECT_EQ(category->Items->Count(), 0);  // the rows belong to the target now
    category->Clear(true);
    EXPECT_EQ(category->Items, nullptr);
}

// A TIndexCat without a category code adds no heading row, and its numbering starts at 1.
TEST_F(IndexRowsTest, TheCollectorWithoutCategoryAppendsOnlyItsItems)
{
    TIndexCat collector;
    collector.AddItem(Element("b", 0));
    collector.AddItem(Element("a", 0));
    TListObject rows;
    collector.AppendTo(rows);
    ASSERT_EQ(rows.Count(), 2);
    EXPECT_EQ(static_cast<TIndexRow*>(rows.GetItem(0))->Caption, QStringLiteral("a"));
    EXPECT_EQ(static_cast<TIndexRow*>(rows.GetItem(0))->Number, QStringLiteral("1"));
}

TEST_F(IndexRowsTest, ALetterHeadingSpansThePaneBetweenTwoRules)
{
    TIndexLetter letter;
    letter.SetData(0, 0, QString(), QStringLiteral("B"));
    letter.Font = &font;
    // The heading spans the 300-pixel pane less 4 pixels on each side.
    EXPECT_EQ(letter.Measure(&graphics, 300, 100), 300 - 8);
    EXPECT_EQ(letter.TextX, 4);
    surface.fill(Qt::white);
    letter.Paint(&graphics, -50, brushes, 40);  // scrolled: the rules stay in place
    // The rules at y 40 and 56 are in the normal brush's blue at x 100 even though the pane is
    // scrolled by −50; between them, at 48, the surface stays white.
    EXPECT_EQ(QColor(surface.pixel(100, 40)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(surface.pixel(100, 56)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(surface.pixel(100, 48)), QColor(Qt::white));
}

}  // namespace
