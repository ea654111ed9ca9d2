/*
 * Reads and writes the reader's rows in the users database: notes (postit), reading points, page
 * names and visits. Every helper first asks UsersWritable; when the answer is no, it writes
 * nothing or reads nothing. Otherwise it binds a handle to the data module's users statement.
 * Write runs one statement, commits it for real and repeats it after a conflict with another
 * reader, and ReadRows collects one value per row through a reading lambda. Parameter binders such
 * as ByCode or ByPage are lambdas run on each attempt. Visits are ordered by a generator number
 * once the database can be given one, and by their dates otherwise.
 */
#include "objects/UserRows.h"

#include "objects/BaseDatos.h"
#include "objects/BookRows.h"
#include "objects/SqlHandle.h"
#include "platform/ibx/IBDatabase.h"
#include "platform/ibx/IBEngine.h"
#include "platform/ibx/IBSQL.h"
#include "platform/vcl/SysUtils.h"

#include <QScopeGuard>

namespace {

// A new mark's code comes from its generator and stays the same when storing it is tried again:
// a try whose commit reached the server but whose answer was lost finds its own row.
const QString kInsertPostitSql =
    QStringLiteral("UPDATE OR INSERT INTO postit (codigo, usuario, bloque, titulo, texto, fecha, coorx, coory) "
                   "VALUES ( :codigo,:usuario,:bloque,:titulo,:texto,:fecha,:coorx,:coory) MATCHING (codigo)");
const QString kPostitMarksSql =
    QStringLiteral("SELECT codigo, titulo, coorx, coory FROM postit WHERE bloque= :bloque and usuario= :usuario");
const QString kPostitTextSql = QStringLiteral("SELECT titulo, texto FROM postit WHERE codigo= :codigo");
const QString kUpdatePostitTextSql =
    QStringLiteral("UPDATE postit SET titulo= :titulo, texto= :texto WHERE codigo= :codigo");
const QString kUpdatePostitPlaceSql =
    QStringLiteral("UPDATE postit SET coorx= :coorx, coory= :coory WHERE codigo= :codigo");
const QString kPostitPlaceSql = QStringLiteral("SELECT bloque, coorx, coory FROM postit WHERE codigo= :codigo");
const QString kDeletePostitSql = QStringLiteral("DELETE FROM postit WHERE codigo= :codigo");
const QString kPostitTitlesSql =
    QStringLiteral("SELECT codigo, titulo FROM postit WHERE usuario= :usuario ORDER BY titulo, bloque");
const QString kPostitCodesSql =
    QStringLiteral("SELECT codigo FROM postit WHERE usuario= :usuario ORDER BY titulo, bloque");

const QString kInsertPointSql =
    QStringLiteral("UPDATE OR INSERT INTO punto_lectura (codigo, usuario, bloque, nombre, fecha, coorx, coory) "
                   "VALUES ( :codigo,:usuario,:bloque,:nombre,:fecha,:coorx,:coory) MATCHING (codigo)");
const QString kPointMarksSql = QStringLiteral(
    "SELECT codigo, nombre, coorx, coory FROM punto_lectura WHERE bloque= :bloque and usuario= :usuario");
const QString kUpdatePointNameSql = QStringLiteral("UPDATE punto_lectura SET nombre= :nombre WHERE codigo= :codigo");
const QString kUpdatePointPlaceSql =
    QStringLiteral("UPDATE punto_lectura SET coorx= :coorx, coory= :coory WHERE codigo= :codigo");
const QString kDeletePointSql = QStringLiteral("DELETE FROM punto_lectura WHERE codigo= :codigo");
const QString kPointNamesSql = QStringLiteral("SELECT codigo, nombre FROM punto_lectura WHERE usuario= :usuario");
const QString kPointPlaceSql = QStringLiteral("SELECT bloque, coorx, coory FROM punto_lectura WHERE codigo= :codigo");

const QString kBlockNameSql = QStringLiteral("SELECT nombre FROM bloque_dos WHERE codigo= :codigo");
// Readers on a server may record a page's name at once: the second finds the first one's row.
const QString kInsertBlockNameSql =
    QStringLiteral("UPDATE OR INSERT INTO bloque_dos (codigo, nombre) VALUES ( :codigo,:nombre) MATCHING (codigo)");
const QString kUpdateBlockNameSql = QStringLiteral("UPDATE bloque_dos SET nombre= :nombre WHERE codigo= :codigo");

const QString kVisitSql =
    QStringLiteral("SELECT fecha FROM bloque_visitado WHERE usuario= :usuario and bloque= :bloque");
const QString kInsertVisitSql =
    QStringLiteral("UPDATE OR INSERT INTO bloque_visitado (bloque, usuario, fecha, visitado) VALUES "
                   "( :bloque,:usuario,:fecha,1) MATCHING (usuario, bloque)");
const QString kUpdateVisitSql =
    QStringLiteral("UPDATE bloque_visitado SET fecha= :fecha WHERE usuario= :usuario and bloque= :bloque");
// The subquery's user is bound under the name codigo; ReadPreviousVisited sets both names to the
// same user. Of the visits strictly before the date, the latest date wins.
const QString kPreviousVisitSql =
    QStringLiteral("SELECT bloque FROM bloque_visitado WHERE usuario= :usuario and fecha= (SELECT MAX(fecha) FROM "
                   "bloque_visitado WHERE usuario= :codigo and fecha< :fecha)");

// Visits in the order they were made, whatever the clock said (summer time ending repeats an
// hour; a clock may be set back): each takes the next number of the generator.
const QString kVisitOrderColumnSql =
    QStringLiteral("SELECT COUNT(*) AS n FROM rdb$relation_fields WHERE rdb$relation_name= 'BLOQUE_VISITADO' and "
                   "rdb$field_name= 'ORDEN'");
// The system tables hold unquoted names in upper case, so the names are written that way here.
const QString kVisitGeneratorSql =
    QStringLiteral("SELECT COUNT(*) AS n FROM rdb$generators WHERE rdb$generator_name= 'GEN_BLOQUE_VISITADO'");
const QString kAddVisitOrderColumnSql = QStringLiteral("ALTER TABLE bloque_visitado ADD orden INTEGER");
const QString kAddVisitGeneratorSql = QStringLiteral("CREATE SEQUENCE gen_bloque_visitado");
// Matching on user and page keeps one visit row per user and page; the generator advances on every
// write of it.
const QString kInsertOrderedVisitSql =
    QStringLiteral("UPDATE OR INSERT INTO bloque_visitado (bloque, usuario, fecha, visitado, orden) VALUES ( :bloque,"
                   ":usuario,:fecha,1,GEN_ID(gen_bloque_visitado, 1)) MATCHING (usuario, bloque)");
const QString kUpdateOrderedVisitSql =
    QStringLiteral("UPDATE bloque_visitado SET fecha= :fecha, orden= GEN_ID(gen_bloque_visitado, 1) WHERE usuario= "
                   ":usuario and bloque= :bloque");
// GEN_ID with a step of 0 reads the generator's current value without moving it.
const QString kVisitMarkSql =
    QStringLiteral("SELECT CAST(GEN_ID(gen_bloque_visitado, 0) AS INTEGER) AS orden FROM rdb$database");
// With mark 40 and visits numbered 38 and 41, the page of visit 38 is returned.
const QString kPreviousOrderedVisitSql =
    QStringLiteral("SELECT FIRST 1 bloque FROM bloque_visitado WHERE usuario= :usuario and orden<= :orden ORDER BY "
                   "orden DESC");
// Visits a database kept before it numbered them are older than every numbered one.
const QString kPreviousUnorderedVisitSql =
    QStringLiteral("SELECT bloque FROM bloque_visitado WHERE usuario= :usuario and orden IS NULL and fecha= (SELECT "
                   "MAX(fecha) FROM bloque_visitado WHERE usuario= :codigo and orden IS NULL and fecha< :fecha)");

// Attempts of a write that meets other readers' writes of the same row.
constexpr int kWriteAttempts = 3;

// The users database's statement; only called once UsersWritable() said yes.
void Bind(SqlHandle& sql) { BindSqlHandle(sql, ModuloDatos->SqlQuery2); }

// Ends the transaction for real (commit-retaining would keep its snapshot alive for the whole
// session). The statement is closed first: no cursor of the users database stays open across
// it. A failed commit rolls back and raises.
void CommitUsers(SqlHandle& sql)
{
    sql.Close();
    TIBTransaction& transaction = ModuloDatos->TransDefault2;
    // With nothing started there is nothing to commit; the statement is still closed above.
    if (!transaction.InTransaction())
        return;
    // When the commit raises, the guard rolls back and the error goes on to Write's catch.
    auto rollback = qScopeGuard([&sql] { sql.Rollback(); });
    transaction.Commit();
    rollback.dismiss();
}

// Runs the statement with its parameters and commits. A write that met another reader's write
// of the same row (on a server) is rolled back and run again: the other's row is there then.
template <class Bind_>
void Write(const QString& text, Bind_ bindParams)
{
    // A read-only or absent users database makes every write a silent no-op.
    if (!UsersWritable())
        return;
    for (int attempt = 1;; ++attempt) {
        // A new handle on each attempt; its guard closes the statement on every way out of the
        // body.
        SqlHandle sql;
        Bind(sql);
        const auto close = qScopeGuard([&sql] { sql.Close(); });
        try {
            sql.SetSQL(text);
            bindParams(sql);
            sql.Execute();
            CommitUsers(sql);
            return;
        } catch (const EEngineError& error) {
            // Conflicts on the first two attempts are retried; the third, and any other error, is
            // raised.
            if (error.Fault != TEngineFault::Conflict || attempt == kWriteAttempts)
                throw;
            // Ending the transaction lets the next attempt start a new one that sees the other
            // reader's committed row.
            sql.Rollback();
        }
    }
}

template <class Row, class Bind_, class Read>
std::vector<Row> ReadRows(const QString& text, Bind_ bindParams, Read readRow)
{
    std::vector<Row> rows;
    // Without a writable users database the result is empty, the same as a query with no rows.
    if (!UsersWritable())
        return rows;
    SqlHandle sql;
    Bind(sql);
    const auto close = qScopeGuard([&sql] { sql.Close(); });
    sql.SetSQL(text);
    bindParams(sql);
    sql.Open();
    // Each row is turned into a value by readRow before moving on; the guard closes the cursor
    // after the last.
    for (; !sql.Eof(); sql.Next())
        rows.push_back(readRow(sql));
    return rows;
}

auto ByCode(int code)
{
    // Binders capture their values by copy, so they can be stored and run on every attempt of
    // Write.
    return [code](SqlHandle& sql) { sql.SetParamInt(QStringLiteral("codigo"), code); };
}

auto ByUser(int user)
{
    return [user](SqlHandle& sql) { sql.SetParamInt(QStringLiteral("usuario"), user); };
}

auto ByPage(int block, int user)
{
    return [block, user](SqlHandle& sql) {
        sql.SetParamInt(QStringLiteral("bloque"), block);
        sql.SetParamInt(QStringLiteral("usuario"), user);
    };
}

auto MarkOf(const QString& nameColumn)
{
    return [nameColumn](SqlHandle& sql) {
        // The name column is titulo for notes and nombre for reading points.
        return TMarkRow{sql.FieldInt(QStringLiteral("codigo")), sql.FieldString(nameColumn),
                        sql.FieldInt(QStringLiteral("coorx")), sql.FieldInt(QStringLiteral("coory"))};
    };
}

std::vector<TMarkRow> ReadMarks(const QString& text, const QString& nameColumn, int block, int user)
{
    return ReadRows<TMarkRow>(text, ByPage(block, user), MarkOf(nameColumn));
}

// The marks of a page on a statement of the caller's that stays prepared: made on the users
// database of the moment (again after that database was replaced), only its cursor is closed
// afterwards.
std::vector<TMarkRow> ReadKeptMarks(std::unique_ptr<TIBSQL>& kept, const QString& text, const QString& nameColumn,
                                    int block, int user)
{
    std::vector<TMarkRow> rows;
    // Like ReadRows, nothing is read without a writable users database.
    if (!UsersWritable())
        return rows;
    // A kept statement made on another database object than the current IBDatabase2 is replaced,
    // and its text is set once here.
    if (!kept || kept->Database() != &ModuloDatos->IBDatabase2) {
        kept = std::make_unique<TIBSQL>(&ModuloDatos->IBDatabase2);
        kept->SetSQL(text);
    }
    SqlHandle sql;
    BindSqlHandle(sql, *kept);
    // Closes only the cursor: SqlHandle::Close would also clear the text and undo the preparation
    // kept between calls.
    const auto close = qScopeGuard([&kept] { kept->Close(); });
    // Reset keeps the text, closes any cursor left open and starts the transaction before the
    // parameters are bound.
    sql.Reset();
    ByPage(block, user)(sql);
    sql.Open();
    const auto readRow = MarkOf(nameColumn);
    for (; !sql.Eof(); sql.Next())
        rows.push_back(readRow(sql));
    return rows;
}

std::vector<TMarkRow> ReadNames(const QString& text, const QString& nameColumn, int user)
{
    return ReadRows<TMarkRow>(text, ByUser(user), [&nameColumn](SqlHandle& sql) {
        // Only code and name are read here; the place fields are not.
        return TMarkRow{sql.FieldInt(QStringLiteral("codigo")), sql.FieldString(nameColumn)};
    });
}

TMarkPlace ReadPlace(const QString& text, int code)
{
    const std::vector<TMarkPlace> rows = ReadRows<TMarkPlace>(text, ByCode(code), [](SqlHandle& sql) {
        return TMarkPlace{sql.FieldInt(QStringLiteral("bloque")), sql.FieldInt(QStringLiteral("coorx")),
                          sql.FieldInt(QStringLiteral("coory"))};
    });
    // No row, or no writable database, gives a default TMarkPlace.
    return rows.empty() ? TMarkPlace{} : rows.front();
}

auto Place(int code, int x, int y)
{
    return [code, x, y](SqlHandle& sql) {
        sql.SetParamInt(QStringLiteral("coorx"), x);
        sql.SetParamInt(QStringLiteral("coory"), y);
        sql.SetParamInt(QStringLiteral("codigo"), code);
    };
}

// The name of the page's block in the book; empty when the page or its block does not exist.
QString BookBlockName(int page)
{
    // The book's page row names its block; either lookup failing gives the empty name.
    const std::optional<TPageRow> row = ReadPageRow(page);
    if (!row)
        return QString();
    const std::optional<TBlockRow> block = ReadBlockRow(row->Block);
    return block ? block->Name : QString();
}

}  // namespace

