#pragma once
// The test's side of the end probe (EndProbe.cpp) loaded into a reader under test: a command is a
// file laid in the probe's folder, and the probe answers in a file of its own there.
#include "tests/fixtures/EventWait.h"
#include "tests/reader/ReaderTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace endprobe {

// Lays the command; false when it cannot be laid.
inline bool Command(const QString& probe, const QString& name)
{
    QFile command(probe + QLatin1Char('/') + name);
    return command.open(QIODevice::WriteOnly);
}

// Lays the command and waits for the probe's answer, however long a busy machine takes to give it;
// what it holds, or nothing when the reader ended without answering. An answer to an earlier ask goes
// first, so that a command asked twice is answered anew.
inline QByteArray Ask(const QString& probe, const QString& name, const QString& answerName, const QProcess& reader)
{
    const QString answer = probe + QLatin1Char('/') + answerName;
    QFile::remove(answer);
    if (!Command(probe, name))
        return {};
    kovtest::WaitForEvent([&] { return QFileInfo(answer).size() > 0 || reader.state() == QProcess::NotRunning; });
    return readertest::FileBytes(answer);
}

// Has the probe open the clock at (321, 234); the reader's private temporary folder, made
// meanwhile, or an empty text when the probe did not answer.
inline QString OpenTheClock(const QString& probe, const QProcess& reader)
{
    return QString::fromLocal8Bit(Ask(probe, QStringLiteral("open-clock"), QStringLiteral("clock-shown"), reader));
}

// Has the probe place a post-it on the page and type its text; the page's code and the place the
// note goes to, as "code x y", once its dialog waits, or nothing when the probe did not answer.
inline QByteArray WriteANote(const QString& probe, const QProcess& reader)
{
    return Ask(probe, QStringLiteral("write-note"), QStringLiteral("note-open"), reader);
}

// Has the probe open a window of that kind over the book (EndProbe.cpp names the kinds); its
// caption and the reader's private temporary folder, a line each, once it is the active window,
// or nothing when the probe did not answer.
inline QByteArray OpenAWindow(const QString& probe, const QString& kind, const QProcess& reader)
{
    return Ask(probe, QStringLiteral("open-") + kind, QStringLiteral("window-open"), reader);
}

// The X windows of the book and of the window over it, as "book over", or nothing when the probe
// did not answer.
inline QByteArray XWindows(const QString& probe, const QProcess& reader)
{
    return Ask(probe, QStringLiteral("x-windows"), QStringLiteral("x-windows-known"), reader);
}

// Whether the reader holds its book minimised, as the probe answers, or nothing when the probe did
// not answer.
inline QByteArray BookMinimised(const QString& probe, const QProcess& reader)
{
    return Ask(probe, QStringLiteral("minimised"), QStringLiteral("minimised-known"), reader);
}

// Has the reader handle all the display has told it so far, and what Qt does in answer (a pupil
// acts on what the screen shows once the program has done so); whether it did.
inline bool SyncWithTheDisplay(const QString& probe, const QProcess& reader)
{
    return !Ask(probe, QStringLiteral("sync"), QStringLiteral("synced"), reader).isEmpty();
}

// Has the probe press the book's close button.
inline bool PressTheCloseButton(const QString& probe) { return Command(probe, QStringLiteral("press-close")); }

// Has the probe stop the reader's main thread for good; whether it did, before it stopped.
inline bool HangTheMainThread(const QString& probe, const QProcess& reader)
{
    return !Ask(probe, QStringLiteral("hang"), QStringLiteral("hanging"), reader).isEmpty();
}

// Has the probe register an exit handler that never returns; whether it did.
inline bool HangTheExit(const QString& probe, const QProcess& reader)
{
    return !Ask(probe, QStringLiteral("hang-at-exit"), QStringLiteral("hanging-at-exit"), reader).isEmpty();
}

// Has the probe raise an error of the reader's own from the loop outside every window's handler
// ("queued" or "timer"); whether it did.
inline bool RaiseAFault(const QString& probe, const QString& how, const QProcess& reader)
{
    return !Ask(probe, QStringLiteral("raise-") + how, QStringLiteral("fault-raised"), reader).isEmpty();
}

// Has a thread of the probe call exit(status), as a library of the reader's process may.
inline bool ExitFromAThread(const QString& probe, int status)
{
    return Command(probe, QStringLiteral("exit-%1").arg(status));
}

// The texts of the message boxes the reader has shown, as the probe wrote them: a line each.
inline QString BoxesText(const QString& probe)
{
    return QString::fromUtf8(readertest::FileBytes(probe + QStringLiteral("/boxes")));
}

}  // namespace endprobe
