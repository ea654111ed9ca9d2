/*
 * Registers the mark commands with the host and carries them out. All five commands take their
 * enabled state from UsersWritable. The last-read page goes to the book window as a cmGoToBlock
 * command, and so does a found reading point on another page. The post-it finder is kept as a
 * single modeless window, and the placing modes are handed to the content window's cursor.
 */
#include "reader/book/MarksFeature.h"

#include "controls/records/Pagina.h"
#include "objects/UserRows.h"
#include "reader/page/LstPagina.h"
#include "reader/page/UserMarks.h"
#include "reader/page/WndContent.h"
#include "reader/page/WndPoint.h"
#include "windows/CommandCodes.h"
#include "windows/ModalDialog.h"

void TMarksFeature::Register(TBookHost& host)
{
    Host = &host;
    host.RegisterCommand(
        cmLastPageRead, [this](TWndCommand& command) { GoToLastPageRead(command); }, UsersWritable);
    // With a note dialog open, the tool that would place another brings that one back instead.
    const auto insertMode = [this](TWndCommand& command) {
        if (BringNoteDialogForward())
            return;
        if (TWndContent* content = Host->ContentWindow())
            content->SetCursorMode(command.Code);
    };
    host.RegisterCommand(cmPlacePostit, insertMode, UsersWritable);
    host.RegisterCommand(cmPlaceReadingPoint, insertMode, UsersWritable);
    host.RegisterCommand(
        cmFindPostit, [this](TWndCommand&) { FindPostit(); }, UsersWritable);
    host.RegisterCommand(
        cmFindReadingPoint, [this](TWndCommand&) { FindReadingPoint(); }, UsersWritable);
}

void TMarksFeature::GoToLastPageRead(TWndCommand& command)
{
    // Without a page read before (none, or read-only mode) there is nowhere to go and nothing
    // to put in the history.
    const int block = Host->ContentWindow() ? Host->ContentWindow()->GetLastVisited() : 0;
    if (block < 1)
        return;
    // Handled through the book window's own command handler, so the page shows as it would for any
    // cmGoToBlock.
    command.Code = cmGoToBlock;
    command.Value = block;
    Host->HostWindow()->HandleCommand(command);
}

void TMarksFeature::FindPostit()
{
    // A second request brings the open finder to the front instead of making another one.
    if (TWndFindPostit* open = PostitFinder.Get()) {
        open->BringToFront();
        return;
    }
    TWndFindPostit* finder = PostitFinder.Open([] { return new TWndFindPostit; });
    if (CurrentStyle)
        finder->ApplyStyle(CurrentStyle->FindPostit);
    // Without a page view, the finder gets user 0.
    finder->User = Host->PageView() ? Host->PageView()->ReaderUser() : 0;
    finder->SetOwner(Host->ContentWindow());
    finder->Show(true);
}

void TMarksFeature::FindReadingPoint()
{
    TLstPagina* view = Host->PageView();
    auto* dialog = new TWndFindPoint;
    dialog->User = view ? view->ReaderUser() : 0;
    int block = 0, y = 0;
    // The dialog is modal. The block is kept only when it ends with result 1; any other result
    // leaves 0, and then nothing happens.
    RunModalDialog(dialog, Host->ContentWindow(), [&](TWndFindPoint& found, int result) {
        block = result == 1 ? found.Block : 0;
        y = found.Y;
    });
    if (block <= 0)
        return;
    // The reader asked for this place: on the page already shown it is scrolled into view.
    TWndContent* content = Host->ContentWindow();
    const TPagina* shown = Host->PageView() ? Host->PageView()->GetPagina() : nullptr;
    // A page other than the shown one goes through ExecuteCommand as cmGoToBlock, with the Y in
    // TextValue, so the book window's usual page change runs.
    if (content && shown && shown->GetCode() == block) {
        content->ScrollToY(y);
    } else {
        TWndBase* book = Host->HostWindow();
        auto record = std::make_unique<TWndCommand>(book, cmGoToBlock, block);
        record->TextValue = y;
        TWndBase::ExecuteCommand(book, std::move(record));
    }
    Host->UpdateTopicBar();
}
