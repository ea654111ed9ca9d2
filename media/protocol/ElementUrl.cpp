#include "media/protocol/ElementUrl.h"

#include "media/protocol/UrlCache.h"
#include "objects/BaseDatos.h"
#include "objects/FileUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <mutex>

namespace {

// Built on the viewer's thread, served on the worker.
struct TIssuedUrls {
    std::mutex Lock;
    QStringList Urls;
};

TIssuedUrls& Issued()
{
    static TIssuedUrls issued;
    return issued;
}

// A canonical folder path ending in "/", empty when the folder does not exist.
QString FolderRoot(const QString& folder)
{
    const QString root = folder.isEmpty() ? QString() : QFileInfo(folder).canonicalFilePath();
    return root.isEmpty() || root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
}

bool InsideFolder(const QString& file, const QString& folder)
{
    const QString root = FolderRoot(folder);
    return !root.isEmpty() && file.startsWith(root);
}

bool IsViewerProgramFile(const QString& relative)
{
    for (const QString& shipped : ViewerProgramFiles()) {
        if (shipped.endsWith(QLatin1Char('/')) ? relative.startsWith(shipped) : relative == shipped)
            return true;
    }
    return false;
}

// Web pages of a book share the protocol's origin, so whatever it serves they can read. Book
// content lies in the data folder (which may be the program's folder itself, or inside it); of
// the program's own folder only what it ships for its viewers is served.
bool IsServedFile(const QString& canonical)
{
    const QString program = FolderRoot(ProgramFolder());
    const QString data = FolderRoot(DataFolderPath());
    if (!program.isEmpty() && canonical.startsWith(program)) {
        const bool dataInsideProgram = data.size() > program.size() && data.startsWith(program);
        if (dataInsideProgram && canonical.startsWith(data))
            return true;
        return IsViewerProgramFile(canonical.mid(program.size()));
    }
    return !data.isEmpty() && canonical.startsWith(data);
}

}  // namespace

QString EncodeUrlPath(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("/:")));
}

QString DecodeUrl(const QString& text) { return QUrl::fromPercentEncoding(text.toUtf8()); }

QString DataFolderPath()
{
    return DataSettings.DataFolder.isEmpty() ? ProgramFolder() : ExpandProgramPath(DataSettings.DataFolder);
}

QString BuildElementUrl(const QString& path, std::int32_t elementCode, bool fromDataFolder)
{
    const QString name = ExtractFileName(path);
    if (fromDataFolder) {
        const QString file = JoinPath(DataFolderPath(), name);
        return !name.isEmpty() && QFileInfo(file).isFile() ? file : QString();
    }
    if (name.isEmpty())
        return {};
    QString local = name;
    local.replace(QLatin1Char('\\'), QLatin1Char('/')).replace(QLatin1Char(':'), QLatin1Char('|'));
    const QString segment = elementCode != 0 ? QString::number(elementCode) : QStringLiteral("file");
    const QString text = kInternalBaseUrl + segment + QStringLiteral("/0/") + local;
    if (text.size() > kMaxBuiltUrl)
        return {};
    const QString url = EncodeUrlPath(text);
    RememberUrl(url);
    return url;
}

QString WebFileAddress(const QString& path, int elementCode, bool fromDataFolder)
{
    if (path.startsWith(u"http://"))
        return path;
    return BuildElementUrl(path, elementCode, fromDataFolder);
}

void RememberUrl(const QString& url)
{
    TIssuedUrls& issued = Issued();
    std::lock_guard<std::mutex> lock(issued.Lock);
    if (!issued.Urls.contains(url, Qt::CaseInsensitive))
        issued.Urls.append(url);
}

QStringList IssuedUrls()
{
    TIssuedUrls& issued = Issued();
    std::lock_guard<std::mutex> lock(issued.Lock);
    return issued.Urls;
}

void DeleteCachedUrls()
{
    QStringList urls;
    {
        TIssuedUrls& issued = Issued();
        std::lock_guard<std::mutex> lock(issued.Lock);
        urls.swap(issued.Urls);
    }
    for (qsizetype i = urls.size() - 1; i >= 0; --i)
        DeleteUrlCacheEntry(urls[i]);
    FreeUrlCache();
}

const QStringList& ViewerProgramFiles()
{
    static const QStringList files{
        // The Flash player movie that plays a book's videos.
        QStringLiteral("VideoPlayer.swf"),
        // The X3D browser that draws VRML worlds, with the files it loads itself.
        kVrmlPlayerFolder,
        // The Flash emulator that plays a book's Flash movies.
        QStringLiteral("ruffle/"),
    };
    return files;
}

QString FlashEmulatorUrl() { return kInternalBaseUrl + QStringLiteral("file/0/ruffle/"); }

bool IsSafeUrlPath(const QString& path)
{
    if (path.isEmpty() || IsAbsolutePath(path) || path.contains(QLatin1Char(':')) || path.contains(QChar(0)))
        return false;
    if (path.contains(QLatin1String("%2e"), Qt::CaseInsensitive))
        return false;
    QString unified = path;
    unified.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList segments = unified.split(QLatin1Char('/'));
    return !segments.contains(QStringLiteral(".."));
}

QString ResolveContentPath(const QString& path)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        return {};
    QString unified = path;
    unified.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList roots{DataFolderPath(), ProgramFolder()};
    if (IsAbsolutePath(path)) {
        const QString canonical = QFileInfo(unified).canonicalFilePath();
        for (const QString& root : roots) {
            if (!canonical.isEmpty() && QFileInfo(canonical).isFile() && InsideFolder(canonical, root))
                return IsServedFile(canonical) ? canonical : QString();
        }
        return {};
    }
    if (!IsSafeUrlPath(path))
        return {};
    for (const QString& root : roots) {
        const QFileInfo candidate(QDir(root).filePath(unified));
        if (!candidate.exists())
            continue;
        const QString canonical = candidate.canonicalFilePath();
        // A file found through a link that leaves the folder is refused, not looked for again.
        return candidate.isFile() && InsideFolder(canonical, root) && IsServedFile(canonical) ? canonical : QString();
    }
    return {};
}
