#include "reader/page/UserMarks.h"

#include "controls/records/Pagina.h"
#include "objects/BaseDatos.h"
#include "objects/MsgUtils.h"
#include "objects/SettingsKeepers.h"
#include "objects/UserRows.h"
#include "platform/ibx/IBEngine.h"
#include "platform/win32/WinUser.h"
#include "reader/page/CtrlTools.h"
#include "reader/page/WndPoint.h"
#include "reader/page/WndPostit.h"
#include "windows/CommandCodes.h"
#include "windows/ModalDialog.h"
#include "windows/WndCommand.h"

#include <QScopeGuard>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace {

// The note dialog open now, while its flag lives.
TWndBase* openNote = nullptr;
std::weak_ptr<const bool> openNoteLife;

// Shows the dialog as the one open note dialog.
template <class TDialog, class TRead>
int RunNoteDialog(TDialog* dialog, TWndBase* owner, TRead read)
{
    openNote = dialog;
    openNoteLife = dialog->Liveness();
    const auto closed = qScopeGuard([] {
        openNote = nullptr;
        openNoteLife.reset();
    });
    return RunModalDialog(dialog, owner, read);
}

bool SameNote(const TPostitText& a, const TPostitText& b) { return a.Title == b.Title && a.Text == b.Text; }

// A post-it's dialog that the program's end takes away before the reader answered it keeps
// what the reader typed: the dialog goes with the book window (the close button, a request to
// end the session) or after a loop the program's end stopped, or, at an end that closes no
// window (the display lost), it is asked with the windows that keep their state, before the
// databases close. Stored once, while the dialog is whole; a dialog that holds what it was
// opened with, or nothing, stores nothing.
class TUnansweredNote {
public:
    using TStore = std::function<void(const TPostitText&)>;

    TUnansweredNote(TWndEditPostit& dialog, const TPostitText& start, TStore store)
        : dialog_(dialog), start_(start), store_(std::move(store)), keeper_(KeepSettingsOf([this] { KeepAtTheEnd(); }))
    {
        dialog.OnDestroy = [this] { Keep(); };
    }
    ~TUnansweredNote() { ForgetSettingsKeeper(keeper_); }
    TUnansweredNote(const TUnansweredNote&) = delete;
    TUnansweredNote& operator=(const TUnansweredNote&) = delete;

    // A store that failed while the dialog went goes on from here.
    void RaiseFailure() const
    {
        if (failure_)
            std::rethrow_exception(failure_);
    }

private:
    TWndEditPostit& dialog_;
    const TPostitText start_;
    const TStore store_;
    const int keeper_;
    bool done_ = false;  // stored, answered or gone: the dialog is not read again
    std::exception_ptr failure_;

    // Runs from the dialog's destructor or from the program's last steps: nothing may leave it.
    void Keep()
    {
        if (std::exchange(done_, true) || dialog_.ModalResult != 0 || !UsersWritable())
            return;
        const TPostitText typed{dialog_.GetTitle(), dialog_.GetText()};
        if (SameNote(typed, start_) || (typed.Title.isEmpty() && typed.Text.isEmpty()))
            return;
        try {
            store_(typed);
        } catch (...) {
            failure_ = std::current_exception();
        }
    }

    // The program's last steps, which show no window: a note they cannot store is said on the
    // error output, the one place left to say it.
    void KeepAtTheEnd()
    {
        if (done_)
            return;
        Keep();
        if (!failure_)
            return;
        try {
            std::rethrow_exception(failure_);
        } catch (const Exception& error) {
            std::fprintf(stderr, "%s %s\n", qPrintable(MarkNotStoredText(false)), qPrintable(DatabaseErrorText(error)));
        } catch (...) {
            std::fprintf(stderr, "%s\n", qPrintable(MarkNotStoredText(false)));
        }
    }
};

