// The book window's finders of the reader's marks.
#include "controls/records/Pagina.h"
#include "reader/LstPagina.h"
#include "reader/WndContent.h"
#include "reader/WndLibro.h"
#include "reader/WndPoint.h"
#include "reader/WndPostit.h"
#include "windows/MainStyleList.h"
#include "windows/StyleList.h"

void TWndLibro::FindPostit()
{
    // Only one post-it finder exists at a time; a second call brings it to the front instead of
    // making another.
    if (PostitFinder) {
        PostitFinder->BringToFront();
        return;
    }
    PostitFinder = new TWndFindPostit;
    if (CurrentStyle)
        PostitFinder->ApplyStyle(CurrentStyle->FindPostit);
    PostitFinder->User = PageView ? PageView->ReaderUser() : 0;
    // Clearing the pointer on destruction lets the next call build a new finder.
    PostitFinder->OnDestroy = [] { PostitFinder = nullptr; };
    PostitFinder->SetOwner(ContentWindow);
    PostitFinder->Show(true);
}

void TWndLibro::FindReadingPoint()
{
    auto* dialog = new TWndFindPoint;
    // As with the page dialog, the finder may be gone after ShowModal returns; then nothing is
    // read from it or deleted.
    const std::weak_ptr<const bool> alive = dialog->Liveness();
    if (CurrentStyle)
        dialog->ApplyStyle(CurrentStyle->InputDialog);
    dialog->User = PageView ? PageView->ReaderUser() : 0;
    dialog->SetOwner(ContentWindow);
    const int result = dialog->ShowModal();
    if (!IsAlive(alive))
        return;
    // The block is taken only when the dialog returned 1, and a block of 0 or less ends the call.
    const int block = result == 1 ? dialog->Block : 0;
    const int y = dialog->Y;
    delete dialog;
    if (block <= 0)
        return;
    // The reader asked for this place: on the page already shown it is scrolled into view.
    const TPagina* shown = PageView ? PageView->GetPagina() : nullptr;
    if (ContentWindow && shown && shown->GetCode() == block) {
        ContentWindow->ScrollToY(y);
    } else {
        // Any other page is reached through cmGoToBlock with y in TextValue, the field cmGoToBlock
        // hands to GoToBlock.
        auto record = std::make_unique<TWndCommand>(this, cmGoToBlock, block);
        record->TextValue = y;
        ExecuteCommand(this, std::move(record));
    }
    UpdateTopicBar();
}
