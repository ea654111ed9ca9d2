#pragma once
// Helpers of the reader's tests: a private runtime folder for the single-instance lock, the
// configuration file as lines, a message box that records instead of waiting, and a copy of the
// built reader that runs in a folder of its own.
#include "objects/ConfigFile.h"
#include "objects/MsgUtils.h"
#include "tests/fixtures/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <functional>

namespace readertest {

// An environment variable set for the life of the object, then put back as it was.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QString& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), previous_(qgetenv(name))
    {
        qputenv(name, value.toUtf8());
    }
    ~ScopedEnv()
    {
        if (had_)
            qputenv(name_, previous_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray previous_;
};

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

// The whole file; empty when there is none.
inline QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct RecordedBox {
    QString text;
    QString caption;
    UINT flags;
};

// Replaces the message box for the life of the object; every box is kept, none waits.
class RecordingMessageBox {
public:
    RecordingMessageBox() { Boxes().clear(); previous_ = MessageBoxHook; MessageBoxHook = &Record; }
    ~RecordingMessageBox() { MessageBoxHook = previous_; }
    static std::vector<RecordedBox>& Boxes()
    {
        static std::vector<RecordedBox> boxes;
        return boxes;
    }

private:
    static int Record(HWND, const QString& text, const QString& caption, int, UINT flags)
    {
        Boxes().push_back({text, caption, flags});
        return IDOK;
    }
    TMessageBoxFunc previous_;
};

// Runs the event loop until the condition holds or the time is up; the condition's last answer.
inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

// A copy of the built reader in the folder: its configuration file lands beside it. A copy, not
// a link: the program finds its folder through the real file.
inline QString CopyLibro(const QString& folder)
{
    const QString target = folder + QStringLiteral("/Libro");
    QFile::copy(QStringLiteral(LIBRO_EXE), target);
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return target;
}

}  // namespace readertest
