#pragma once
// A request to end the program (SIGTERM, SIGINT, SIGHUP: a logout sends them) taken like a click
// on a box's button, so that the program ends the way it chose and what it made goes with it,
// instead of ending where it stands.
#include <QSocketNotifier>
#include <csignal>
#include <memory>

class TEndRequestWatch {
public:
    // Needs the application object: from now on such a request ends every event loop of the GUI
    // thread, a box's included, with the status given, and the loops begun after it at once.
    explicit TEndRequestWatch(int status);
    // The requests end the process again.
    ~TEndRequestWatch();
    TEndRequestWatch(const TEndRequestWatch&) = delete;
    TEndRequestWatch& operator=(const TEndRequestWatch&) = delete;

private:
    int pipe_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
    struct sigaction previous_[3] = {};
};
