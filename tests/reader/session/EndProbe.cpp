// Loaded into a reader under test (LD_PRELOAD), it plays a library of the reader's process that
// ends it with exit(), as libraries do: from a thread of its own, or from inside the reader's
// save of its settings, or from another thread while that save runs. The test drives it through
// files in the folder KOV_END_PROBE names:
//   "open-clock"  the main thread opens the clock at (321, 234) and makes the private temporary
//                 folder; the probe answers with "clock-shown", which holds that folder's path;
//   "exit-<n>"    a thread of the probe calls exit(n);
//   "write-note"  the main thread places a post-it with a click on the page at (100, 100) and
//                 types "escrito" as its text; while the note's dialog waits, the probe answers
//                 with "note-open", which holds the page's code and the place accepting the note
//                 would store (the marker centred on the click). KOV_END_PROBE_NOTE_PAD, when set,
//                 is about that many "x", in lines, put after the text typed: a note larger than a
//                 disk takes.
// Every message box the reader shows is answered at once (OK) and its text added to "boxes", a line
// each, its line breaks written "|".
// KOV_END_PROBE_SAVE says what happens when the settings file is first put in place: "inside-<n>"
// calls exit(n) right there, on the thread that saves; "thread-<n>" has another thread call
// exit(n) and lets the save go on a moment later, while that call is under way.
#include "controls/records/Pagina.h"
#include "objects/FileUtils.h"
#include "objects/MsgUtils.h"
#include "platform/win32/WinTest.h"
#include "reader/book/ToolsFeature.h"
#include "reader/book/WndLibro.h"
#include "reader/page/CtrlTools.h"
#include "reader/page/LstPagina.h"
#include "reader/page/WndPostit.h"
#include "tests/fixtures/NativeModal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <thread>

namespace {

QString ProbeFolder() { return qEnvironmentVariable("KOV_END_PROBE"); }

void Answer(const QString& name, const QByteArray& content)
{
    QFile file(ProbeFolder() + QLatin1Char('/') + name);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

void OpenClock()
{
    TWndBase::ExecuteCommand(BookWindow, std::make_unique<TWndCommand>(BookWindow, cmClock));
    if (TWndClock* clock = BookWindow->Feature<TToolsFeature>()->ClockWindow())
        clock->SetPosition(321, 234);
    Answer(QStringLiteral("clock-shown"), QFile::encodeName(PrivateTempFolder()));
}

// Types the note once its dialog is open (its loop runs this), then answers.
void TypeTheNote(const QByteArray& answer)
{
    if (ModalLoopDepth() == 0 || !kovtest::ActiveWindowObject<TWndEditPostit>()) {
        QTimer::singleShot(10, [answer] { TypeTheNote(answer); });
        return;
    }
    TestKey(VK_TAB, true, QStringLiteral("\t"));  // from the title to the text
    TestKey(VK_TAB, false);
    for (const QChar ch : QStringLiteral("escrito")) {
        TestKey(ch.toUpper().unicode(), true, QString(ch));
        TestKey(ch.toUpper().unicode(), false);
    }
    if (const int pad = qEnvironmentVariableIntValue("KOV_END_PROBE_NOTE_PAD"); pad > 0) {
        auto* dialog = kovtest::ActiveWindowObject<TWndEditPostit>();
        // In lines, as a long note is written: the edit lays out one huge line slowly.
        dialog->SetText(dialog->GetText() + (QString(63, QLatin1Char('x')) + QLatin1Char('\n')).repeated(pad / 64));
    }
    Answer(QStringLiteral("note-open"), answer);
}

void WriteNote()
{
    TLstPagina* view = BookWindow->PageView();
    TCtrlToolPostit marker;
    marker.RecalcNow();
    const POINT point{100, 100};
    const QByteArray answer = QByteArray::number(view->GetPagina()->GetCode()) + ' ' +
                              QByteArray::number(point.x - marker.Width / 2) + ' ' +
                              QByteArray::number(point.y - marker.Height / 2);
    TWndBase::ExecuteCommand(BookWindow, std::make_unique<TWndCommand>(BookWindow, cmPlacePostit));
    QTimer::singleShot(0, [answer] { TypeTheNote(answer); });
    const POINT at = view->PageToScreen(point);
    for (const UINT message : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP})
        TestMouse(message, at);
}

// Takes the command file away and tells whether it was there.
bool Take(const QString& name) { return QFile::remove(ProbeFolder() + QLatin1Char('/') + name); }

void Listen()
{
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (QCoreApplication::instance() && BookWindow && Take(QStringLiteral("open-clock")))
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] { OpenClock(); }, Qt::QueuedConnection);
        if (QCoreApplication::instance() && BookWindow && Take(QStringLiteral("write-note")))
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] { WriteNote(); }, Qt::QueuedConnection);
        for (const QString& name : QDir(ProbeFolder()).entryList({QStringLiteral("exit-*")}, QDir::Files))
            if (Take(name))
                std::exit(name.mid(5).toInt());
    }
}

int RecordBox(HWND, const QString& text, const QString&, int, UINT)
{
    QFile boxes(ProbeFolder() + QStringLiteral("/boxes"));
    if (boxes.open(QIODevice::Append))
        boxes.write(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("|")).replace(u'\n', u'|').toUtf8() +
                    '\n');
    return IDOK;
}

__attribute__((constructor)) void StartProbe()
{
    if (ProbeFolder().isEmpty())
        return;
    // In place before the reader's own code runs: a hook already there is kept by the reader.
    MessageBoxHook = RecordBox;
    // Only the reader plays the library: the programs it starts (the office suite) load none of it.
    ::unsetenv("LD_PRELOAD");
    std::thread(Listen).detach();
}

bool IsSettingsFile(const char* path)
{
    const size_t length = std::strlen(path);
    return length >= 10 && std::strcmp(path + length - 10, "/Libro.cfg") == 0;
}

std::atomic<bool> saveProbed{false};

void ProbeSave()
{
    const std::string how = qgetenv("KOV_END_PROBE_SAVE").toStdString();
    if (how.empty() || saveProbed.exchange(true))
        return;
    const int status = std::atoi(how.substr(how.find('-') + 1).c_str());
    if (how.rfind("inside-", 0) == 0)
        std::exit(status);
    static std::atomic<bool> calling{false};
    std::thread([status] {
        calling.store(true);
        std::exit(status);
    }).detach();
    while (!calling.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

}  // namespace

extern "C" int rename(const char* from, const char* to) noexcept
{
    if (IsSettingsFile(to))
        ProbeSave();
    static const auto next = reinterpret_cast<int (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "rename"));
    return next(from, to);
}
