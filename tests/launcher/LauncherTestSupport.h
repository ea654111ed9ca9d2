#pragma once
// Helpers of the launcher's tests: probes with chosen answers, a message box that answers from
// a script and keeps what it was shown, launcher folders with their configuration file, and
// small programs written as shell scripts.
#include "launcher/LauncherProbe.h"
#include "objects/ConfigFile.h"
#include "objects/MsgUtils.h"
#include "tests/fixtures/EventWait.h"
#include "tests/fixtures/MessageBoxes.h"
#include "tests/fixtures/TestSupport.h"

#include <QDir>
#include <QFile>
#include <deque>
#include <functional>
#include <vector>

namespace launchertest {

struct FakeProbe : TLauncherProbe {
    bool display = true;
    TDecoderLibrary decoders = TDecoderLibrary::Usable;
    bool vrml = true;
    bool admin = true;
    bool HasDisplay() override { return display; }
    TDecoderLibrary DecoderLibrary() override { return decoders; }
    bool IsVrmlPluginInstalled() override { return vrml; }
    bool IsUserAdmin() override { return admin; }
};

using kovtest::ScriptedMessageBox;
using kovtest::ShownBox;
using kovtest::ScopedEnv;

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

inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    return kovtest::WaitFor(condition, timeoutMs);
}

}  // namespace launchertest
