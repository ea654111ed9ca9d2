#include "reader/page/UserMarks.h"

#include "controls/records/Pagina.h"
#include "objects/BaseDatos.h"
#include "objects/UserRows.h"
#include "reader/page/CtrlTools.h"
#include "reader/page/WndPoint.h"
#include "reader/page/WndPostit.h"
#include "windows/CommandCodes.h"
#include "windows/ModalDialog.h"
#include "windows/WndCommand.h"

#include <memory>

namespace {

// The title and text the reader accepted; none when cancelled.
std::optional<TPostitText> AskPostit(TWndBase* owner, const TPostitText& start)
{
    auto* dialog = new TWndEditPostit;
    dialog->SetTitle(start.Title);
    dialog->SetText(start.Text);
    TPostitText note;
    const int result = RunModalDialog(dialog, owner, [&note](TWndEditPostit& d, int) {
        note = {d.GetTitle(), d.GetText()};
    });
    if (result != 1)
        return std::nullopt;
    return note;
}

// The dialog's result with the name it holds.
int AskPointName(TWndBase* owner, QString& name, bool offerDelete)
{
    auto* dialog = new TWndEditPoint;
    dialog->SetText(name);
    dialog->ShowDelete(offerDelete);
    return RunModalDialog(dialog, owner, [&name](TWndEditPoint& d, int) { name = d.GetText(); });
}

// The marker centred on the page point; freed again when storing it fails.
template <class Marker>
std::unique_ptr<Marker> CentredMarker(int code, int user, const QString& hint, int x, int y)
{
    auto marker = std::make_unique<Marker>();
    marker->RecalcNow();
    marker->Left = x - marker->Width / 2;
    marker->Top = y - marker->Height / 2;
    marker->Code = code;
    marker->User = user;
    marker->SetHint(hint);
    return marker;
}

}  // namespace

TCtrlToolPostit* InsertPostit(TWndBase* owner, int user, TPagina* page, int x, int y)
{
    if (!UsersWritable() || !page)
        return nullptr;
    // The page can change while the dialog runs (keys still reach the book): the note belongs
    // to the page it was placed on.
    const int pageCode = page->GetCode();
    const QString pageName = page->BlockName;
    const std::optional<TPostitText> note = AskPostit(owner, TPostitText{pageName, QString()});
    if (!note)
        return nullptr;
    const int code = NextGeneratorValue(kPostitGenerator);
    if (code <= 0)
        return nullptr;
    auto marker = CentredMarker<TCtrlToolPostit>(code, user, note->Title, x, y);
    RecordBlockName(pageCode, pageName);
    InsertPostitRow(code, user, pageCode, *note, marker->Left, marker->Top);
    return marker.release();
}

TCtrlToolPoint* InsertReadingPoint(TWndBase* owner, int user, TPagina* page, int x, int y)
{
    if (!UsersWritable() || !page)
        return nullptr;
    const int pageCode = page->GetCode();
    const QString pageName = page->BlockName;
    // Its delete choice (result 6) stores nothing, as a cancel does.
    QString name = pageName;
    if (AskPointName(owner, name, true) != 1)
        return nullptr;
    const int code = NextGeneratorValue(kReadingPointGenerator);
    if (code <= 0)
        return nullptr;
    auto marker = CentredMarker<TCtrlToolPoint>(code, user, name, x, y);
    RecordBlockName(pageCode, pageName);
    InsertReadingPointRow(code, user, pageCode, name, marker->Left, marker->Top);
    return marker.release();
}

void DeletePostit(int code) { DeletePostitRow(code); }

void DeleteReadingPoint(int code) { DeleteReadingPointRow(code); }

void EditPostit(TWndBase* owner, int code)
{
    if (!UsersWritable())
        return;
    const std::optional<TPostitText> note = ReadPostitText(code);
    if (!note)
        return;
    if (const std::optional<TPostitText> edited = AskPostit(owner, *note))
        UpdatePostitText(code, *edited);
}

bool EditReadingPoint(TWndBase* owner, int code, QString& name)
{
    if (!UsersWritable())
        return false;
    QString newName = name;
    const int result = AskPointName(owner, newName, true);
    if (result == 1) {
        UpdateReadingPointName(code, newName);
        name = newName;
        return true;
    }
    if (result == kDeletePointResult && owner)
        TWndBase::PostCommand(owner, std::make_unique<TWndCommand>(owner, cmDeletePoint, code));
    return false;
}

void GetPostitPlace(int code, int& block, int& x, int& y)
{
    const TMarkPlace place = ReadPostitPlace(code);
    block = place.Block;
    x = place.X;
    y = place.Y;
}
