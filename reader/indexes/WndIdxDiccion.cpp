#include "reader/indexes/WndIdxDiccion.h"

#include "controls/widgets/CtrlEdit.h"
#include "controls/widgets/CtrlPanel.h"
#include "controls/widgets/CtrlText.h"
#include "objects/MsgUtils.h"
#include "reader/indexes/ListElement.h"
#include "windows/CommandCodes.h"
#include "windows/Language.h"
#include "windows/ProgramFonts.h"
#include "windows/StyleWindow.h"
#include "windows/TextFont.h"
#include "windows/WndScrollBar.h"

#include <QCollator>
#include <algorithm>

QString DictionaryLetter(const QString& word)
{
    const QString trimmed = word.trimmed();
    if (trimmed.isEmpty())
        return QString();
    QString letter = trimmed.left(1).toUpper();
    FoldAccents(letter);
    return letter;
}

void BuildDictionaryRows(const std::vector<TDictionaryWord>& words, TListObject& rows)
{
    rows.Clear(true);
    QString previous;
    for (const TDictionaryWord& word : words) {
        const QString letter = DictionaryLetter(word.Word);
        if (!letter.isEmpty() && letter != previous) {
            auto* heading = new TIndexLetter;
            heading->SetData(0, 0, QString(), letter);
            rows.Add(heading);
            previous = letter;
        }
        auto* row = new TIndexRow;
        row->SetData(word.Code, 1, QString(), word.Word);
        rows.Add(row);
    }
}

// Folding first and lowering after, so that a capital accented vowel ends up lower case too.
// Every letter is lowered, not only A to Z: "ñu" finds "Ñu".
QString DictionarySearchForm(const QString& text)
{
    QString form = text;
    FoldAccents(form);
    return form.toLower();
}

QStringList DictionarySearchWords(const QString& text)
{
    QStringList words = text.trimmed().split(u' ', Qt::SkipEmptyParts);
    for (QString& word : words)
        word = DictionarySearchForm(word);
    return words;
}

bool MatchesDictionarySearch(const QString& form, const QStringList& searchWords)
{
    return std::all_of(searchWords.begin(), searchWords.end(),
                       [&form](const QString& search) { return form.contains(search); });
}

