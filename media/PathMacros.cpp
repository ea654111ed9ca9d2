/*
 * Expands path macros in text. $(ProgramFiles) becomes the program-files folder, and a registry
 * macro becomes the default value of a key read from the program's registry file. Each round
 * expands one kind of macro. The loop stops when no macro is left, and gives an empty string once
 * kMaxExpansions rounds have passed.
 */
#include "media/PathMacros.h"

#include "objects/FileUtils.h"
#include "platform/shell/Shell.h"

#include <array>
#include <utility>

namespace {

const QString kProgramFilesMacro = QStringLiteral("$(ProgramFiles)");

constexpr std::array<std::pair<const char16_t*, TRegistryRoot>, 3> kRegistryMacros = {{
    {u"$(HkeyClassesRoot\\", TRegistryRoot::ClassesRoot},
    {u"$(HkeyLocalMachine\\", TRegistryRoot::LocalMachine},
    {u"$(HkeyCurrentUser\\", TRegistryRoot::CurrentUser},
}};

// A registry value may name a macro again, itself included: the expansion stops after this many.
constexpr int kMaxExpansions = 32;

}  // namespace

QString RegistryFilePath()
{
    return JoinPath(ProgramFolder(), RegistryFileName);
}

// Takes the key from the backslash that ends the macro prefix up to the first ')'. Example:
// "$(HkeyCurrentUser\Soft\App)\bin" gives key "\Soft\App", and the result is the value followed by
// "\bin". If there is no backslash, or the key has no value, the result is empty.
QString ExpandRegistryMacros(const QString& line, qsizetype macroPosition, TRegistryRoot root)
{
    const qsizetype slash = line.indexOf(u'\\', macroPosition + 2);
    if (slash < 0)
        return {};
    qsizetype close = line.indexOf(u')', slash);
    const QString key = line.mid(slash, close < 0 ? -1 : close - slash);
    const std::optional<QString> value = ReadRegistryDefault(RegistryFilePath(), root, key);
    if (!value)
        return {};
    // With no ')' the rest of the line was the key, so the value stands alone.
    if (close < 0)
        return *value;
    // Skips every ')' in a row, so "…App))\bin" also continues at "\bin".
    while (close < line.size() && line[close] == u')')
        ++close;
    return *value + line.mid(close);
}

QString ExpandPathMacros(const QString& text)
{
    QString result = text;
    for (int round = 0; round < kMaxExpansions; ++round) {
        if (result.contains(kProgramFilesMacro)) {
            // Replaces every occurrence in one round, then rescans, because the folder path may
            // hold further macros.
            result.replace(kProgramFilesMacro, GetSpecialFolderPath(CSIDL_PROGRAM_FILES));
            continue;
        }
        bool expanded = false;
        for (const auto& [macro, root] : kRegistryMacros) {
            // Roots are tried in table order, and only the first match in the table is expanded
            // this round.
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
