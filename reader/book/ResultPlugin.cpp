/*
 * Loads the result library lazily into one function-local state, resolves its two exports and
 * hands the shown page's answers text to the view. The state remembers a failed attempt, so later
 * loads give up at once until FreeResultPlugin clears it.
 */
#include "reader/book/ResultPlugin.h"

#include "controls/records/Pagina.h"
#include "objects/FileUtils.h"
#include "reader/page/LstContent.h"

#include <QLibrary>
#include <memory>

namespace {

struct TPlugin {
    std::unique_ptr<QLibrary> Library;
    TCreateResultProc Create = nullptr;
    TDeleteResultProc Delete = nullptr;
    bool Tried = false;
};

TPlugin& Plugin()
{
    static TPlugin plugin;
    return plugin;
}

}  // namespace

QString ResultPluginPath() { return JoinPath(ProgramFolder(), QStringLiteral("plugins/Pomerant")); }

bool LoadResultPlugin()
{
    TPlugin& plugin = Plugin();
    if (plugin.Create && plugin.Delete)
        return true;
    if (plugin.Tried)
        return false;
    // Set before the attempt, whatever its outcome.
    plugin.Tried = true;
    plugin.Library = std::make_unique<QLibrary>(ResultPluginPath());
    if (plugin.Library->load()) {
        plugin.Create = reinterpret_cast<TCreateResultProc>(plugin.Library->resolve("CreateResultProc"));
        plugin.Delete = reinterpret_cast<TDeleteResultProc>(plugin.Library->resolve("DeleteResultProc"));
    }
    if (plugin.Create && plugin.Delete)
        return true;
    // A missing export counts as failure: both pointers are cleared and the library is unloaded,
    // so Create and Delete are never set one without the other.
    plugin.Create = nullptr;
    plugin.Delete = nullptr;
    if (plugin.Library->isLoaded())
        plugin.Library->unload();
    plugin.Library.reset();
    return false;
}

void FreeResultPlugin()
{
    TPlugin& plugin = Plugin();
    plugin.Create = nullptr;
    plugin.Delete = nullptr;
    plugin.Tried = false;
    if (plugin.Library && plugin.Library->isLoaded())
        plugin.Library->unload();
    plugin.Library.reset();
}

void ApplyResultPlugin(TLstContent& view, void* mainForm)
{
    if (!LoadResultPlugin())
        return;
    const TPagina* page = view.GetPagina();
    const QString alias = page ? page->PageAlias : QString();
    const char16_t* result =
        Plugin().Create(mainForm, page ? page->PageCode : 0, reinterpret_cast<const char16_t*>(alias.utf16()));
    if (result) {
        try {
            view.LoadAnswers(QString::fromUtf16(result));
        } catch (...) {
        }
    }
    // Delete runs even when Create returned null, so the plug-in gets back every result it
    // produced.
    Plugin().Delete(result);
}
