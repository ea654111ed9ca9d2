#include "media/core/MediaModule.h"

#include "media/core/MediaClassRows.h"
#include "objects/FileUtils.h"
#include "objects/MsgUtils.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win32/WinLibrary.h"
#include "platform/win32/WinUser.h"

#include <deque>

namespace {

const TMediaEntries* Entries = nullptr;
bool Started = false;

constexpr const char* kModuleName = "libLibroMedia.so";
constexpr const char* kEntriesName = "LibroMediaEntries";

void LoadModule()
{
    const QString path = JoinPath(ProgramFolder(), QString::fromLatin1(kModuleName));
    // Never freed: the module's classes, forms and threads live until the program ends.
    const HMODULE module = LoadLibrary(path);
    if (!module)
        throw Exception(LibraryLoadError());
    using TEntriesFunc = const TMediaEntries* (*)();
    const auto entries = reinterpret_cast<TEntriesFunc>(GetProcAddress(module, kEntriesName));
    if (!entries)
        throw Exception(QStringLiteral("%1: no media entries").arg(path));
    Entries = entries();
}

bool RegisterPlaceholders()
{
    static std::deque<TControlClass> placeholders;
    // Until the module loads, when each class's own descriptor takes the place of its placeholder.
    for (const TMediaKindRow& row : MediaClassRows()) {
        TControlClass& cls = placeholders.emplace_back(DescribeMediaClass(row));
        cls.Pending = cls.Deferred = true;
        RegisterControlClass(cls);
    }
    return true;
}

}  // namespace

void LoadMediaForUnknownClasses()
{
    static const bool registered = RegisterPlaceholders();
    (void)registered;
    // Rows of the module's classes are skipped like rows of unknown classes when it cannot load.
    SetDeferredClassLoader(PreloadMedia);
}

void PreloadMedia()
{
    try {
        Media();
    } catch (...) {
        MessageBoxHook(GetActiveWindow(), ExceptionMessage(std::current_exception()), QStringLiteral("Error"), 0,
                       MB_ICONERROR);
    }
}

void SetMediaEntries(const TMediaEntries* entries) { Entries = entries; }

const TMediaEntries& Media()
{
    if (!Entries)
        LoadModule();
    if (!Started) {
        Started = true;
        Entries->Start();
    }
    return *Entries;
}

void OpenMediaElement(TElementType type, const TElementOpening& opening)
{
    Media();
    MediaOpener(type)(opening);
}

bool MediaStarted() { return Started; }
