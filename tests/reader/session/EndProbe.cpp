// Loaded into a reader under test (LD_PRELOAD), it plays a library of the reader's process that
// ends it with exit(), as libraries do: from a thread of its own, or from inside the reader's
// save of its settings, or from another thread while that save runs. The test drives it through
// files in the folder KOV_END_PROBE names:
//   "open-clock"  the main thread opens the clock at (321, 234) and makes the private temporary
//                 folder; the probe answers with "clock-shown", which holds that folder's path;
//   "exit-<n>"    a thread of the probe calls exit(n);
//   "open-<kind>" the main thread opens a window of that kind the way the reader opens it, from a
//                 handler of its event loop: "exam", "exam-box" (the exam's "Terminar examen" box
//                 over it), "settings", "student" (the pupil's name form), "print", "dictionary",
//                 "viewer" (a web file's viewer form), "movie", "note" (a post-it's "Anotación"),
//                 "go-to-page", "box" (a message box), "clock-dialog" (the clock's "Cronómetro" over the
//                 clock); once it is the active window, the probe
//                 answers with "window-open", which holds its caption and, on a line of its own,
//                 the private temporary folder;
//   "x-windows"   the probe answers with "x-windows-known", which holds the X windows of the book and of
//                 the window over it (the modal one, else the active one, else the clock), as
//                 "book over";
//   "minimised"   the probe answers with "minimised-known", which holds 1 while the reader holds its
//                 book minimised, else 0;
//   "sync"        the main thread asks the display for everything it has to tell and handles it (Qt's
//                 answers to it included, such as giving the keys back to a modal window when a window
//                 it blocks loses them), then the probe answers with "synced";
//   "press-close" the main thread presses the book's close button where it lies on the screen;
//   "hang"        the main thread stops in a handler of its loop and never comes back, as a paint
//                 that waits for ever; the probe answers with "hanging" first;
//   "hang-at-exit" a handler that never returns is registered to run at the process's exit, as
//                 a library's exit handler that waits for ever (the database engine's shutdown
//                 after it could not start a thread); the probe answers with "hanging-at-exit";
//   "raise-<how>" the main thread meets an error of the reader's own outside every window's handler,
//                 as when the first page's media are readied just as the book's server is lost:
//                 "queued" from a queued call, "timer" from a timer's tick; the probe answers with
//                 "fault-raised" first;
//   "write-note"  the main thread places a post-it with a click on the page at (100, 100) and
//                 types "escrito" as its text; while the note's dialog waits, the probe answers
//                 with "note-open", which holds the page's code and the place accepting the note
//                 would store (the marker centred on the click). KOV_END_PROBE_NOTE_PAD, when set,
//                 is about that many "x", in lines, put after the text typed: a note larger than a
//                 disk takes.
// Every message box the reader shows is answered at once (OK) and its text added to "boxes", a line
// each, its line breaks written "|"; with KOV_END_PROBE_BOXES=show the boxes show and wait instead.
// KOV_END_PROBE_SAVE says what happens when the settings file is first put in place: "inside-<n>"
// calls exit(n) right there, on the thread that saves; "thread-<n>" has another thread call
// exit(n) and lets the save go on a moment later, while that call is under way.
#include "controls/dialogs/WndDialogBox.h"
#include "controls/records/Pagina.h"
#include "controls/widgets/CtrlButton.h"
#include "reader/app/LibroPrincipal.h"
#include "objects/FileUtils.h"
#include "objects/MsgUtils.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win32/WinTest.h"
#include "platform/win32/WinUser.h"
#include "reader/book/ToolsFeature.h"
#include "reader/indexes/WndIndexer.h"
#include "reader/book/WndLibro.h"
#include "reader/page/CtrlTools.h"
#include "reader/page/LstPagina.h"
#include "reader/page/WndPostit.h"
#include "reader/tools/WndClock.h"
#include "windows/WndPanel.h"
#include "tests/fixtures/NativeModal.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <unistd.h>
#include <string>
#include <optional>
#include <thread>
#include <utility>

