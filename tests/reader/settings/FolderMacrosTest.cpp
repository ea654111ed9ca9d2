/*
 * Checks the two-way mapping between folder macros and real paths, using a fake lookup in place of
 * the system's special folders so every expected path is fixed. Expanding resolves a leading
 * $(name) macro without regard to case and turns backslashes into slashes. When the macro has no
 * folder or is unclosed, it reports false and leaves the text as typed. Compacting swaps a whole
 * leading folder for its macro. The last test drops the lookup argument and redirects HOME, so the
 * default lookup must agree with Qt's documents location.
 */
#include "reader/settings/FolderMacros.h"
#include "tests/reader/ReaderTestSupport.h"

#include <QDir>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// A desktop whose shared desktop folder does not exist.
QString FakeFolder(int csidl)
{
    // Three codes map to fixed paths, and every other code yields an empty string, meaning no
    // folder.
    switch (csidl) {
    case 0x05: return QStringLiteral("/home/ana/Documentos");
    case 0x2E: return QStringLiteral("/home/ana/Público");
    case 0x00: return QStringLiteral("/home/ana/Escritorio");
    default: return {};
    }
}

}  // namespace

TEST(FolderMacrosTest, Expand)
{
    const struct {
        QString text;
        QString path;
        bool ok;
    } cases[] = {
        {QStringLiteral("$(documentos)\\KOV2002\\Exámenes"), QStringLiteral("/home/ana/Documentos/KOV2002/Exámenes"),
         true},
        {"$(DOCUMENTOS)/notas", "/home/ana/Documentos/notas", true},
        {"$(DocComunes)", QStringLiteral("/home/ana/Público"), true},
        {"$(escritorio)x", "/home/ana/Escritorio/x", true},
        {"$(documentos)\\", "/home/ana/Documentos/", true},
        // No folder behind the macro: the text stays as typed and the caller is told.
        {"$(escritcomun)\\notas", "$(escritcomun)\\notas", false},
        {"$(musica)\\notas", "$(musica)\\notas", false},
        {"$()\\notas", "$()\\notas", false},
        {"$(documentos\\notas", "$(documentos\\notas", false},
        // No macro at all.
        {"$(", "$(", true},
        {"$x", "$x", true},
        {"", "", true},
        {"/srv/exámenes", "/srv/exámenes", true},
        {"notas/$(documentos)", "notas/$(documentos)", true},
    };
    for (const auto& c : cases) {
        // Seeding the output with other text shows that every case, failing ones included,
        // overwrites it with the result or with the input as typed.
        QString path = QStringLiteral("previous");
        EXPECT_EQ(ExpandFolderMacros(c.text, path, FakeFolder), c.ok) << c.text.toStdString();
        EXPECT_EQ(path, c.path) << c.text.toStdString();
    }
}

TEST(FolderMacrosTest, Compact)
{
    // Compaction needs the path to equal a folder or to continue it with a slash, and the case
    // must match exactly; the macro is written in lowercase, even for $(doccomunes).
    const struct {
        QString text;
        QString compacted;
    } cases[] = {
        {"/home/ana/Documentos", "$(documentos)"},
        {"/home/ana/Documentos/", "$(documentos)/"},
        {QStringLiteral("/home/ana/Documentos/KOV2002/Exámenes"), QStringLiteral("$(documentos)/KOV2002/Exámenes")},
        {QStringLiteral("/home/ana/Público/notas"), QStringLiteral("$(doccomunes)/notas")},
        {"/home/ana/Escritorio/notas", "$(escritorio)/notas"},
        // A sibling whose name extends a special folder's name is another folder.
        {"/home/ana/Documentos2/notas", "/home/ana/Documentos2/notas"},
        {"/home/ana/Documentos2", "/home/ana/Documentos2"},
        {"/home/ana/documentos/notas", "/home/ana/documentos/notas"},
        {"/home/ana", "/home/ana"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompactFolderMacros(c.text, FakeFolder), c.compacted) << c.text.toStdString();
}

TEST(FolderMacrosTest, CompactedPathExpandsBack)
{
    // Only paths under a known folder are used, since compacting then expanding must give back the
    // same text.
    for (const QString path : {"/home/ana/Documentos", "/home/ana/Documentos/a/b", "/home/ana/Escritorio/c"}) {
        QString expanded;
        ASSERT_TRUE(ExpandFolderMacros(CompactFolderMacros(path, FakeFolder), expanded, FakeFolder));
        EXPECT_EQ(expanded, path);
    }
}

TEST(FolderMacrosTest, UsesTheUsersDocumentsFolder)
{
    kovtest::TempDir home;
    // HOME and XDG_CONFIG_HOME point into the temporary folder, so Qt reports a documents folder
    // there rather than the real one.
    readertest::ScopedEnv homeEnv("HOME", home.Path());
    readertest::ScopedEnv configEnv("XDG_CONFIG_HOME", home.File("config"));
    ASSERT_TRUE(QDir(home.Path()).mkpath("Documents/KOV2002"));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);

    QString expanded;
    EXPECT_TRUE(ExpandFolderMacros(QStringLiteral("$(documentos)\\KOV2002"), expanded));
    EXPECT_EQ(expanded, documents + "/KOV2002");
    EXPECT_EQ(CompactFolderMacros(documents + "/KOV2002"), QStringLiteral("$(documentos)/KOV2002"));
}
