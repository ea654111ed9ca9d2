/*
 * Turns a leading "$(name)" macro into a special folder's path and back, through one ordered table
 * of names and shell folder numbers. Expanding matches the name in any case and joins the rest of
 * the text onto the folder; compacting uses the first folder in table order that holds the path.
 */
#include "reader/settings/FolderMacros.h"

#include "objects/FileUtils.h"

#include <array>

namespace {

constexpr int CSIDL_COMMON_DESKTOPDIRECTORY = 0x0019;

struct FolderMacro {
    const char16_t* name;
    int csidl;
};

// In the order in which compacting tries them.
constexpr std::array<FolderMacro, 4> FolderMacroNames = {{
    {u"documentos", CSIDL_PERSONAL},
    {u"doccomunes", CSIDL_COMMON_DOCUMENTS},
    {u"escritorio", CSIDL_DESKTOP},
    {u"escritcomun", CSIDL_COMMON_DESKTOPDIRECTORY},
}};

bool IsSeparator(QChar c) { return c == u'/' || c == u'\\'; }

// True when the path is the folder itself or lies inside it; a sibling whose name merely
// extends the folder's name ("Documents2") is not inside.
bool IsInsideFolder(const QString& path, const QString& folder)
{
    if (folder.isEmpty() || !path.startsWith(folder, Qt::CaseSensitive))
        return false;
    // With folder "C:\Docs", "C:\Docs\a" is inside and "C:\Docs2" is not; a folder ending in a
    // separator needs no further check.
    return path.size() == folder.size() || IsSeparator(folder.back()) || IsSeparator(path[folder.size()]);
}

}  // namespace

bool ExpandFolderMacros(const QString& text, QString& path, const TFolderLookup& lookup)
{
    path = text;
    // Two characters or fewer cannot hold a macro, so the text stays as it is and counts as
    // expanded.
    if (text.size() <= 2 || !text.startsWith(u"$("))
        return true;
    const qsizetype close = text.indexOf(u')', 2);
    if (close < 0)
        return false;
    // Lowered, so "$(Documentos)" matches too.
    const QString name = text.mid(2, close - 2).toLower();
    for (const FolderMacro& macro : FolderMacroNames) {
        if (name != QStringView(macro.name))
            continue;
        const QString folder = lookup(macro.csidl);
        if (folder.isEmpty())
            return false;
        path = JoinPath(folder, text.mid(close + 1));
        return true;
    }
    return false;
}

QString CompactFolderMacros(const QString& text, const TFolderLookup& lookup)
{
    for (const FolderMacro& macro : FolderMacroNames) {
        const QString folder = lookup(macro.csidl);
        // An empty folder never matches, and the comparison is case-sensitive.
        if (IsInsideFolder(text, folder))
            return JoinPath(QStringLiteral("$(%1)").arg(QStringView(macro.name)), text.mid(folder.size()));
    }
    return text;
}