TDateTime ToDateTime(const QDateTime& moment)
{
    // Days since the date in the code plus the fraction of the day: the next day at 12:00 gives 1
    // + 43200000 / 86400000 = 1.5.
    return double(QDate(1899, 12, 30).daysTo(moment.date())) + moment.time().msecsSinceStartOfDay() / 86400000.0;
}

TDateTime NowDateTime() { return ToDateTime(Now()); }

bool UsersWritable()
{
    // No data module, a users database marked read-only, or settings asking for one all refuse
    // reads and writes.
    if (!ModuloDatos || ModuloDatos->ReadOnlyUsers || DataSettings.UsersReadOnly)
        return false;
    // A connection lost to the server is made again by the next read or write.
    const TIBDatabase& users = ModuloDatos->IBDatabase2;
    return users.Connected() || users.Lost();
}

std::vector<TMarkRow> ReadReadingPointMarks(int block, int user)
{
    return ReadMarks(kPointMarksSql, QStringLiteral("nombre"), block, user);
}

std::vector<TMarkRow> ReadPostitMarks(int block, int user)
{
    return ReadMarks(kPostitMarksSql, QStringLiteral("titulo"), block, user);
}

TPageMarkReader::TPageMarkReader() = default;
TPageMarkReader::~TPageMarkReader() = default;

