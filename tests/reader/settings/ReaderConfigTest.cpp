/*
 * Runs the reader's configuration through writing, loading and saving. The tests check that
 * changed values survive in file order, that keys match in any case, and that malformed values
 * keep their defaults. A failure while loading must roll every value back with one error box, and
 * the users database's read-only mode is settled after loading. The fixture puts the program
 * folder in a temporary folder and resets the global settings before each test. LoadAndSave writes
 * lines to the configuration path, loads them and returns what a save to a second file contains.
 */
#include "objects/FileUtils.h"
#include "platform/vcl/SysUtils.h"
#include "reader/settings/ReaderConfig.h"
#include "tests/reader/ReaderTestSupport.h"
#include "windows/TextFont.h"

#include <QFile>
#include <QGuiApplication>
#include <functional>
#include <new>
#include <stdexcept>
#include <gtest/gtest.h>

using readertest::ConfigLines;
using readertest::WriteConfig;

namespace {

// Every key with a value other than its default, in file order.
// clang-format off
const QStringList ChangedLines = {
    "Database.FileName=libro.fdb", "Database.UserName=lector", QStringLiteral("Database.Password=sécret=1"),
    "Database.SrvrName=servidor", "Database.ConnType=2", "Usuarios.FileName=/datos/usuarios.fdb",
    "Usuarios.UserName=alumno", "Usuarios.Password=otra", "Usuarios.SrvrName=otro", "Usuarios.ConnType=1",
    "ColorLink=$000000FF", "ColorToolTip=$0000FF00", "ColorToolImg=$80000005", "ColorDiction=$00123456",
    "DefFontFace=Liberation Sans", "DefFontsize=14", "SpellLang=en", "PageStretch=3", "ClockX=-20",
    "ClockY=300", "ClockM=1", "HttpPort=81", "DBReadOnly=1", "VideoStretch=1", "PlayClick=1",
    "FullScreen=1", "HideContent=1", "ShowContent=0", "ShowClock=0", "ShowElements=0", "ShowAutoEval=1",
    "ShowDictionary=0", "ShowHistory=0", "ShowBrowser=0", "SelectContent=1", "PrintPages=1",
    "PlayerOpen=0", "PlayerTile=0", "Pomerant=1", "ExamSavePDF=0", "ExamSaveFolder=$(escritorio)/notas",
    "FileSrvrName=archivos", "FileSrvrMain=principal", "FileSrvrHttp=8080", "FileSrvrPort=9000",
    "FileSrvrStrm=1", "MailTo=autor@example.org", QStringLiteral("AppTitle=Física 1º"),
    "ImprDescrip1=Pie uno", "ImprDescrip2=Pie dos", "LogoCrdX=-1", "LogoCrdY=7", "Logotipo=logo.png",
    "DataFolder=videos", "IndexFolder=indices", "LabelMovie=PELIS", "LabelFlash=JUEGOS", "LabelFiles=MÁS",
};
// clang-format on

class ReaderConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program's path lies inside the temporary folder, so the configuration file and any
        // relative database name resolve there.
        SetProgramFolder(dir.File("Libro"));
        // The settings are globals shared by every test, so each test starts from the defaults.
        SetConfigDefaults();
    }
    // Loads the lines as the reader's configuration and gives back what the reader saves.
    QStringList LoadAndSave(const QStringList& lines)
    {
        WriteConfig(GetConfigFilePath(), lines);
        LoadReaderConfig(GetConfigFilePath());
        const QString saved = dir.File("saved.cfg");
        SaveReaderConfig(saved);
        return ConfigLines(saved);
    }
    QString DefaultValue(const QString& key)
    {
        // Takes the text after the first '=' of the matching default line, or an empty string when
        // no default line has the key.
        for (const QString& line : readertest::DefaultLines())
            if (line.startsWith(key + '='))
                return line.mid(key.size() + 1);
        return {};
    }
    kovtest::TempDir dir;
};

}  // namespace

TEST_F(ReaderConfigTest, DefaultsAreSavedAsEveryKeyInOrder)
{
    SaveReaderConfig(GetConfigFilePath());
    EXPECT_EQ(ConfigLines(GetConfigFilePath()), readertest::DefaultLines());
}

TEST_F(ReaderConfigTest, SavedFileIsReadableByItsOwnerOnly)
{
    SaveReaderConfig(GetConfigFilePath());
    // The saved file holds database passwords, so owner-read must be set and no group or other bit
    // at all.
    const QFile::Permissions permissions = QFile::permissions(GetConfigFilePath());
    EXPECT_TRUE(permissions & QFile::ReadOwner);
    constexpr auto others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_FALSE(permissions & others);
}

