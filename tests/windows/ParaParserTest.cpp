// The markup reader: tags, escapes, arguments, runs, modes and line breaks, as node chains.
#include "tests/windows/TextTestSupport.h"
#include "windows/ParaParser.h"

#include <gtest/gtest.h>

using kovtest::DescribeLines;

namespace {

// One layout case: the markup is laid out by the shared text fixture and the resulting line chain
// is compared as text.
struct TMarkupRow {
    // Used both as the generated test name and by PrintTo, so it must be unique and made only of
    // letters, digits or underscores.
    const char* name;
    QString markup;
    int width;
    // The breaks in the rows match five units per character at the default size: "aaa b<>>c" is
    // seven characters, 35 wide, so at width 33 the whole "b>c" moves to the next line.
    int alignment;
    // When true a line feed in the markup ends the line; when false "a\nb" lays out as the single
    // run 'ab'.
    bool lfBreaks;
    // DescribeLines text: runs are quoted with the markup position they start at after @, and
    // lines are joined by " | ". In "a<<>b<>>c" the runs sit at 0, 1, 4, 5 and 8 because each
    // escape is three markup characters long. Tag nodes add a length, as in G61@1+8 for the eight
    // characters of "<G alfa>".
    QString expected;
};

// Lets gtest print a failing row by its name instead of dumping the struct's bytes.
void PrintTo(const TMarkupRow& row, std::ostream* os) { *os << row.name; }

class ParaParserRows : public ::testing::TestWithParam<TMarkupRow> {};

TEST_P(ParaParserRows, BuildsTheNodes)
{
    kovtest::TTextFixture fixture;
    const TMarkupRow& row = GetParam();
    // The row's width, alignment and line-feed flag go straight to the layout; the paragraph's
    // line chain is what DescribeLines walks.
    auto paragraph = fixture.LayOut(row.markup, row.width, row.alignment, row.lfBreaks);
    // Streaming the markup adds it to the failure message, since the expected text alone does not
    // show the input.
    EXPECT_EQ(DescribeLines(paragraph->GetLines()), row.expected) << row.markup.toStdString();
}

// Sixty characters are 300 wide, too wide for the 200 of the two wide-word rows: 40 characters
// fill the width, the break falls after the 41st, which overflows, and the other 19 start the next
// line at markup position 41, or 43 after "a ".
const QString kWord60(60, QChar(u'x'));

// In Tab(...) the first number is the stop the tab reaches, the second is -1 for a plain tab, and
// the last two are its markup position and length. "ab\tc" ends 'ab' at 10, so the tab runs to the
// default stop 24. With <K 0> and 'a' at size 48, 24 wide, the run already reaches 24 and the tab
// goes on to 48; at size 47.8 the run is 23.9 wide and the tab stops at 24.
INSTANTIATE_TEST_SUITE_P(
    Markup, ParaParserRows,
    ::testing::Values(
        TMarkupRow{"EscapesAreRunsOfTheirOwn", "a<<>b<>>c", 300, paLeft, false, "'a'@0 '<'@1 'b'@4 '>'@5 'c'@8"},
        TMarkupRow{"EscapedWordMovesToTheNextLineWhole", "aaa <<>bb<>>", 38, paLeft, false,
                   "'aaa'@0 | '<'@4 'bb'@7 '>'@9"},
        TMarkupRow{"EscapeInsideAWordIsNoBreakPoint", "aaa b<>>c", 33, paLeft, false, "'aaa'@0 | 'b'@4 '>'@5 'c'@8"},
        TMarkupRow{"LessThanAtTheEndIsIgnored", "ab<", 300, paLeft, false, "'ab'@0"},
        TMarkupRow{"TagWithoutCloseSwallowsTheRest", "a<Bbc def", 300, paLeft, false, "'a'@0"},
        TMarkupRow{"UnknownTagIsSkipped", "a<Q 12>b", 300, paLeft, false, "'ab'@0"},
        TMarkupRow{"LineFeedJoinsWithoutBreaks", "a\nb", 300, paLeft, false, "'ab'@0"},
        TMarkupRow{"LineFeedBreaksWhenAsked", "a\r\nb", 300, paLeft, true, "'a'@0 | 'b'@3"},
        TMarkupRow{"ControlCharactersStayText", QString::fromUtf16(u"a\u0001\u00FFb"), 300, paLeft, false,
                   QString::fromUtf16(u"'a\u0001\u00FFb'@0")},
        TMarkupRow{"SymbolByName", "a<G alfa>b", 300, paLeft, false, "'a'@0 G61@1+8 'b'@9"},
        TMarkupRow{"SymbolNamesAreExact", "<G Alfa>a<G alfa >b", 300, paLeft, false, "'ab'@8"},
        TMarkupRow{"SymbolOfPunctuationName", "<G +->", 300, paLeft, false, "Gb1@0+6"},
        TMarkupRow{"ButtonWithThreeNumbers", "a<E 12 300 200>b", 300, paLeft, false, "'a'@0 E(12,300,200)@1 'b'@15"},
        TMarkupRow{"ButtonWithoutNumbersIsNothing", "a<E>b", 300, paLeft, false, "'ab'@0"},
        TMarkupRow{"ButtonMissingNumbersAreZero", "<e 7>", 300, paLeft, false, "E(7,0,0)@0"},
        TMarkupRow{"ToolTipTakesQuotedText", "<M \"x\">tip<m>", 300, paLeft, false, "M<x>'tip'@7"},
        TMarkupRow{"ToolTipTakesTheNextQuoteAnywhere", "<M x>a\"q\">b<m>", 300, paLeft, false, "M<q>'b'@10"},
        TMarkupRow{"PendingToolTipTakesTheNewText", "<M \"1\">a<M \"2\">b<m>", 300, paLeft, false,
                   "M<2>'a'@7 M<2>'b'@15"},
        TMarkupRow{"PendingUrlKeepsItsOwnAddress", "<N \"u1\">a<N \"u2\">b<n>", 300, paLeft, false,
                   "N<u1>'a'@8 N<u2>'b'@17"},
        TMarkupRow{"LinkToBlock", "a<L 25>go<l>b", 300, paLeft, false, "'a'@0 L25'go'@7 'b'@12"},
        TMarkupRow{"LinkWithoutNumberIsNothing", "<L>a", 300, paLeft, false, "'a'@3"},
        TMarkupRow{"ToolImageNumbers", "<W 4 300>pic<w>", 300, paLeft, false, "W<4,300,0>'pic'@9"},
        TMarkupRow{"DictionaryWord", "<D \"casa\">casas<d>", 300, paLeft, false, "D<casa>'casas'@10"},
        TMarkupRow{"LinkComesBeforeToolTip", "<M \"t\"><L 3>a", 300, paLeft, false, "L3'a'@12"},
        TMarkupRow{"PlainTabInTheText", "ab\tc", 300, paLeft, false, "'ab'@0 Tab(24,-1,2,1) 'c'@3"},
        TMarkupRow{"BulletTabIndentsTheParagraph", "<T 3>aaa bbb", 44, paLeft, false,
                   "Tab(24,3,0,5) I24 'aaa'@5 | I24 'bbb'@9"},
        TMarkupRow{"OutOfRangeBulletIsAPlainTab", "<T 60>a", 300, paLeft, false, "Tab(24,-1,0,6) 'a'@6"},
        TMarkupRow{"TabTagAfterTextInJustifiedLineIsASpace", "a b<T 3>c", 300, paJustify, false,
                   "'a'@0 Sp(1)@1 'b c'@2"},
        TMarkupRow{"TabTagBeforeContentInJustifiedLineIsATab", "a<T 3>b", 300, paJustify, false,
                   "'a'@0 Tab(24,3,1,5) 'b'@6"},
        TMarkupRow{"TabTagInCentredLineIsASpace", "<T>b", 300, paCenter, false, "' b'@0"},
        TMarkupRow{"HangingIndentEndsAtParagraphBreak", "<J>aaa bbb<P>ccc ddd eee", 44, paLeft, false,
                   "Tab(24,49,0,3) I24 'aaa'@3 | I24 'bbb'@7 | 'ccc ddd'@13 | 'eee'@21"},
        TMarkupRow{"TabWidthZeroMeansTwentyFour", "<K 0><S 48>a<s><T>b", 300, paLeft, false,
                   "'a'@11 Tab(48,-1,15,3) 'b'@18"},
        TMarkupRow{"TabJustBeforeAStopGoesToIt", "<S 47.8>a<s><T>b", 300, paLeft, false,
                   "'a'@8 Tab(24,-1,12,3) 'b'@15"},
        TMarkupRow{"WideWordIsCutAfterTheFirstCharacterThatOverflows", kWord60, 200, paLeft, false,
                   QString("'%1'@0 | '%2'@41").arg(QString(41, u'x'), QString(19, u'x'))},
        TMarkupRow{"WideWordAfterAWordStartsTheNextLine", "a " + kWord60, 200, paLeft, false,
                   QString("'a'@0 | '%1'@2 | '%2'@43").arg(QString(41, u'x'), QString(19, u'x'))},
        TMarkupRow{"LoweredSpaceOffersNoBreak", "H<X>2 O<x>", 14, paLeft, false, "'H'@0 | '2 O'@4"},
        TMarkupRow{"JustifiedSpacesAreNodes", "aa  bb c", 300, paJustify, false, "'aa'@0 Sp(2)@2 'bb'@4 Sp(1)@6 'c'@7"},
        TMarkupRow{"ModeTagDoesNotRepeatTheLine", "aaa bbb<L 5>ccccc", 50, paLeft, false, "'aaa bbb'@0 | L5'ccccc'@12"},
        TMarkupRow{"ButtonIsNotReadTwice", "aaa <E 1>bbbbbbb", 60, paLeft, false, "'aaa'@0 E(1,0,0)@4 | 'bbbbbbb'@9"}),
    [](const ::testing::TestParamInfo<TMarkupRow>& info) { return info.param.name; });

// The alignment letter is read with or without a space and in either case: c centres, r or d
// aligns right, t or j justifies; the x and i rows end with the paLeft passed to LayOut.
TEST(ParaParser, AlignmentTagFormsAndLetters)
{
    kovtest::TTextFixture fixture;
    struct {
        QString markup;
        int alignment;
    } rows[] = {{"<A c>x", paCenter}, {"<ac>x", paCenter},   {"<A x>x", paLeft},   {"<a R>x", paRight},
                {"<aD>x", paRight},   {"<A t>x", paJustify}, {"<AJ>x", paJustify}, {"<a i>x", paLeft}};
    for (const auto& row : rows) {
        // Every row starts from paLeft, so only the tag can change the first line's alignment.
        auto paragraph = fixture.LayOut(row.markup, 300, paLeft);
        EXPECT_EQ(paragraph->GetLines()->Alignment, row.alignment) << row.markup.toStdString();
    }
    // After content the tag waits for the next line.
    auto paragraph = fixture.LayOut("a<B>b<A c>c<P>d", 300, paLeft);
    // "a<B>b" comes before the tag, so the first line stays left and the centring applies from the
    // line after <P>.
    EXPECT_EQ(paragraph->GetLines()->Alignment, paLeft);
    EXPECT_EQ(paragraph->GetLines()->Next->Alignment, paCenter);
}

TEST(ParaParser, ColourTagSwapsRedAndBlueAndComesBack)
{
    kovtest::TTextFixture fixture;
    // The hex value is read as red, green, blue and stored with red and blue swapped, so FF0000
    // becomes ff and $00FF00 becomes ff00; both <c> and the unreadable "zz" give 0.
    auto paragraph = fixture.LayOut("<C FF0000>red<c>x<C $00FF00>g<C zz>k", 300, paLeft);
    // The extra true makes DescribeLines include the colour nodes; 'red'@10 starts right after the
    // ten characters of "<C FF0000>".
    EXPECT_EQ(DescribeLines(paragraph->GetLines(), true), "Cff 'red'@10 C0 'x'@16 Cff00 'g'@28 C0 'k'@35");
}

TEST(ParaParser, FontTagsBuildRunFonts)
{
    kovtest::TTextFixture fixture;
    // Eight text runs, one per font change: plain, bold, italic, underlined, size 20, Courier New,
    // back to the default face after <f>, and the raised "2".
    auto paragraph = fixture.LayOut("a<B>b<b><I>c<i><U>d<u><S 20>e<s><F \"Courier New\">f<f>x<Y>2<y>", 300, paLeft);
    std::vector<TParaText*> runs;
    // Only text runs are collected; other node kinds in the chain are skipped.
    for (TParaNode* node = paragraph->GetLines()->First; node; node = node->Next) {
        if (auto* text = dynamic_cast<TParaText*>(node))
            runs.push_back(text);
    }
    ASSERT_EQ(runs.size(), 8u);
    EXPECT_FALSE(runs[0]->Font->GetBold());
    EXPECT_TRUE(runs[1]->Font->GetBold());
    EXPECT_TRUE(runs[2]->Font->GetItalic());
    EXPECT_TRUE(runs[3]->Font->GetUnderline());
    EXPECT_FLOAT_EQ(runs[4]->Font->GetSize(), 20);
    EXPECT_EQ(runs[5]->Font->GetFace(), "Courier New");
    EXPECT_EQ(runs[6]->Font->GetFace(), "Verdana");
    // The raised run's underlying font measures 7, smaller than the default size of 10 seen in the
    // size test below.
    EXPECT_EQ(runs[7]->Font->GetIdxMode(), imRaised);
    EXPECT_NEAR(runs[7]->Font->GetFont()->GetSize(), 7.0, 1e-5);
    // Equal fonts share one cache entry.
    auto again = fixture.LayOut("a<B>b<b>c<B>d", 300, paLeft);
    // "a<B>b<b>c<B>d" alternates plain and bold over four runs but uses only two distinct fonts,
    // so the cache holds two entries.
    EXPECT_EQ(again->GetFonts()->Count(), 2);
}

TEST(ParaParser, SizeOfZeroOrBelowIsTheDefaultSize)
{
    kovtest::TTextFixture fixture;
    // Zero, negative, non-numeric and infinite sizes all fall back to the default.
    for (const char* markup : {"<S 0>a", "<S -4>a", "<S x>a", "<S inf>a"}) {
        auto paragraph = fixture.LayOut(markup, 300, paLeft);
        auto* run = dynamic_cast<TParaText*>(paragraph->GetLines()->Last);
        ASSERT_NE(run, nullptr) << markup;
        EXPECT_FLOAT_EQ(run->Font->GetSize(), 10) << markup;
        // A width of 5 for the single character 'a' is what the fixture measures at size 10.
        EXPECT_FLOAT_EQ(run->Width, 5) << markup;
    }
}

TEST(ParaParser, SymbolIsDrawnInTheSymbolFace)
{
    kovtest::TTextFixture fixture;
    auto paragraph = fixture.LayOut("<B>a<G pi>b", 300, paLeft);
    auto* symbol = dynamic_cast<TParaSymbol*>(paragraph->GetLines()->First->Next->Next);
    ASSERT_NE(symbol, nullptr);
    // The symbol is drawn in the Symbol face yet keeps the bold set before it; the run after it
    // returns to the default face.
    EXPECT_EQ(symbol->Font->GetFace(), "Symbol");
    EXPECT_TRUE(symbol->Font->GetBold());
    auto* after = dynamic_cast<TParaText*>(symbol->Next);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->Font->GetFace(), "Verdana");
}

