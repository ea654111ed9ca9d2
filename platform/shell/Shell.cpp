#include "platform/shell/Shell.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QInputDialog>
#include <QMimeDatabase>
#include <QPainter>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>
#include <array>
#include <utility>

namespace {

QString WithSlashes(const QString& path)
{
    QString result = path;
    result.replace(u'\\', u'/');
    return result;
}

// The folders a shell folder number stands for on this desktop.
constexpr std::array<std::pair<int, QStandardPaths::StandardLocation>, 13> SpecialFolders = {{
    {CSIDL_DESKTOP, QStandardPaths::DesktopLocation},
    {CSIDL_PERSONAL, QStandardPaths::DocumentsLocation},
    {CSIDL_MYMUSIC, QStandardPaths::MusicLocation},
    {CSIDL_MYVIDEO, QStandardPaths::MoviesLocation},
    {CSIDL_DESKTOPDIRECTORY, QStandardPaths::DesktopLocation},
    {CSIDL_FONTS, QStandardPaths::FontsLocation},
    {CSIDL_TEMPLATES, QStandardPaths::TemplatesLocation},
    {CSIDL_APPDATA, QStandardPaths::GenericConfigLocation},
    {CSIDL_LOCAL_APPDATA, QStandardPaths::GenericDataLocation},
    {CSIDL_INTERNET_CACHE, QStandardPaths::GenericCacheLocation},
    {CSIDL_MYPICTURES, QStandardPaths::PicturesLocation},
    {CSIDL_PROFILE, QStandardPaths::HomeLocation},
    {CSIDL_COMMON_DOCUMENTS, QStandardPaths::PublicShareLocation},
}};

// What the desktop would run rather than show: these are never opened.
constexpr std::array<const char*, 8> ProgramTypes = {
    "application/x-executable", "application/x-sharedlib",   "application/x-pie-executable",
    "application/x-desktop",    "application/x-shellscript", "application/x-ms-dos-executable",
    "application/x-msdownload", "application/x-msi",
};

bool IsProgram(const QFileInfo& file)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file);
    for (const char* name : ProgramTypes) {
        if (type.inherits(QString::fromLatin1(name)))
            return true;
    }
    return false;
}

// What the desktop may be given: documents to read, look at or listen to (PDF, office
// documents, web and help pages, pictures, sound, video, plain text). A list of what is
// refused always misses something the desktop would run or install (an archive of a virtual
// machine's program, a package manager's link), so only these types are handed on.
constexpr std::array<const char*, 9> DocumentTypes = {
    "application/pdf", "application/msword", "application/vnd.ms-excel", "application/vnd.ms-powerpoint",
    "application/rtf", "text/html",          "application/xhtml+xml",    "application/vnd.ms-htmlhelp",
    "text/plain",
};
constexpr std::array<const char*, 5> DocumentFamilies = {
    "application/vnd.openxmlformats-officedocument.",
    "application/vnd.oasis.opendocument.",
    "image/",
    "audio/",
    "video/",
};

// By the type itself, never by what it derives from: scripts and desktop entries derive from
// plain text, and office documents and program archives alike from zip.
bool IsDocumentType(const QMimeType& type)
{
    const QString name = type.name();
    for (const char* document : DocumentTypes) {
        if (name == QLatin1String(document))
            return true;
    }
    for (const char* family : DocumentFamilies) {
        if (name.startsWith(QLatin1String(family)))
            return true;
    }
    return false;
}

TDesktopOpener& DesktopOpener()
{
    static TDesktopOpener opener;
    return opener;
}

bool OpenOnDesktop(const QUrl& url)
{
    if (const TDesktopOpener& opener = DesktopOpener())
        return opener(url);
    return QDesktopServices::openUrl(url);
}

bool IsWebOrMailAddress(const QString& text)
{
    return text.startsWith(u"http://", Qt::CaseInsensitive) || text.startsWith(u"https://", Qt::CaseInsensitive) ||
           text.startsWith(u"mailto:", Qt::CaseInsensitive);
}

void CentreOnScreen(QWidget& dialog)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    dialog.resize(dialog.sizeHint());
    const QRect area = screen->availableGeometry();
    dialog.move(area.left() + (area.width() - dialog.width()) / 2, area.top() + (area.height() - dialog.height()) / 2);
}

}  // namespace

