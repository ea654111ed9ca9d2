#pragma once
// The system's own registry of COM servers and filters: a text file of keys, each a line
// "[key path]" followed by its "name=value" lines ("@" names the key's default value). Its
// path is the environment's KOV_FILTER_REGISTRY when set, else "FilterRegistry.ini" in the
// user's configuration folder for this program.
#include "platform/dshow/DShowTypes.h"

#include <QString>
#include <utility>
#include <vector>

struct TRegistryKey {
    QString Path;
    std::vector<std::pair<QString, QString>> Values;
};

QString FilterRegistryPath();
std::vector<TRegistryKey> ReadRegistry(const QString& path);
// Every key at or under one of the roots is replaced by the keys given (none: removed). The
// file is replaced whole, so a failed write leaves the previous registry.
HRESULT ReplaceRegistryKeys(const QStringList& roots, const std::vector<TRegistryKey>& keys);
QString GuidText(const GUID& guid);
