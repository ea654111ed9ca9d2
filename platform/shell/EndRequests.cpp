#include "platform/shell/EndRequests.h"

#include <QCoreApplication>
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr int kRequests[] = {SIGTERM, SIGINT, SIGHUP};

// The pipe's writing end for the handler, which may do no more than write and bound the end.
int requestWriter = -1;

void OnRequest(int signalNumber)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(requestWriter, &byte, 1);
    BoundTheEnd(signalNumber);
}

// Long enough for a loop busy with a page or a box to come round; short enough for a logout.
constexpr time_t kTakeSeconds = 10;

// The timer of the bound, made with the first watch (a handler may only set it); a signal of its
// own, which no library's timer (the database client sets the process's alarm) can end or fire.
timer_t untakenTimer;
bool timerMade = false;
volatile sig_atomic_t boundedRequest = 0;
volatile sig_atomic_t boundedExit = -1;

int UntakenSignal() { return SIGRTMIN + 1; }

void OnUntaken(int)
{
    if (boundedExit >= 0)
        ::_exit(boundedExit);
    const int request = boundedRequest;
    struct sigaction plain = {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    ::sigaction(request, &plain, nullptr);
    ::kill(::getpid(), request);
}

void SetUntakenTimer(time_t seconds)
{
    itimerspec when = {};
    when.it_value.tv_sec = seconds;
    ::timer_settime(untakenTimer, 0, &when, nullptr);
}

}  // namespace

void TakeBrokenPipesAsErrors()
{
    struct sigaction action {};
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGPIPE, &action, nullptr);
}

void PrepareTheEndBound()
{
    if (timerMade)
        return;
    struct sigaction action = {};
    action.sa_handler = OnUntaken;
    sigemptyset(&action.sa_mask);
    sigevent event = {};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = UntakenSignal();
    timerMade = ::sigaction(UntakenSignal(), &action, nullptr) == 0 &&
                ::timer_create(CLOCK_MONOTONIC, &event, &untakenTimer) == 0;
}

void BoundTheEnd(int signalNumber)
{
    if (boundedRequest != 0 || !timerMade)
        return;
    boundedRequest = signalNumber;
    SetUntakenTimer(kTakeSeconds);
}

void EndRequestTaken()
{
    if (timerMade)
        SetUntakenTimer(0);
}

void BoundTheExit(int status)
{
    PrepareTheEndBound();
    if (!timerMade)
        return;
    boundedExit = status;
    SetUntakenTimer(kTakeSeconds);
}

TEndRequestWatch::TEndRequestWatch(int status)
{
    PrepareTheEndBound();
    // Not inherited by programs started meanwhile; a full pipe never blocks the handler.
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this, status] {
        EndRequestTaken();
        asked_ = true;
        QCoreApplication::exit(status);
    });
    requestWriter = pipe_[1];
    struct sigaction action = {};
    action.sa_handler = OnRequest;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 3; ++i)
        ::sigaction(kRequests[i], &action, &previous_[i]);
}

TEndRequestWatch::~TEndRequestWatch()
{
    if (!notifier_)
        return;
    for (int i = 0; i < 3; ++i)
        ::sigaction(kRequests[i], &previous_[i], nullptr);
    requestWriter = -1;
    notifier_.reset();
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}
