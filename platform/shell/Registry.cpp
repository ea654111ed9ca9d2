/*
 * Finds a key's default value in the registry text file: the wanted key and the left side of each
 * line are both brought to one form by KeyForm, and the first line whose key matches gives the
 * text after its first "=", trimmed. A value may thus itself contain "=".
 */
#include "platform/shell/Registry.h"

#include <QFile>
#include <QStringList>

namespace {

constexpr qint64 kMaxRegistryFile = 64 * 1024;

// One form for the comparison: single backslashes, no leading or trailing one, upper case.
QString KeyForm(QString key)
{
    // Example: "hkey_local_machine\\Software//X\" becomes "HKEY_LOCAL_MACHINE\SOFTWARE\X": slashes
    // turn to backslashes, runs collapse to one, and leading and trailing ones are dropped.
    key.replace(u'/', u'\\');
    while (key.contains(QStringLiteral("\\\\")))
        key.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    while (key.startsWith(u'\\'))
        key.remove(0, 1);
    while (key.endsWith(u'\\'))
        key.chop(1);
    return key.trimmed().toUpper();
}

}  // namespace

QString RegistryRootName(TRegistryRoot root)
{
    switch (root) {
    case TRegistryRoot::ClassesRoot: return QStringLiteral("HKEY_CLASSES_ROOT");
    case TRegistryRoot::LocalMachine: return QStringLiteral("HKEY_LOCAL_MACHINE");
    case TRegistryRoot::CurrentUser: return QStringLiteral("HKEY_CURRENT_USER");
    }
    // Only reached for a value outside the three roots; it gives an empty name, so no key matches.
    return {};
}

std::optional<QString> ReadRegistryDefault(const QString& file, TRegistryRoot root, const QString& keyPath)
{
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    const QString wanted = KeyForm(RegistryRootName(root) + u'\\' + keyPath);
    // Only the first kMaxRegistryFile bytes are read, so a line cut at that limit is compared as
    // cut.
    const QString text = QString::fromUtf8(input.read(kMaxRegistryFile));
    for (const QString& line : text.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(u';') || trimmed.startsWith(u'#'))
            continue;
        const qsizetype equals = trimmed.indexOf(u'=');
        if (equals < 0)
            continue;
        // Only the first matching line counts; a later line for the same key is never read.
        if (KeyForm(trimmed.left(equals)) == wanted)
            return trimmed.mid(equals + 1).trimmed();
    }
    return std::nullopt;
}
