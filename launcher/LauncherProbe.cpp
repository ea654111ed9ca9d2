/*
 * Answers the launcher's probes on Linux: whether Qt can find a display, whether the decoder
 * library beside the reader loads and resolves its exports and every decoder the books need,
 * whether a desktop program is associated with VRML files, and whether the user is root or in the
 * "sudo" group. The free functions take the environment, paths and ids as arguments so they can be
 * tested; TLinuxProbe only feeds them the live process state.
 */
#include "launcher/LauncherProbe.h"

#include "launcher/LauncherConfig.h"
#include "objects/FileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QStandardPaths>
#include <algorithm>
#include <grp.h>
#include <unistd.h>

const std::vector<const char*> BookDecoderNames = {
    "wmav1", "wmav2", "wmv1", "wmv2", "wmv3", "mp2", "mp3", "mpeg1video", "mpeg2video",
};

namespace {

// Platforms that draw without a display server.
const QStringList SelfContainedPlatforms = {
    QStringLiteral("offscreen"), QStringLiteral("minimal"), QStringLiteral("minimalegl"),   QStringLiteral("eglfs"),
    QStringLiteral("linuxfb"),   QStringLiteral("vnc"),     QStringLiteral("vkkhrdisplay"),
};

bool XDisplayUsable(const QProcessEnvironment& environment, const QString& socketFolder)
{
    const QString display = environment.value(QStringLiteral("DISPLAY"));
    // The last colon splits host from display number: "host:0.1" has host "host", which is taken
    // on trust, while ":0.1" has an empty host and number "0", so "<socketFolder>/X0" must exist.
    const qsizetype colon = display.lastIndexOf(u':');
    if (colon < 0)
        return false;
    const QString host = display.left(colon);
    if (!host.isEmpty() && host != u"unix")
        return true;
    const QString number = display.mid(colon + 1).section(u'.', 0, 0);
    return !number.isEmpty() && QFileInfo::exists(socketFolder + QStringLiteral("/X") + number);
}

bool WaylandUsable(const QProcessEnvironment& environment)
{
    // Without WAYLAND_DISPLAY the name is "wayland-0"; a relative name is looked up in
    // XDG_RUNTIME_DIR, for example "/run/user/1000/wayland-0".
    const QString name = environment.value(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0"));
    if (QDir::isAbsolutePath(name))
        return QFileInfo::exists(name);
    const QString runtime = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
    return !runtime.isEmpty() && QFileInfo::exists(runtime + u'/' + name);
}

bool PlatformUsable(const QString& platform, const QProcessEnvironment& environment, const QString& socketFolder)
{
    if (platform == u"xcb")
        return XDisplayUsable(environment, socketFolder);
    // Any platform starting with "wayland", such as "wayland-egl", checks the Wayland socket;
    // names in no list count as unusable.
    if (platform.startsWith(u"wayland"))
        return WaylandUsable(environment);
    return SelfContainedPlatforms.contains(platform);
}

// The entries named for the MIME type in the given groups of a desktop list file.
bool ListNamesHandler(const QString& path, const QString& mimeType)
{
    static const QStringList groups = {QStringLiteral("[MIME Cache]"), QStringLiteral("[Default Applications]"),
                                       QStringLiteral("[Added Associations]")};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    bool inGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // A header turns inGroup on only for the three listed groups; keys in other groups, lines
        // without "=" and other MIME types are skipped, and a value like ";;" splits into nothing
        // and does not count.
        if (line.startsWith(u'[')) {
            inGroup = groups.contains(line);
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (!inGroup || eq < 0 || line.left(eq).trimmed() != mimeType)
            continue;
        const QStringList entries = line.mid(eq + 1).split(u';', Qt::SkipEmptyParts);
        if (std::any_of(entries.begin(), entries.end(), [](const QString& e) { return !e.trimmed().isEmpty(); }))
            return true;
    }
    return false;
}

std::optional<std::vector<gid_t>> ProcessGroups()
{
    // The first call asks only for the count; one extra slot is allocated and the result is cut to
    // what the second call returned, since the groups may change between calls. The effective
    // group is appended because getgroups need not include it.
    const int count = ::getgroups(0, nullptr);
    if (count < 0)
        return std::nullopt;
    std::vector<gid_t> groups(size_t(count) + 1);
    const int read = ::getgroups(count, groups.data());
    if (read < 0)
        return std::nullopt;
    groups.resize(size_t(read));
    groups.push_back(::getegid());
    return groups;
}

std::optional<gid_t> GroupId(const char* name)
{
    group entry{};
    group* found = nullptr;
    // With a fixed 16 KiB buffer, a group whose entry needs more space fails the lookup and is
    // treated as absent.
    std::vector<char> buffer(16384);
    if (::getgrnam_r(name, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return std::nullopt;
    return found->gr_gid;
}

}  // namespace

bool DisplayUsable(const QProcessEnvironment& environment, const QString& x11SocketFolder)
{
    const QString chosen = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
    if (chosen.isEmpty()) {
        // With no platform chosen, X is tried first; Wayland counts only when WAYLAND_DISPLAY is
        // set, since WaylandUsable alone would fall back to "wayland-0".
        return XDisplayUsable(environment, x11SocketFolder) ||
               (environment.contains(QStringLiteral("WAYLAND_DISPLAY")) && WaylandUsable(environment));
    }
    // Qt tries the platforms of a list in order and takes the first that starts.
    const QStringList platforms = chosen.split(u';', Qt::SkipEmptyParts);
    return std::any_of(platforms.begin(), platforms.end(), [&](const QString& entry) {
        // An entry may carry options after a colon, as in "xcb:dpi=96"; they are dropped before
        // the name is checked.
        return PlatformUsable(entry.section(u':', 0, 0).trimmed(), environment, x11SocketFolder);
    });
}

QString DecoderLibraryPath(const TLauncherSettings& settings)
{
    return QFileInfo(ExpandProgramPath(settings.FileApplication)).dir().filePath(DecoderLibraryName);
}

TDecoderLibrary DecoderLibraryState(const QString& libraryPath, const std::vector<const char*>& decoders)
{
    // A missing path is told apart from one that exists but is a folder or fails to load.
    if (!QFileInfo::exists(libraryPath))
        return TDecoderLibrary::Missing;
    QLibrary library(libraryPath);
    if (!QFileInfo(libraryPath).isFile() || !library.load())
        return TDecoderLibrary::Unusable;
    // A symbol looked up through the library is searched in the libraries it depends on too,
    // so this is the codec library the decoder library itself uses.
    using FindDecoder = const void* (*)(const char*);
    const auto find = reinterpret_cast<FindDecoder>(library.resolve("avcodec_find_decoder_by_name"));
    // Every listed decoder must be found; with an empty list only the two exports are needed.
    const bool usable = library.resolve("ZelkCreateDecoder") && find &&
                        std::all_of(decoders.begin(), decoders.end(), [find](const char* d) { return find(d); });
    library.unload();
    return usable ? TDecoderLibrary::Usable : TDecoderLibrary::Unusable;
}

bool HasMimeHandler(const QString& mimeType, const QStringList& dataFolders, const QStringList& configFolders)
{
    QStringList lists;
    for (const QString& folder : dataFolders) {
        lists << folder + QStringLiteral("/applications/mimeinfo.cache")
              << folder + QStringLiteral("/applications/mimeapps.list");
    }
    for (const QString& folder : configFolders)
        lists << folder + QStringLiteral("/mimeapps.list");
    return std::any_of(lists.begin(), lists.end(),
                       [&](const QString& path) { return ListNamesHandler(path, mimeType); });
}

bool IsAdministrator(uid_t effectiveUser, const std::optional<std::vector<gid_t>>& groups,
                     const std::optional<gid_t>& administratorsGroup)
{
    // Root answers true even when the groups could not be read.
    if (effectiveUser == 0)
        return true;
    if (!groups || !administratorsGroup)
        return false;
    return std::find(groups->begin(), groups->end(), *administratorsGroup) != groups->end();
}

// ---- TLinuxProbe ----

bool TLinuxProbe::HasDisplay() { return DisplayUsable(QProcessEnvironment::systemEnvironment()); }

TDecoderLibrary TLinuxProbe::DecoderLibrary()
{
    return DecoderLibraryState(DecoderLibraryPath(LauncherSettings), BookDecoderNames);
}

bool TLinuxProbe::IsVrmlPluginInstalled()
{
    return HasMimeHandler(QStringLiteral("model/vrml"),
                          QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation),
                          QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation));
}

bool TLinuxProbe::IsUserAdmin() { return IsAdministrator(::geteuid(), ProcessGroups(), GroupId("sudo")); }
