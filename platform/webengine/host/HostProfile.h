#pragma once
// The one profile of every page the helper shows: no disk cache, no persistent cookies, no game
// controllers, the internal scheme answered by the program, every other host and scheme blocked.
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlSchemeHandler>

class TWebHost;

// Internal addresses come on the program's own scheme (Qt WebEngine lets no handler take
// "http"); each is asked of the program as the "http" address the page meant.
class THostSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    explicit THostSchemeHandler(TWebHost& host) : host_(host) {}
    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    TWebHost& host_;
};

// Pages load the program's content and nothing else: a request for any other host or scheme is
// blocked here, before it can leave the process. A book's page shares the internal origin with
// everything the program serves, so it must neither reach a server (one on this machine
// included) nor hand on what it has read.
class THostInterceptor : public QWebEngineUrlRequestInterceptor {
public:
    explicit THostInterceptor(TWebHost& host) : host_(host) {}
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    TWebHost& host_;
};

struct THostProfile {
    explicit THostProfile(TWebHost& host);
    ~THostProfile();
    // What pages may do: open windows of their own, and reach local files or remote addresses
    // from content of this machine.
    void Apply(bool blockPopups, bool lockDownLocalContent);

    QWebEngineProfile Profile;
    THostSchemeHandler Handler;
    THostInterceptor Interceptor;
};

// Makes the internal scheme known and prepares the engine; before the application is made.
void PrepareWebEngine();
