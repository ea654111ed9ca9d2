/*
 * Opens book elements by kind: pictures in a modal image window, Flash movies and web content in
 * maximized viewer forms, audio in a player window that may run hidden, and other files with the
 * desktop's application. The TElementOpening entry points first read the element's stored path and
 * options, and they do nothing when no info is found. Files meant for the desktop are screened by
 * extension and by desktop document type. Files not taken from the data folder are first extracted
 * to a private temporary file.
 */
#include "media/viewers/ElementViewers.h"

#include "controls/base/CtrlFactory.h"
#include "controls/dialogs/WndToolImage.h"
#include "controls/fields/CtrlDBField.h"
#include "media/core/BackgroundAudio.h"
#include "media/core/ImageElement.h"
#include "media/core/MediaOpeners.h"
#include "media/players/MediaGraph.h"
#include "media/players/WndToolAudio.h"
#include "media/protocol/ElementFiles.h"
#include "media/protocol/ElementUrl.h"
#include "media/protocol/PathMacros.h"
#include "media/viewers/FlashPlayer.h"
#include "media/viewers/VisorFlash.h"
#include "media/viewers/VisorWebFile.h"
#include "objects/BaseDatos.h"
#include "objects/BookRows.h"
#include "objects/FileUtils.h"
#include "objects/MsgUtils.h"
#include "platform/shell/Shell.h"
#include "platform/win32/WinUser.h"
#include "windows/Language.h"

#include <QFileInfo>

