/*
 * Writes one reader's marks into a users database inside a single transaction. It stores page
 * names in bloque_dos first, then the post-its and reading points, each tied to reader 1 and to
 * one of those page codes. FillDemoMarksFile opens the database file, calls FillDemoMarks and
 * closes it again.
 */
#include "db/demo/DemoMarks.h"

#include "db/demo/DemoSql.h"
#include "platform/ibx/IBDatabase.h"
#include "platform/ibx/IBSQL.h"

namespace {

// Every mark written here belongs to the user coded 1.
constexpr int kReader = 1;

struct DemoPostit {
    int page;
    const char* title;
    const char* text;
    int x, y;
};

struct DemoPoint {
    int page;
    const char* name;
    int x, y;
};

struct DemoPageName {
    int page;
    const char* name;
};

// Pages 101–103, the codes the post-its and points below refer to.
const DemoPageName kPageNames[] = {{101, "Raíz, tallo y hoja"}, {102, "La fotosíntesis"}, {103, "Vertebrados"}};

// The lines of a note end as the edit dialog stores them: CR LF.
const DemoPostit kPostits[] = {
    {102, "Repasar", "La clorofila capta la luz.\r\nPreguntar por el oxígeno que se libera.", 520, 120},
    {103, "Para el examen", "Aprender los cinco grupos de vertebrados.", 40, 600},
};

const DemoPoint kPoints[] = {
    {101, "Aquí me quedé", 560, 40},
    {103, "Mamíferos", 20, 380},
};

}  // namespace

void FillDemoMarks(TIBDatabase& users)
{
    // The statement is bound to this transaction, closed after the last insert and only then
    // committed.
    TIBTransaction transaction;
    transaction.SetDefaultDatabase(&users);
    transaction.StartTransaction();
    TIBSQL sql(&users);
    sql.SetTransaction(&transaction);
    // UPDATE OR INSERT matching codigo lets the page names be written again. A second run rewrites
    // the three rows, while post-its and points, coded by generators, are added again as new rows.
    for (const DemoPageName& p : kPageNames)
        RunDemoStatement(
            sql,
            QStringLiteral("UPDATE OR INSERT INTO bloque_dos (codigo, nombre) VALUES (:p0, :p1) MATCHING (codigo)"),
            {p.page, QString::fromUtf8(p.name)});
    for (const DemoPostit& p : kPostits)
        RunDemoStatement(
            sql,
            QStringLiteral("INSERT INTO postit (codigo, usuario, bloque, titulo, texto, fecha, coorx, coory) "
                           "VALUES (GEN_ID(gen_postit, 1), :p0, :p1, :p2, :p3, CURRENT_TIMESTAMP, :p4, :p5)"),
            {kReader, p.page, QString::fromUtf8(p.title), QString::fromUtf8(p.text), p.x, p.y});
    for (const DemoPoint& p : kPoints)
        RunDemoStatement(
            sql,
            QStringLiteral("INSERT INTO punto_lectura (codigo, usuario, bloque, nombre, fecha, coorx, coory) "
                           "VALUES (GEN_ID(gen_punto_lectura, 1), :p0, :p1, :p2, CURRENT_TIMESTAMP, :p3, :p4)"),
            {kReader, p.page, QString::fromUtf8(p.name), p.x, p.y});
    sql.Close();
    transaction.Commit();
}

void FillDemoMarksFile(const QString& path, const QString& user, const QString& password)
{
    TIBDatabase database;
    database.SetDatabaseName(path);
    database.SetLogin(user, password);
    database.Open();
    FillDemoMarks(database);
    database.Close();
}