// Each word's sort key is made once: comparing keys is cheap, comparing texts through the
// collator at every step of the sort is not, with a dictionary of many thousand words.
void SortDictionaryWords(std::vector<TDictionaryWord>& words)
{
    QCollator collator{QLocale(QLocale::Spanish)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<std::pair<QCollatorSortKey, size_t>> keys;
    keys.reserve(words.size());
    for (size_t i = 0; i < words.size(); ++i)
        keys.emplace_back(collator.sortKey(words[i].Word), i);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    std::vector<TDictionaryWord> sorted;
    sorted.reserve(words.size());
    for (const auto& key : keys)
        sorted.push_back(std::move(words[key.second]));
    words = std::move(sorted);
}

// ---- TWndIdxDiccion ----

TWndIdxDiccion::TWndIdxDiccion()
{
    ShowAll = true;
    FindPanel = new TCtrlPanel;
    FindLabel = new TCtrlLabel;
    FindEdit = new TCtrlEdit;
    FindEdit->SetVisible(true);
    for (TCtrlObject* control : std::initializer_list<TCtrlObject*>{FindPanel, FindLabel, FindEdit})
        control->SetOwnerWindow(this);
}

QString TWndIdxDiccion::GetTypeName() const { return QStringLiteral("TWndIdxDiccion"); }

void TWndIdxDiccion::KeyDown(UINT& key)
{
    TWndIndexer::KeyDown(key);
    if (key == 0)
        ApplyFilter();
}

void TWndIdxDiccion::KeyPress(QChar ch)
{
    TWndIndexer::KeyPress(ch);
    ApplyFilter();
}

void TWndIdxDiccion::Resize(int width, int height)
{
    TWndIndexer::Resize(width, height);
    PlaceFindBox();
}

// The find box sits in the top margin of the row area, which the dictionary style leaves free.
void TWndIdxDiccion::PlaceFindBox()
{
    FindPanel->MoveTo(20, Margins.top - 56);
    FindPanel->SetSize(Width - 40, 36);
    FindLabel->MoveTo(FindLabel->Left, FindPanel->Top + 6);
    FindEdit->MoveTo(FindLabel->Left + FindLabel->Width + 6, FindLabel->Top);
    FindEdit->SetSize(Width - FindEdit->Left - 32, FindLabel->Height + 2);
}

void TWndIdxDiccion::ActivateRow(TIndexRow* row)
{
    if (row && row->Code > 0)
        ExecuteCommand(this, std::make_unique<TWndCommand>(this, cmDictionaryEntry, row->Code));
}

// The words are read when the pane is first shown: a large dictionary must not hold back the
// book's first page, and a reader who never opens the pane never waits for it.
void TWndIdxDiccion::LoadRows(int)
{
    Words.clear();
    SearchForms.clear();
    WordsRead = false;
    if (Visible)
        ReadWords();
}

void TWndIdxDiccion::ReadWords()
{
    Words = ReadDictionaryWords();
    SortDictionaryWords(Words);
    // Folded once here rather than at every key typed into the find box.
    SearchForms.clear();
    SearchForms.reserve(Words.size());
    for (const TDictionaryWord& word : Words)
        SearchForms.push_back(DictionarySearchForm(word.Word));
    BuildDictionaryRows(Words, *Rows);
    WordsRead = true;
}

void TWndIdxDiccion::SetVisible(bool value)
{
    if (value && !WordsRead) {
        ClearRows();
        ReadWords();
        UpdateRows();
    }
    TWndIndexer::SetVisible(value);
}

// A page shown in the book is never one of the words: the list stays where the reader left it
// instead of running to its end at every page turn.
std::int32_t TWndIdxDiccion::SelectRow(int index, int level, bool& opened)
{
    if (index < 0 || index >= RowCount()) {
        opened = false;
        return VertBar->Position;
    }
    return TWndIndexer::SelectRow(index, level, opened);
}

const Gdiplus::Font* TWndIdxDiccion::GetRowStyle(int index, TIndexRow* row)
{
    return GroupHasChildren(index, row->Level) ? ProgramFonts.InterfaceFontBoldLarge.get()
                                               : ProgramFonts.InterfaceFont.get();
}

void TWndIdxDiccion::ApplyStyle(TStyleBookIndex& style)
{
    TWndIndexer::ApplyStyle(style);
    if (const auto* dict = dynamic_cast<const TStyleDictIndex*>(&style)) {
        FindPanel->SetShadowSize(0);
        FindPanel->SetFillMode(kFillSolid);
        FindPanel->SetBrdSize(dict->PanelBrdSize);
        FindPanel->SetBorderColor(dict->PanelBorder);
        FindPanel->SetBackground(dict->PanelColor);
        FindLabel->SetAutoSize(true);
        FindLabel->SetAntiAlias(true);
        FindLabel->SetText(LanguageText(QStringLiteral("BtnFind")));
        TTextFont font(QStringLiteral("Arial narrow"), 13);
        font.SetBold(true);
        font.SetColor(dict->TextColor);
        FindLabel->SetFont(font);
        FindLabel->MoveTo(FindPanel->Left + 6, FindPanel->Top + 6);
        FindLabel->RecalcNow();
        TTextFont editFont(*FindEdit->GetFont());
        editFont.SetSize(FindLabel->GetFont()->GetSize());
        FindEdit->SetFont(editFont);
        FindEdit->SetBackground(dict->EditBackgn);
    }
    SetFocusedControl(FindEdit);
    PlaceFindBox();
}

void TWndIdxDiccion::ApplyFilter()
{
    const QStringList search = DictionarySearchWords(FindEdit->GetText());
    if (search.isEmpty()) {
        BuildDictionaryRows(Words, *Rows);
    } else {
        std::vector<TDictionaryWord> kept;
        for (size_t i = 0; i < Words.size(); ++i)
            if (MatchesDictionarySearch(SearchForms[i], search))
                kept.push_back(Words[i]);
        BuildDictionaryRows(kept, *Rows);
    }
    // The old rows are gone: nothing may point at them.
    HotRow = CurrentRow = CurrentTopic = nullptr;
    FirstShown = 0;
    VertBar->Position = 0;
    MeasureRows();
    Relayout();
    Invalidate(false);
}
