/*
 * Turns a caught exception into the text a handler shows, and supplies the wall clock, which tests
 * can hold at a fixed moment.
 */
#include "platform/vcl/SysUtils.h"

#include <new>

namespace {
// Default-constructed and so invalid, which makes Now() read the real clock until TestSetNow sets
// a valid moment.
QDateTime heldNow;
}

QString ExceptionMessage(const std::exception_ptr& error)
{
    try {
        // Rethrowing lets the catch order pick the text; Exception and bad_alloc both derive from
        // std::exception, so they must come before its clause or it would take them.
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        return e.Message();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Out of memory");
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown exception");
    }
}

QDateTime Now() { return heldNow.isValid() ? heldNow : QDateTime::currentDateTime(); }

void TestSetNow(const QDateTime& moment) { heldNow = moment; }
