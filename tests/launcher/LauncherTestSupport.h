#pragma once
// Helpers of the launcher's tests: probes with chosen answers, a message box that answers from
// a script and keeps what it was shown, launcher folders with their configuration file, and
// small programs written as shell scripts.
#include "launcher/LauncherProbe.h"
#include "objects/ConfigFile.h"
#include "objects/MsgUtils.h"
#include "tests/fixtures/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <deque>
#include <functional>
#include <vector>

namespace launchertest {

struct FakeProbe : TLauncherProbe {
    bool display = true;
    bool media = true;
    bool vrml = true;
    bool admin = true;
    bool HasDisplay() override { return display; }
    bool IsMediaPlayerInstalled() override { return media; }
    bool IsVrmlPluginInstalled() override { return vrml; }
    bool IsUserAdmin() override { return admin; }
};

struct ShownBox {
    QString text;
    QString caption;
    UINT flags;
};

// Replaces the message box for the life of the object: each box is kept and answered with the
// next scripted answer (IDOK once the script is used up).
class ScriptedMessageBox {
public:
    explicit ScriptedMessageBox(std::deque<int> answers = {})
    {
        Boxes().clear();
        Answers() = std::move(answers);
        previous_ = MessageBoxHook;
        MessageBoxHook = &Show;
    }
    ~ScriptedMessageBox() { MessageBoxHook = previous_; }
    static std::vector<ShownBox>& Boxes()
    {
        static std::vector<ShownBox> boxes;
        return boxes;
    }

private:
    static std::deque<int>& Answers()
    {
        static std::deque<int> answers;
        return answers;
    }
    static int Show(HWND, const QString& text, const QString& caption, int, UINT flags)
    {
        Boxes().push_back({text, caption, flags});
        if (Answers().empty())
            return IDOK;
        const int answer = Answers().front();
        Answers().pop_front();
        return answer;
    }
    TMessageBoxFunc previous_;
};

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

inline void WriteConfig(const QString& path, const QStringList& lines, const QByteArray& version = "2010")
{
    TConfigBase config;
    config.Version = version;
    config.Lines = lines;
    config.SaveFile(path);
}

// A program the launcher can start: a shell script with that body, executable by its owner.
inline QString WriteScript(const QString& path, const QString& body)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QStringLiteral("#!/bin/sh\n%1\n").arg(body).toUtf8());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

inline QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the event loop until the condition holds or the time is up; the condition's last answer.
inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

}  // namespace launchertest