namespace {

QString ProbeFolder() { return qEnvironmentVariable("KOV_END_PROBE"); }

// Put in place whole: the test reads an answer as soon as its file has something in it.
void Answer(const QString& name, const QByteArray& content)
{
    QSaveFile file(ProbeFolder() + QLatin1Char('/') + name);
    if (file.open(QIODevice::WriteOnly) && file.write(content) == content.size())
        file.commit();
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

// The window shown over the book: its caption (empty for a window without one), or nothing while
// only the book is.
std::optional<QString> ShownWindowCaption()
{
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        return modal->windowTitle();
    const HWND active = GetActiveWindow();
    if (!active || !FormLibroPrincipal || active == FormLibroPrincipal->Handle || !IsWindowVisible(active))
        return std::nullopt;
    WCHAR caption[256];
    const int length = GetWindowTextW(active, caption, 256);
    return QString::fromUtf16(caption, length);
}

// Answers once a window of that caption (any caption when empty) is shown over the book, from
// inside the loop that shows it; then runs what comes next.
void WhenShown(const QString& caption, const std::function<void()>& next)
{
    const std::optional<QString> shown = ShownWindowCaption();
    if (!shown || (!caption.isEmpty() && *shown != caption)) {
        QTimer::singleShot(20, [caption, next] { WhenShown(caption, next); });
        return;
    }
    next();
}

void AnswerShown(const QString& caption = {})
{
    WhenShown(caption, [] {
        Answer(QStringLiteral("window-open"),
               ShownWindowCaption().value_or(QString()).toUtf8() + '\n' + QFile::encodeName(PrivateTempFolder()));
    });
}

// A click at a point of a window, where the screen shows it.
void ClickAt(HWND window, POINT at)
{
    ClientToScreen(window, &at);
    for (const UINT message : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP})
        TestMouse(message, at);
}

// A click on the button of the book's right-hand bar that gives that command.
void PressBarButton(int action)
{
    TWndPanel* bar = BookWindow->RightBar();
    for (int i = 0; i < bar->Controls->Count(); ++i)
        if (auto* button = dynamic_cast<TCtrlButton*>(bar->GetControl(i)); button && button->Action == action)
            ClickAt(bar->Handle, {button->Left + button->Width / 2, button->Top + button->Height / 2});
}

// A click on a row of the pane, once the pane shows.
void ClickPaneRow(int pane, int code)
{
    TWndIndexer* index = BookWindow->Pane(pane);
    if (!index || !IsWindowVisible(index->Handle)) {
        QTimer::singleShot(20, [pane, code] { ClickPaneRow(pane, code); });
        return;
    }
    for (int y = 0; y < index->Height; ++y)
        for (int x = 0; x < index->Width; x += 8)
            if (const TIndexRow* row = index->RowAt(x, y); row && row->Code == code)
                return ClickAt(index->Handle, {x, y});
}

// The book's commands that no click is needed for go through its queue, as its buttons post them:
// each runs as a handler of the loop.
void PostBookCommand(int code, int value = 0)
{
    TWndBase::PostCommand(BookWindow, std::make_unique<TWndCommand>(BookWindow, code, value));
}

// A window of the probe's own whose message shows a message box over the book from a handler.
LRESULT BoxWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER)
        ShowMessageBox(FormLibroPrincipal->Handle, QStringLiteral("Una pregunta de prueba."), QStringLiteral("Prueba"),
                       0, MB_OK);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void PostMessageBox()
{
    static const HWND window = [] {
        WNDCLASSW probeClass{};
        probeClass.lpfnWndProc = BoxWindowProc;
        probeClass.lpszClassName = u"TEndProbeBox";
        RegisterClassW(&probeClass);
        return CreateWindowExW(0, u"TEndProbeBox", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    }();
    PostMessageW(window, WM_USER, 0, 0);
}

constexpr int kExam = 1;                 // "Examen de repaso"
constexpr int kExercisePage = 300;       // "Ejercicios de repaso", marked with the pupil's name
constexpr int kDictionaryEntry = 34110;  // "fotosíntesis"
constexpr int kWebViewer = 34220;        // "Mapa de Grecia", a web file in its viewer form
constexpr int kMovie = 34201;            // "Crecimiento de una planta"

// Opens the window the way a pupil does where that takes input (a click, a key), the handler that
// opens it still running under its loop; asked first, the answer comes from inside that loop.
void OpenWindow(const QString& kind)
{
    AnswerShown(kind == u"exam"           ? QStringLiteral("Exámen")
                : kind == u"exam-box"     ? QStringLiteral("Terminar examen")
                : kind == u"clock-dialog" ? QStringLiteral("Cronómetro")
                                          : QString());
    if (kind == u"exam" || kind == u"exam-box") {
        if (kind == u"exam-box")
            WhenShown(QStringLiteral("Exámen"), [] { PostMessageW(GetActiveWindow(), WM_CLOSE, 0, 0); });
        PostBookCommand(cmExamsIndex);
        ClickPaneRow(cmExamsIndex, kExam);
    } else if (kind == u"note") {
        WriteNote();
    } else if (kind == u"settings") {
        TestKey(VK_CONTROL, true);
        TestKey(VK_F12, true);
        TestKey(VK_F12, false);
        TestKey(VK_CONTROL, false);
    } else if (kind == u"box") {
        PostMessageBox();
    } else if (kind == u"clock-dialog") {
        TWndBase::ExecuteCommand(BookWindow, std::make_unique<TWndCommand>(BookWindow, cmClock));
        if (TWndClock* clock = BookWindow->Feature<TToolsFeature>()->ClockWindow())
            TWndBase::PostCommand(clock, std::make_unique<TWndCommand>(clock, kClockSetCountdown));
    } else if (kind == u"student") {
        PostBookCommand(cmGoToBlock, kExercisePage);
        PostBookCommand(cmEvaluatePage);
    } else {
        const std::pair<const char16_t*, std::pair<int, int>> commands[] = {
            {u"print", {cmPrint, 0}},
            {u"dictionary", {cmDictionaryEntry, kDictionaryEntry}},
            {u"viewer", {cmOpenElement, kWebViewer}},
            {u"movie", {cmOpenElement, kMovie}},
            {u"go-to-page", {cmGoToPageNumber, 0}},
        };
        for (const auto& [name, command] : commands)
            if (kind == name)
                PostBookCommand(command.first, command.second);
    }
}

unsigned long XWindowOf(HWND window)
{
    QWidget* widget = window ? TestWindowWidget(window) : nullptr;
    return widget ? widget->window()->winId() : 0;
}

void AnswerXWindows()
{
    const HWND book = FormLibroPrincipal ? FormLibroPrincipal->Handle : nullptr;
    unsigned long over = 0;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        over = modal->winId();
    else if (const HWND active = GetActiveWindow(); active && active != book && IsWindowVisible(active))
        over = XWindowOf(active);
    else if (TWndClock* clock = BookWindow->Feature<TToolsFeature>()->ClockWindow())
        over = XWindowOf(clock->Handle);
    Answer(QStringLiteral("x-windows-known"),
           QByteArray::number(qulonglong(XWindowOf(book))) + ' ' + QByteArray::number(qulonglong(over)));
}

void AnswerMinimised()
{
    const bool minimised = FormLibroPrincipal && IsIconic(FormLibroPrincipal->Handle);
    Answer(QStringLiteral("minimised-known"), minimised ? "1" : "0");
}

// The lost server's error, met by a step the loop runs as it runs the first page's media preload.
void RaiseFault(const QString& how)
{
    const auto fault = [] {
        throw Exception(QStringLiteral("Se perdió la conexión con el servidor de bases de datos prueba. El lector "
                                       "volverá a conectarse cuando el servidor responda."));
    };
    Answer(QStringLiteral("fault-raised"), how.toUtf8());
    if (how == u"timer")
        QTimer::singleShot(1, fault);
    else
        QMetaObject::invokeMethod(QCoreApplication::instance(), fault, Qt::QueuedConnection);
}

// Takes the command file away and tells whether it was there.
bool Take(const QString& name) { return QFile::remove(ProbeFolder() + QLatin1Char('/') + name); }

// "exit-<n>", heard at any time of the reader's run, its start too: so it is looked for without Qt.
void ExitWhenAsked()
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(std::getenv("KOV_END_PROBE"), error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("exit-", 0) == 0 && ::unlink(entry.path().c_str()) == 0)
            std::exit(std::atoi(name.c_str() + 5));
    }
}

