#pragma once
// The reader's session on the book's page view: who reads (the user number every row of the
// users database carries), when this run began, the reader's marks of a page, the visit of a
// page shown long enough, the page read last in an earlier run, and the stored answers put back
// into a page. Views without a reader (exam questions, printing, selection) have no session.
#include "platform/ibx/IBTypes.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class TCtrlToolBase;
class TPageMarkReader;
class TPagina;

// One line of an answers text: "[" name "]:[" value "]".
struct TStoredAnswer {
    QString Name;
    QString Value;
};
// None when the line is not one.
std::optional<TStoredAnswer> ParseAnswerLine(const QString& line);
// An answer whose name starts with this is the choice in a group of option buttons: the group
// number follows it, and the value ends with "]-[" and the chosen button's caption.
inline const QString kGroupAnswerPrefix = QStringLiteral("#RadGrp#");
struct TGroupChoice {
    int Group = 0;
    QString Caption;
};
// None when the group number is no integer or the value holds no caption.
std::optional<TGroupChoice> ParseGroupChoice(const TStoredAnswer& answer);

class TReaderSession {
public:
    TReaderSession(int readerUser, TDateTime startTime);
    ~TReaderSession();

    const int ReaderUser;       // the user number of every row the session reads or writes
    const TDateTime StartTime;  // when this run of the reader began
    int LastVisited = 0;        // FindPreviousVisited, once computed

    // The reader's reading points, then post-its of the page, as markers placed in page units
    // (post-its lie over reading points); none in read-only mode.
    std::vector<std::unique_ptr<TCtrlToolBase>> LoadMarks(int page) const;
    // Records that the reader saw the page now; nothing in read-only mode.
    void RecordVisit(const TPagina& page) const;
    // The page read last before this run began, asked once: -1 when none, 0 in read-only mode.
    int FindPreviousVisited();
    // Clears every answer of the page, then sets those the answers text names.
    static void LoadAnswers(TPagina& page, const QString& text);

private:
    // Its statements stay prepared from one page to the next.
    std::unique_ptr<TPageMarkReader> MarkReader;
    // The place in the order of visits where this run began, taken before its first visit.
    mutable std::optional<int> StartMark;
    int RunStartMark() const;

    static void ApplyAnswer(TPagina& page, const TStoredAnswer& answer);
};
