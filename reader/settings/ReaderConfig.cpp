#include "reader/settings/ReaderConfig.h"

#include "objects/FileUtils.h"
#include "objects/MsgUtils.h"
#include "platform/shell/FolderRoom.h"
#include "platform/shell/Shell.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win32/WinUser.h"
#include "windows/Language.h"
#include "windows/TextFont.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <variant>
#include <vector>

TReaderSettings ReaderSettings;

namespace {

// The movie players read the reader's own settings, and keep their choices there, from the start:
// every page the reader shows may hold a movie.
[[maybe_unused]] const bool playersHanded = (UsePlayerSettings(&ReaderSettings.Player), true);

QString ExecutablePath;

// One key of the file and the setting it fills. Colours are told apart from integers by the
// type: TColor and int are the same type, so colours are marked with a wrapper.
struct ColorRef {
    TColor* value;
};
using SettingRef = std::variant<QString*, int*, bool*, ColorRef>;
struct ConfigKey {
    const char16_t* name;
    SettingRef setting;
};

// The keys in the order in which they are read and written.
std::vector<ConfigKey> ConfigKeys(TReaderSettings& s, TDataSettings& d)
{
    return {
        {u"Database.FileName", &d.Book.FileName},
        {u"Database.UserName", &d.Book.UserName},
        {u"Database.Password", &d.Book.Password},
        {u"Database.SrvrName", &d.Book.SrvrName},
        {u"Database.ConnType", &d.Book.ConnType},
        {u"Usuarios.FileName", &d.Users.FileName},
        {u"Usuarios.UserName", &d.Users.UserName},
        {u"Usuarios.Password", &d.Users.Password},
        {u"Usuarios.SrvrName", &d.Users.SrvrName},
        {u"Usuarios.ConnType", &d.Users.ConnType},
        {u"ColorLink", ColorRef{&TextSettings.ColorLink}},
        {u"ColorToolTip", ColorRef{&TextSettings.ColorToolTip}},
        {u"ColorToolImg", ColorRef{&TextSettings.ColorToolImg}},
        {u"ColorDiction", ColorRef{&TextSettings.ColorDiction}},
        {u"DefFontFace", &TextSettings.DefFontFace},
        {u"DefFontsize", &TextSettings.DefFontsize},
        {u"SpellLang", &s.SpellLang},
        {u"PageStretch", &s.PageStretch},
        {u"ClockX", &s.ClockX},
        {u"ClockY", &s.ClockY},
        {u"ClockM", &s.ClockM},
        {u"HttpPort", &s.HttpPort},
        {u"DBReadOnly", &d.DBReadOnly},
        {u"VideoStretch", &s.Player.VideoStretch},
        {u"PlayClick", &s.PlayClick},
        {u"FullScreen", &s.FullScreen},
        {u"HideContent", &s.HideContent},
        {u"ShowContent", &s.ShowContent},
        {u"ShowClock", &s.ShowClock},
        {u"ShowElements", &s.ShowElements},
        {u"ShowAutoEval", &s.ShowAutoEval},
        {u"ShowDictionary", &s.ShowDictionary},
        {u"ShowHistory", &s.ShowHistory},
        {u"ShowBrowser", &s.ShowBrowser},
        {u"SelectContent", &s.SelectContent},
        {u"PrintPages", &s.PrintPages},
        {u"PlayerOpen", &s.Player.PlayerOpen},
        {u"PlayerTile", &s.Player.PlayerTile},
        {u"Pomerant", &s.Pomerant},
        {u"ExamSavePDF", &s.ExamSavePDF},
        {u"ExamSaveFolder", &s.ExamSaveFolder},
        {u"FileSrvrName", &s.FileSrvrName},
        {u"FileSrvrMain", &s.FileSrvrMain},
        {u"FileSrvrHttp", &s.FileSrvrHttp},
        {u"FileSrvrPort", &s.FileSrvrPort},
        {u"FileSrvrStrm", &s.FileSrvrStrm},
        {u"MailTo", &s.MailTo},
        {u"AppTitle", &s.AppTitle},
        {u"ImprDescrip1", &s.ImprDescrip1},
        {u"ImprDescrip2", &s.ImprDescrip2},
        {u"LogoCrdX", &s.LogoCrdX},
        {u"LogoCrdY", &s.LogoCrdY},
        {u"Logotipo", &s.Logotipo},
        {u"DataFolder", &d.DataFolder},
        {u"IndexFolder", &s.IndexFolder},
        {u"LabelMovie", &s.LabelMovie},
        {u"LabelFlash", &s.LabelFlash},
        {u"LabelFiles", &s.LabelFiles},
    };
}

QString CompanionFilePath(const char* extension)
{
    const QFileInfo executable(ExecutablePath);
    return executable.dir().filePath(executable.completeBaseName() + QLatin1String(extension));
}

void ApplyToApplication()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    const QString icon = CompanionFilePath(".ico");
    if (QFileInfo::exists(icon))
        QGuiApplication::setWindowIcon(QIcon(icon));
    QGuiApplication::setApplicationDisplayName(ReaderSettings.AppTitle);
}

}  // namespace

