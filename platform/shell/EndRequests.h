#pragma once
// A request to end the program (SIGTERM, SIGINT, SIGHUP: a logout sends them) taken like a click
// on a box's button, so that the program ends the way it chose and what it made goes with it,
// instead of ending where it stands.
#include <QSocketNotifier>
#include <csignal>
#include <memory>

// A request to end is honoured however stuck the main thread is (a paint that waits for ever, a
// call that never returns): unless the main loop takes it within a bounded wait, the process
// ends by the request's own signal, and whatever it leaves the next start removes. Prepared as a
// watch of the requests is made; BoundTheEnd is called from the request's signal handler
// (async-signal-safe), and only the first request is bounded.
void PrepareTheEndBound();
void BoundTheEnd(int signalNumber);
// The main loop has taken the request: the program ends its own way, however long that takes.
void EndRequestTaken();
// The program has done its end (settings saved, books closed) and leaves with that status: what
// libraries run at the exit (the database engine's shutdown, which can wait for ever on a thread
// it could not start) is bounded too, and the process ends with the status when it does not.
void BoundTheExit(int status);

// A write to a peer that has gone (the display's server as it ends, under a client that has not
// read its end yet) fails with EPIPE instead of ending the process by SIGPIPE where it stands: the
// display's loss is then seen and the program ends its own way. A handler that does nothing, not
// SIG_IGN, which the programs it starts would keep.
void TakeBrokenPipesAsErrors();

class TEndRequestWatch {
public:
    // Needs the application object: from now on such a request ends every event loop of the GUI
    // thread, a box's included, with the status given, and the loops begun after it at once.
    explicit TEndRequestWatch(int status);
    // Whether a request has ended the loops.
    bool Asked() const { return asked_; }
    // The requests end the process again.
    ~TEndRequestWatch();
    TEndRequestWatch(const TEndRequestWatch&) = delete;
    TEndRequestWatch& operator=(const TEndRequestWatch&) = delete;

private:
    int pipe_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
    struct sigaction previous_[3] = {};
    bool asked_ = false;
};
