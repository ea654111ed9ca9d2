/*
 * Reads and rewrites the text registry file. ReadRegistry parses it into keys in file order.
 * ReplaceRegistryKeys reads every key, drops those under the given roots, appends the new keys and
 * writes the whole file back through QSaveFile. GuidText formats GUIDs as the braced upper-case
 * text used in key paths.
 */
#include "decoder/FilterRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>

QString FilterRegistryPath()
{
    const QByteArray chosen = qgetenv("KOV_FILTER_REGISTRY");
    if (!chosen.isEmpty())
        return QFile::decodeName(chosen);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Libro/FilterRegistry.ini");
}

// A missing or unreadable file gives no keys. Lines before the first "[...]" header, and lines
// with no '=' after their first character, are skipped.
std::vector<TRegistryKey> ReadRegistry(const QString& path)
{
    std::vector<TRegistryKey> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            keys.push_back({line.mid(1, line.size() - 2), {}});
            continue;
        }
        // Only the first '=' splits a line, so "a=b=c" gives name "a" and value "b=c". A line that
        // starts with '=' is dropped.
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0 && !keys.empty())
            keys.back().Values.emplace_back(line.left(eq), line.mid(eq + 1));
    }
    return keys;
}

HRESULT ReplaceRegistryKeys(const QStringList& roots, const std::vector<TRegistryKey>& keys)
{
    const QString path = FilterRegistryPath();
    std::vector<TRegistryKey> all = ReadRegistry(path);
    const auto under = [&](const TRegistryKey& key) {
        return std::any_of(roots.begin(), roots.end(), [&](const QString& root) {
            // Roots match without regard to case, either exactly or followed by a backslash:
            // "CLSID\{X}" matches "clsid\{x}\InprocServer32" but not "CLSID\{X}Y".
            return key.Path.compare(root, Qt::CaseInsensitive) == 0 ||
                   key.Path.startsWith(root + u'\\', Qt::CaseInsensitive);
        });
    };
    all.erase(std::remove_if(all.begin(), all.end(), under), all.end());
    // The new keys go after the kept ones, so the other keys keep their order.
    all.insert(all.end(), keys.begin(), keys.end());
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return E_FAIL;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return E_FAIL;
    for (const TRegistryKey& key : all) {
        file.write("[" + key.Path.toUtf8() + "]\n");
        for (const auto& [name, value] : key.Values)
            file.write(name.toUtf8() + "=" + value.toUtf8() + "\n");
    }
    // QSaveFile replaces the file only when commit succeeds, so a failed write leaves the old
    // registry in place.
    return file.commit() ? S_OK : E_FAIL;
}

QString GuidText(const GUID& g)
{
    // Data1 is printed as 8 hex digits, Data2 and Data3 as 4 each, then 2 and 6 bytes of Data4,
    // all upper-case inside braces.
    return QString::asprintf("{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                             g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
                             g.Data4[7]);
}
