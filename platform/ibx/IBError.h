#pragma once
// Turns the client library's status vector into the exception family (internal to the layer).
#include "platform/vcl/SysUtils.h"
#include <ibase.h>
#include <iberror.h>

namespace ibx {

// Raises EDatabaseError with the library's message when the status holds an error.
void Check(const ISC_STATUS* status);
[[noreturn]] void Fail(const QString& message);
QString StatusText(const ISC_STATUS* status);

}  // namespace ibx
