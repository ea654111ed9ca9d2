#include "reader/app/Libro.h"

#include "controls/base/SharedResources.h"
#include "media/core/MediaModule.h"
#include "objects/BaseDatos.h"
#include "objects/FileUtils.h"
#include "objects/MsgUtils.h"
#include "platform/ibx/IBEngine.h"
#include "platform/shell/EndRequests.h"
#include "platform/shell/SingleInstance.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win32/WinUser.h"
#include "reader/app/ExitGuard.h"
#include "reader/app/LibroPrincipal.h"
#include "reader/app/QtTranslations.h"
#include "reader/settings/ReaderConfig.h"
#include "reader/app/StartupTrace.h"
#include "reader/forms/FormConfigLibro.h"
#include "reader/page/FirstPageEvent.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <exception>
#include <memory>

TSingleInstance* SingleInstanceMutex = nullptr;

namespace {

int terminationPipe[2] = {-1, -1};

void OnTerminationSignal(int signalNumber)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(terminationPipe[1], &byte, 1);
    BoundTheEnd(signalNumber);
}

// A request to end the session (SIGTERM, SIGINT, SIGHUP) closes the main form the way its close
// button does, so that the screen mode is restored and the settings are saved. Until the reader's
// own loop runs, it ends the loop that does (a box of the start, the settings form alone) as a
// cancel, and the start ends there.
class TTerminationWatch {
public:
    TTerminationWatch()
    {
        // Not inherited by the programs the reader opens; a full pipe never blocks the handler.
        if (terminationPipe[0] < 0 && ::pipe2(terminationPipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        PrepareTheEndBound();
        notifier_ = std::make_unique<QSocketNotifier>(terminationPipe[0], QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
            char byte;
            [[maybe_unused]] const ssize_t got = ::read(terminationPipe[0], &byte, 1);
            EndRequestTaken();
            asked_ = true;
            if (FormLibroPrincipal && closesTheForm_)
                FormLibroPrincipal->Close();
            else
                PostQuitMessage(0);
        });
        // The database layer puts these back after each call that the embedded engine, which
        // installs its own, makes.
        for (int signalNumber : {SIGTERM, SIGINT, SIGHUP})
            std::signal(signalNumber, OnTerminationSignal);
    }
    // The main form is shown and its loop about to run.
    void ClosesTheForm() { closesTheForm_ = true; }
    // Whether a request to end has come.
    bool Asked() const { return asked_; }
    ~TTerminationWatch()
    {
        for (int signalNumber : {SIGTERM, SIGINT, SIGHUP})
            std::signal(signalNumber, SIG_DFL);
    }

private:
    std::unique_ptr<QSocketNotifier> notifier_;
    bool closesTheForm_ = false;
    bool asked_ = false;
};

// Errors that leave a window's handler end in the application's exception box.
void ShowLoopException(const std::exception& error)
{
    const auto* own = dynamic_cast<const Exception*>(&error);
    MessageBoxHook(GetActiveWindow(), own ? own->Message() : QString::fromLocal8Bit(error.what()),
                   QStringLiteral("Error"), 0, MB_ICONERROR);
}

// The normal mode: the data module lives until the reader ends; the main form until its loop
// ends. False when the book could not be opened.
bool RunReader(std::unique_ptr<TModuloDatos>& module, std::unique_ptr<TTerminationWatch>& watch, TExitGuard& guard)
{
    watch = std::make_unique<TTerminationWatch>();
    module = std::make_unique<TModuloDatos>();
    CreateSharedResources();
    MarkStartupStage(kStageResources);
    const auto freeResources = qScopeGuard([] { FreeSharedResources(); });
    // The media module loads when a page or a command first needs it; what it started ends here,
    // its web content's worker before the databases go.
    LoadMediaForUnknownClasses();
    ListenFirstPagePainted([] { MarkStartupStage(kStagePage); });
    // Loaded once the first page shows, so that the first sound or movie does not wait for it; a
    // Flash emulator the book needs is readied then too.
    const int preload = ListenFirstPagePainted([] {
        QTimer::singleShot(0, [] {
            PreloadMedia();
            if (MediaStarted())
                Media().ReadyFlashEmulator();
        });
    });
    const auto noPreload = qScopeGuard([preload] { ForgetFirstPageListener(preload); });
    const auto endWebContent = qScopeGuard([] {
        if (MediaStarted())
            Media().EndWebContent();
    });
    TFormLibroPrincipal form;
    if (!module->IsConnected())
        return false;  // the data module has told the user why
    guard.SaveSettings();
    // An end asked while a box of the start showed has ended that box's loop: the book is not shown.
    if (ApplicationTerminated())
        return true;
    SetExceptionHandler(ShowLoopException);
    form.Show();
    watch->ClosesTheForm();
    if (!ApplicationTerminated())
        QCoreApplication::exec();
    SetExceptionHandler(nullptr);
    // After a logout's request nobody answers a box: what the end still has to say (settings that
    // could not be saved, a book that could not be closed) goes to the error output instead of
    // keeping the reader waiting for ever.
    if (watch->Asked())
        EndSession();
    return true;
}

// On a full disk the folder is as it should be: the user frees some room.
QString FullDiskStartText(const QString& fault)
{
    return QStringLiteral("No se puede saber si el lector ya está abierto: %1. Libere espacio en ese disco y vuelva a "
                          "abrir el lector.")
        .arg(fault);
}

// A reader stopped or hung takes in the request and never comes forward: the pupil is told, with
// the process to end, instead of a start that seems to do nothing.
QString NoAnswerText(qint64 holder)
{
    return QStringLiteral("Ya hay un lector abierto (proceso %1), pero no responde. Espere a que responda o ciérrelo "
                          "y vuelva a abrir el lector.")
        .arg(holder);
}

// Said on the error output too, for whoever started the reader from a terminal or a script.
void RefuseTheStart(const QString& text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
    MessageBoxHook(nullptr, text, QStringLiteral("Error"), 0, MB_ICONERROR);
}

}  // namespace