TEST(ParaParser, NamedSymbolTable)
{
    // The table holds 98 rows looked up by exact name, from "alfa" at 0 to "registrado" at 97; a
    // name in another case is not found and gives -1.
    EXPECT_EQ(kNamedSymbolCount, 98);
    EXPECT_EQ(FindNamedSymbol(u"alfa"), 0);
    EXPECT_EQ(FindNamedSymbol(u"registrado"), 97);
    // The found index is signed, since a miss returns -1, so it is cast before indexing the table.
    EXPECT_EQ(NamedSymbols[size_t(FindNamedSymbol(u"raiz"))].Code, 0xD6);
    EXPECT_EQ(NamedSymbols[size_t(FindNamedSymbol(u"==="))].Code, 0x40);
    EXPECT_EQ(FindNamedSymbol(u"Alfa"), -1);
    // Every row of the table is drawn in the Symbol face.
    for (const TNamedSymbol& row : NamedSymbols)
        EXPECT_STREQ(row.Face, "Symbol");
}

TEST(ParaParser, LineFieldsAndStartIndexes)
{
    kovtest::TTextFixture fixture;
    // The paragraph tag puts 6 units of spacing after the first line, and the second line starts
    // at 9: the seven characters of "ab<P 6>" plus the two of "\r\n".
    auto paragraph = fixture.LayOut("ab<P 6>\r\ncd", 300, paLeft);
    TParaLine* first = paragraph->GetLines();
    ASSERT_EQ(kovtest::CountLines(first), 2);
    EXPECT_TRUE(first->EndsParagraph);
    EXPECT_FLOAT_EQ(first->ParaSpacing, 6);
    // Height 12 and ascent 9 are the fixture's metrics at the default size; the used width of 10
    // is two characters of 5.
    EXPECT_FLOAT_EQ(first->Height, 12);
    EXPECT_FLOAT_EQ(first->Ascent, 9);
    EXPECT_FLOAT_EQ(first->UsedWidth, 10);
    EXPECT_EQ(first->StartIndex, 0);
    EXPECT_EQ(first->Next->StartIndex, 9);  // after the carriage return and line feed
    EXPECT_TRUE(first->Next->EndsParagraph);
}

TEST(ParaParser, AvailableWidthTag)
{
    kovtest::TTextFixture fixture;
    // <Z 20> narrows the available width to 20, so "aaa bbb", 35 wide, breaks although the layout
    // width is 300; the <Z 0> after the text does not join the two words again.
    auto paragraph = fixture.LayOut("<Z 20>aaa bbb<Z 0>", 300, paLeft);
    EXPECT_EQ(DescribeLines(paragraph->GetLines()), "'aaa'@6 | 'bbb'@10");
}

}  // namespace
