#pragma once
// The questions the launcher asks of the machine before it starts the reader. Each one serves
// the purpose of a check written for another operating system; tests put their own answers in
// place of the machine's.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <optional>
#include <sys/types.h>
#include <vector>

struct TLauncherSettings;

// What the launcher finds of the decoder library: there and usable, no file at all, or a file that
// does not load, lacks its creation export, or whose codec library lacks a decoder the books need.
enum class TDecoderLibrary { Usable, Missing, Unusable };

class TLauncherProbe {
public:
    virtual ~TLauncherProbe() = default;
    // A display the reader can open its windows on.
    virtual bool HasDisplay() = 0;
    // The decoder library beside the reader.
    virtual TDecoderLibrary DecoderLibrary() = 0;
    // The desktop knows a program for "model/vrml" files.
    virtual bool IsVrmlPluginInstalled() = 0;
    // The user may run installers; false when that cannot be told.
    virtual bool IsUserAdmin() = 0;
};

// The machine's own answers. The decoder library is looked for in the folder of the reader
// that the settings name.
class TLinuxProbe : public TLauncherProbe {
public:
    bool HasDisplay() override;
    TDecoderLibrary DecoderLibrary() override;
    bool IsVrmlPluginInstalled() override;
    bool IsUserAdmin() override;
};

// The file name of the decoder library that the reader loads.
inline const QString DecoderLibraryName = QStringLiteral("libBrumolt.so");
// Where the reader the settings name loads the decoder library from: its own folder.
QString DecoderLibraryPath(const TLauncherSettings& settings);
// The decoders of the streams books carry: Windows Media audio and video, MPEG audio and video.
extern const std::vector<const char*> BookDecoderNames;

// True when Qt can open its windows with that environment: the platform it names (or the one
// it picks by itself) finds its display. X servers on this machine are looked for in the socket
// folder; a display on another host is taken on trust.
bool DisplayUsable(const QProcessEnvironment& environment,
                   const QString& x11SocketFolder = QStringLiteral("/tmp/.X11-unix"));

// Missing when there is no file at the path; else loads the library, finds its creation export
// and asks the codec library it depends on for each decoder; the library is unloaded again.
TDecoderLibrary DecoderLibraryState(const QString& libraryPath, const std::vector<const char*>& decoders);

// A desktop entry handles the MIME type, by the caches of the applications folders
// ("<data folder>/applications/mimeinfo.cache") or a "mimeapps.list" in the configuration
// folders or the applications folders.
bool HasMimeHandler(const QString& mimeType, const QStringList& dataFolders, const QStringList& configFolders);

// Root, or a member of the administrators' group ("sudo"). Groups that could not be read, or a
// group that does not exist, answer false.
bool IsAdministrator(uid_t effectiveUser, const std::optional<std::vector<gid_t>>& groups,
                     const std::optional<gid_t>& administratorsGroup);
