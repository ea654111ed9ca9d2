#pragma once
// The launcher's settings: their defaults, the keys of its configuration file and the files
// named after its executable. The launcher reads the file and never writes it.
#include "objects/ConfigFile.h"

#include <QString>

struct TLauncherSettings {
    QString Title = QStringLiteral("Kelvadrin");
    int SleepTime = 15000;  // milliseconds without input to wait for the started program
    bool ExecApplication = true;
    bool TestWinVersion = true;
    bool TestMediaPlayer = true;  // the check of the decoder library beside the reader
    bool TestVrml = false;
    // Executables here carry no extension: the reader is "Libro".
    QString FileApplication = QStringLiteral("Libro");
    QString FileVrml = QStringLiteral("Instalacion\\blaxxunContact53.exe");
    // Read for the files that carry them; no check uses them. The decoders come with the reader,
    // so no installer of theirs is run.
    QString FileMediaPlayer = QStringLiteral("Instalacion\\MPSetup.exe");
    QString FileMediaPlayerXP = QStringLiteral("Instalacion\\MP10XP.exe");
    bool TestDirectX = true;
    bool TestAcrobat = false;
    bool TestCult3D = false;
    QString FileDirectX = QStringLiteral("Instalacion\\DirectX\\DirectX9\\dxsetup.exe");
    QString FileAcrobat = QStringLiteral("Instalacion\\AdbeRdr70_esp_full.exe");
    QString FileCult3D = QStringLiteral("Instalacion\\");
};

extern TLauncherSettings LauncherSettings;

// Remembers the launcher's executable and makes its folder the program folder (ProgramFolder in
// objects/FileUtils.h), which the paths of the settings are relative to; set before anything else.
void SetLauncherFolder(const QString& executablePath);

// The launcher's executable with its extension replaced (".cfg", ".bmp").
QString GetLauncherFilePath(const char* extension);
QString GetLauncherConfigPath();

void SetLauncherDefaults();
// Every key present replaces its default; a number that is not a decimal integer raises
// EConvertError, because a launcher that guessed would start the wrong thing or wait wrongly.
void ReadLauncherKeys(const TConfigBase& config, TLauncherSettings& settings);
// The launcher's configuration file: a load reads its keys into LauncherSettings.
class TLauncherConfigFile : public TConfigFile {
public:
    void AfterLoad() override;
};

// Defaults, then the configuration file when there is one. A file that is damaged or too large is
// named in a message, and the defaults stay.
void LoadLauncherSettings();
