#include "media/viewers/ActiveXViewers.h"

#include "media/protocol/ElementUrl.h"
#include "media/protocol/MimeTable.h"
#include "media/viewers/OfficeDocuments.h"
#include "objects/MsgUtils.h"
#include "platform/activex/AcroPdf.h"
#include "platform/activex/CppWebBrowser.h"
#include "platform/activex/SceneViewers.h"
#include "platform/activex/ShockwaveFlash.h"
#include "platform/activex/VrmlViewer.h"
#include "platform/webengine/WebContent.h"
#include "platform/win32/WinUser.h"

#include <QFile>

#include <exception>

namespace {

QString Extension(const QString& fileName)
{
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot);
}

// The X3D browser's script, which the program ships beside itself.
QString VrmlPlayerScript()
{
    return EncodeUrlPath(kInternalBaseUrl + QStringLiteral("file/0/") + kVrmlPlayerFolder +
                         QStringLiteral("x_ite.min.js"));
}

// A world named by a path on disk (from the data folder) is read through the internal protocol
// too: the page that draws it reaches nothing else, so any other address is refused there.
QString WorldAddress(const QString& name) { return name.contains(u"://") ? name : BuildElementUrl(name, 0, false); }

QString EscapeAttribute(const QString& text) { return text.toHtmlEscaped(); }

// The document could not be shown: the viewer stays empty and the reader is told why.
void OfficeDocumentFailed(TAcroPDF* viewer, const QString& message)
{
    viewer->LoadFailed();
    MessageBoxHook(nullptr, message, QStringLiteral("Error"), 0, MB_ICONERROR | MB_OK);
}

// An Office document shows as the PDF the office suite makes of it, converted off the GUI
// thread while the viewer says so. The content comes through the internal protocol, or from
// the data folder's file.
void OpenOfficeDocument(TAcroPDF* viewer, const QString& name)
{
    const QString fileName = DecodeUrl(name.mid(name.lastIndexOf(u'/') + 1));
    const QString extension = Extension(fileName).mid(1);
    const std::weak_ptr<bool> alive = viewer->Lifetime();
    viewer->ShowNotice(OfficeConvertingText(fileName));
    const auto convert = [viewer, alive, extension, fileName](const QByteArray& content) {
        ConvertOfficeDocument(content, extension, fileName, [viewer, alive](const QString& pdf, const QString& error) {
            if (alive.expired())
                return;
            if (error.isEmpty())
                viewer->LoadFile(pdf);
            else
                OfficeDocumentFailed(viewer, error);
        });
    };
    const bool internal = FetchWebContent(
        name, [viewer, alive, convert, fileName](bool ok, const QByteArray&, const QByteArray& content) {
            if (alive.expired())
                return;
            // A missing element comes back empty, and the suite would show it as a new blank document.
            if (ok && !content.isEmpty())
                convert(content);
            else
                OfficeDocumentFailed(viewer, OfficeUnreadableText(fileName));
        });
    if (internal)
        return;
    QFile file(name);
    const QByteArray content = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (!content.isEmpty())
        convert(content);
    else
        OfficeDocumentFailed(viewer, OfficeUnreadableText(fileName));
}

}  // namespace

TViewerKind ViewerKindForFile(const QString& fileName)
{
    const QString ext = Extension(fileName).toLower();
    if (ext == u".pdf")
        return TViewerKind::Pdf;
    if (ext == u".co")
        return TViewerKind::Cult3D;
    if (ext == u".wrl" || ext == u".wrz")
        return TViewerKind::Vrml;
    return TViewerKind::WebBrowser;
}

bool IsOfficeFile(const QString& fileName)
{
    const QString ext = Extension(fileName);
    for (const char16_t* office : {u".xls", u".xlsx", u".ppt", u".pptx", u".pps", u".ppsx"})
        if (ext == QStringView(office))
            return true;
    return false;
}

QString OfficeDocumentPage(const QString& url)
{
    return QStringLiteral("<html><body><iframe src=\"") + EscapeAttribute(url) +
           QStringLiteral("\" width=\"100%\" height=\"100%\"></iframe></body></html>");
}

TOleControlEx* CreateFileViewer(HWND owner, const QString& fileName)
{
    // Office documents are shown as PDF.
    const TViewerKind kind = IsOfficeFile(fileName) ? TViewerKind::Pdf : ViewerKindForFile(fileName);
    try {
        switch (kind) {
        case TViewerKind::Pdf: return new TAcroPDF(owner);
        case TViewerKind::Cult3D: return new TCult3DP(owner);
        case TViewerKind::Vrml: return new TblaxxunCC3D(owner, VrmlPlayerScript());
        case TViewerKind::WebBrowser: return new TCppWebBrowser(owner);
        }
    } catch (const std::exception& error) {
        MessageBoxHook(nullptr, QString::fromUtf8(error.what()), QStringLiteral("Error"), 0, MB_ICONERROR);
    }
    return nullptr;
}

void RegisterViewerTypes()
{
    for (const char* type :
         {"text/html", "application/pdf", "application/x-shockwave-flash", "application/x-cult3d-object", "model/vrml"})
        RegisterMimeViewer(QString::fromLatin1(type));
    if (!OfficeConverterFound())
        return;
    for (const char* type : {"application/x-msexcel", "application/x-mspowerpoint",
                             "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
                             "application/vnd.openxmlformats-officedocument.presentationml.presentation"})
        RegisterMimeViewer(QString::fromLatin1(type));
}

void OpenFileInViewer(TOleControlEx* viewer, const QString& name)
{
    if (!viewer || name.isEmpty())
        return;
    if (auto* pdf = dynamic_cast<TAcroPDF*>(viewer)) {
        if (IsOfficeFile(name))
            OpenOfficeDocument(pdf, name);
        else
            pdf->SetSrc(name);
    } else if (auto* scene = dynamic_cast<TSceneViewer*>(viewer))
        scene->SetSrc(name);
    else if (auto* world = dynamic_cast<TblaxxunCC3D*>(viewer))
        world->SetSrc(WorldAddress(name));
    else if (auto* browser = dynamic_cast<TCppWebBrowser*>(viewer)) {
        browser->Navigate(QStringLiteral("about:blank"));
        if (!IsOfficeFile(name)) {
            browser->Navigate(name);
            return;
        }
        ProcessMessages();
        const QString url = name.startsWith(u"http://") ? name : QStringLiteral("file://") + DecodeUrl(name);
        browser->LoadDocument(OfficeDocumentPage(url));
    }
}

void SetViewerParent(TOleControlEx* viewer, HWND form)
{
    if (!viewer)
        return;
    SetNativeParent(viewer, form);
    if (dynamic_cast<TblaxxunCC3D*>(viewer))
        viewer->ControlParent = form;
}