TEST_F(ReaderConfigTest, LoadThenSaveKeepsEveryValue)
{
    EXPECT_EQ(LoadAndSave(ChangedLines), ChangedLines);
    EXPECT_EQ(DataSettings.Book.Password, QStringLiteral("sécret=1"));
    EXPECT_EQ(DataSettings.Users.ConnType, 1);
    // The text model's own settings take the display keys.
    EXPECT_EQ(TextSettings.ColorToolImg, TColor(0x80000005));
    EXPECT_EQ(TextSettings.ColorLink, TColor(0x0000FF));
    EXPECT_EQ(TextSettings.DefFontFace, QStringLiteral("Liberation Sans"));
    EXPECT_EQ(TextSettings.DefFontsize, 14);
    EXPECT_EQ(ReaderSettings.ClockX, -20);
    EXPECT_FALSE(ReaderSettings.ShowClock);
    EXPECT_TRUE(DataSettings.DBReadOnly);
    // The movie windows' keys fill the settings the reader hands to its players.
    EXPECT_TRUE(ReaderSettings.Player.VideoStretch);
    EXPECT_FALSE(ReaderSettings.Player.PlayerOpen);
    EXPECT_FALSE(ReaderSettings.Player.PlayerTile);
}

TEST_F(ReaderConfigTest, KeysAreFoundInAnyOrderAndCase)
{
    // Lowercase and uppercase names are both recognised and saved under their usual spelling; $12C
    // is hex for 300.
    const QStringList saved = LoadAndSave({"showclock=0", "CLOCKY=$12C"});
    EXPECT_TRUE(saved.contains("ShowClock=0")) << saved.join('\n').toStdString();
    EXPECT_EQ(ReaderSettings.ClockY, 300);
}

TEST_F(ReaderConfigTest, MalformedValueKeepsTheDefault)
{
    const struct {
        const char* key;
        const char* value;
    } cases[] = {
        {"ClockX", "abc"},          {"DefFontsize", "12px"}, {"ColorLink", "red"},
        {"ShowClock", "yes"},       {"PageStretch", ""},     {"HttpPort", "99999999999"},
        {"Database.ConnType", "$"}, {"LogoCrdX", "1.5"},     {"ColorDiction", "$1FFFFFFFF"},
    };
    for (const auto& c : cases) {
        // Each case starts from the defaults so a value left by the previous case cannot pass for
        // a default. The cases cover letters, a trailing unit, a word for a colour or flag, an
        // empty value, a number past int range, a lone '$', a fraction and a colour wider than 32
        // bits.
        SetConfigDefaults();
        const QString key = QString::fromUtf8(c.key);
        const QStringList saved = LoadAndSave({key + '=' + QString::fromUtf8(c.value)});
        EXPECT_TRUE(saved.contains(key + '=' + DefaultValue(key))) << c.key << "=" << c.value;
    }
}

TEST_F(ReaderConfigTest, LoadedTitleBecomesTheApplicationTitle)
{
    // The title is applied while loading.
    LoadAndSave({QStringLiteral("AppTitle=Química")});
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Química"));
}

TEST_F(ReaderConfigTest, ReadOnlyModeOfTheUsersDatabase)
{
    QFile writable(dir.File("usuarios.fdb"));
    ASSERT_TRUE(writable.open(QIODevice::WriteOnly));
    writable.close();
    QFile readOnly(dir.File("solo-lectura.fdb"));
    ASSERT_TRUE(readOnly.open(QIODevice::WriteOnly));
    readOnly.close();
    // Dropping every write bit makes this file read-only to its owner as well.
    readOnly.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);

    const struct {
        const char* name;
        QStringList lines;
        bool readOnly;
    } cases[] = {
        {"the key alone", {"DBReadOnly=1"}, true},
        {"the key over a writable file", {"DBReadOnly=1", "Usuarios.FileName=" + writable.fileName()}, true},
        // The user's own users database takes its place when the reader connects.
        {"a read-only file", {"Usuarios.FileName=" + readOnly.fileName()}, false},
        {"a read-only file beside the program", {"Usuarios.FileName=solo-lectura.fdb"}, false},
        {"a writable file", {"Usuarios.FileName=" + writable.fileName()}, false},
        {"a file on a server", {"Usuarios.SrvrName=servidor", "Usuarios.FileName=/srv/kov/usuarios.fdb"}, false},
        {"nothing", {"ClockX=5"}, false},
    };
    for (const auto& c : cases) {
        SetConfigDefaults();
        // Only DBReadOnly makes the users database read-only; a read-only, writable or server file
        // named by Usuarios.FileName leaves it writable.
        LoadAndSave(c.lines);
        EXPECT_EQ(DataSettings.UsersReadOnly, c.readOnly) << c.name;
    }
}

TEST_F(ReaderConfigTest, ReadOnlyModeIsSettledWithoutConfigurationFile)
{
    // Without a configuration file, the read-only mode is still derived from DBReadOnly.
    DataSettings.DBReadOnly = true;

    LoadReaderConfig(dir.File("none.cfg"));
    EXPECT_TRUE(DataSettings.UsersReadOnly);
}

