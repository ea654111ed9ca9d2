/*
 * Builds the book's side index panes from a fixed table. Each entry pairs a command code with a
 * pane factory, an accessor for that pane's style in the style list, the main panel's button
 * member and a last callable, which is null for the exams entry. BookPaneClasses hands the table
 * out as a span.
 */
#include "reader/BookPanes.h"

#include "reader/ReaderConfig.h"
#include "reader/WndIdxExamen.h"
#include "reader/WndIdxMateria.h"
#include "windows/CommandCodes.h"
#include "windows/StyleList.h"
#include "windows/StyleWindow.h"

namespace {

// The pane is left-aligned at the given width and starts visible unless the settings hide the
// content.
TWndIndexer* CreateSubjectsPane(int width)
{
    auto* pane = new TWndIdxMateria;
    pane->SetAlign(alLeft);
    pane->SetWidth(width);
    pane->Visible = !ReaderSettings.HideContent;
    return pane;
}

// Only when the settings ask for exams; hidden until its button shows it.
TWndIndexer* CreateExamsPane(int width)
{
    if (!ReaderSettings.ShowAutoEval)
        return nullptr;
    auto* pane = new TWndIdxExamen;
    pane->SetAlign(alLeft);
    pane->SetWidth(width);
    pane->Visible = false;
    return pane;
}

const TBookPaneClass kBookPanes[] = {
    {cmSubjectsIndex, CreateSubjectsPane, [](TStyleList& s) -> TStyleBookIndex& { return s.MainIndex; },
     &TStyleMainPanel::BtnBookIndex, [] { return ReaderSettings.ShowContent; }},
    {cmExamsIndex, CreateExamsPane, [](TStyleList& s) -> TStyleBookIndex& { return s.AutoEvaIndex; },
     &TStyleMainPanel::BtnBookAutoEva, nullptr},
};

}  // namespace

std::span<const TBookPaneClass> BookPaneClasses()
{
    return kBookPanes;
}
