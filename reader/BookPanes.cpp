#include "reader/BookPanes.h"

#include "reader/ReaderConfig.h"
#include "reader/WndIdxMateria.h"
#include "windows/CommandCodes.h"
#include "windows/StyleList.h"
#include "windows/StyleWindow.h"

namespace {

TWndIndexer* CreateSubjectsPane(int width)
{
    auto* pane = new TWndIdxMateria;
    pane->SetAlign(alLeft);
    pane->SetWidth(width);
    pane->Visible = !ReaderSettings.HideContent;
    return pane;
}

const TBookPaneClass kBookPanes[] = {
    {cmSubjectsIndex, CreateSubjectsPane, [](TStyleList& s) -> TStyleBookIndex& { return s.MainIndex; },
     &TStyleMainPanel::BtnBookIndex, [] { return ReaderSettings.ShowContent; }},
};

}  // namespace

std::span<const TBookPaneClass> BookPaneClasses()
{
    return kBookPanes;
}
