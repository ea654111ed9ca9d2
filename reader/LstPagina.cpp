/*
 * Implements the reader's page view. It loads the user's reading-point and post-it marks for a
 * block, records a visit when the visit timer fires and restores stored answers from text. It also
 * lets the reader place new marks by clicking in insert mode. Writes to user data happen only
 * while user data is writable and the reader user is positive. Placing a mark runs a dialog, after
 * which the view checks that it still exists and still shows the same page before adding the mark.
 */
#include "reader/LstPagina.h"

#include "controls/answers/CtrlDBCheckBox.h"
#include "controls/base/CtrlList.h"
#include "controls/base/SharedResources.h"
#include "controls/fields/CtrlDBTestObj.h"
#include "controls/records/Pagina.h"
#include "objects/BookRows.h"
#include "objects/UserRows.h"
#include "platform/win32/WinUser.h"
#include "reader/CtrlTools.h"
#include "reader/UserMarks.h"
#include "reader/WndPostit.h"

#include <QScopeGuard>
#include <QStringList>

namespace {

constexpr int kReaderUser = 1;
const QString kValueOpen = QStringLiteral("]:[");
const QString kCaptionOpen = QStringLiteral("]-[");

// Creates one marker of the given type per row, placed at the row's coordinates with the row's
// name as hint, and adds it to the view's tool list.
template <class Marker>
void AddMarks(TLstContent& view, const std::vector<TMarkRow>& rows)
{
    for (const TMarkRow& row : rows) {
        auto* marker = new Marker;
        marker->User = view.ReaderUser;
        marker->Code = row.Code;
        marker->Left = row.X;
        marker->Top = row.Y;
        marker->SetHint(row.Name);
        marker->RecalcNow();  // its picture's size, for hits before the first paint
        marker->StoreAnchors(view.Width, view.Height);
        marker->SetOwnerWindow(view.OwnerWindow);
        view.GetToolList()->Add(marker);
    }
}

}  // namespace

std::optional<TStoredAnswer> ParseAnswerLine(const QString& line)
{
    // For "[q1]:[yes]", open is 0 and valueOpen is 3, so Name is "q1"; valueStart is 6 and close
    // is 9, so Value is "yes". A line whose first "[" is the one inside "]:[" is rejected, and
    // "[q1]:[" parses with an empty value.
    const int open = int(line.indexOf(u'['));        // before the name; -1 when absent
    const int valueOpen = int(line.indexOf(kValueOpen));
    if (valueOpen < 0 || valueOpen <= open)
        return std::nullopt;
    TStoredAnswer answer;
    answer.Name = line.mid(open + 1, valueOpen - open - 1);
    const int valueStart = valueOpen + int(kValueOpen.size());
    // The value ends before the last "]" after its first character.
    const int close = int(line.lastIndexOf(u']'));
    if (close > valueStart)
        answer.Value = line.mid(valueStart, close - valueStart);
    return answer;
}

std::optional<TGroupChoice> ParseGroupChoice(const TStoredAnswer& answer)
{
    bool number = false;
    // The text after the group prefix must be a whole integer, or parsing fails. The caption is
    // everything after the first "]-[" in the value, so "x]-[Yes" gives the caption "Yes".
    const int group = answer.Name.mid(kGroupAnswerPrefix.size()).toInt(&number);
    const int captionOpen = int(answer.Value.indexOf(kCaptionOpen));
    if (!number || captionOpen < 0)
        return std::nullopt;
    return TGroupChoice{group, answer.Value.mid(captionOpen + kCaptionOpen.size())};
}

TLstPagina::TLstPagina(TObject* owner) : TLstContent(owner), StartTime(NowDateTime())
{
    ReaderUser = kReaderUser;
    Pagina = std::make_unique<TPagina>();
}

TLstPagina::TLstPagina(TFormLibroPrincipal*) : TLstPagina(static_cast<TObject*>(nullptr)) {}

TLstPagina::~TLstPagina() = default;

void TLstPagina::LoadReaderMarks(int block)
{
    if (!UsersWritable() || ReaderUser <= 0)
        return;
    // Reading points first: post-its of the same layer lie over them.
    AddMarks<TCtrlToolPoint>(*this, ReadReadingPointMarks(block, ReaderUser));
    AddMarks<TCtrlToolPostit>(*this, ReadPostitMarks(block, ReaderUser));
}

void TLstPagina::TimerTick(UINT_PTR id)
{
    if (id != kVisitTimer) {
        TLstContent::TimerTick(id);
        return;
    }
    // Once per showing: the next block shown starts the wait again.
    if (Handle)
        KillTimer(Handle, kVisitTimer);
    RecordVisit();
}

void TLstPagina::RecordVisit()
{
    if (ReaderUser <= 0 || !UsersWritable() || !Pagina)
        return;
    ::RecordVisit(Pagina->GetCode(), ReaderUser, Pagina->BlockName, NowDateTime());
}

