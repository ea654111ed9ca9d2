#pragma once
// Starting the reader and the installers: the file itself with no arguments and no shell, in its
// own folder, and waiting for it while the launcher keeps answering its window.
#include <QEventLoop>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>
#include <optional>
#include <sys/types.h>

// A program started by the launcher; the descriptor tells when it ends.
struct TStartedProgram {
    pid_t pid = -1;
    int pidfd = -1;
};

// Starts the file as it is (a path with spaces names one file), with the launcher's
// environment, no open descriptor but the standard three, and its folder as working folder.
// None when it cannot be started.
std::optional<TStartedProgram> StartProgram(const QString& path);

// Waits on the GUI thread for a started program, handling events meanwhile, until it ends or
// until the wait time passes without user input to the launcher; every input starts the wait
// time again. A wait time of -1 has no limit.
class TProgramWait : public QObject {
public:
    TProgramWait(const TStartedProgram& program, int waitMs);
    ~TProgramWait() override;
    // True when the program ended during the wait.
    bool Run();
    // How many times input started the wait time again.
    int Restarts() const { return restarts_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QEventLoop loop_;
    QTimer quiet_;
    QSocketNotifier exited_;
    int waitMs_;
    bool ended_ = false;
    int restarts_ = 0;
};

// The outcome of one run.
struct TProgramRun {
    bool found = false;
    bool started = false;
    bool ended = false;  // ended while the launcher waited; exitCode is then valid
    int exitCode = 0;    // a program killed by a signal counts 128 + the signal, as shells do
};

// Shows "El archivo ... no aparece en la carpeta ..." when the file is missing; otherwise
// starts it and waits (0: not at all, -1: no limit).
TProgramRun RunProgramFile(const QString& path, int waitMs);
// True when the file exists (started or not).
bool RunProgram(const QString& path, int waitMs);

// Runs an installer of the launcher's "Instalacion" folder, given relative to the launcher's
// folder, and waits for it without limit. A file outside that folder is refused; an installer
// that cannot be started or ends with a code other than 0 is reported.
void RunInstaller(const QString& relativePath);
