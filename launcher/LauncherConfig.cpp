/*
 * Holds the launcher's global settings and the executable path they are resolved against, and maps
 * configuration keys to settings fields through a table of typed pointers. LoadLauncherSettings
 * resets the defaults and loads the ".cfg" beside the executable, whose AfterLoad fills the
 * globals; a refused file is reported in a message rather than failing the launcher.
 */
#include "launcher/LauncherConfig.h"

#include "objects/FileUtils.h"
#include "objects/MsgUtils.h"
#include "platform/vcl/SysUtils.h"

#include <QDir>
#include <QFileInfo>
#include <variant>
#include <vector>

TLauncherSettings LauncherSettings;

namespace {

QString ExecutablePath;

using SettingRef = std::variant<QString*, int*, bool*>;
struct LauncherKey {
    const char16_t* name;
    SettingRef setting;
};

// The table is built for each call so that its pointers aim into the settings passed in; a new
// setting needs an entry here whose pointer type matches its field.
std::vector<LauncherKey> LauncherKeys(TLauncherSettings& s)
{
    return {
        {u"Title", &s.Title},
        {u"SleepTime", &s.SleepTime},
        {u"ExecApplication", &s.ExecApplication},
        {u"TestWinVersion", &s.TestWinVersion},
        {u"TestMediaPlayer", &s.TestMediaPlayer},
        {u"TestVrml", &s.TestVrml},
        {u"TestDirectX", &s.TestDirectX},
        {u"TestAcrobat", &s.TestAcrobat},
        {u"TestCult3D", &s.TestCult3D},
        {u"FileApplication", &s.FileApplication},
        {u"FileMediaPlayer", &s.FileMediaPlayer},
        {u"FileMediaPlayerXP", &s.FileMediaPlayerXP},
        {u"FileVrml", &s.FileVrml},
        {u"FileDirectX", &s.FileDirectX},
        {u"FileAcrobat", &s.FileAcrobat},
        {u"FileCult3D", &s.FileCult3D},
    };
}

// A present key must hold a decimal integer.
bool ReadStrictInteger(const TConfigBase& config, QStringView name, int& value)
{
    QString text;
    if (!config.ReadString(name, text))
        return false;
    bool ok = false;
    // Base 10 only, so "0x10" or "15.5" raise EConvertError instead of being read; an absent key
    // leaves the value untouched and returns false.
    const int number = text.toInt(&ok, 10);
    if (!ok)
        throw EConvertError(QStringLiteral("\"%1\" no es un valor entero válido para %2.").arg(text, name));
    value = number;
    return true;
}

}  // namespace

void SetLauncherFolder(const QString& executablePath)
{
    ExecutablePath = QFileInfo(executablePath).absoluteFilePath();
    UseProgramFolder(QFileInfo(ExecutablePath).absolutePath());
}

QString GetLauncherFilePath(const char* extension)
{
    const QFileInfo executable(ExecutablePath);
    // completeBaseName drops only the last suffix: "/opt/k/Kelvadrin.bin" with ".cfg" gives
    // "/opt/k/Kelvadrin.cfg".
    return executable.dir().filePath(executable.completeBaseName() + QLatin1String(extension));
}

QString GetLauncherConfigPath() { return GetLauncherFilePath(".cfg"); }

void SetLauncherDefaults() { LauncherSettings = TLauncherSettings(); }

void ReadLauncherKeys(const TConfigBase& config, TLauncherSettings& settings)
{
    for (const LauncherKey& key : LauncherKeys(settings)) {
        const QStringView name(key.name);
        if (auto* text = std::get_if<QString*>(&key.setting)) {
            config.ReadString(name, **text);
        } else if (auto* number = std::get_if<int*>(&key.setting)) {
            ReadStrictInteger(config, name, **number);
        } else {
            // A bool key is read as an integer, any nonzero value meaning true: "2" sets it, "0"
            // clears it, "yes" raises EConvertError.
            int n = 0;
            if (ReadStrictInteger(config, name, n))
                *std::get<bool*>(key.setting) = n != 0;
        }
    }
}

void TLauncherConfigFile::AfterLoad() { ReadLauncherKeys(*this, LauncherSettings); }

void LoadLauncherSettings()
{
    SetLauncherDefaults();
    const QString path = GetLauncherConfigPath();
    TLauncherConfigFile config;
    // An exception from loading is swallowed only when the file has marked itself damaged; any
    // other failure goes on to the caller.
    try {
        if (config.LoadFile(path))
            return;
    } catch (...) {
        if (!config.Damaged)
            throw;
    }
    // Said as a file of another version is, and the defaults stay, as they do for that file.
    if (const QString refusal = config.RefusalText(path); !refusal.isEmpty())
        MessageBoxHook(nullptr, refusal, QStringLiteral("Error"), 0, MB_ICONERROR);
}