// The title and text the reader accepted; none when cancelled. When the program ends under the
// dialog, what the reader typed goes to keep instead.
std::optional<TPostitText> AskPostit(TWndBase* owner, const TPostitText& start, TUnansweredNote::TStore keep)
{
    auto* dialog = new TWndEditPostit;
    dialog->SetTitle(start.Title);
    dialog->SetText(start.Text);
    const TUnansweredNote unanswered(*dialog, start, std::move(keep));
    TPostitText note;
    const int result = RunNoteDialog(dialog, owner, [&note](TWndEditPostit& d, int) {
        note = {d.GetTitle(), d.GetText()};
    });
    unanswered.RaiseFailure();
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
    return RunNoteDialog(dialog, owner, [&name](TWndEditPoint& d, int) { name = d.GetText(); });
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

// Where a new post-it goes: the page it was placed on, the page point, the reader.
struct TNewPostit {
    int User;
    int PageCode;
    QString PageName;
    int X, Y;
};

// A mark's code, taken from its generator once: every try to store the mark uses it, so a try
// whose commit reached the server though its answer was lost is not stored twice.
int MarkCode(int& code, int generator)
{
    if (code <= 0)
        code = NextGeneratorValue(generator);
    return code;
}

std::unique_ptr<TCtrlToolPostit> StorePostit(const TNewPostit& at, const TPostitText& note, int& kept)
{
    const int code = MarkCode(kept, kPostitGenerator);
    if (code <= 0)
        return nullptr;
    auto marker = CentredMarker<TCtrlToolPostit>(code, at.User, note.Title, at.X, at.Y);
    RecordBlockName(at.PageCode, at.PageName);
    InsertPostitRow(code, at.User, at.PageCode, note, marker->Left, marker->Top);
    return marker;
}

// A mark that the server's lost connection kept from being stored is said as any mark not
// stored, with the cause; true when that was the cause, and then its dialog comes back with what
// the reader typed, to be accepted again once the server answers (or cancelled).
bool SaidLostConnection(TWndBase* owner, bool readingPoint, const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const EEngineError& error) {
        if (error.Fault != TEngineFault::Lost)
            return false;
        MessageBoxHook(owner ? owner->GetHandle() : nullptr,
                       MarkNotStoredText(readingPoint) + QStringLiteral("\r\n\r\n") + DatabaseErrorText(error) +
                           QStringLiteral("\r\n\r\nLo escrito no se pierde: vuelve a la ventana, para aceptarlo de "
                                          "nuevo cuando el servidor responda."),
                       QStringLiteral("Error"), 0, MB_ICONERROR);
        return true;
    } catch (...) {
        return false;
    }
}

// Runs the store; a lost connection is said and false comes back, any other failure goes on.
template <class Store>
bool Stored(TWndBase* owner, bool readingPoint, Store store)
{
    try {
        store();
        return true;
    } catch (...) {
        if (!SaidLostConnection(owner, readingPoint, std::current_exception()))
            throw;
        return false;
    }
}

}  // namespace

QString MarkNotStoredText(bool readingPoint)
{
    return readingPoint ? QStringLiteral("El punto de lectura no se ha guardado.")
                        : QStringLiteral("La anotación no se ha guardado.");
}

bool BringNoteDialogForward()
{
    if (!IsAlive(openNoteLife))
        return false;
    // Brought to the front, the dialog is the active window again, the keys where they were.
    openNote->BringToFront();
    return true;
}

TCtrlToolPostit* InsertPostit(TWndBase* owner, int user, TPagina* page, int x, int y)
{
    if (!UsersWritable() || !page || BringNoteDialogForward())
        return nullptr;
    // The page can change while the dialog runs (keys still reach the book): the note belongs
    // to the page it was placed on.
    const TNewPostit at{user, page->GetCode(), page->BlockName, x, y};
    int code = 0;
    // Kept at the program's end, when the page view is going: no marker then.
    for (TPostitText start{at.PageName, QString()};;) {
        const std::optional<TPostitText> note =
            AskPostit(owner, start, [&at, &code](const TPostitText& typed) { StorePostit(at, typed, code); });
        if (!note)
            return nullptr;
        std::unique_ptr<TCtrlToolPostit> marker;
        if (Stored(owner, false, [&] { marker = StorePostit(at, *note, code); }))
            return marker.release();
        start = *note;
    }
}

TCtrlToolPoint* InsertReadingPoint(TWndBase* owner, int user, TPagina* page, int x, int y)
{
    if (!UsersWritable() || !page || BringNoteDialogForward())
        return nullptr;
    const int pageCode = page->GetCode();
    const QString pageName = page->BlockName;
    int kept = 0;
    // Its delete choice (result 6) stores nothing, as a cancel does.
    for (QString name = pageName;;) {
        if (AskPointName(owner, name, true) != 1)
            return nullptr;
        std::unique_ptr<TCtrlToolPoint> marker;
        const bool stored = Stored(owner, true, [&] {
            const int code = MarkCode(kept, kReadingPointGenerator);
            if (code <= 0)
                return;
            marker = CentredMarker<TCtrlToolPoint>(code, user, name, x, y);
            RecordBlockName(pageCode, pageName);
            InsertReadingPointRow(code, user, pageCode, name, marker->Left, marker->Top);
        });
        if (stored)
            return marker.release();
    }
}

void DeletePostit(int code) { DeletePostitRow(code); }

void DeleteReadingPoint(int code) { DeleteReadingPointRow(code); }

void EditPostit(TWndBase* owner, int code)
{
    if (!UsersWritable() || BringNoteDialogForward())
        return;
    const std::optional<TPostitText> note = ReadPostitText(code);
    if (!note)
        return;
    const auto update = [code](const TPostitText& typed) { UpdatePostitText(code, typed); };
    for (TPostitText start = *note;;) {
        const std::optional<TPostitText> edited = AskPostit(owner, start, update);
        if (!edited || Stored(owner, false, [&] { update(*edited); }))
            return;
        start = *edited;
    }
}

bool EditReadingPoint(TWndBase* owner, int code, QString& name)
{
    if (!UsersWritable() || BringNoteDialogForward())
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
