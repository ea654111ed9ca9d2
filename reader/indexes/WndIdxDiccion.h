#pragma once
// The book's dictionary as an index pane: every word under a heading of its initial letter, and
// a find box above the rows that narrows the list while the reader types. Choosing a word asks
// the book window for its entry.
#include "objects/BookRows.h"
#include "reader/indexes/WndIndexer.h"

#include <QStringList>
#include <vector>

class TCtrlEdit;
class TCtrlLabel;
class TCtrlPanel;

// The heading a word is listed under: its first letter after trimming, in capitals, acute
// vowels without their accent (so "ñ" and "Ñ" share "Ñ", "á" and "Á" share "A"). Empty for a
// word that is empty after trimming.
QString DictionaryLetter(const QString& word);
// A heading row before the first word of each initial, then the word rows, in the words' order;
// a word without a letter stays under the heading before it.
void BuildDictionaryRows(const std::vector<TDictionaryWord>& words, TListObject& rows);
// The find box's text as search words: trimmed, cut at runs of spaces, in the form names are
// compared in (DictionarySearchForm).
QStringList DictionarySearchWords(const QString& text);
// Every letter lowered and acute vowels without their accent, whatever their case.
QString DictionarySearchForm(const QString& text);
// Whether a word's search form (DictionarySearchForm) holds every search word, anywhere and in
// any order.
bool MatchesDictionarySearch(const QString& form, const QStringList& searchWords);
// Spanish order without regard to letter case.
void SortDictionaryWords(std::vector<TDictionaryWord>& words);

class TWndIdxDiccion : public TWndIndexer {
public:
    TWndIdxDiccion();

    TCtrlLabel* FindLabel = nullptr;  // the three in the pane's controls
    TCtrlPanel* FindPanel = nullptr;
    TCtrlEdit* FindEdit = nullptr;
    std::vector<TDictionaryWord> Words;  // read once, in Spanish order
    std::vector<QString> SearchForms;    // beside Words: what the find box compares
    bool WordsRead = false;              // Words and the rows are there: the pane was shown

    QString GetTypeName() const override;
    void KeyDown(UINT& key) override;
    void KeyPress(QChar ch) override;
    void Resize(int width, int height) override;
    void SetVisible(bool value) override;
    void ActivateRow(TIndexRow* row) override;
    void LoadRows(int param) override;
    std::int32_t SelectRow(int index, int level, bool& opened) override;
    const Gdiplus::Font* GetRowStyle(int index, TIndexRow* row) override;
    void ApplyStyle(TStyleBookIndex& style) override;

    // Rebuilds the rows from the words the find box's text matches.
    void ApplyFilter();

private:
    void PlaceFindBox();
    void ReadWords();
};
