/*
 * Expands the macros of web-file paths and keeps the result inside a known folder.
 * ExpandPathMacros rewrites the text one round at a time until no macro is left. Each registry
 * macro goes through ExpandRegistryMacros, which reads its key from the registry file beside the
 * program. ExpandMacroPath passes the same text to MacroFolder and to ExpandPathMacros, and keeps
 * the file only when its normalised path lies under the normalised folder.
 */
#include "media/protocol/PathMacros.h"

#include "objects/FileUtils.h"
#include "platform/shell/Shell.h"

#include <QDir>
#include <array>
#include <utility>

namespace {

const QString kProgramFilesMacro = QStringLiteral("$(ProgramFiles)");

// Scanned in this order, not by position in the text, so a classes-root macro is expanded before a
// local-machine one that comes earlier.
constexpr std::array<std::pair<const char16_t*, TRegistryRoot>, 3> kRegistryMacros = {{
    {u"$(HkeyClassesRoot\\", TRegistryRoot::ClassesRoot},
    {u"$(HkeyLocalMachine\\", TRegistryRoot::LocalMachine},
    {u"$(HkeyCurrentUser\\", TRegistryRoot::CurrentUser},
}};

// A registry value may name a macro again, itself included: the expansion stops after this many.
constexpr int kMaxExpansions = 32;

// Backslashes become slashes before cleanPath, so "C:\A\..\B\f.swf" becomes "C:/B/f.swf"; an empty
// path stays empty.
QString Normalised(const QString& path)
{
    return path.isEmpty() ? path : QDir::cleanPath(QString(path).replace(u'\\', u'/'));
}

// The folder that the first macro ExpandPathMacros expands in the text stands for, with the
// macros of its own value expanded; empty when the text names none.
QString MacroFolder(const QString& text)
{
    if (text.contains(kProgramFilesMacro))
        return GetSpecialFolderPath(CSIDL_PROGRAM_FILES);
    for (const auto& [macro, root] : kRegistryMacros) {
        const qsizetype at = text.indexOf(QStringView(macro));
        if (at < 0)
            continue;
        const qsizetype close = text.indexOf(u')', at);
        const QString alone = text.mid(at, close < 0 ? -1 : close - at + 1);
        return ExpandPathMacros(ExpandRegistryMacros(alone, 0, root));
    }
    return {};
}

}  // namespace

QString ExpandMacroPath(const QString& text)
{
    const QString folder = Normalised(MacroFolder(text));
    const QString file = Normalised(ExpandPathMacros(text));
    if (folder.isEmpty() || file.isEmpty() || !QDir::isAbsolutePath(folder))
        return {};
    // The folder gets a trailing "/" first, so "C:/Apps" accepts "C:/Apps/x.swf" but neither
    // "C:/Apps2/x.swf" nor "C:/Apps" itself. A climbing ".." was already resolved, so
    // "C:/Apps/../Win/x" fails, and the comparison is case-sensitive.
    return file.startsWith(folder.endsWith(u'/') ? folder : folder + u'/') ? file : QString();
}

QString RegistryFilePath() { return JoinPath(ProgramFolder(), RegistryFileName); }

QString ExpandRegistryMacros(const QString& line, qsizetype macroPosition, TRegistryRoot root)
{
    // The first backslash after the "$(" begins the key and stays in it:
    // "$(HkeyCurrentUser\Soft\App)\f.swf" asks for key "\Soft\App", and a value "D:\App" gives
    // "D:\App\f.swf".
    const qsizetype slash = line.indexOf(u'\\', macroPosition + 2);
    if (slash < 0)
        return {};
    qsizetype close = line.indexOf(u')', slash);
    const QString key = line.mid(slash, close < 0 ? -1 : close - slash);
    const std::optional<QString> value = ReadRegistryDefault(RegistryFilePath(), root, key);
    if (!value)
        return {};
    if (close < 0)
        return *value;
    while (close < line.size() && line[close] == u')')
        ++close;
    return *value + line.mid(close);
}

QString ExpandPathMacros(const QString& text)
{
    QString result = text;
    // Each round replaces every "$(ProgramFiles)" at once or expands one registry macro. A missing
    // key empties the text, so the next round returns empty, and a value naming its own key
    // repeats until the rounds run out.
    for (int round = 0; round < kMaxExpansions; ++round) {
        if (result.contains(kProgramFilesMacro)) {
            result.replace(kProgramFilesMacro, GetSpecialFolderPath(CSIDL_PROGRAM_FILES));
            continue;
        }
        bool expanded = false;
        for (const auto& [macro, root] : kRegistryMacros) {
            const qsizetype at = result.indexOf(QStringView(macro));
            if (at < 0)
                continue;
            result = ExpandRegistryMacros(result, at, root);
            expanded = true;
            break;
        }
        if (!expanded)
            return result;
    }
    return {};
}
