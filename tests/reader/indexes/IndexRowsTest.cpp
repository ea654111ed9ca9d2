#include "platform/gdiplus/GdiPlusGraphics.h"
#include "reader/indexes/ListElement.h"
#include "reader/indexes/WndIndexer.h"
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
    TFakeTextMeasurer measurer;
    QImage surface{400, 100, QImage::Format_ARGB32_Premultiplied};
    Gdiplus::Graphics graphics{&surface};
    Gdiplus::Font font{QStringLiteral("Arial"), 20, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel};
    Gdiplus::SolidBrush normal{Gdiplus::Color(255, 0, 0, 255)}, select{Gdiplus::Color(255, 255, 0, 0)},
        shadow{Gdiplus::Color(255, 128, 128, 128)};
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
    // A number keeps a gap of 4 pixels from its caption.
    for (const Case& c : {Case{2, "1.", "ab", 52 - 4 - 10 - 10, 44}, Case{0, "", "abc", 4, 30},
                          Case{1, "12.", "", 28 - 4 - 30, 34}, Case{1, "1", "Examen", 28 - 4 - 10, 74}}) {
        TIndexRow row;
        row.SetData(7, c.level, QString::fromUtf8(c.number), QString::fromUtf8(c.caption));
        row.Font = &font;
        EXPECT_EQ(row.Indent, c.level * 24 + 4);
        EXPECT_EQ(row.Measure(&graphics, 300, 100), c.textWidth);
        EXPECT_EQ(row.TextX, c.textX);
        EXPECT_TRUE(row.HitTest(c.textX));
        EXPECT_FALSE(row.HitTest(c.textX - 1));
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
    row.Paint(&graphics, 10, brushes, 20);
    ASSERT_EQ(measurer.Draws.size(), 4u);
    const QColor grey(128, 128, 128), red(255, 0, 0);
    EXPECT_EQ(measurer.Draws[1].Text, QStringLiteral("Plantas"));
    EXPECT_EQ(measurer.Draws[1].Color, grey);
    EXPECT_EQ(measurer.Draws[1].X, 10 + 28);
    EXPECT_EQ(measurer.Draws[1].Y, 20);
    EXPECT_EQ(measurer.Draws[3].Color, red);
    EXPECT_EQ(measurer.Draws[3].X, 10 + 28 - 1);
    EXPECT_EQ(measurer.Draws[3].Y, 20 - 1);
    EXPECT_EQ(measurer.Draws[2].X, 10 + 4 - 1);  // the number, 20 pixels and the gap left of the indent
}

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
    EXPECT_EQ(captions, (std::vector<QString>{"VÍDEOS", "abeja", "Árbol", "Burro", "cebra"}));
    EXPECT_EQ(numbers, (std::vector<QString>{"", "", "2", "3", "4"}));
    EXPECT_EQ(category->Items->Count(), 0);  // the rows belong to the target now
    category->Clear(true);
    EXPECT_EQ(category->Items, nullptr);
}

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
    EXPECT_EQ(letter.Measure(&graphics, 300, 100), 300 - 8);
    EXPECT_EQ(letter.TextX, 4);
    surface.fill(Qt::white);
    letter.Paint(&graphics, -50, brushes, 40);  // scrolled: the rules stay in place
    EXPECT_EQ(QColor(surface.pixel(100, 40)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(surface.pixel(100, 56)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(surface.pixel(100, 48)), QColor(Qt::white));
}

// Which rows a pane measures as heads of a group: a heading (code 0), or a row of a sibling
// run that holds a deeper row, before or after it. Measuring answers for every row in one pass;
// each answer must be the one asked row by row outside a measuring.
class GroupRecorder : public TWndIndexer {
public:
    std::vector<bool> Measured;
    const Gdiplus::Font* GetRowStyle(int index, TIndexRow* row) override
    {
        Measured.push_back(GroupHasChildren(index, row->Level));
        return nullptr;
    }
};

TEST(IndexGroups, EveryRowOfARunWithADeeperRowHeadsAGroup)
{
    struct Row {
        int level, code;
        bool group;
    };
    const std::vector<std::vector<Row>> outlines = {
        // a book, its sections and their pages
        {{0, 0, true}, {1, 5, true}, {2, 7, false}, {2, 8, false}, {1, 6, true}, {0, 9, true}},
        // deeper rows before the first sibling of a run belong to it
        {{0, 0, true}, {2, 3, false}, {1, 4, true}, {1, 5, true}, {0, 6, true}},
        {{3, 1, false}, {2, 2, true}, {1, 3, true}, {1, 4, true}},
        // runs apart from each other answer apart
        {{1, 1, true}, {2, 2, false}, {0, 3, true}, {1, 4, false}, {1, 5, false}},
        // a dictionary: letters and words
        {{0, 0, true}, {1, 1, false}, {1, 2, false}, {0, 0, true}, {1, 3, false}},
        {{0, 4, false}, {0, 5, false}},
        {},
    };
    for (size_t o = 0; o < outlines.size(); ++o) {
        SCOPED_TRACE(o);
        GroupRecorder pane;
        std::vector<bool> expected, asked;
        for (const Row& r : outlines[o]) {
            auto* row = new TIndexRow;
            row->SetData(r.code, r.level, QString(), QStringLiteral("x"));
            pane.Rows->Add(row);
            expected.push_back(r.group);
        }
        for (int i = 0; i < pane.RowCount(); ++i)
            asked.push_back(pane.GroupHasChildren(i, pane.Row(i)->Level));
        pane.MeasureRows();
        EXPECT_EQ(pane.Measured, expected);
        EXPECT_EQ(asked, expected);
    }
}

}  // namespace