std::vector<TMarkRow> TPageMarkReader::ReadingPoints(int block, int user)
{
    // Uses this reader's own kept statement, prepared once, where ReadReadingPointMarks builds a
    // new one per call.
    return ReadKeptMarks(points_, kPointMarksSql, QStringLiteral("nombre"), block, user);
}

std::vector<TMarkRow> TPageMarkReader::Postits(int block, int user)
{
    // Notes and reading points keep separate statements, since each holds its own text.
    return ReadKeptMarks(postits_, kPostitMarksSql, QStringLiteral("titulo"), block, user);
}

void InsertPostitRow(int code, int user, int block, const TPostitText& note, int x, int y)
{
    Write(kInsertPostitSql, [&](SqlHandle& sql) {
        sql.SetParamInt(QStringLiteral("codigo"), code);
        sql.SetParamInt(QStringLiteral("usuario"), user);
        sql.SetParamInt(QStringLiteral("bloque"), block);
        sql.SetParamString(QStringLiteral("titulo"), note.Title);
        sql.SetParamText(QStringLiteral("texto"), note.Text);
        // The date is taken inside the binder, so each attempt stamps its own moment.
        sql.SetParamDateTime(QStringLiteral("fecha"), NowDateTime());
        sql.SetParamInt(QStringLiteral("coorx"), x);
        sql.SetParamInt(QStringLiteral("coory"), y);
    });
}