namespace {

constexpr int kViewerWidth = 640, kViewerHeight = 500;

void ShowError(const QString& text) { MessageBoxHook(nullptr, text, QStringLiteral("Error"), 0, MB_ICONERROR); }

void ShowPicture(HWND owner, std::int32_t elementCode, TWndToolImage& window)
{
    // Nothing is shown when the image cannot be loaded.
    std::unique_ptr<Gdiplus::Image> image = LoadImageElement(elementCode);
    if (!image)
        return;
    const std::optional<TElementInfo> info = ReadElementInfo(elementCode);
    window.Copyright = info && (info->Options & kOptionCopyright) != 0;
    window.SetImage(std::move(image));
    window.SetParentHandle(owner);
    window.ShowModal();
}

QString LowerExtension(const QString& name)
{
    // Keeps the dot: "Notes.PDF" gives ".pdf", "file." gives "." and a name without a dot gives an
    // empty string.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

// What the reader never starts: a file without a type, or one named as a program.
bool IsRefusedName(const QString& name)
{
    const QString extension = LowerExtension(name);
    return extension.isEmpty() || extension == u"." || extension == u".exe";
}

// Only documents open, with the desktop's application for their type; a program, and any file
// of a type not known to be a document, is refused.
void OpenDocument(const QString& file)
{
    const QString name = ExtractFileName(file);
    if (IsRefusedName(name) || !IsDesktopDocument(file))
        ShowError(RefusedProgramText(name));
    else if (!ShellOpenFile(file))
        ShowError(LanguageText(QStringLiteral("CantFindPlayer")) + QStringLiteral(" \"") + name +
                  QStringLiteral("\"."));
}

// The first alternative that names an existing file inside its macro's folder opens; none
// existing opens nothing.
void OpenAlternatives(const QString& path)
{
    // Alternatives are separated by '|': for "$(A)\x.doc|$(B)\x.doc" the first is tried and then
    // the second. An empty expansion, or a path that is not an existing file, is skipped.
    for (const QString& alternative : path.split(u'|')) {
        const QString file = ExpandMacroPath(alternative);
        if (file.isEmpty() || !QFileInfo(file).isFile())
            continue;
        OpenDocument(file);
        return;
    }
}

TFormVisorWebFile* OpenInWebViewer(HWND owner, std::int32_t elementCode, const QString& path, int options)
{
    RECT bounds{};
    GetWindowRect(owner, &bounds);
    auto* form = new TFormVisorWebFile(owner);
    // The offsets depend only on the owner's width and height: an owner 1040 by 700 gives left 200
    // and top 100, whatever the owner's own position. The form is then maximized.
    form->SetBounds((bounds.right - bounds.left - kViewerWidth) / 2, (bounds.bottom - bounds.top - kViewerHeight) / 2,
                    kViewerWidth, kViewerHeight);
    form->SetWindowState(TWindowState::Maximized);
    form->SetAddress(elementCode, path, options);
    form->Show(true);
    form->Update();
    return form;
}

// The file the desktop opens: the data folder's, or the element's content in the private folder.
QString DocumentFile(std::int32_t elementCode, const QString& path, int options)
{
    const QString name = SafeFileName(ExtractFileName(path), false);
    // A data-folder file is used where it is; nothing is extracted or listed as temporary.
    if (options & kOptionFromDataFolder)
        return ExpandProgramPath(GetDataFilePath(name));
    const QString file = TempElementPath(name);
    // An empty result means there is nothing to open; the caller shows no error box for it.
    if (file.isEmpty() || !ExtractElementToFile(elementCode, file))
        return {};
    AddTempFile(file);
    return file;
}

}  // namespace

QString RefusedProgramText(const QString& fileName)
{
    return QStringLiteral("No se abre el archivo \"%1\": el lector no ejecuta programas de los libros.").arg(fileName);
}

void ShowImageElement(HWND owner, std::int32_t elementCode)
{
    TWndToolImage window;
    window.Centred = true;
    ShowPicture(owner, elementCode, window);
}

void ShowImageElementAt(HWND owner, std::int32_t elementCode, int left, int top, int width, int height)
{
    TWndToolImage window;
    window.Centred = false;
    window.RequestWidth = width;
    window.RequestHeight = height;
    window.SetPosition(left, top);
    ShowPicture(owner, elementCode, window);
}

TFormVisorFlash* OpenFlashElement(HWND owner, std::int32_t elementCode, const QString& fileName, int options)
{
    auto* form = new TFormVisorFlash(owner);
    form->SetScaleMode((options & kOptionFlashNoScale) ? 3 : 0);
    // The form is centred on the screen rather than on the owner, then maximized.
    form->SetBounds((GetSystemMetrics(SM_CXSCREEN) - kViewerWidth) / 2,
                    (GetSystemMetrics(SM_CYSCREEN) - kViewerHeight) / 2, kViewerWidth, kViewerHeight);
    form->SetWindowState(TWindowState::Maximized);
    form->Show(true);
    form->Update();
    form->LoadMovie(elementCode, fileName, options);
    return form;
}

TFormVisorWebFile* OpenWebFileElement(HWND owner, std::int32_t elementCode, const QString& path, int options)
{
    if (path.startsWith(u"http://")) {
        ShellOpenFile(path);
        return nullptr;
    }
    if (path.contains(u"$(")) {
        OpenAlternatives(path);
        return nullptr;
    }
    const QString extension = LowerExtension(ExtractFileName(path));
    // This is the only case that returns a form.
    if (extension == u".co" || extension == u".wrl" || extension == u".htm" || extension == u".html")
        return OpenInWebViewer(owner, elementCode, path, options);
    const QString name = SafeFileName(ExtractFileName(path), false);
    // Refused names get the error before anything is extracted.
    if (IsRefusedName(name)) {
        ShowError(RefusedProgramText(name));
        return nullptr;
    }
    const QString file = DocumentFile(elementCode, path, options);
    if (!file.isEmpty())
        OpenDocument(file);
    return nullptr;
}

TWndToolAudio* OpenAudioElement(HWND owner, std::int32_t elementCode, const QString& fileName, int options)
{
    // Without a stream, no window is made.
    std::unique_ptr<QIODevice> stream = OpenAudioStream(elementCode, fileName, (options & kOptionFromDataFolder) != 0);
    if (!stream)
        return nullptr;
    auto* window = new TWndToolAudio;
    window->SetParentHandle(owner);
    window->Stream = std::move(stream);
    window->Name = ExtractFileName(fileName);
    // A hidden player also closes at its end; it goes into the background audio list instead of
    // being shown.
    window->SetCloseAtEnd((options & (kElementAudioCloseAtEnd | kElementAudioHidden)) != 0);
    if (options & kElementAudioHidden) {
        window->Visible = false;
        BackgroundAudioList().Add(window);
    } else {
        window->Show(true);
    }
    window->Play();
    return window;
}

void OpenImage(const TElementOpening& opening) { ShowImageElement(opening.Owner, opening.Code); }

void OpenFlash(const TElementOpening& opening)
{
    if (const auto info = ReadElementInfo(opening.Code))
        OpenFlashElement(opening.Owner, opening.Code, ExtractFileName(info->Path), info->Options);
}

void OpenWebFile(const TElementOpening& opening)
{
    if (const auto info = ReadElementInfo(opening.Code))
        OpenWebFileElement(opening.Owner, opening.Code, info->Path, info->Options);
}

void OpenAudio(const TElementOpening& opening)
{
    if (const auto info = ReadElementInfo(opening.Code))
        OpenAudioElement(opening.Owner, opening.Code, ExtractFileName(info->Path), info->Options);
}
