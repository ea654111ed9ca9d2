/*
 * Finds once the ICU already loaded in the process and turns the engine's requests for other ICU
 * versions into paths in that ICU's folder. LoadedIcu keeps the folder and version of the first
 * loaded absolute path named like libicuuc. AnswerEngineIcu publishes it through engineIcu.
 * OpenOtherIcu, called from the program's dlopen, reads it and opens the rewritten path. Until it
 * is published, or when no ICU is loaded, every name goes on unchanged.
 */
#include "platform/ibx/EngineIcu.h"

#include <atomic>
#include <cstring>
#include <dlfcn.h>
#include <link.h>

namespace {

constexpr const char* kIcuPrefixes[] = {"libicuuc.so.", "libicui18n.so."};

struct TLoadedIcu {
    std::string folder, version;
};

// Found once, then only read: the program's dlopen reaches it through engineIcu without a lock.
const TLoadedIcu& LoadedIcu()
{
    static const TLoadedIcu loaded = [] {
        TLoadedIcu icu;
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void* data) {
                const char* path = info->dlpi_name ? info->dlpi_name : "";
                const char* name = std::strrchr(path, '/');
                const size_t prefix = std::strlen(kIcuPrefixes[0]);
                // Returning 1 stops the walk at the first match: "/usr/lib/libicuuc.so.72" gives
                // folder "/usr/lib" and version "72".
                if (!name || path[0] != '/' || std::strncmp(name + 1, kIcuPrefixes[0], prefix) != 0)
                    return 0;
                auto* found = static_cast<TLoadedIcu*>(data);
                found->folder.assign(path, size_t(name - path));
                found->version = name + 1 + prefix;
                return 1;
            },
            &icu);
        return icu;
    }();
    return loaded;
}

std::atomic<const TLoadedIcu*> engineIcu{nullptr};

}  // namespace

namespace ibx {

std::string EngineIcuPath(const char* name, const std::string& folder, const std::string& version)
{
    if (!name || folder.empty() || std::strchr(name, '/'))
        return {};
    for (const char* prefix : kIcuPrefixes) {
        const size_t length = std::strlen(prefix);
        // "libicui18n.so.72" against version "72" is the loaded one and goes on unchanged, while
        // "libicuuc.so.60" becomes folder + "/libicuuc.so.60".
        if (std::strncmp(name, prefix, length) == 0 && version != name + length)
            return folder + '/' + name;
    }
    return {};
}

const std::string& LoadedIcuFolder() { return LoadedIcu().folder; }

const std::string& LoadedIcuVersion() { return LoadedIcu().version; }

}  // namespace ibx

namespace ibx::detail {

void AnswerEngineIcu()
{
    const TLoadedIcu& icu = LoadedIcu();
    if (!icu.folder.empty())
        engineIcu.store(&icu, std::memory_order_release);
}

TDlopen NextDlopen()
{
    static const auto next = reinterpret_cast<TDlopen>(dlsym(RTLD_NEXT, "dlopen"));
    return next;
}

TOpened OpenOtherIcu(const char* file, int mode) noexcept
{
    // The acquire pairs with the release store in AnswerEngineIcu, so a pointer seen here has its
    // folder and version filled.
    const TLoadedIcu* icu = engineIcu.load(std::memory_order_acquire);
    if (!icu)
        return {};
    try {
        const std::string path = EngineIcuPath(file, icu->folder, icu->version);
        if (path.empty())
            return {};
        return {NextDlopen()(path.c_str(), mode), true};
    } catch (...) {
        return {};  // no memory for the path: the name goes on as it is
    }
}

}  // namespace ibx::detail