void Listen()
{
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ExitWhenAsked();
        // Nothing of Qt from this thread before the reader has made its application: the first
        // thread to make a Qt object is Qt's main thread for good, and the application's event
        // filters would then see none of the reader's windows (as under load, where the reader's
        // start is slower than this thread's first look).
        if (!QCoreApplication::instance())
            continue;
        if (BookWindow && Take(QStringLiteral("open-clock")))
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] { OpenClock(); }, Qt::QueuedConnection);
        if (BookWindow && Take(QStringLiteral("write-note")))
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] { WriteNote(); }, Qt::QueuedConnection);
        // "open-clock" is taken above alone: laid between the two looks, it is not a window kind.
        for (const QString& name : QDir(ProbeFolder()).entryList({QStringLiteral("open-*")}, QDir::Files))
            if (name != u"open-clock" && BookWindow && Take(name))
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [kind = name.mid(5)] { OpenWindow(kind); }, Qt::QueuedConnection);
        for (const QString& name : QDir(ProbeFolder()).entryList({QStringLiteral("raise-*")}, QDir::Files))
            if (BookWindow && Take(name))
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [how = name.mid(6)] { RaiseFault(how); }, Qt::QueuedConnection);
        if (BookWindow && Take(QStringLiteral("hang")))
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [] {
                    Answer(QStringLiteral("hanging"), "1");
                    for (;;)
                        ::pause();
                },
                Qt::QueuedConnection);
        if (Take(QStringLiteral("hang-at-exit"))) {
            std::atexit([] {
                for (;;)
                    ::pause();
            });
            Answer(QStringLiteral("hanging-at-exit"), "1");
        }
        if (BookWindow && Take(QStringLiteral("x-windows")))
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] { AnswerXWindows(); }, Qt::QueuedConnection);
        if (BookWindow && Take(QStringLiteral("minimised")))
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] { AnswerMinimised(); }, Qt::QueuedConnection);
        if (Take(QStringLiteral("sync")))
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [] {
                    QGuiApplication::sync();
                    Answer(QStringLiteral("synced"), "1");
                },
                Qt::QueuedConnection);
        if (BookWindow && Take(QStringLiteral("press-close")))
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] { PressBarButton(cmClose); }, Qt::QueuedConnection);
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
    if (qEnvironmentVariable("KOV_END_PROBE_BOXES") != u"show")
        MessageBoxHook = RecordBox;
    // Only the reader plays the library: the programs it starts (the office suite) load none of it.
    ::unsetenv("LD_PRELOAD");
    std::thread(Listen).detach();
}

// The save puts the file in place by its name in an open folder (renameat) or by a whole path.
bool IsSettingsFile(const char* path)
{
    const size_t length = std::strlen(path);
    return std::strcmp(path, "Libro.cfg") == 0 || (length >= 10 && std::strcmp(path + length - 10, "/Libro.cfg") == 0);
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

extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to) noexcept
{
    if (IsSettingsFile(to))
        ProbeSave();
    static const auto next =
        reinterpret_cast<int (*)(int, const char*, int, const char*)>(dlsym(RTLD_NEXT, "renameat"));
    return next(fromFolder, from, toFolder, to);
}
