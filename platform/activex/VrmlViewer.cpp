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

QString VrmlWorldPage(const QString& playerScript, const QString& worldUrl)
{
    const QString name = QUrl(worldUrl).fileName();
    return QStringLiteral(
               "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><style>\n"
               "html, body { margin: 0; width: 100%; height: 100%; overflow: hidden; background: #000; }\n"
               "x3d-canvas { display: block; width: 100%; height: 100%; }\n"
               "#aviso { display: none; position: absolute; left: 0; top: 0; right: 0; bottom: 0; align-items: center;"
               " justify-content: center; text-align: center; white-space: pre-line; color: #fff; background: #000;"
               " font: 14px sans-serif; }\n"
               "</style><script>\n") +
           // The browser fetches the world, what it inlines and its own helpers.
           InternalFetchScript() +
           QStringLiteral(
               // A page that cannot draw stays so: a later event of the browser does not hide it.
               "function informar(estado, texto) {\n"
               "  if (document.title === '%4') return;\n"
               "  document.title = estado;\n"
               "  if (!texto) return;\n"
               "  const aviso = document.getElementById('aviso');\n"
               "  aviso.textContent = 'VRML\\n' + aviso.dataset.nombre + '\\n\\n' + texto;\n"
               "  aviso.style.display = 'flex';\n"
               "}\n"
               "function conWebGL() {\n"
               "  const lienzo = document.createElement('canvas');\n"
               "  return !!(lienzo.getContext('webgl2') || lienzo.getContext('webgl'));\n"
               "}\n"
               "const noAbre = 'No se pudo abrir el mundo.';\n"
               "const noDibuja = 'Este equipo no puede dibujar mundos en 3D: no ofrece WebGL.';\n"
               "</script><script src=\"%1\" onerror=\"informar('%3', noAbre)\"></script></head>\n"
               "<body><x3d-canvas id=\"mundo\" src=\"%2\"></x3d-canvas><div id=\"aviso\" data-nombre=\"%5\"></div>\n"
               "<script>\n"
               "const mundo = document.getElementById('mundo');\n"
               "mundo.addEventListener('load', () => informar('%6', ''));\n"
               "mundo.addEventListener('error', () => informar('%3', noAbre));\n"
               // A browser script that did not come, or came empty, leaves no browser.
               "if (typeof X3D !== 'function')\n"
               "  informar('%3', noAbre);\n"
               "else\n"
               "  X3D(() => {}, () => informar(conWebGL() ? '%3' : '%4', conWebGL() ? noAbre : noDibuja));\n"
               "</script></body></html>\n")
               .arg(Attribute(playerScript), Attribute(worldUrl), QLatin1String(kFailed), QLatin1String(kNoGraphics),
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
