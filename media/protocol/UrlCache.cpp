/*
 * Keeps one process-wide cache state behind a mutex. New names come from a counter inside a folder
 * that is made on first use, and each name is recorded as issued. Only an issued name that exists
 * as a file can become a URL's entry. Lookups check that the file is still on disk, and deletion
 * and the final free remove files as well as table rows.
 */
#include "media/protocol/UrlCache.h"

#include "objects/FileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <mutex>

namespace {

// The protocol fills the cache on its worker thread and commits on the viewer's thread.
struct TCacheState {
    std::mutex Lock;
    QString Folder;
    QHash<QString, TUrlCacheEntry> Entries;
    // Every name handed out and not yet deleted; a commit of any other path is refused.
    QSet<QString> Issued;
    // Incremented before use, so the first name is "1" and the next "2", followed by the extension
    // if one is kept (for example "<folder>/3.pdf"); FreeUrlCache does not reset it.
    std::uint64_t Counter = 0;
};

TCacheState& State()
{
    static TCacheState state;
    return state;
}

QString FolderLocked(TCacheState& state)
{
    // An empty result from PrivateTempSubfolder is not stored, so the next call tries again.
    if (!state.Folder.isEmpty())
        return state.Folder;
    state.Folder = PrivateTempSubfolder(QStringLiteral("UrlCache"));
    return state.Folder;
}

QString SafeExtension(const QString& extension)
{
    for (const QChar c : extension) {
        // One character outside ASCII letters and digits drops the whole extension: "pdf" stays,
        // while "tar.gz" or "" gives none; a kept extension is cut to 16 characters.
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return {};
    }
    return extension.left(16);
}

}  // namespace

QString UrlCacheFolder()
{
    TCacheState& state = State();
    std::lock_guard<std::mutex> lock(state.Lock);
    return FolderLocked(state);
}

bool CreateUrlCacheEntry(const QString&, const QString& extension, QString& fileName)
{
    TCacheState& state = State();
    std::lock_guard<std::mutex> lock(state.Lock);
    const QString folder = FolderLocked(state);
    if (folder.isEmpty())
        return false;
    const QString safe = SafeExtension(extension);
    fileName = folder + QLatin1Char('/') + QString::number(++state.Counter);
    if (!safe.isEmpty())
        fileName += QLatin1Char('.') + safe;
    state.Issued.insert(fileName);
    return true;
}

bool CommitUrlCacheEntry(const QString& url, const QString& fileName)
{
    TCacheState& state = State();
    std::lock_guard<std::mutex> lock(state.Lock);
    const QFileInfo info(fileName);
    if (!state.Issued.contains(fileName) || !info.isFile())
        return false;
    const auto old = state.Entries.constFind(url);
    // Committing the same name again keeps its file; a different earlier file is deleted from disk
    // before the entry is replaced.
    if (old != state.Entries.constEnd() && old->FileName != fileName)
        QFile::remove(old->FileName);
    state.Entries.insert(url, TUrlCacheEntry{fileName, info.size()});
    return true;
}

std::optional<TUrlCacheEntry> RetrieveUrlCacheEntry(const QString& url)
{
    TCacheState& state = State();
    std::lock_guard<std::mutex> lock(state.Lock);
    const auto found = state.Entries.constFind(url);
    // An entry whose file has vanished reads as absent, but it stays in the table.
    if (found == state.Entries.constEnd() || !QFileInfo(found->FileName).isFile())
        return std::nullopt;
    return *found;
}

bool DeleteUrlCacheEntry(const QString& url)
{
    TCacheState& state = State();
    std::lock_guard<std::mutex> lock(state.Lock);
    const auto found = state.Entries.find(url);
    if (found == state.Entries.end())
        return false;
    QFile::remove(found->FileName);
    state.Issued.remove(found->FileName);
    state.Entries.erase(found);
    return true;
}

void FreeUrlCache()
{
    TCacheState& state = State();
    std::lock_guard<std::mutex> lock(state.Lock);
    state.Entries.clear();
    state.Issued.clear();
    if (!state.Folder.isEmpty())
        QDir(state.Folder).removeRecursively();
    state.Folder.clear();
}