std::optional<TPostitText> ReadPostitText(int code)
{
    const std::vector<TPostitText> rows = ReadRows<TPostitText>(kPostitTextSql, ByCode(code), [](SqlHandle& sql) {
        return TPostitText{sql.FieldString(QStringLiteral("titulo")), sql.FieldString(QStringLiteral("texto"))};
    });
    // No row, or a users database not writable, gives no note.
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

void UpdatePostitText(int code, const TPostitText& note)
{
    // A code with no row changes nothing and raises nothing.
    Write(kUpdatePostitTextSql, [&](SqlHandle& sql) {
        sql.SetParamString(QStringLiteral("titulo"), note.Title);
        sql.SetParamText(QStringLiteral("texto"), note.Text);
        sql.SetParamInt(QStringLiteral("codigo"), code);
    });
}

void UpdatePostitPlace(int code, int x, int y) { Write(kUpdatePostitPlaceSql, Place(code, x, y)); }

TMarkPlace ReadPostitPlace(int code) { return ReadPlace(kPostitPlaceSql, code); }

void DeletePostitRow(int code) { Write(kDeletePostitSql, ByCode(code)); }

std::vector<TMarkRow> ReadPostitTitles(int user) { return ReadNames(kPostitTitlesSql, QStringLiteral("titulo"), user); }

std::vector<int> ReadPostitCodes(int user)
{
    // Sorted by title then page, as ReadPostitTitles is.
    return ReadRows<int>(kPostitCodesSql, ByUser(user),
                         [](SqlHandle& sql) { return sql.FieldInt(QStringLiteral("codigo")); });
}

void InsertReadingPointRow(int code, int user, int block, const QString& name, int x, int y)
{
    Write(kInsertPointSql, [&](SqlHandle& sql) {
        sql.SetParamInt(QStringLiteral("codigo"), code);
        sql.SetParamInt(QStringLiteral("usuario"), user);
        sql.SetParamInt(QStringLiteral("bloque"), block);
        sql.SetParamString(QStringLiteral("nombre"), name);
        sql.SetParamDateTime(QStringLiteral("fecha"), NowDateTime());
        sql.SetParamInt(QStringLiteral("coorx"), x);
        sql.SetParamInt(QStringLiteral("coory"), y);
    });
}

void UpdateReadingPointName(int code, const QString& name)
{
    Write(kUpdatePointNameSql, [&](SqlHandle& sql) {
        sql.SetParamString(QStringLiteral("nombre"), name);
        sql.SetParamInt(QStringLiteral("codigo"), code);
    });
}

void UpdateReadingPointPlace(int code, int x, int y) { Write(kUpdatePointPlaceSql, Place(code, x, y)); }

void DeleteReadingPointRow(int code) { Write(kDeletePointSql, ByCode(code)); }

std::vector<TMarkRow> ReadReadingPointNames(int user)
{
    return ReadNames(kPointNamesSql, QStringLiteral("nombre"), user);
}

TMarkPlace ReadReadingPointPlace(int code) { return ReadPlace(kPointPlaceSql, code); }

void RecordBlockName(int page, const QString& name)
{
    if (!UsersWritable())
        return;
    // The stored name decides between inserting and updating.
    const std::vector<QString> stored = ReadRows<QString>(
        kBlockNameSql, ByCode(page), [](SqlHandle& sql) { return sql.FieldString(QStringLiteral("nombre")); });
    if (stored.empty()) {
        // With no name given, the book's block name is stored, which may itself be empty.
        const QString known = name.isEmpty() ? BookBlockName(page) : name;
        Write(kInsertBlockNameSql, [&](SqlHandle& sql) {
            sql.SetParamInt(QStringLiteral("codigo"), page);
            sql.SetParamString(QStringLiteral("nombre"), known);
        });
    } else if (!name.isEmpty() && name != stored.front()) {
        Write(kUpdateBlockNameSql, [&](SqlHandle& sql) {
            sql.SetParamString(QStringLiteral("nombre"), name);
            sql.SetParamInt(QStringLiteral("codigo"), page);
        });
    }
}

namespace {

int CountOf(const QString& text)
{
    const std::vector<int> rows = ReadRows<int>(
        text, [](SqlHandle&) {}, [](SqlHandle& sql) { return sql.FieldInt(QStringLiteral("n")); });
    // No row, or no writable database, counts as 0.
    return rows.empty() ? 0 : rows.front();
}

// A database made before visits were numbered gets the number now; one this user may not change
// or whose generator this user may not use (a server's login without those rights) keeps ordering
// them by their dates.
bool AddVisitOrder()
{
    try {
        // The generator is made before the column; each Write commits its change before the next
        // count sees it.
        if (CountOf(kVisitGeneratorSql) == 0)
            Write(kAddVisitGeneratorSql, [](SqlHandle&) {});
        if (CountOf(kVisitOrderColumnSql) == 0)
            Write(kAddVisitOrderColumnSql, [](SqlHandle&) {});
        // Reading the generator's value checks that this login may use it; the row read is
        // ignored.
        ReadRows<int>(
            kVisitMarkSql, [](SqlHandle&) {}, [](SqlHandle&) { return 0; });
        return true;
    } catch (const Exception&) {
        return false;
    }
}

bool VisitsOrdered()
{
    std::optional<bool>& ordered = ModuloDatos->VisitsOrdered;
    // Decided once and kept in the data module, so a false result is not tried again while that
    // value stays set.
    if (!ordered)
        ordered = AddVisitOrder();
    return *ordered;
}

}  // namespace

int ReadVisitMark()
{
    if (!UsersWritable() || !VisitsOrdered())
        return 0;
    const std::vector<int> rows = ReadRows<int>(
        kVisitMarkSql, [](SqlHandle&) {}, [](SqlHandle& sql) { return sql.FieldInt(QStringLiteral("orden")); });
    // The generator's current value is the number of the latest visit numbered so far, of any
    // user: after visits numbered 1 to 40 it gives 40.
    return rows.empty() ? 0 : rows.front();
}

void RecordVisit(int page, int user, const QString& name, TDateTime when)
{
    if (!UsersWritable())
        return;
    const auto byPage = [page, user](SqlHandle& sql) {
        sql.SetParamInt(QStringLiteral("usuario"), user);
        sql.SetParamInt(QStringLiteral("bloque"), page);
    };
    // Only whether a row exists matters; each row reads as 0.
    const bool known = !ReadRows<int>(kVisitSql, byPage, [](SqlHandle&) { return 0; }).empty();
    // A page's name is recorded only on this user's first visit to it.
    if (!known)
        RecordBlockName(page, name);
    // Asked after the name is recorded; the answer is kept after its first computation.
    const bool ordered = VisitsOrdered();
    // A known page is updated and a new one inserted; in a numbered database either takes the
    // generator's next number, so a page seen again becomes the newest visit.
    Write(known ? (ordered ? kUpdateOrderedVisitSql : kUpdateVisitSql)
                : (ordered ? kInsertOrderedVisitSql : kInsertVisitSql),
          [&](SqlHandle& sql) {
              byPage(sql);
              sql.SetParamDateTime(QStringLiteral("fecha"), when);
          });
}

int ReadPreviousVisited(int user, int mark, TDateTime before)
{
    if (UsersWritable() && VisitsOrdered()) {
        // First the newest numbered visit at or before the mark.
        const std::vector<int> rows = ReadRows<int>(
            kPreviousOrderedVisitSql,
            [user, mark](SqlHandle& sql) {
                sql.SetParamInt(QStringLiteral("usuario"), user);
                sql.SetParamInt(QStringLiteral("orden"), mark);
            },
            [](SqlHandle& sql) { return sql.FieldInt(QStringLiteral("bloque")); });
        // Found among the numbered visits; otherwise the older, unnumbered ones are searched.
        if (!rows.empty())
            return rows.front();
    }
    // A numbered database searches only visits without a number, by date; one without numbers
    // searches all its visits by date.
    const std::vector<int> rows = ReadRows<int>(
        UsersWritable() && VisitsOrdered() ? kPreviousUnorderedVisitSql : kPreviousVisitSql,
        [user, before](SqlHandle& sql) {
            sql.SetParamInt(QStringLiteral("usuario"), user);
            sql.SetParamInt(QStringLiteral("codigo"), user);
            sql.SetParamDateTime(QStringLiteral("fecha"), before);
        },
        [](SqlHandle& sql) { return sql.FieldInt(QStringLiteral("bloque")); });
    // -1 when no earlier visit is found, including when the users database cannot be used.
    return rows.empty() ? -1 : rows.front();
}