void ShowUncaughtException()
{
    MessageBoxHook(nullptr, ExceptionMessage(std::current_exception()), QStringLiteral("Error"), 0, MB_ICONERROR);
}

QString NoInstanceFolderText(const QString& fault)
{
    return QStringLiteral("No se puede saber si el lector ya está abierto: %1. Corrija esa carpeta o indique una "
                          "carpeta propia de este usuario en la variable de entorno XDG_RUNTIME_DIR.")
        .arg(fault);
}

bool IsConfigSwitch(const QStringList& arguments)
{
    static const std::array<QString, 4> switches = {QStringLiteral("/config"), QStringLiteral("/c"),
                                                    QStringLiteral("-config"), QStringLiteral("-c")};
    if (arguments.isEmpty())
        return false;
    const QString first = arguments.constFirst().toLower();
    return std::find(switches.begin(), switches.end(), first) != switches.end();
}

void RunConfigurationOnly(std::unique_ptr<TTerminationWatch>& watch)
{
    watch = std::make_unique<TTerminationWatch>();
    TFormConfigLibro form;
    if (!ApplicationTerminated())
        form.exec();
}

int LibroMain(const QString& executablePath, const QStringList& arguments)
{
    SetProgramFolder(executablePath);
    LoadQtTranslations();
    SetConfigDefaults();
    // A request to end while a box of the start shows (a damaged configuration file, another
    // reader that does not answer) ends the reader as that box's button does: the start refused.
    auto startWatch = std::make_unique<TEndRequestWatch>(1);
    const QString configPath = GetConfigFilePath();
    const bool configApplied = LoadReaderConfig(configPath);
    if (startWatch->Asked())
        return 1;

    // Another reader runs: it is brought forward and everything, the settings included, is left
    // alone. One that is ending lets its book go before the name, and is waited for as long as the
    // engine waits for a book.
    TSingleInstance instance;
    switch (instance.Start(ibx::EngineWait())) {
    case TSingleInstance::TStart::Taken: break;
    case TSingleInstance::TStart::HandedOver: return 0;
    case TSingleInstance::TStart::NoAnswer: RefuseTheStart(NoAnswerText(instance.Holder())); return 1;
    case TSingleInstance::TStart::Refused:
        if (!instance.Fault().isEmpty())
            RefuseTheStart(instance.NoRoom() ? FullDiskStartText(instance.Fault())
                                             : NoInstanceFolderText(instance.Fault()));
        return 1;
    }
    startWatch.reset();
    // Without its file the reader has no book to open: the file's fault has been said, and only
    // the settings form can still help. The file is left as it is.
    if (!configApplied && !IsConfigSwitch(arguments))
        return 1;
    SingleInstanceMutex = &instance;
    MarkStartupStage(kStageSettings);
    // A reader of this user that was killed left its temporary folder behind; the folder of a
    // process that still runs is kept.
    RemoveLeftPrivateTempFolders();

    TExitGuard guard(configPath);
    // A second request to end that comes while the reader closes (a logout sends more than one)
    // is heard until the settings are saved and the databases closed, instead of ending the
    // process half-way.
    std::unique_ptr<TTerminationWatch> watch;
    std::unique_ptr<TModuloDatos> module;
    int code = 0;
    try {
        if (IsConfigSwitch(arguments)) {
            guard.SaveSettings();
            RunConfigurationOnly(watch);
        } else {
            // A book that could not be opened is a failure, whoever else has it.
            if (!RunReader(module, watch, guard))
                code = 1;
        }
    } catch (...) {
        ShowUncaughtException();
    }
    // Every graph has gone with the windows that played it.
    if (MediaStarted())
        Media().ReleaseDecoderLibraries();
    if (guard.SavesSettings())
        if (const QString lost = SaveReaderConfig(configPath); !lost.isEmpty())
            MessageBoxHook(nullptr, lost, QStringLiteral("Error"), 0, MB_ICONERROR);
    SingleInstanceMutex = nullptr;
    return code;
}
