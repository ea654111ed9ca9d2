/*
 * Wraps a web view as a viewer. Navigation, text documents and scripts go to the view, and the
 * view's load-finished signal is passed on to OnDocumentComplete. EvaluateScript turns the view's
 * asynchronous script result into a blocking call by running a local event loop until the result
 * or the timeout ends it.
 */
#include "platform/activex/CppWebBrowser.h"

#include "platform/webengine/WebView.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <memory>

TCppWebBrowser::TCppWebBrowser(HWND parent) : TOleControlEx(parent, new TWebView)
{
    // The view is the connection's context, so the connection ends when the view is destroyed.
    QObject::connect(View(), &TWebView::LoadFinished, View(), [this](bool ok) {
        if (OnDocumentComplete)
            OnDocumentComplete(ok);
    });
}

TWebView* TCppWebBrowser::View() const { return static_cast<TWebView*>(Content()); }

void TCppWebBrowser::Navigate(const QString& url)
{
    if (View())
        View()->Load(QUrl(url));
}

void TCppWebBrowser::LoadDocument(const QString& html)
{
    if (View())
        View()->SetHtml(html, QUrl(QStringLiteral("about:blank")));
}

QString TCppWebBrowser::LocationUrl() const { return View() ? View()->Url().toString() : QString(); }

QString TCppWebBrowser::EvaluateScript(const QString& script, int waitMs)
{
    if (!View())
        return {};
    // A result that comes after the wait has ended finds neither the loop nor the caller's frame:
    // it writes only into what it shares.
    auto result = std::make_shared<QString>();
    QEventLoop loop;
    const QPointer<QEventLoop> waiting(&loop);
    View()->RunScript(script, [result, waiting](const QString& value) {
        *result = value;
        if (waiting)
            waiting->quit();
    });
    // With no timer, a negative wait returns only when the callback quits the loop.
    if (waitMs >= 0)
        QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
    // Other events, including further script results, are handled while this loop runs.
    loop.exec();
    return *result;
}
