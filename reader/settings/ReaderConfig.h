#pragma once
// The reader's settings: their defaults, the keys of the configuration file beside the program
// and the companion files named after the executable. The database settings live in
// DataSettings (objects/BaseDatos.h); the rest here.
#include "media/core/PlayerSettings.h"
#include "objects/BaseDatos.h"
#include "objects/ConfigFile.h"
#include "platform/win32/WinTypes.h"

#include <QString>

// The display values of the text model (link colours, default face and size) live with it
// (windows/TextFont.h) and are read and written here by name.
struct TReaderSettings {
    QString SpellLang = QStringLiteral("es");
    int PageStretch = 0;  // 0 none, 1 whole page, 2 page width, 3 page height
    int ClockX = 0;
    int ClockY = 0;
    bool ClockM = false;
    int HttpPort = 8998;
    bool PlayClick = false;
    bool FullScreen = false;
    bool HideContent = false;
    bool ShowContent = true;
    bool ShowClock = true;
    bool ShowElements = true;
    bool ShowAutoEval = false;
    bool ShowDictionary = true;
    bool ShowHistory = true;
    bool ShowBrowser = true;
    bool SelectContent = false;
    bool PrintPages = false;
    bool Pomerant = false;
    bool ExamSavePDF = true;
    QString ExamSaveFolder = QStringLiteral("$(documentos)\\KOV2002\\Exámenes");
    QString FileSrvrName = QStringLiteral("localhost");
    QString FileSrvrMain = QStringLiteral("folder");
    int FileSrvrHttp = 8890;
    int FileSrvrPort = 9088;
    bool FileSrvrStrm = false;
    QString MailTo;
    QString AppTitle = QStringLiteral("Libro electrónico");
    QString ImprDescrip1;
    QString ImprDescrip2;
    int LogoCrdX = 450;
    int LogoCrdY = 0;
    QString Logotipo;
    QString IndexFolder;
    QString LabelMovie = QStringLiteral("VÍDEOS");
    QString LabelFlash = QStringLiteral("INTERACTIVOS");
    QString LabelFiles = QStringLiteral("OTROS");
    // The movie windows' settings; the players are handed them as the program starts.
    TPlayerSettings Player;

    // No keys: fixed for this program.
    static constexpr int PageWidth = 648;
    static constexpr int PageHeight = 1000;
};

extern TReaderSettings ReaderSettings;

// Remembers the executable's path and makes its folder the program folder (ProgramFolder in
// objects/FileUtils.h); done before anything else.
void SetProgramFolder(const QString& executablePath);

// The executable's path with its extension replaced.
QString GetConfigFilePath();
QString GetHelpFilePath();
// Opens the help file with the desktop's application for its type (the context number is for help
// viewers that take one; the desktop's do not). Without a help file nothing happens; when the
// desktop has no application for it, the reader says so.
void ShowHelp(HWND owner, int context);
// Opens a document or a web or mail address with the desktop's application for it; when the
// desktop has none, the reader says so, naming what it could not open.
void OpenOnDesktop(const QString& target, const QString& shownName);
QString GetStartPicturePath();

// Every setting to its default, the database settings and read-only mode included.
void SetConfigDefaults();
// Every key in the order of the file; a missing or malformed key leaves its setting alone.
void ReadConfigKeys(const TConfigBase& config, TReaderSettings& settings, TDataSettings& data);
void WriteConfigKeys(TConfigBase& config, const TReaderSettings& settings, const TDataSettings& data);

// The reader's configuration file: a load copies its keys into ReaderSettings, DataSettings and
// the text settings and applies the program's icon and title; a save writes them back.
class TReaderConfigFile : public TConfigFile {
public:
    void AfterLoad() override;
    void BeforeSave() override;
};

// Loads the file through the configuration given (the reader's own when none is) when there is
// one, and settles read-only mode of the users database, also when there is no file or it cannot
// be read. False when a file is there and was not applied (damaged, of another version or
// unreadable): the defaults stay, and why is shown once, naming a damaged or unreadable file.
bool LoadReaderConfig(const QString& path);
bool LoadReaderConfig(const QString& path, TConfigFile& config);
// Writes every setting back; a failed save leaves the previous file whole. What to tell the user
// when it failed for want of room (what was not saved and where the room is missing), else an
// empty text: another failure is dropped, as the program is ending.
QString SaveReaderConfig(const QString& path);
