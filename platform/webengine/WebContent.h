#pragma once
// Web pages with content the program serves itself. Pages load the program's content under an
// internal base URL; every request for that host is answered by the handler installed here,
// whether the handler serves it or refuses it, and every request for any other host or scheme is
// refused: nothing a page asks for reaches a network. The pages themselves show in web views
// (WebView.h), whose engine runs in a helper program that asks the program for this content.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>
#include <memory>

// One request of a page for internal content, answered once on the GUI thread.
class TWebRequest {
public:
    virtual ~TWebRequest() = default;
    // The address as the page asked for it, under the internal base URL, percent-encoded.
    virtual QString Url() const = 0;
    virtual void Reply(const QByteArray& mimeType, const QByteArray& content) = 0;
    // The content as a device of known size, read while it is handed on: a request that passes
    // it on a piece at a time never holds it whole. By default it is read whole and replied.
    virtual void ReplyStream(const QByteArray& mimeType, std::unique_ptr<QIODevice> content);
    virtual void Fail() = 0;
};
using TWebRequestHandler = std::function<void(std::shared_ptr<TWebRequest> request)>;

// Every request under the base URL ("http://host/") goes to the handler from now on.
void InstallWebContentHandler(const QString& baseUrl, TWebRequestHandler handler);
void RemoveWebContentHandler();
// The address under which the engine itself loads an internal address (another scheme, the
// same host and path); any other address unchanged. A page the program writes in memory takes
// it as its base, so that it shares the origin of the internal content it loads.
QString EngineAddress(const QString& url);
// A page script (fetch.js) that sends the page's fetches of addresses of the program's own scheme
// (which the engine's fetch refuses) through a request of the page, which takes them; an empty
// answer, the program's answer for content it does not have, fails as a missing file does.
QString InternalFetchScript();
// The text of a page or script built into the program as a resource (":/...").
QString PageResource(const QString& path);
// Asks the installed handler for one internal address, as a page would, for viewers that read
// content themselves; done runs once on the GUI thread (ok false when it was refused). False,
// and done never runs, when the address is not internal or no handler is installed.
using TWebContentDone = std::function<void(bool ok, const QByteArray& mimeType, const QByteArray& content)>;
bool FetchWebContent(const QString& url, TWebContentDone done);

// What pages may do: open windows of their own, and reach local files or remote addresses
// from content of this machine.
struct TWebSettings {
    bool BlockPopups = false;
    bool LockDownLocalContent = false;
};
// Kept, and applied to every page now or when the engine starts.
void ApplyWebSettings(const TWebSettings& settings);
TWebSettings WebSettings();
