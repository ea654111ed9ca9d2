#include "media/protocol/ThreadStream.h"

#include <chrono>
#include <utility>
#include <vector>

namespace {

// Waking a blocked thread costs the waker a system call and the sleeper's processor the way
// back from idle, on a virtual machine tens of microseconds, a third of reading a 1 MB blob.
// A viewer that has been served usually asks again within this time (the next file of its
// page, the next request of its player), which then finds the worker still awake.
constexpr auto kEventWatchTime = std::chrono::milliseconds(1);

void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

}  // namespace

void TEvent::SetEvent()
{
    set_.store(1, std::memory_order_release);
    set_.notify_one();
}

bool TEvent::Watch()
{
    const auto until = std::chrono::steady_clock::now() + kEventWatchTime;
    do {
        for (int i = 0; i < 64; ++i) {
            if (set_.load(std::memory_order_relaxed) != 0 && TakeSignal())
                return true;
            CpuRelax();
        }
    } while (std::chrono::steady_clock::now() < until);
    return false;
}

void TEvent::WaitFor()
{
    if (Watch())
        return;
    while (!TakeSignal())
        set_.wait(0, std::memory_order_acquire);
}

TRequestObject::TRequestObject(TRequestProducer producer, TRequestReporter reporter, const QString& url)
    : TListObject(32), Producer(std::move(producer)), Reporter(std::move(reporter)), Url(url)
{
}

TRequestObject::~TRequestObject() = default;

TThreadStream::TThreadStream(TThreadStreamProbe* probe) : probe_(probe)
{
    thread_ = std::thread([this] { Execute(); });
}

TThreadStream::~TThreadStream()
{
    Stop();
    requests_.Clear(true);
}

void TThreadStream::Stop()
{
    {
        std::lock_guard<std::mutex> lock(lock_);
        terminated_ = true;
    }
    wakeUp_.SetEvent();
    if (thread_.joinable())
        thread_.join();
}

void TThreadStream::AddRequest(TRequestObject* request)
{
    {
        std::lock_guard<std::mutex> lock(lock_);
        requests_.Add(request);
    }
    wakeUp_.SetEvent();
}

void TThreadStream::CancelRequest(TRequestObject* request)
{
    std::lock_guard<std::mutex> lock(lock_);
    if (requests_.Contains(request))
        request->cancelled_ = true;
}

int TThreadStream::RequestCount()
{
    std::lock_guard<std::mutex> lock(lock_);
    return requests_.Count();
}

void TThreadStream::OpenRequest(TRequestObject& request)
{
    if (request.Producer)
        request.Stream = request.Producer(*this, request);
    if (request.Stream)
        request.Total = request.Stream->size();
    request.Flags = rfFirstData;
}

void TThreadStream::Execute()
{
    for (;;) {
        wakeUp_.WaitFor();
        {
            std::lock_guard<std::mutex> lock(lock_);
            if (terminated_)
                return;
        }
        // Passes go on while they find work, so a burst of requests joins the current wake-up;
        // between bursts the worker waits on the event, never on a clock.
        while (ServePass() > 0) {
        }
        RemoveCancelled();
    }
}

int TThreadStream::ServePass()
{
    // What was given up goes first, also when a request joins a wake-up already under way:
    // its content's memory is free again for the requests about to be served.
    FreeCancelled();
    int served = 0;
    int index = 0;
    bool more = true;
    while (more && served < 5) {
        TRequestObject* request = NextQueued(index);
        if (request) {
            // The callbacks run outside the lock: a producer may wait for the book-stream lock.
            if (request->Progress == 0)
                OpenRequest(*request);
            request->Progress = request->Total;
            request->Flags |= rfIntermediateData | rfLastData;
            if (request->Reporter)
                request->Reporter(*this, request->Flags, request->Progress, request->Total);
            MarkDone(*request);
            ++served;
        }
        std::lock_guard<std::mutex> lock(lock_);
        more = request && index < requests_.Count();
    }
    if (probe_)
        probe_->PassEnded(served);
    return served;
}

TRequestObject* TThreadStream::NextQueued(int& index)
{
    std::lock_guard<std::mutex> lock(lock_);
    while (index < requests_.Count()) {
        auto* request = static_cast<TRequestObject*>(requests_.GetItem(index++));
        if (!request->done_ && !request->cancelled_)
            return request;
    }
    return nullptr;
}

void TThreadStream::MarkDone(TRequestObject& request)
{
    std::lock_guard<std::mutex> lock(lock_);
    request.done_ = true;
}

void TThreadStream::RemoveCancelled()
{
    FreeCancelled();
    if (probe_)
        probe_->CleanedUp();
}

void TThreadStream::FreeCancelled()
{
    // Unlinked under the lock, freed outside it: freeing a request lets its protocol object go,
    // and nothing of that may run under the list lock.
    std::vector<std::unique_ptr<TRequestObject>> given_up;
    {
        std::lock_guard<std::mutex> lock(lock_);
        for (int i = requests_.Count() - 1; i >= 0; --i) {
            auto* request = static_cast<TRequestObject*>(requests_.GetItem(i));
            if (request->cancelled_) {
                requests_.Delete(i, false);
                given_up.emplace_back(request);
            }
        }
    }
    given_up.clear();
}

namespace {

std::shared_ptr<TThreadStream>& ProcessWorker()
{
    static std::shared_ptr<TThreadStream> worker;
    return worker;
}

}  // namespace

TThreadStream* ThreadStream() { return ProcessWorker().get(); }

TThreadStream& CreateThreadStream()
{
    if (!ProcessWorker())
        ProcessWorker() = std::make_shared<TThreadStream>();
    return *ProcessWorker();
}

void FreeThreadStream()
{
    // Stopped here, on the caller's thread, whoever lets the worker go last.
    if (const std::shared_ptr<TThreadStream> worker = std::exchange(ProcessWorker(), nullptr))
        worker->Stop();
}