void SetProgramFolder(const QString& executablePath)
{
    ExecutablePath = QFileInfo(executablePath).absoluteFilePath();
    UseProgramFolder(QFileInfo(ExecutablePath).absolutePath());
}

QString GetConfigFilePath() { return CompanionFilePath(".cfg"); }
QString GetHelpFilePath() { return CompanionFilePath(".chm"); }
QString GetStartPicturePath() { return CompanionFilePath(".img"); }

void ShowHelp(HWND, int)
{
    const QString file = GetHelpFilePath();
    if (QFileInfo::exists(file))
        OpenOnDesktop(file, QFileInfo(file).fileName());
}

void OpenOnDesktop(const QString& target, const QString& shownName)
{
    // A program is refused by the opener itself, whatever the desktop has installed.
    if (!ShellOpenFile(target) && !IsProgramFile(target))
        MessageBoxHook(nullptr,
                       LanguageText(QStringLiteral("CantFindPlayer")) + QStringLiteral(" \"") + shownName +
                           QStringLiteral("\"."),
                       QStringLiteral("Error"), 0, MB_ICONERROR);
}

void SetConfigDefaults()
{
    ReaderSettings = TReaderSettings();
    ResetTextSettings();
    DataSettings = TDataSettings();
}

void ReadConfigKeys(const TConfigBase& config, TReaderSettings& settings, TDataSettings& data)
{
    for (const ConfigKey& key : ConfigKeys(settings, data)) {
        const QStringView name(key.name);
        std::visit(
            [&](auto setting) {
                using T = decltype(setting);
                if constexpr (std::is_same_v<T, QString*>)
                    config.ReadString(name, *setting);
                else if constexpr (std::is_same_v<T, int*>)
                    config.ReadInteger(name, *setting);
                else if constexpr (std::is_same_v<T, bool*>)
                    config.ReadBool(name, *setting);
                else
                    config.ReadColor(name, *setting.value);
            },
            key.setting);
    }
}

void WriteConfigKeys(TConfigBase& config, const TReaderSettings& settings, const TDataSettings& data)
{
    // The table points into settings; copies keep the originals untouched.
    TReaderSettings s = settings;
    TDataSettings d = data;
    for (const ConfigKey& key : ConfigKeys(s, d)) {
        const QStringView name(key.name);
        std::visit(
            [&](auto setting) {
                using T = decltype(setting);
                if constexpr (std::is_same_v<T, QString*>)
                    config.WriteString(name, *setting);
                else if constexpr (std::is_same_v<T, int*>)
                    config.WriteInteger(name, *setting);
                else if constexpr (std::is_same_v<T, bool*>)
                    config.WriteBool(name, *setting);
                else
                    config.WriteHex(name, quint32(*setting.value), 8);
            },
            key.setting);
    }
}

void TReaderConfigFile::AfterLoad()
{
    ReadConfigKeys(*this, ReaderSettings, DataSettings);
    ApplyToApplication();
}

void TReaderConfigFile::BeforeSave() { WriteConfigKeys(*this, ReaderSettings, DataSettings); }

namespace {

void ShowConfigError(const QString& text) { MessageBoxHook(nullptr, text, QStringLiteral("Error"), 0, MB_ICONERROR); }

// Inside a handler: the file and what was caught.
QString UnreadConfigText(const QString& path)
{
    return QStringLiteral("No se ha podido leer el archivo de configuración %1.\r\n\r\n").arg(path) +
           ExceptionMessage(std::current_exception());
}

// True when the settings are the file's, or the defaults for want of a file. A file that is there
// and is not applied leaves every default in force and has been spoken of once: a file of another
// version by the configuration itself, any other here.
bool ApplyConfigFile(const QString& path, TConfigFile& config)
{
    try {
        if (config.LoadFile(path) || !QFileInfo::exists(path))
            return true;
        if (const QString refusal = config.RefusalText(path); !refusal.isEmpty())
            ShowConfigError(refusal);
    } catch (...) {
        // Running out of memory included: the keys applied so far go too.
        SetConfigDefaults();
        ShowConfigError(config.Damaged ? config.RefusalText(path) : UnreadConfigText(path));
    }
    return false;
}

}  // namespace

bool LoadReaderConfig(const QString& path)
{
    TReaderConfigFile config;
    return LoadReaderConfig(path, config);
}

bool LoadReaderConfig(const QString& path, TConfigFile& config)
{
    const bool applied = ApplyConfigFile(path, config);
    DataSettings.UsersReadOnly = UsersReadOnlyMode(DataSettings);
    return applied;
}

QString SaveReaderConfig(const QString& path)
{
    try {
        SaveConfigFile<TReaderConfigFile>(path);
    } catch (...) {
        // The previous file stays whole. Want of room, which the user can mend, is worth telling;
        // any other failure is dropped, as the reader is ending.
        const QString folder = QFileInfo(path).absolutePath();
        if (OutOfRoom(folder))
            return QStringLiteral("La configuración del lector no se ha guardado: %1.").arg(NoRoomText(folder));
    }
    return {};
}
