/*
 * Tests the pure checks behind the Linux probe with inputs built in temporary folders: whether an
 * environment names a display Qt can open, whether a decoder library is usable, whether the
 * desktop's MIME associations give a VRML handler, and whether a user counts as administrator.
 * Each test is a table of rows run in a loop, printing the row's inputs on failure. The
 * TLinuxProbe tests also set the launcher folder and reset the defaults around themselves, since
 * the probe looks for the decoder library beside the configured reader.
 */
#include "launcher/LauncherConfig.h"
#include "launcher/LauncherProbe.h"
#include "tests/launcher/LauncherTestSupport.h"

#include <QFile>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

QProcessEnvironment Environment(const std::vector<std::pair<QString, QString>>& variables)
{
    // A default QProcessEnvironment is empty, not the process's own, so a row sees only the
    // variables it lists.
    QProcessEnvironment environment;
    for (const auto& [name, value] : variables)
        environment.insert(name, value);
    return environment;
}

// Creates an empty file and its folders; only the file's existence is looked at.
void Touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
}

void WriteText(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text.toUtf8());
}

}  // namespace

TEST(LauncherProbeTest, DisplayIsUsableOnlyWhereQtCanOpenOne)
{
    kovtest::TempDir dir;
    const QString sockets = dir.File("x11");
    Touch(sockets + "/X0");
    Touch(dir.File("run/wayland-1"));
    const QString run = dir.File("run");
    // The table expects :0 to find X0 in the sockets folder and wayland-1 to be found under
    // XDG_RUNTIME_DIR. A QT_QPA_PLATFORM limits the check to the platforms it names: xcb needs a
    // live X display, wayland a live socket, a list such as wayland;xcb passes if any entry does,
    // offscreen and vnc with options need nothing, and an unknown name fails.
    const struct {
        std::vector<std::pair<QString, QString>> variables;
        bool usable;
    } rows[] = {
        {{}, false},
        {{{"DISPLAY", ":0"}}, true},
        {{{"DISPLAY", ":0.0"}}, true},
        {{{"DISPLAY", "unix:0"}}, true},
        {{{"DISPLAY", ":1"}}, false},  // no server behind it
        {{{"DISPLAY", "garbage"}}, false},
        {{{"DISPLAY", "localhost:10.0"}}, true},  // forwarded: taken on trust
        {{{"WAYLAND_DISPLAY", "wayland-1"}, {"XDG_RUNTIME_DIR", run}}, true},
        {{{"WAYLAND_DISPLAY", "wayland-2"}, {"XDG_RUNTIME_DIR", run}}, false},
        {{{"WAYLAND_DISPLAY", "wayland-1"}}, false},  // no runtime folder to find it in
        {{{"QT_QPA_PLATFORM", "offscreen"}}, true},
        {{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":1"}}, false},
        {{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":0"}}, true},
        {{{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "wayland-1"}, {"XDG_RUNTIME_DIR", run}}, true},
        {{{"QT_QPA_PLATFORM", "wayland"}, {"DISPLAY", ":0"}}, false},
        {{{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", ":0"}}, true},
        {{{"QT_QPA_PLATFORM", "vnc:size=800x600"}}, true},
        {{{"QT_QPA_PLATFORM", "nonexistent"}, {"DISPLAY", ":0"}}, false},
    };
    for (const auto& row : rows) {
        const QProcessEnvironment environment = Environment(row.variables);
        EXPECT_EQ(DisplayUsable(environment, sockets), row.usable)
            << environment.toStringList().join(' ').toStdString();
    }
}

// The codec libraries that the built decoder library brings along keep allocations of their
// own start-up that LeakSanitizer reports once they are unloaded; the probe unloads what it
// loaded, so the test keeps them for the life of the process.
static void KeepBuiltDecoderLoaded()
{
    // Static, so dlopen runs once per process; RTLD_NODELETE keeps the library mapped after every
    // handle, the probe's included, is closed.
    static void* kept = dlopen(BUILT_DECODER, RTLD_NOW | RTLD_NODELETE);
    // An ASSERT in a void helper returns from the helper only; the calling test goes on and fails
    // on its own rows.
    ASSERT_NE(kept, nullptr) << dlerror();
}

TEST(LauncherProbeTest, DecoderLibraryNeedsItsExportAndEveryDecoder)
{
    KeepBuiltDecoderLoaded();
    kovtest::TempDir dir;
    // A text file and a folder, both named .so, exist but cannot be loaded, so they must count as
    // Unusable rather than Missing.
    WriteText(dir.File("not-a-library.so"), "text");
    QDir().mkpath(dir.File("folder.so"));
    const struct {
        QString path;
        TDecoderLibrary state;
    } rows[] = {
        {FAKE_DECODER_FULL, TDecoderLibrary::Usable},
        {BUILT_DECODER, TDecoderLibrary::Usable},           // the library the project builds
        {FAKE_DECODER_PARTIAL, TDecoderLibrary::Unusable},  // one decoder missing
        {dir.File("missing.so"), TDecoderLibrary::Missing},
        {dir.File("not-a-library.so"), TDecoderLibrary::Unusable},
        {dir.File("folder.so"), TDecoderLibrary::Unusable},
        {"/usr/lib/x86_64-linux-gnu/libz.so.1", TDecoderLibrary::Unusable},  // loads, but is not the decoder library
    };
    // Missing means no file at all; a file that fails to load, loads without the export, or lacks
    // one of BookDecoderNames is Unusable.
    for (const auto& row : rows)
        EXPECT_EQ(DecoderLibraryState(row.path, BookDecoderNames), row.state) << row.path.toStdString();
}

TEST(LauncherProbeTest, DecoderLibraryIsLookedForBesideTheConfiguredReader)
{
    kovtest::TempDir dir;
    // With the folder set to dir, the reader programa/Libro lives in dir/programa, where the
    // library is looked for.
    SetLauncherFolder(dir.File("Kelvadrin"));
    SetLauncherDefaults();
    LauncherSettings.FileApplication = "programa/Libro";
    TLinuxProbe probe;
    // Nothing is in dir/programa yet, so the same probe first reports Missing and, after the copy,
    // Usable.
    EXPECT_EQ(probe.DecoderLibrary(), TDecoderLibrary::Missing);
    QDir().mkpath(dir.File("programa"));
    ASSERT_TRUE(QFile::copy(FAKE_DECODER_FULL, dir.File("programa/") + DecoderLibraryName));
    EXPECT_EQ(probe.DecoderLibrary(), TDecoderLibrary::Usable);
    SetLauncherDefaults();
}

// The build puts the decoder library beside the reader, where the launcher looks for it.
TEST(LauncherProbeTest, TheBuiltReaderHasItsDecoderLibraryBesideIt)
{
    KeepBuiltDecoderLoaded();
    kovtest::TempDir dir;
    SetLauncherFolder(dir.File("Kelvadrin"));
    SetLauncherDefaults();
    LauncherSettings.FileApplication = BUILT_READER;
    EXPECT_EQ(TLinuxProbe().DecoderLibrary(), TDecoderLibrary::Usable);
    SetLauncherDefaults();
}

TEST(LauncherProbeTest, VrmlViewerIsFoundInTheDesktopAssociations)
{
    // Data folders are searched under applications/, config folders directly. Added and Default
    // Applications groups count, Removed Associations and lines outside a group do not, and a
    // value that is empty or only separators names no handler.
    const struct {
        const char* file;  // below the temporary folder: data/... or config/...
        const char* text;
        bool found;
    } rows[] = {
        {nullptr, nullptr, false},
        {"data/applications/mimeinfo.cache", "[MIME Cache]\nmodel/vrml=view3d.desktop;\n", true},
        {"data/applications/mimeinfo.cache", "[MIME Cache]\nmodel/x3d+xml=view3d.desktop;\n", false},
        {"data/applications/mimeinfo.cache", "[MIME Cache]\nmodel/vrml=\n", false},
        {"data/applications/mimeinfo.cache", "[MIME Cache]\nmodel/vrml= ; ;\n", false},
        {"data/applications/mimeapps.list", "[Added Associations]\nmodel/vrml=view3d.desktop\n", true},
        {"config/mimeapps.list", "[Default Applications]\nmodel/vrml=view3d.desktop\n", true},
        {"config/mimeapps.list", "[Removed Associations]\nmodel/vrml=view3d.desktop\n", false},
        {"config/mimeapps.list", "model/vrml=view3d.desktop\n", false},  // outside any group
    };
    for (const auto& row : rows) {
        kovtest::TempDir dir;
        if (row.file)
            WriteText(dir.File(row.file), row.text);
        // dir/elsewhere is never created, so a data folder that does not exist must simply be
        // skipped.
        EXPECT_EQ(HasMimeHandler("model/vrml", {dir.File("data"), dir.File("elsewhere")}, {dir.File("config")}),
                  row.found)
            << (row.text ? row.text : "(nothing)");
    }
}

TEST(LauncherProbeTest, AdministratorIsRootOrMemberAndUnknownMeansNo)
{
    using Groups = std::optional<std::vector<gid_t>>;
    // Root is always administrator; anyone else must be in a known administrators' group, and
    // unreadable groups or no such group here give no.
    const struct {
        uid_t user;
        Groups groups;
        std::optional<gid_t> administrators;
        bool admin;
    } rows[] = {
        {0, std::nullopt, std::nullopt, true},
        {1000, Groups({100, 27}), 27, true},
        {1000, Groups({100, 24}), 27, false},
        {1000, Groups({}), 27, false},
        {1000, std::nullopt, 27, false},                 // groups could not be read
        {1000, Groups({100, 27}), std::nullopt, false},  // no administrators' group here
    };
    for (const auto& row : rows)
        EXPECT_EQ(IsAdministrator(row.user, row.groups, row.administrators), row.admin) << row.user;
}
