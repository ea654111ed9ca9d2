#include "platform/shell/EndRequests.h"

#include <QCoreApplication>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kRequests[] = {SIGTERM, SIGINT, SIGHUP};

// The pipe's writing end for the handler, which may do no more than write.
int requestWriter = -1;

void OnRequest(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(requestWriter, &byte, 1);
}

}  // namespace

TEndRequestWatch::TEndRequestWatch(int status)
{
    // Not inherited by programs started meanwhile; a full pipe never blocks the handler.
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [status] { QCoreApplication::exit(status); });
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
