#include "platform/shell/PaintThreads.h"

#include "platform/shell/MachineRefusal.h"

#include <QDir>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <cerrno>

namespace {

// Enough pieces for a fill to go faster; each thread is one of the user's processes under
// "ulimit -u".
constexpr int kMostThreads = 4;

// The threads of this process: a thread the pool asked for is one more here as soon as the
// request returns, or never.
int ThreadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

}  // namespace

TPaintThreads ReadyPaintThreads()
{
    QThreadPool* pool = QThreadPool::globalInstance();
    const int wanted = std::clamp(QThread::idealThreadCount(), 1, kMostThreads);
    pool->setExpiryTimeout(-1);
    pool->setMaxThreadCount(wanted);
    // Each piece holds its thread until all have been asked for, so that every one gets a thread
    // of its own; a piece whose thread was refused never runs. They outlive the call: a thread
    // may still be leaving them as it returns.
    static QSemaphore arrived, go;
    TPaintThreads threads;
    for (int i = 0; i < wanted; ++i) {
        const int before = ThreadCount();
        pool->start([] {
            arrived.release();
            go.acquire();
        });
        if (ThreadCount() > before)
            ++threads.Made;
    }
    arrived.acquire(threads.Made);
    go.release(wanted);
    // A thread's stack is memory too: a limit on it refuses threads the same way.
    if (threads.Made < wanted) {
        threads.Refusal = RefusalNow();
        if (threads.Refusal.isEmpty())
            threads.Refusal = RefusalCause(EAGAIN);
    }
    return threads;
}
