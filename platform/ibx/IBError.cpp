#include "platform/ibx/IBError.h"

#include <QStringList>

namespace ibx {

QString StatusText(const ISC_STATUS* status)
{
    QStringList lines;
    char buffer[1024];
    const ISC_STATUS* cursor = status;
    while (fb_interpret(buffer, sizeof buffer, &cursor) > 0)
        lines << QString::fromUtf8(buffer);
    return lines.isEmpty() ? QStringLiteral("Database error") : lines.join(QLatin1Char('\n'));
}

void Check(const ISC_STATUS* status)
{
    if (status[0] == 1 && status[1] != 0)
        throw EDatabaseError(StatusText(status));
}

void Fail(const QString& message) { throw EDatabaseError(message); }

}  // namespace ibx
