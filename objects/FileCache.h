#pragma once
// The process-wide file cache: files kept for the open book in a folder of its own inside the
// private temporary folder. Its identifier names what the files belong to; a new identifier
// empties it.
#include <QString>

// Creates the cache on first use and sets its identifier, emptying the folder when the
// identifier changes.
void SetFileCacheId(int id);
// Removes the folder with its files; the cache is gone until SetFileCacheId makes it again.
void FreeFileCache();
// 0 and an empty folder while there is no cache.
int FileCacheId();
QString FileCacheFolder();