QString SpecialFolderLocation(int folder)
{
    const int number = folder & 0xFF;
    // Programs that come with no package of the system are installed under /opt.
    if (number == CSIDL_PROGRAM_FILES)
        return QStringLiteral("/opt");
    for (const auto& [csidl, location] : SpecialFolders) {
        if (csidl != number)
            continue;
        QString path = QStandardPaths::writableLocation(location);
        while (path.size() > 1 && path.endsWith(u'/'))
            path.chop(1);
        return path;
    }
    return {};
}

QString GetSpecialFolderPath(int folder)
{
    const QString path = SpecialFolderLocation(folder);
    return !path.isEmpty() && QFileInfo(path).isDir() ? path : QString();
}

bool BrowseForFolder(QWidget* owner, const QString& title, QString& path)
{
    QFileDialog dialog(owner, title, WithSlashes(path));
    dialog.setFileMode(QFileDialog::Directory);
    // Qt's own dialog, so that it can be placed in the middle of the screen.
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    CentreOnScreen(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    path = dialog.selectedFiles().constFirst();
    return true;
}

bool BrowseForComputer(QWidget* owner, const QString& title, QString& name)
{
    QInputDialog dialog(owner);
    dialog.setWindowTitle(title);
    dialog.setLabelText(title);
    dialog.setTextValue(name);
    CentreOnScreen(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.textValue().trimmed().isEmpty())
        return false;
    name = dialog.textValue().trimmed();
    return true;
}

bool ShellOpenFile(const QString& path)
{
    if (IsWebOrMailAddress(path))
        return OpenOnDesktop(QUrl(path, QUrl::StrictMode));
    const QFileInfo file(WithSlashes(path));
    if (!file.isFile() || !IsDesktopDocument(path))
        return false;
    return OpenOnDesktop(QUrl::fromLocalFile(file.absoluteFilePath()));
}

bool IsDesktopDocument(const QString& path)
{
    const QFileInfo file(WithSlashes(path));
    return IsDocumentType(QMimeDatabase().mimeTypeForFile(file)) && !(file.exists() && IsProgram(file));
}

bool IsProgramFile(const QString& path)
{
    const QFileInfo file(WithSlashes(path));
    return file.exists() && IsProgram(file);
}

TDesktopOpener SetDesktopOpener(TDesktopOpener opener) { return std::exchange(DesktopOpener(), std::move(opener)); }

namespace {

struct TIconCache {
    QList<QImage> Large;
    QList<QImage> Small;
};

QImage IconPicture(const QIcon& icon, int side)
{
    QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    icon.paint(&painter, QRect(0, 0, side, side));
    return picture;
}

TIconCache& IconCache()
{
    static TIconCache cache = [] {
        TIconCache first;
        const QFileIconProvider provider;
        constexpr QAbstractFileIconProvider::IconType startIcons[] = {
            QAbstractFileIconProvider::Computer, QAbstractFileIconProvider::Desktop,
            QAbstractFileIconProvider::Folder,   QAbstractFileIconProvider::File,
            QAbstractFileIconProvider::Network,  QAbstractFileIconProvider::Trashcan,
        };
        for (const auto type : startIcons) {
            const QIcon icon = provider.icon(type);
            first.Large.append(IconPicture(icon, 32));
            first.Small.append(IconPicture(icon, 16));
        }
        return first;
    }();
    return cache;
}

}  // namespace

int AddIconPair(const QIcon& large, const QIcon& small)
{
    if (large.isNull() || small.isNull())
        return -1;
    TIconCache& cache = IconCache();
    cache.Large.append(IconPicture(large, 32));
    cache.Small.append(IconPicture(small, 16));
    return int(cache.Large.size() - 1);
}

int GetFileIconIndex(const QString& fileType)
{
    // The icon of a file of that name, found by its name alone; the disk is not touched.
    const QMimeType type =
        QMimeDatabase().mimeTypeForFile(QStringLiteral("file") + fileType, QMimeDatabase::MatchExtension);
    const QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    const int index = AddIconPair(icon, icon);
    return index < 0 ? 3 : index;
}

const QList<QImage>& LargeFileIcons() { return IconCache().Large; }
const QList<QImage>& SmallFileIcons() { return IconCache().Small; }
