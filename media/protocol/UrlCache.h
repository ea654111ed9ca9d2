#pragma once
// The cache that carries served content to viewers that want a file: entries keyed by URL, each
// a file in a private folder of the process, removed with that folder at exit.
#include <QString>
#include <cstdint>
#include <optional>

struct TUrlCacheEntry {
    QString FileName;
    std::int64_t Size = 0;
};

// The cache folder, made owner-only on first use inside the private temporary folder; empty
// when it cannot be made.
QString UrlCacheFolder();
// A new file name in the cache for the URL, with the extension (letters and digits only, or
// none); the entry becomes visible once committed. False when the folder cannot be made.
bool CreateUrlCacheEntry(const QString& url, const QString& extension, QString& fileName);
// Makes a written file the URL's entry (replacing an older one). Only names made by
// CreateUrlCacheEntry are accepted.
bool CommitUrlCacheEntry(const QString& url, const QString& fileName);
std::optional<TUrlCacheEntry> RetrieveUrlCacheEntry(const QString& url);
bool DeleteUrlCacheEntry(const QString& url);
// Forgets every entry and removes the folder.
void FreeUrlCache();
