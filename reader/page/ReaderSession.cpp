/*
 * Parses the lines of a stored answers text and the group choices inside them. TReaderSession
 * builds the reader's markers for a page, writes visits and finds the page read last, with the
 * start mark and that page cached after their first read. It also puts answers back into a page's
 * controls.
 */
#include "reader/page/ReaderSession.h"

#include "controls/answers/CtrlDBCheckBox.h"
#include "controls/fields/CtrlDBTestObj.h"
#include "controls/records/Pagina.h"
#include "objects/UserRows.h"
#include "reader/page/CtrlTools.h"

#include <QStringList>

namespace {

const QString kValueOpen = QStringLiteral("]:[");
const QString kCaptionOpen = QStringLiteral("]-[");

template <class Marker>
void AddMarks(std::vector<std::unique_ptr<TCtrlToolBase>>& marks, const std::vector<TMarkRow>& rows, int user)
{
    for (const TMarkRow& row : rows) {
        auto marker = std::make_unique<Marker>();
        marker->User = user;
        marker->Code = row.Code;
        marker->Left = row.X;
        marker->Top = row.Y;
        marker->SetHint(row.Name);
        // Sized now so that hits work before the first paint.
        marker->RecalcNow();  // its picture's size, for hits before the first paint
        marks.push_back(std::move(marker));
    }
}

}  // namespace

std::optional<TStoredAnswer> ParseAnswerLine(const QString& line)
{
    // Without a "[", open is -1 and the name starts at the line's first character.
    const int open = int(line.indexOf(u'['));  // before the name; -1 when absent
    const int valueOpen = int(line.indexOf(kValueOpen));
    // Rejects lines without "]:[" and those where "]:[" comes at or before the first "[".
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
    const int group = answer.Name.mid(kGroupAnswerPrefix.size()).toInt(&number);
    const int captionOpen = int(answer.Value.indexOf(kCaptionOpen));
    if (!number || captionOpen < 0)
        return std::nullopt;
    // Example: name "#RadGrp#3" with value "x]-[Yes" gives group 3 and caption "Yes". The caption
    // runs from the first "]-[" to the end.
    return TGroupChoice{group, answer.Value.mid(captionOpen + kCaptionOpen.size())};
}

TReaderSession::TReaderSession(int readerUser, TDateTime startTime)
    : ReaderUser(readerUser), StartTime(startTime), MarkReader(std::make_unique<TPageMarkReader>())
{
}

TReaderSession::~TReaderSession() = default;

std::vector<std::unique_ptr<TCtrlToolBase>> TReaderSession::LoadMarks(int page) const
{
    std::vector<std::unique_ptr<TCtrlToolBase>> marks;
    // No reader (a user number of 0 or less) or read-only mode gives an empty list.
    if (!UsersWritable() || ReaderUser <= 0)
        return marks;
    AddMarks<TCtrlToolPoint>(marks, MarkReader->ReadingPoints(page, ReaderUser), ReaderUser);
    AddMarks<TCtrlToolPostit>(marks, MarkReader->Postits(page, ReaderUser), ReaderUser);
    return marks;
}

int TReaderSession::RunStartMark() const
{
    if (!StartMark)
        StartMark = ReadVisitMark();
    return *StartMark;
}

void TReaderSession::RecordVisit(const TPagina& page) const
{
    if (ReaderUser <= 0 || !UsersWritable())
        return;
    // Reads the start mark before this visit is written, so the run's first visit is not counted
    // as lying before the run.
    RunStartMark();
    ::RecordVisit(page.GetCode(), ReaderUser, page.BlockName, NowDateTime());
}

int TReaderSession::FindPreviousVisited()
{
    if (!UsersWritable())
        return 0;
    // 0 means not computed yet, since a computed result is -1 or a page.
    if (LastVisited == 0)
        LastVisited = ReadPreviousVisited(ReaderUser, RunStartMark(), StartTime);
    return LastVisited;
}

void TReaderSession::LoadAnswers(TPagina& page, const QString& text)
{
    // Clearing first keeps answers the text no longer names from lingering.
    for (int i = 0; i < page.Count(); ++i)
        if (auto* answerable = dynamic_cast<TCtrlDBTestObj*>(page.GetControl(i)))
            answerable->ClearAnswer();
    for (QString line : text.split(u'\n')) {
        // Drops the carriage return of CRLF line ends, so it does not end up in the value.
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Lines that do not parse are skipped.
        if (const std::optional<TStoredAnswer> answer = ParseAnswerLine(line))
            ApplyAnswer(page, *answer);
    }
}

void TReaderSession::ApplyAnswer(TPagina& page, const TStoredAnswer& answer)
{
    if (answer.Name.startsWith(kGroupAnswerPrefix)) {
        const std::optional<TGroupChoice> choice = ParseGroupChoice(answer);
        if (!choice)
            return;
        for (int i = 0; i < page.Count(); ++i) {
            auto* box = dynamic_cast<TCtrlDBCheckBox*>(page.GetControl(i));
            // Only the first box matching both group and caption is checked. An unmatched group
            // choice sets nothing and never falls through to the lookup by name.
            if (box && box->Group == choice->Group && box->GetCaption() == choice->Caption) {
                box->SetChecked(true);
                return;
            }
        }
        return;
    }
    // Names that are missing or belong to no answerable control are ignored.
    if (auto* answerable = dynamic_cast<TCtrlDBTestObj*>(page.FindByName(answer.Name)))
        answerable->SetAnswer(answer.Value);
}
