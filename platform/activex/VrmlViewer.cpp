#include "platform/activex/VrmlViewer.h"

#include "platform/webengine/WebContent.h"
#include "platform/webengine/WebView.h"

#include <QUrl>

namespace {

// The page tells its viewer how the world fares through its title, which nothing shows.
constexpr char kLoaded[] = "vrml:loaded";
constexpr char kFailed[] = "vrml:failed";
constexpr char kNoGraphics[] = "vrml:nographics";

QString Attribute(const QString& text) { return text.toHtmlEscaped(); }

}  // namespace

// The world's page (pages/vrml.html). The browser fetches the world, what it inlines and its own
// helpers through the page's fetch. A page that cannot draw stays so: a later event of the browser
// does not hide it. A browser script that did not come, or came empty, leaves no browser.
QString VrmlWorldPage(const QString& playerScript, const QString& worldUrl)
{
    static const QString page =
        PageResource(QStringLiteral(":/activex/vrml.html")).replace(QLatin1String("%FETCH%"), InternalFetchScript());
    const QString name = QUrl(worldUrl).fileName();
    return page.arg(Attribute(playerScript), Attribute(worldUrl), QLatin1String(kFailed), QLatin1String(kNoGraphics),
                    Attribute(name), QLatin1String(kLoaded));
}

TblaxxunCC3D::TblaxxunCC3D(HWND parent, QString playerScript)
    : TOleControlEx(parent, new TWebView), playerScript_(std::move(playerScript))
{
    QObject::connect(View(), &TWebView::TitleChanged, View(),
                     [this](const QString& title) { PageTitleChanged(title); });
}

TWebView* TblaxxunCC3D::View() const { return static_cast<TWebView*>(Content()); }

void TblaxxunCC3D::SetSrc(const QString& url)
{
    src_ = url;
    if (!View())
        return;
    state_ = TWorldState::Loading;
    // The page, the browser and the world share the internal origin, so the browser may read
    // the world and its own files.
    const QString world = EngineAddress(url);
    View()->SetHtml(VrmlWorldPage(EngineAddress(playerScript_), world), QUrl(world));
}

void TblaxxunCC3D::PageTitleChanged(const QString& title)
{
    TWorldState state;
    if (title == QLatin1String(kLoaded))
        state = TWorldState::Loaded;
    else if (title == QLatin1String(kFailed))
        state = TWorldState::Failed;
    else if (title == QLatin1String(kNoGraphics))
        state = TWorldState::NoGraphics;
    else
        return;
    state_ = state;
    if (OnWorldState)
        OnWorldState(state);
}
