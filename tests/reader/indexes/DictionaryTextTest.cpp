// How the dictionary pane and the media finder read words: the heading of a word, the search
// words of a find box and what they match.
#include "controls/dialogs/WndFindMovie.h"
#include "objects/ListObject.h"
#include "reader/indexes/ListElement.h"
#include "reader/indexes/WndIdxDiccion.h"

#include <gtest/gtest.h>

namespace {

TEST(DictionaryText, TheHeadingOfAWordIsItsCapitalInitialWithoutAcuteAccent)
{
    const struct {
        const char* word;
        const char* letter;
    } cases[] = {
        {"agua", "A"},     {"Álamo", "A"},   {"árbol", "A"},    {"élitro", "E"}, {"Índice", "I"},
        {"óvalo", "O"},    {"único", "U"},   {"ñandú", "Ñ"},    {"Ñu", "Ñ"},     {"  zigoto", "Z"},
        {"'comilla", "'"}, {"%ciento", "%"}, {"pingüino", "P"}, {"   ", ""},     {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DictionaryLetter(QString::fromUtf8(c.word)), QString::fromUtf8(c.letter)) << c.word;
}

// One heading per initial in list order; "ñ" and "Ñ" share one, accented capitals join their
// plain letter; a word with no letter stays under the heading before it.
TEST(DictionaryText, RowsHaveOneHeadingPerInitialAndTheWordsUnderIt)
{
    std::vector<TDictionaryWord> words;
    int code = 1;
    for (const char* word : {"abeja", "Álamo", "árbol", "  ", "ñandú", "Ñu", "oso"})
        words.push_back({code++, QString::fromUtf8(word)});
    TListObject rows;
    BuildDictionaryRows(words, rows);
    std::vector<std::tuple<int, int, QString>> got;
    for (int i = 0; i < rows.Count(); ++i) {
        auto* row = static_cast<TIndexRow*>(rows.GetItem(i));
        got.emplace_back(row->Level, row->Code, row->Caption);
        EXPECT_EQ(dynamic_cast<TIndexLetter*>(row) != nullptr, row->Level == 0) << row->Caption.toStdString();
    }
    const std::vector<std::tuple<int, int, QString>> expected{
        {0, 0, QStringLiteral("A")},     {1, 1, QStringLiteral("abeja")}, {1, 2, QStringLiteral("Álamo")},
        {1, 3, QStringLiteral("árbol")}, {1, 4, QStringLiteral("  ")},    {0, 0, QStringLiteral("Ñ")},
        {1, 5, QStringLiteral("ñandú")}, {1, 6, QStringLiteral("Ñu")},    {0, 0, QStringLiteral("O")},
        {1, 7, QStringLiteral("oso")},
    };
    EXPECT_EQ(got, expected);
    // Building again replaces the rows.
    BuildDictionaryRows({}, rows);
    EXPECT_EQ(rows.Count(), 0);
}

TEST(DictionaryText, SpanishOrderIgnoresCaseAndAccents)
{
    std::vector<TDictionaryWord> words;
    for (const char* word : {"oso", "Ñu", "árbol", "ñandú", "Álamo", "nube", "abeja", "Zorro"})
        words.push_back({0, QString::fromUtf8(word)});
    SortDictionaryWords(words);
    QStringList order;
    for (const TDictionaryWord& w : words)
        order << w.Word;
    EXPECT_EQ(order.join(u','), QString::fromUtf8("abeja,Álamo,árbol,nube,ñandú,Ñu,oso,Zorro"));
}

TEST(DictionaryText, SearchWordsAreCutAtRunsOfSpacesAndFolded)
{
    EXPECT_EQ(DictionarySearchWords(QStringLiteral("   ")), QStringList{});
    EXPECT_EQ(DictionarySearchWords(QString::fromUtf8("  FOTO   síntesis ")),
              (QStringList{QStringLiteral("foto"), QStringLiteral("sintesis")}));
    EXPECT_EQ(DictionarySearchWords(QString::fromUtf8("ÁRBOL")), QStringList{QStringLiteral("arbol")});
    EXPECT_EQ(DictionarySearchWords(QString::fromUtf8("ÑANDÚ Ü")),
              (QStringList{QString::fromUtf8("ñandu"), QString::fromUtf8("ü")}));
}

TEST(DictionaryText, AWordMatchesWhenItHoldsEverySearchWordInAnyOrder)
{
    const struct {
        const char* word;
        const char* search;
        bool matches;
    } cases[] = {
        {"fotosíntesis", "foto", true},
        {"fotosíntesis", "SÍNTESIS foto", true},
        {"fotosíntesis", "sintesis", true},
        {"fotosintesis", "síntesis", true},
        {"Neolítico", "co ti", true},
        {"Neolítico", "co luz", false},
        {"árbol", "ÁRBOL", true},
        {"Árbol", "arbol", true},
        {"agua", "", true},
        {"agua", "aguas", false},
        // Every letter's case is folded, not only A to Z.
        {"Ñu", "ñu", true},
        {"ñandú", "ÑANDÚ", true},
        {"Ñu", "ÑU", true},
        {"pingüino", "PINGÜINO", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesDictionarySearch(DictionarySearchForm(QString::fromUtf8(c.word)),
                                          DictionarySearchWords(QString::fromUtf8(c.search))),
                  c.matches)
            << c.word << " / " << c.search;
}

// The finder folds only what its reader types: lower-case acute vowels and A to Z.
TEST(DictionaryText, TheFinderFoldsLowerCaseAcuteVowelsAndAToZ)
{
    EXPECT_EQ(FoldSearchText(QString::fromUtf8("Paséo ÚNICO Ñu áéíóú")), QString::fromUtf8("paseo Único Ñu aeiou"));
}

}  // namespace