int TLstPagina::FindPreviousVisited()
{
    if (!UsersWritable())
        return 0;
    // The result is cached after the first lookup, but a zero result is looked up again on the
    // next call.
    if (LastVisited == 0)
        LastVisited = ReadPreviousVisited(ReaderUser, StartTime);
    return LastVisited;
}

int TLstPagina::FindPageByAlias(const QString& alias)
{
    return ReadPageByAlias(alias);
}

int TLstPagina::FindElementByAlias(const QString& alias)
{
    return ReadElementByAlias(alias);
}

void TLstPagina::LoadAnswers(const QString& text)
{
    const auto repaint = qScopeGuard([this] { Invalidate(); });
    if (!Pagina)
        return;
    // Every answerable control is cleared first, so controls with no line in the text end up
    // without an answer.
    for (int i = 0; i < Pagina->Count(); ++i)
        if (auto* answerable = dynamic_cast<TCtrlDBTestObj*>(Pagina->GetControl(i)))
            answerable->ClearAnswer();
    // Both \n and \r\n line ends are accepted, and lines that do not parse are skipped.
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (const std::optional<TStoredAnswer> answer = ParseAnswerLine(line))
            ApplyAnswer(*answer);
    }
}

void TLstPagina::ApplyAnswer(const TStoredAnswer& answer)
{
    // Only the first check box matching both the group and the caption is checked. Other boxes in
    // the group are left as they are, and an unmatched choice changes nothing.
    if (answer.Name.startsWith(kGroupAnswerPrefix)) {
        const std::optional<TGroupChoice> choice = ParseGroupChoice(answer);
        if (!choice)
            return;
        for (int i = 0; i < Pagina->Count(); ++i) {
            auto* box = dynamic_cast<TCtrlDBCheckBox*>(Pagina->GetControl(i));
            if (box && box->Group == choice->Group && box->GetCaption() == choice->Caption) {
                box->SetChecked(true);
                return;
            }
        }
        return;
    }
    if (auto* answerable = dynamic_cast<TCtrlDBTestObj*>(Pagina->FindByName(answer.Name)))
        answerable->SetAnswer(answer.Value);
}

// ---- insert mode ----

bool TLstPagina::Inserting() const
{
    // Insert mode counts only for the two mark commands and only while user data is writable;
    // otherwise mouse events take the normal path.
    return (InsertMode == cmInsertPostit || InsertMode == cmInsertPoint) && UsersWritable();
}

bool TLstPagina::MouseDown(int x, int y)
{
    return Inserting() ? false : TLstContent::MouseDown(x, y);
}

bool TLstPagina::MouseMove(int x, int y)
{
    if (!Inserting())
        return TLstContent::MouseMove(x, y);
    SetCursor(InsertMode == cmInsertPoint ? Shared.CrossCursor1 : Shared.CrossCursor2);
    return false;
}

bool TLstPagina::MouseUp(int x, int y)
{
    if (!Inserting())
        return TLstContent::MouseUp(x, y);
    const POINT page = ViewToPage(x, y);
    const int mode = InsertMode;
    // The click that places (or tries to place) a mark ends insert mode; the dialog's own
    // clicks place nothing.
    SetInsertMode(0);
    // Coordinates are clamped at zero, so a click above or to the left of the page places the mark
    // on its edge.
    PlaceMark(mode, std::max<int>(page.x, 0), std::max<int>(page.y, 0));
    return true;
}

void TLstPagina::PlaceMark(int mode, int x, int y)
{
    // The dialog runs its own loop: the reader may close the book, or turn the page, meanwhile.
    const std::weak_ptr<const bool> alive = Liveness();
    const int page = Pagina ? Pagina->GetCode() : 0;
    TCtrlToolBase* marker = nullptr;
    if (mode == cmInsertPoint)
        marker = InsertReadingPoint(OwnerWindow, ReaderUser, Pagina.get(), x, y);
    else
        marker = InsertPostit(OwnerWindow, ReaderUser, Pagina.get(), x, y);
    if (!marker)
        return;
    // If the view was destroyed during the dialog, the marker is freed and none of this view's
    // members is touched.
    if (!IsAlive(alive)) {
        delete marker;
        return;
    }
    RefreshPostitWindows(ReaderUser, true);
    // Stored on the page it was placed on; another page shown meanwhile does not carry it.
    if (!Pagina || Pagina->GetCode() != page) {
        delete marker;
        return;
    }
    // Brings the marker to the current scroll offset and scale before its anchors are stored
    // against the view's size.
    marker->SetViewport(ScrollX - OffsetX, ScrollY - OffsetY, Scale);
    marker->StoreAnchors(Width, Height);
    marker->SetOwnerWindow(OwnerWindow);
    GetToolList()->Add(marker);
    UpdateExtent();
    RepaintNow();
}
