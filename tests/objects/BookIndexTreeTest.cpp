// Numbering and ordering of the book structure, on lists built in memory.
#include "objects/BookIndexTree.h"
#include "objects/ListIndex.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// As the cases show, the low byte of a word picks the style: 2 is decimal, 3 upper letters, 4
// lower letters, 5 Roman, 0 no number, and 1 keeps the style in force. 0x100 sets the counter from
// bits 16 and up. Style changes keep the running count, as in 1., 2., 3., IV.
TEST(BookNumbering, SiblingSequencesFollowTheirWords)
{
    struct Case {
        const char* prefix;
        std::vector<std::int32_t> words;
        std::vector<const char*> numbers;
    };
    // Letters count without a zero, like spreadsheet columns: counter 26 gives Z, then 27 gives AA
    // and 28 gives AB. Lower-case 702 gives zz and 703 gives aaa. Style 0 yields an empty number
    // and does not advance the count, so {2, 0, 2} gives 1., "", 2.
    const Case cases[] = {
        {"", {2, 2, 2, 5}, {"1.", "2.", "3.", "IV."}},
        {"", {3 | 0x100 | (10 << 16)}, {"J."}},
        {"2.", {2}, {"2.1."}},
        {"", {2, 0, 2}, {"1.", "", "2."}},
        {"", {4, 1, 1}, {"a.", "b.", "c."}},
        {"", {1, 1}, {"1.", "2."}},  // numbered in the style in force, decimal at first
        {"", {3 | 0x100 | (26 << 16), 1, 1}, {"Z.", "AA.", "AB."}},
        {"", {4 | 0x100 | (702 << 16), 1}, {"zz.", "aaa."}},
        {"", {3 | 0x100}, {"0."}},  // a letter counter of 0 is written in decimal
        {"", {5 | 0x100 | (1987 << 16)}, {"MCMLXXXVII."}},
        {"", {6, 2}, {"", "2."}},  // an unknown style numbers nothing but counts
    };
    for (const Case& c : cases) {
        TSectionNumbering numbering(QString::fromUtf8(c.prefix));
        for (size_t i = 0; i < c.words.size(); ++i)
            EXPECT_EQ(numbering.Next(c.words[i]), QString::fromUtf8(c.numbers[i])) << c.words[i] << " #" << i;
    }
}

TEST(BookNumbering, RomanNumerals)
{
    const std::pair<int, const char*> cases[] = {{1, "I"},
                                                 {4, "IV"},
                                                 {9, "IX"},
                                                 {14, "XIV"},
                                                 {40, "XL"},
                                                 {90, "XC"},
                                                 {400, "CD"},
                                                 {1987, "MCMLXXXVII"},
                                                 {3999, "MMMCMXCIX"},
                                                 {0, ""},
                                                 {-5, ""}};
    // Subtractive pairs appear at 4, 9, 40, 90 and 400, and non-positive values give an empty
    // string.
    for (const auto& [n, text] : cases)
        EXPECT_EQ(ToRoman(n), QString::fromUtf8(text)) << n;
}

TEST(BookNumbering, WordBitsDecodeUnsigned)
{
    // The low byte 3 is the style; 0x100 is clear, so SetCounter is false; 0x200 is set, so
    // NoPrefix is true. The top half decodes as 0x8000, not as a negative number.
    const TNumberingWord word = DecodeNumbering(std::int32_t(0x80000203u));
    EXPECT_EQ(word.Style, 3);
    EXPECT_EQ(word.Counter, 0x8000);
    EXPECT_FALSE(word.SetCounter);
    EXPECT_TRUE(word.NoPrefix);
}

