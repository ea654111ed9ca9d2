#include "platform/activex/CppWebBrowser.h"

#include "platform/webengine/WebContent.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

namespace {

QWebEngineView* NewView()
{
    auto* view = new QWebEngineView;
    view->setPage(new QWebEnginePage(WebContentProfile(), view));
    return view;
}

}  // namespace

TCppWebBrowser::TCppWebBrowser(HWND parent) : TOleControlEx(parent, NewView())
{
    QObject::connect(View(), &QWebEngineView::loadFinished, View(), [this](bool ok) {
        if (OnDocumentComplete)
            OnDocumentComplete(ok);
    });
}

QWebEngineView* TCppWebBrowser::View() const { return static_cast<QWebEngineView*>(Content()); }

void TCppWebBrowser::Navigate(const QString& url)
{
    if (View())
        View()->setUrl(QUrl(url));
}

void TCppWebBrowser::LoadDocument(const QString& html)
{
    if (View())
        View()->setHtml(html, QUrl(QStringLiteral("about:blank")));
}

QString TCppWebBrowser::LocationUrl() const { return View() ? View()->url().toString() : QString(); }

QString TCppWebBrowser::EvaluateScript(const QString& script, int waitMs)
{
    if (!View())
        return {};
    // A result that comes after the wait has ended finds neither the loop nor the caller's frame:
    // it writes only into what it shares.
    auto result = std::make_shared<QString>();
    QEventLoop loop;
    const QPointer<QEventLoop> waiting(&loop);
    View()->page()->runJavaScript(script, [result, waiting](const QVariant& value) {
        *result = value.toString();
        if (waiting)
            waiting->quit();
    });
    QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
    loop.exec();
    return *result;
}
