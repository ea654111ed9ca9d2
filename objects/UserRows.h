#pragma once
// The users database's rows: the reader's post-its and reading points, the names of the pages
// they are on, and the pages visited with their dates. They are read and written here and
// nowhere else. In read-only mode (or without a users database) nothing runs: reads find no
// rows and writes do nothing. Every write ends with a hard commit, taken while no cursor of the
// users database is open, so that a long session never holds back the database's oldest
// snapshot (and with it its garbage collection).
#include "platform/ibx/IBTypes.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class TIBSQL;

// Post-it codes come from generator 203, reading-point codes from 204.
constexpr int kPostitGenerator = 203;
constexpr int kReadingPointGenerator = 204;

// The wall clock (Now()) as a stored date-time.
TDateTime NowDateTime();
TDateTime ToDateTime(const QDateTime& moment);

// False in read-only mode or without a connected users database.
bool UsersWritable();

// A mark of a page: its code, its title or name and its place in page units.
struct TMarkRow {
    int Code = 0;
    QString Name;
    int X = 0, Y = 0;
};

struct TMarkPlace {
    int Block = 0;
    int X = 0, Y = 0;
};

struct TPostitText {
    QString Title;
    QString Text;
};

// ---- marks of one page, in the order the database returns them ----
std::vector<TMarkRow> ReadReadingPointMarks(int block, int user);
std::vector<TMarkRow> ReadPostitMarks(int block, int user);

// The same reads for a reader who turns pages: each has a statement of its own that stays
// prepared from one page to the next, so a page turn runs them and prepares nothing.
class TPageMarkReader {
public:
    TPageMarkReader();
    ~TPageMarkReader();
    TPageMarkReader(const TPageMarkReader&) = delete;
    TPageMarkReader& operator=(const TPageMarkReader&) = delete;

    std::vector<TMarkRow> ReadingPoints(int block, int user);
    std::vector<TMarkRow> Postits(int block, int user);

private:
    std::unique_ptr<TIBSQL> points_, postits_;
};

// ---- post-its ----
void InsertPostitRow(int code, int user, int block, const TPostitText& note, int x, int y);
std::optional<TPostitText> ReadPostitText(int code);
void UpdatePostitText(int code, const TPostitText& note);
void UpdatePostitPlace(int code, int x, int y);
// All three 0 when there is no such post-it.
TMarkPlace ReadPostitPlace(int code);
void DeletePostitRow(int code);
// The user's post-its by title, then page (Name is the title; X and Y are not read).
std::vector<TMarkRow> ReadPostitTitles(int user);
std::vector<int> ReadPostitCodes(int user);

// ---- reading points ----
void InsertReadingPointRow(int code, int user, int block, const QString& name, int x, int y);
void UpdateReadingPointName(int code, const QString& name);
void UpdateReadingPointPlace(int code, int x, int y);
void DeleteReadingPointRow(int code);
// The user's reading points (Name is the name; X and Y are not read).
std::vector<TMarkRow> ReadReadingPointNames(int user);
// Block 0 when there is no such reading point.
TMarkPlace ReadReadingPointPlace(int code);

// ---- pages and visits ----
// Keeps the page's name: inserted the first time (an empty name is taken from the page's block
// in the book), updated when a non-empty name differs from the stored one.
void RecordBlockName(int page, const QString& name);
// The first visit of a page inserts its row (and records its name); later ones move its date and
// its place in the order of visits.
void RecordVisit(int page, int user, const QString& name, TDateTime when);
// The place in the order of visits of the last visit made so far (0 before any): taken as a run
// begins, it tells the visits of earlier runs from the run's own.
int ReadVisitMark();
// The page visited last up to the mark; of the visits made before they were numbered, the last
// one before the moment. -1 when there is none.
int ReadPreviousVisited(int user, int mark, TDateTime before);
