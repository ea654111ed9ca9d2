/*
 * Keeps one lazily made, process-wide record of an identifier and a folder below the private
 * temporary folder. SetFileCacheId makes the record on its first call and empties the folder
 * whenever the identifier changes. FreeFileCache removes the folder and the record, and the
 * getters then report 0 and an empty path.
 */
#include "objects/FileCache.h"

#include "objects/FileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

struct TFileCache {
    int Id = 0;
    QString Folder;
};

TFileCache*& Cache()
{
    static TFileCache* cache = nullptr;
    return cache;
}

void EmptyFolder(const QString& folder)
{
    const QDir dir(folder);
    const auto entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

}  // namespace

void SetFileCacheId(int id)
{
    TFileCache*& cache = Cache();
    if (!cache)
        cache = new TFileCache{id, PrivateTempSubfolder(QStringLiteral("FileCache"))};
    // A freshly made record already holds the given id, so the first call never empties anything.
    if (cache->Id == id)
        return;
    cache->Id = id;
    if (!cache->Folder.isEmpty())
        EmptyFolder(cache->Folder);
}

void FreeFileCache()
{
    TFileCache*& cache = Cache();
    if (!cache)
        return;
    if (!cache->Folder.isEmpty())
        QDir(cache->Folder).removeRecursively();
    delete cache;
    cache = nullptr;
}

int FileCacheId() { return Cache() ? Cache()->Id : 0; }

QString FileCacheFolder() { return Cache() ? Cache()->Folder : QString(); }
