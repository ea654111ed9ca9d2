/*
 * Path, file and folder helpers that turn every separator into "/", plus the process's single
 * private temporary folder. That folder's state lives in one static record guarded by a mutex.
 * PrivateTempPlace picks the place once, and PrivateTempFolder makes and holds the folder on its
 * first call. RemovePrivateTempFolder runs the stop callbacks registered through
 * BeforePrivateTempRemoval, then removes the folder and marks it so it is never made again. The
 * program folder is an optional static override of the executable's folder, used by
 * ExpandProgramPath.
 */
#include "objects/FileUtils.h"

#include "platform/shell/HeldFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace {

QString WithSlashes(const QString& path)
{
    QString result = path;
    result.replace(u'\\', u'/');
    return result;
}

// Only the first two characters are checked, so "C:", "C:/x" and "C:x" all count as having a
// drive.
bool HasDrive(const QString& path) { return path.size() >= 2 && path[1] == u':' && path[0].isLetter(); }

bool IsAbsolute(const QString& path) { return path.startsWith(u'/') || HasDrive(path); }

// Cleans "." and ".." steps; a ".." that would climb above the root (of the file system or of
// a drive) stays at the root, as the file system itself does.
QString CleanFullPath(const QString& full)
{
    // The drive is split off and the rest cleaned as a rooted path, so "C:/a/../.." ends up as
    // "C:" followed by "/".
    if (HasDrive(full) && full.size() > 2 && full[2] == u'/')
        return full.left(2) + CleanFullPath(full.mid(2));
    QString cleaned = QDir::cleanPath(full);
    if (cleaned.startsWith(u'/')) {
        // Leading ".." steps are stripped one at a time: "/../x" loses three characters and
        // becomes "/x", and "/.." loses two and becomes "/".
        while (cleaned.startsWith(u"/../") || cleaned == u"/..")
            cleaned.remove(1, std::min<qsizetype>(3, cleaned.size() - 1));
    }
    return cleaned;
}

constexpr std::array<std::pair<char16_t, char16_t>, 16> FileNameAccents = {{
    {u'á', u'a'},
    {u'é', u'e'},
    {u'í', u'i'},
    {u'ó', u'o'},
    {u'ú', u'u'},
    {u'ñ', u'n'},
    {u'ü', u'u'},
    {u'Á', u'A'},
    {u'É', u'E'},
    {u'Í', u'I'},
    {u'Ó', u'O'},
    {u'Ú', u'U'},
    {u'Ñ', u'N'},
    {u'Ü', u'U'},
    {u'º', u'o'},
    {u'ª', u'a'},
}};

}  // namespace

QString ExpandRelativePath(const QString& baseFolder, const QString& path)
{
    if (path.isEmpty())
        return path;
    const QString target = WithSlashes(path);
    QString full = target;
    if (!IsAbsolute(target)) {
        QString base = WithSlashes(baseFolder);
        // An empty or missing base falls back to the process's current folder, so the result is
        // still absolute.
        if (base.isEmpty() || !QFileInfo(base).isDir())
            base = QDir::currentPath();
        full = QDir(base).absoluteFilePath(target);
    }
    QString cleaned = CleanFullPath(full);
    // Cleaning drops a trailing slash; it is put back when the caller gave one, so "a/b/" still
    // names a folder.
    if (target.endsWith(u'/') && !cleaned.endsWith(u'/'))
        cleaned += u'/';
    return cleaned;
}

bool IsAbsolutePath(const QString& path) { return IsAbsolute(WithSlashes(path)); }

