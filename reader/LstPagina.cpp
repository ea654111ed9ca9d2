#include "reader/LstPagina.h"

#include "controls/records/Pagina.h"
#include "objects/BookRows.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win32/WinUser.h"

#include <QDateTime>

namespace {

constexpr int kReaderUser = 1;

// Local time as a stored date-time: days since 30 December 1899 and the fraction of the day.
double NowDateTime()
{
    const QDateTime now = Now();
    return double(QDate(1899, 12, 30).daysTo(now.date())) + now.time().msecsSinceStartOfDay() / 86400000.0;
}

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
    return ReadPageByAlias(alias);
}

int TLstPagina::FindElementByAlias(const QString& alias)
{
    return ReadElementByAlias(alias);
}
