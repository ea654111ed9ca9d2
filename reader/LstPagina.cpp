#include "reader/LstPagina.h"

#include "controls/records/Pagina.h"
#include "objects/BaseDatos.h"
#include "objects/SqlHandle.h"
#include "platform/win32/WinUser.h"

#include <QDateTime>
#include <QScopeGuard>

namespace {

constexpr int kReaderUser = 1;
constexpr int kReferenceElement = 24;

const QString kPageByAliasSql = QStringLiteral("SELECT codigo FROM pagina WHERE alias= :alias");
// An alias names first a reference element whose placement links to the wanted element (on a
// page or in a question), and only then an element of that name.
const QString kReferenceSql[] = {
    QStringLiteral("SELECT P.llamaele as elemento FROM bloque_elemento P, elemento E WHERE E.tipo_elem= :tipo_elem "
                   "and E.nombre= :alias and E.codigo= P.elemento"),
    QStringLiteral("SELECT P.llamaele as elemento FROM pregunta_elemento P, elemento E WHERE E.tipo_elem= :tipo_elem "
                   "and E.nombre= :alias and E.codigo= P.elemento"),
};
// Local time as a stored date-time: days since 30 December 1899 and the fraction of the day.
double NowDateTime()
{
    const QDateTime now = QDateTime::currentDateTime();
    return double(QDate(1899, 12, 30).daysTo(now.date())) + now.time().msecsSinceStartOfDay() / 86400000.0;
}

const QString kElementByNameSql = QStringLiteral("SELECT codigo as elemento FROM elemento WHERE nombre= :alias");

}  // namespace

TLstPagina::TLstPagina(TObject* owner) : TLstContent(owner), StartTime(NowDateTime())
{
    ReaderUser = kReaderUser;
    Pagina = std::make_unique<TPagina>();
}

TLstPagina::TLstPagina(TFormLibroPrincipal*) : TLstPagina(static_cast<TObject*>(nullptr)) {}

TLstPagina::~TLstPagina() = default;

void TLstPagina::TimerTick(UINT_PTR id)
{
    if (id != kVisitTimer) {
        TLstContent::TimerTick(id);
        return;
    }
    // Once per showing: the next block shown starts the wait again.
    if (Handle)
        KillTimer(Handle, kVisitTimer);
}

int TLstPagina::FindPageByAlias(const QString& alias)
{
    if (!ModuloDatos)
        return 0;
    SqlHandle sql;
    BindSqlHandle(sql, ModuloDatos->SqlQuery1);
    sql.SetSQL(kPageByAliasSql);
    sql.SetParamString(QStringLiteral("alias"), alias);
    sql.Open();
    const auto close = qScopeGuard([&sql] { sql.Close(); });
    return sql.Eof() ? 0 : sql.FieldInt(QStringLiteral("codigo"));
}

int TLstPagina::FindElementByAlias(const QString& alias)
{
    if (!ModuloDatos)
        return 0;
    SqlHandle sql;
    BindSqlHandle(sql, ModuloDatos->SqlQuery1);
    for (const QString& text : kReferenceSql) {
        sql.SetSQL(text);
        sql.SetParamInt(QStringLiteral("tipo_elem"), kReferenceElement);
        sql.SetParamString(QStringLiteral("alias"), alias);
        sql.Open();
        const bool found = !sql.Eof();
        const int element = found ? sql.FieldInt(QStringLiteral("elemento")) : 0;
        sql.Close();
        if (found)
            return element;
    }
    sql.SetSQL(kElementByNameSql);
    sql.SetParamString(QStringLiteral("alias"), alias);
    sql.Open();
    const auto close = qScopeGuard([&sql] { sql.Close(); });
    return sql.Eof() ? 0 : sql.FieldInt(QStringLiteral("elemento"));
}
