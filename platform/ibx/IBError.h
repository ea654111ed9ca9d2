#pragma once
// Turns the client library's status vector into the exception family (internal to the layer).
#include "platform/vcl/SysUtils.h"
#include <ibase.h>
#include <iberror.h>
#include <string>

namespace ibx {

// Raises EDatabaseError with the library's message when the status holds an error.
void Check(const ISC_STATUS* status);
[[noreturn]] void Fail(const QString& message);
QString StatusText(const ISC_STATUS* status);

}  // namespace ibx

namespace ibx::detail {

enum class TEngineCall { Attach, Create, Detach };
// Attaches or creates the database named by path (handle set on success) or detaches handle
// (always cleared), on a thread of the call's own, waiting EngineWait() at most. Raises
// EEngineError for a database in use, an unusable lock folder or a wait that ran out, and
// EDatabaseError for any other failure.
void CallEngine(TEngineCall kind, const std::string& path, const std::string& dpb, isc_db_handle& handle);

}  // namespace ibx::detail
