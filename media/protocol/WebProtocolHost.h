#pragma once
// The web view's side of the internal URL protocol: each page request for internal content
// becomes a protocol request, and the content the worker produced is handed back to the page
// on the GUI thread with its type. A request the protocol refuses fails; it is never sent out.
#include "platform/webengine/WebContent.h"

#include <memory>

void ServeWebRequest(std::shared_ptr<TWebRequest> request);
