#pragma once
// Between the content state (WebContent.cpp) and the program's side of the helper (WebView.cpp).
#include "platform/webengine/WebContent.h"

#include <QByteArray>
#include <QIODevice>
#include <functional>
#include <memory>

// Sends a message to the helper if one runs; a helper that starts later is told the state anew.
void TellWebHelper(const QByteArray& message);
// What a new helper is told first: the pages' settings and the internal host.
QByteArray WebStateMessages();
// A page's request for internal content, as the helper passed it on: answered by the installed
// handler, or refused; answer runs once, with the content still to be read (none when it is
// refused or empty).
using TWebContentSend = std::function<void(bool ok, const QByteArray& mimeType, std::unique_ptr<QIODevice> content)>;
void ServeInternalRequest(const QString& url, TWebContentSend answer);
