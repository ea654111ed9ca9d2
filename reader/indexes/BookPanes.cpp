/*
 * Holds one table row for each kind of index pane: subjects, animations, dictionary and exams.
 * Each row gives its toggle command, a factory, a selector for its style in the style list, its
 * bottom-bar button member and an optional test for showing that button. Every factory reads
 * ReaderSettings when it is called, so the panes follow the settings at that moment.
 */
#include "reader/indexes/BookPanes.h"

#include "reader/settings/ReaderConfig.h"
#include "reader/indexes/WndIdxAnimac.h"
#include "reader/indexes/WndIdxDiccion.h"
#include "reader/indexes/WndIdxExamen.h"
#include "reader/indexes/WndIdxMateria.h"
#include "windows/CommandCodes.h"
#include "windows/Language.h"
#include "windows/StyleList.h"
#include "windows/StyleWindow.h"

namespace {

// The subjects pane is always made; only its visibility follows HideContent.
TWndIndexer* CreateSubjectsPane(int width)
{
    auto* pane = new TWndIdxMateria;
    pane->SetAlign(alLeft);
    pane->SetWidth(width);
    pane->Visible = !ReaderSettings.HideContent;
    return pane;
}

// The optional panes start hidden; none is made when the settings leave it out.
TWndIndexer* HiddenPane(TWndIndexer* pane, int width)
{
    pane->SetAlign(alLeft);
    pane->SetWidth(width);
    pane->Visible = false;
    return pane;
}

// Captions are set before the shared placement, and no pane is made when ShowElements is off.
TWndIndexer* CreateAnimationsPane(int width)
{
    if (!ReaderSettings.ShowElements)
        return nullptr;
    auto* pane = new TWndIdxAnimac;
    pane->SetCaptions(LanguageText(QStringLiteral("IndexMovie")), LanguageText(QStringLiteral("IndexFlash")),
                      LanguageText(QStringLiteral("IndexWebFile")));
    return HiddenPane(pane, width);
}

// Only when the settings ask for exams.
TWndIndexer* CreateExamsPane(int width)
{
    return ReaderSettings.ShowAutoEval ? HiddenPane(new TWndIdxExamen, width) : nullptr;
}

TWndIndexer* CreateDictionaryPane(int width)
{
    return ReaderSettings.ShowDictionary ? HiddenPane(new TWndIdxDiccion, width) : nullptr;
}

// Only the subjects button has a test, ShowContent; the null entries always show their buttons.
const TBookPaneClass kBookPanes[] = {
    {cmSubjectsIndex, CreateSubjectsPane, [](TStyleList& s) -> TStyleBookIndex& { return s.MainIndex; },
     &TStyleMainPanel::BtnBookIndex, [] { return ReaderSettings.ShowContent; }},
    {cmAnimationsIndex, CreateAnimationsPane, [](TStyleList& s) -> TStyleBookIndex& { return s.MediaIndex; },
     &TStyleMainPanel::BtnBookMedia, nullptr},
    {cmDictionaryIndex, CreateDictionaryPane, [](TStyleList& s) -> TStyleBookIndex& { return s.DictionIndex; },
     &TStyleMainPanel::BtnBookDiction, nullptr},
    {cmExamsIndex, CreateExamsPane, [](TStyleList& s) -> TStyleBookIndex& { return s.AutoEvaIndex; },
     &TStyleMainPanel::BtnBookAutoEva, nullptr},
};

}  // namespace

// A view over this static array, valid for the whole run.
std::span<const TBookPaneClass> BookPaneClasses() { return kBookPanes; }