TEST_F(ReaderConfigTest, UnreadableFileLeavesTheDefaults)
{
    readertest::RecordingMessageBox boxes;
    WriteConfig(GetConfigFilePath(), {"ClockX=9"});
    // Clearing every permission bit makes the file unreadable, unless the process may read any
    // file, in which case the test is skipped.
    QFile::setPermissions(GetConfigFilePath(), QFile::Permissions());
    if (QFile(GetConfigFilePath()).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "running with permission to read any file";
    LoadReaderConfig(GetConfigFilePath());
    // ClockX's default is 0, so the 9 in the file was not applied.
    EXPECT_EQ(ReaderSettings.ClockX, 0);
}

TEST_F(ReaderConfigTest, AnyFailureWhileLoadingLeavesTheDefaultsAndSaysSoOnce)
{
    const struct {
        std::function<void()> fail;
        const char* says;
    } cases[] = {
        {[] { throw std::bad_alloc(); }, "Out of memory"},
        {[] { throw EZDecompressionError(QStringLiteral("Error de descompresión")); }, "Error de descompresión"},
        {[] { throw std::runtime_error("roto"); }, "roto"},
    };
    // The failure comes after part of the file has been applied.
    struct TFailingConfig : TReaderConfigFile {
        std::function<void()> fail;
        // Applies every key first and then fails, so the loader must undo values already set and
        // not merely skip the rest.
        void AfterLoad() override
        {
            ReadConfigKeys(*this, ReaderSettings, DataSettings);
            fail();
        }
    };
    for (const auto& c : cases) {
        SetConfigDefaults();
        WriteConfig(GetConfigFilePath(), {"ClockX=9", "HttpPort=81"});
        readertest::RecordingMessageBox boxes;
        TFailingConfig config;
        config.fail = c.fail;
        LoadReaderConfig(GetConfigFilePath(), config);
        // The defaults 0 and 8998 replace the 9 and 81 already read from the file.
        EXPECT_EQ(ReaderSettings.ClockX, 0) << c.says;
        EXPECT_EQ(ReaderSettings.HttpPort, 8998) << c.says;
        // Exactly one box, captioned Error, whose text carries the exception's message, or Out of
        // memory for bad_alloc.
        ASSERT_EQ(boxes.Boxes().size(), 1u) << c.says;
        EXPECT_EQ(boxes.Boxes()[0].caption, "Error");
        EXPECT_TRUE(boxes.Boxes()[0].text.contains(QString::fromUtf8(c.says))) << c.says;
    }
}

TEST_F(ReaderConfigTest, DamagedFileLeavesTheDefaultsAndSaysSoOnce)
{
    WriteConfig(GetConfigFilePath(), {"ClockX=9"});
    QByteArray bytes = readertest::FileBytes(GetConfigFilePath());
    // Every byte from offset 18 on is overwritten with 0xFF, so the file's start is intact but its
    // body is damaged.
    for (qsizetype i = 18; i < bytes.size(); ++i)
        bytes[i] = char(0xFF);
    QFile file(GetConfigFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    readertest::RecordingMessageBox boxes;
    LoadReaderConfig(GetConfigFilePath());
    EXPECT_EQ(ReaderSettings.ClockX, 0);
    // One box and the defaults, as for a failure thrown while loading.
    EXPECT_EQ(boxes.Boxes().size(), 1u);
}

TEST(ReaderFilesTest, CompanionFilesAreNamedAfterTheExecutable)
{
    const struct {
        const char* executable;
        const char* config;
        const char* help;
    } cases[] = {
        {"/opt/kov/Libro", "/opt/kov/Libro.cfg", "/opt/kov/Libro.chm"},
        {"/opt/kov/Libro.exe", "/opt/kov/Libro.cfg", "/opt/kov/Libro.chm"},
        {"/opt/k.ov/Libro", "/opt/k.ov/Libro.cfg", "/opt/k.ov/Libro.chm"},
        {"/opt/kov/mi.libro.bin", "/opt/kov/mi.libro.cfg", "/opt/kov/mi.libro.chm"},
    };
    // Only the last suffix of the file name is replaced, or the suffix is added when there is
    // none; a dot in the folder name is left alone.
    for (const auto& c : cases) {
        SetProgramFolder(QString::fromUtf8(c.executable));
        EXPECT_EQ(GetConfigFilePath(), QString::fromUtf8(c.config));
        EXPECT_EQ(GetHelpFilePath(), QString::fromUtf8(c.help));
        // One program folder: the database paths resolve against the same one.
        EXPECT_EQ(ProgramFolder(), QFileInfo(QString::fromUtf8(c.executable)).path());
    }
}
