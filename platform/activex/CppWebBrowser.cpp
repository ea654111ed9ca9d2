#include "platform/activex/CppWebBrowser.h"

#include "platform/webengine/WebContent.h"

#include <QEventLoop>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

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

QWebEngineView* TCppWebBrowser::View() const
{
    return static_cast<QWebEngineView*>(Content());
}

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

QString TCppWebBrowser::LocationUrl() const
{
    return View() ? View()->url().toString() : QString();
}

QString TCppWebBrowser::EvaluateScript(const QString& script, int waitMs)
{
    if (!View())
        return {};
    QString result;
    QEventLoop loop;
    View()->page()->runJavaScript(script, [&](const QVariant& value) {
        result = value.toString();
        loop.quit();
    });
    QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
    loop.exec();
    return result;
}