QString ExtractFileName(const QString& path)
{
    // lastIndexOf gives -1 for an absent separator, so a path with none comes back whole, and
    // "C:x" gives "x".
    const qsizetype cut = std::max({path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'), path.lastIndexOf(u':')});
    return path.mid(cut + 1);
}

namespace {

// Made on first use only, from whichever thread first writes a file for a viewer, in the place
// chosen once for the process; removed at the latest as the process's exit handlers run.
struct TTempFolder {
    ~TTempFolder() { Folder.Remove(); }
    std::mutex Mutex;
    // Chosen once by TempPlace under the mutex and reused afterwards, even when it came back
    // empty.
    std::optional<TPrivateFolder> Place;
    // Set before the attempt, so a folder that could not be made is never tried again.
    bool Made = false;
    THeldFolder Folder;  // locked for as long as the process runs
    // Once set by RemovePrivateTempFolder, PrivateTempFolder returns empty for the rest of the
    // process.
    bool Removed = false;
    // Registered stop callbacks, without repeats; taken out and run before the folder is removed.
    std::vector<void (*)()> Stops;
};

// Used both to make the folder and to find folders left by killed processes, so the two always
// match.
const QString kTempPrefix = QStringLiteral("libro-");

TTempFolder& TempFolder()
{
    static TTempFolder temp;
    return temp;
}

// Under the folder's lock.
const TPrivateFolder& TempPlace(TTempFolder& temp)
{
    if (!temp.Place)
        temp.Place = TemporaryPlace();
    return *temp.Place;
}

}  // namespace

TPrivateFolder PrivateTempPlace()
{
    TTempFolder& temp = TempFolder();
    const std::lock_guard lock(temp.Mutex);
    return TempPlace(temp);
}

QString PrivateTempFolder()
{
    TTempFolder& temp = TempFolder();
    const std::lock_guard lock(temp.Mutex);
    if (temp.Removed)
        return {};
    if (!temp.Made) {
        temp.Made = true;
        const QString place = TempPlace(temp).Path;
        if (!place.isEmpty())
            temp.Folder = THeldFolder::Make(place, kTempPrefix);
        // A folder that was made but cannot be held is removed at once rather than left in place
        // unheld.
        if (temp.Folder.IsValid() && !temp.Folder.Hold())
            temp.Folder.Remove();
    }
    return temp.Folder.Path();
}

void RemoveLeftPrivateTempFolders()
{
    RemoveLeftNoticeFolders();
    // With no usable place, only the notice folders are cleared.
    const QString place = PrivateTempPlace().Path;
    if (!place.isEmpty())
        RemoveLeftFolders(place, kTempPrefix);
}

void RemovePrivateTempFolder()
{
    TTempFolder& temp = TempFolder();
    // Removed is set and the callbacks are taken out under the lock, so a PrivateTempFolder call
    // made while they run gets empty instead of a new folder.
    std::vector<void (*)()> stops;
    {
        const std::lock_guard lock(temp.Mutex);
        temp.Removed = true;
        stops.swap(temp.Stops);
    }
    // Outside the lock: what is stopped may be asking for the folder meanwhile.
    for (void (*stop)() : stops)
        stop();
    const std::lock_guard lock(temp.Mutex);
    temp.Folder.Remove();
}

void BeforePrivateTempRemoval(void (*stop)())
{
    TTempFolder& temp = TempFolder();
    const std::lock_guard lock(temp.Mutex);
    // A function that is already registered is not added a second time.
    if (std::find(temp.Stops.begin(), temp.Stops.end(), stop) == temp.Stops.end())
        temp.Stops.push_back(stop);
}

QString PrivateTempSubfolder(const QString& name)
{
    const QString temp = PrivateTempFolder();
    if (temp.isEmpty())
        return {};
    const QString folder = temp + QLatin1Char('/') + name;
    // mkpath also succeeds when the folder already exists; either way it is made owner-only again.
    if (!QDir().mkpath(folder))
        return {};
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

namespace {

QString& NamedProgramFolder()
{
    static QString folder;
    return folder;
}

}  // namespace

QString ProgramFolder()
{
    const QString& named = NamedProgramFolder();
    // An empty override counts as none, so UseProgramFolder with an empty string restores the
    // executable's folder.
    return named.isEmpty() ? QCoreApplication::applicationDirPath() : named;
}

void UseProgramFolder(const QString& folder) { NamedProgramFolder() = folder; }

QString ExpandProgramPath(const QString& path) { return ExpandRelativePath(ProgramFolder(), path); }

QString JoinPath(const QString& folder, const QString& name)
{
    const QString left = WithSlashes(folder);
    const QString right = WithSlashes(name);
    if (left.isEmpty())
        return right;
    if (right.isEmpty())
        return left;
    // Exactly one slash joins the two sides: "a/" and "/b", "a/" and "b", or "a" and "b" all give
    // "a/b".
    const bool leftSlash = left.endsWith(u'/');
    const bool rightSlash = right.startsWith(u'/');
    if (leftSlash && rightSlash)
        return left + right.mid(1);
    if (leftSlash != rightSlash)
        return left + right;
    return left + u'/' + right;
}

bool CreateFolderTree(const QString& path)
{
    const QString target = WithSlashes(path);
    // The root (a drive, "/" or a server's share name) is never created.
    const qsizetype rootSlash = target.indexOf(u'/', target.startsWith(u"//") ? 2 : 0);
    if (rootSlash < 0)
        return true;
    qsizetype next = rootSlash + 1;
    while (next < target.size()) {
        const qsizetype slash = target.indexOf(u'/', next);
        const qsizetype end = slash < 0 ? target.size() : slash + 1;
        const QString level = target.left(end);
        if (!QFileInfo(level).isDir() && !QDir().mkdir(level))
            return false;
        next = end;
    }
    return true;
}

QString SafeFileName(const QString& text, bool foldAccents)
{
    QString result = text;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar c = result[i];
        // A dot is checked against the original text, so only the last one survives: "a.b.txt"
        // becomes "a_b.txt".
        if (QStringView(u"*?|:></\\").contains(c) || c == u'\0') {
            result[i] = u'_';
        } else if (c == u'"') {
            result[i] = u'\'';
        } else if (c == u'.') {
            if (text.indexOf(u'.', i + 1) >= 0)
                result[i] = u'_';
        } else if (foldAccents) {
            for (const auto& [accented, plain] : FileNameAccents) {
                if (c == QChar(accented)) {
                    result[i] = QChar(plain);
                    break;
                }
            }
        }
    }
    // ".." has already become "_." by the dot rule; a lone "." has no later dot, so it is replaced
    // here.
    if (result == u".")
        return QStringLiteral("_");
    return result;
}

void ClearReadOnly(const QString& path)
{
    const QFileInfo info(WithSlashes(path));
    if (info.isSymLink() || !info.exists())
        return;
    const QFile::Permissions permissions = info.permissions();
    if (!(permissions & QFile::WriteOwner))
        QFile::setPermissions(info.filePath(), permissions | QFile::WriteOwner);
}

void DeleteFolderTree(const QString& folder, bool withSubfolders, bool withFiles)
{
    const QString root = WithSlashes(folder);
    const QFileInfo rootInfo(root);
    // A link to a folder is neither entered nor removed here; only real folders are walked.
    if (rootInfo.isSymLink() || !rootInfo.isDir())
        return;
    // On Linux the entries of a folder can only go while the folder is writable.
    ClearReadOnly(root);
    const QFileInfoList entries =
        QDir(root).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink()) {
            if (withFiles)
                QFile::remove(entry.filePath());
        } else if (entry.isDir()) {
            if (withSubfolders)
                DeleteFolderTree(entry.filePath(), withSubfolders, withFiles);
        } else if (withFiles) {
            ClearReadOnly(entry.filePath());
            QFile::remove(entry.filePath());
        }
    }
    // rmdir removes only an empty folder, so a folder whose subfolders or files were kept stays.
    QDir().rmdir(root);
}

int GetFileVersion(const QString& path, std::uint64_t* version)
{
    constexpr int InvalidArgument = int(0x80070057);
    constexpr int NoVersionRecord = int(0x80004005);
    // Any non-empty path with a target pointer reaches the second code.
    if (path.isEmpty() || !version)
        return InvalidArgument;
    return NoVersionRecord;
}

std::unique_ptr<QFile> OpenContentFile(const QString& path)
{
    const QString target = WithSlashes(path);
    if (!QFileInfo(target).isFile())
        return nullptr;
    auto file = std::make_unique<QFile>(target);
    if (!file->open(QIODevice::ReadOnly))
        return nullptr;
    return file;
}