class BookTree : public ::testing::Test {
protected:
    // SectionStyle is code * 10 so the tests can see which section a row's StyleCode came from.
    void Section(int code, int parent, int order, int numbering)
    {
        auto* item = new TBookSectionData;
        item->ItemCode = code;
        item->ParentSection = parent;
        item->ItemOrder = order;
        item->Numbering = numbering;
        item->ItemName = QStringLiteral("S%1").arg(code);
        item->SectionStyle = code * 10;
        list.Add(item);
    }
    void Page(int code, int section, int order)
    {
        auto* item = new TBookSectionData;
        item->ItemCode = code;
        item->PageBlock = code + 1000;
        item->ParentSection = section;
        item->ItemOrder = order;
        item->ItemName = QStringLiteral("P%1").arg(code);
        list.Add(item);
    }
    // "number caption" of every row built from the sorted list.
    QStringList Rows()
    {
        // SortSectionTree reorders the list in place and must run before BuildSectionRows. The
        // build must return one row per item.
        SortSectionTree(list);
        TListObject rows;
        EXPECT_EQ(BuildSectionRows(list, rows, 0, QString(), 1, 0), list.Count());
        QStringList texts;
        for (int i = 0; i < rows.Count(); ++i) {
            const auto* row = static_cast<TIndexRow*>(rows.GetItem(i));
            texts << QStringLiteral("%1%2 %3").arg(QString(row->Level, QLatin1Char('-')), row->Number, row->Caption);
        }
        return texts;
    }

    TListObject list;
};

TEST_F(BookTree, ChildrenFollowTheirSectionInOrderAndPagesCountInside)
{
    // In query order: by parent, then order.
    Section(1, 0, 1, 2);
    Section(2, 0, 2, 2);
    Section(3, 1, 2, 2);
    Section(4, 1, 1, 2 | 0x200);
    Section(5, 2, 1, 0);
    Page(10, 3, 2);
    Page(11, 3, 1);
    Page(12, 5, 1);
    Page(13, 2, 5);
    // S4 carries 0x200, so it is numbered "1." without its parent's prefix. S3, with order 2,
    // becomes 1.2. and its pages are numbered by order: P11 is 1.2.1. and P10 is 1.2.2. S5 has
    // style 0, so its page starts from an empty prefix ("1."). Because S5 is not counted, P13 is
    // S2's first counted child: 2.1.
    EXPECT_EQ(Rows(), (QStringList{"-1. S1", "--1. S4", "--1.2. S3", "---1.2.1. P11", "---1.2.2. P10", "-2. S2",
                                   "-- S5", "---1. P12", "--2.1. P13"}));
}

TEST_F(BookTree, NoSectionVanishesForItsOrderOrItsParent)
{
    Section(1, 0, 1, 2);
    // Orders near INT_MAX still sort after order 1. Sections whose parent is missing, or that form
    // a cycle such as 5 and 6, are still emitted: S4 and S5 become top-level sections, and S6
    // becomes S5's child.
    Section(2, 1, 1 << 30, 2);  // an order the old search never chose
    Section(3, 1, 0x7FFFFFFF, 2);
    Section(4, 77, 1, 2);  // its parent is not in the book
    Section(5, 6, 1, 2);   // 5 and 6 only reach each other
    Section(6, 5, 1, 2);
    Page(20, 2, 1);
    const QStringList rows = Rows();
    EXPECT_EQ(rows.size(), list.Count());
    EXPECT_EQ(rows.mid(0, 4), (QStringList{"-1. S1", "--1.1. S2", "---1.1.1. P20", "--1.2. S3"}));
    EXPECT_TRUE(rows.contains(QStringLiteral("-2. S4")));
    EXPECT_TRUE(rows.contains(QStringLiteral("-3. S5")));
    EXPECT_TRUE(rows.contains(QStringLiteral("--3.1. S6")));
}

TEST_F(BookTree, RowsCarryCodesLevelsStylesAndVisibility)
{
    Section(1, 0, 1, 2);
    Page(7, 1, 1);
    SortSectionTree(list);
    TListObject rows;
    // Started at depth 0, the section row has Code 0 and the page row Code 7. Indent grows from 4
    // to 28 between depth 0 and depth 1, and only the depth-0 row is Expanded.
    BuildSectionRows(list, rows, 0, QString(), 0, 0);
    ASSERT_EQ(rows.Count(), 2);
    const auto* section = static_cast<TIndexRow*>(rows.GetItem(0));
    const auto* page = static_cast<TIndexRow*>(rows.GetItem(1));
    EXPECT_EQ(section->Code, 0);
    EXPECT_EQ(section->StyleCode, 10);
    EXPECT_TRUE(section->Expanded);  // depth 0 shows
    EXPECT_EQ(section->Indent, 4);
    EXPECT_EQ(page->Code, 7);
    EXPECT_EQ(page->Level, 1);
    EXPECT_EQ(page->Indent, 28);
    EXPECT_FALSE(page->Expanded);
}

}  // namespace
