#pragma once
// Helpers of the reader's tests: a private runtime folder for the single-instance lock, the
// configuration file as lines, a message box that records instead of waiting, and a copy of the
// built reader that runs in a folder of its own.
#include "objects/ConfigFile.h"
#include "objects/MsgUtils.h"
#include "tests/fixtures/EventWait.h"
#include "tests/fixtures/MessageBoxes.h"
#include "tests/fixtures/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <functional>

namespace readertest {

using kovtest::ScopedEnv;

// Points the per-user runtime folder (lock and socket) at a temporary folder for one test.
class ScopedRuntimeFolder {
public:
    QString Path() const { return dir_.Path(); }

private:
    kovtest::TempDir dir_;
    ScopedEnv env_{"XDG_RUNTIME_DIR", dir_.Path()};
};

// The name=value lines of a configuration file, without running any program hook.
inline QStringList ConfigLines(const QString& path)
{
    TConfigBase config;
    if (!config.LoadFile(path))
        return {};
    return config.Lines;
}

inline void WriteConfig(const QString& path, const QStringList& lines)
{
    TConfigBase config;
    config.Lines = lines;
    config.SaveFile(path);
}

// Every key the reader saves with its defaults, in file order. Settings whose default is empty
// have no line: an empty value removes its key, and a missing key loads as the default.
// clang-format off
inline QStringList DefaultLines()
{
    return {
        "Database.UserName=SYSDBA", "Database.Password=quillbent", "Database.ConnType=0",
        "Usuarios.UserName=SYSDBA", "Usuarios.Password=quillbent", "Usuarios.ConnType=0",
        "ColorLink=$00FAAA60", "ColorToolTip=$00FAAA60", "ColorToolImg=$00FAAA60", "ColorDiction=$00FAAA60",
        "DefFontFace=Verdana", "DefFontsize=10", "SpellLang=es", "PageStretch=0", "ClockX=0", "ClockY=0",
        "ClockM=0", "HttpPort=8998", "DBReadOnly=0", "VideoStretch=0", "PlayClick=0", "FullScreen=0",
        "HideContent=0", "ShowContent=1", "ShowClock=1", "ShowElements=1", "ShowAutoEval=0",
        "ShowDictionary=1", "ShowHistory=1", "ShowBrowser=1", "SelectContent=0", "PrintPages=0",
        "PlayerOpen=1", "PlayerTile=1", "Pomerant=0", "ExamSavePDF=1",
        QStringLiteral("ExamSaveFolder=$(documentos)\\KOV2002\\Exámenes"), "FileSrvrName=localhost",
        "FileSrvrMain=folder", "FileSrvrHttp=8890", "FileSrvrPort=9088", "FileSrvrStrm=0",
        QStringLiteral("AppTitle=Libro electrónico"), "LogoCrdX=450", "LogoCrdY=0",
        QStringLiteral("LabelMovie=VÍDEOS"), "LabelFlash=INTERACTIVOS", "LabelFiles=OTROS",
    };
}
// clang-format on

// The whole file; empty when there is none.
inline QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

using RecordedBox = kovtest::ShownBox;
using RecordingMessageBox = kovtest::ScriptedMessageBox;

inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    return kovtest::WaitFor(condition, timeoutMs);
}

// A copy of the built reader and its media module in the folder: its configuration file lands
// beside it. A copy, not a link: the program finds its folder through the real file.
inline QString CopyLibro(const QString& folder)
{
    const QString target = folder + QStringLiteral("/Libro");
    QFile::copy(QStringLiteral(LIBRO_EXE), target);
    QFile::copy(QFileInfo(QStringLiteral(LIBRO_EXE)).dir().filePath(QStringLiteral("libLibroMedia.so")),
                folder + QStringLiteral("/libLibroMedia.so"));
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return target;
}

}  // namespace readertest
