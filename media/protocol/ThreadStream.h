#pragma once
// The worker thread of the internal URL protocol. Opening book content waits for the
// process-wide book-stream lock and queries the database, so it never runs on the thread that
// drives a viewer: each request is queued here, its content is produced through a callback of
// the protocol object and then reported whole through a second callback. Requests are served
// in passes of a few at a time; the ones their protocol objects gave up are freed before each
// pass and after each wake-up.
#include "objects/ListObject.h"

#include <QIODevice>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class TThreadStream;
class TRequestObject;

// An unnamed event that lets one waiter through per signal and then resets itself.
class TEvent {
public:
    void SetEvent();
    // Waits without a time limit until the event is signalled; leaves it reset. It watches the
    // event for a short while before it blocks (see kEventWatchTime).
    void WaitFor();

private:
    bool TakeSignal() { return set_.exchange(0, std::memory_order_acquire) != 0; }
    bool Watch();

    // A word the system can block on; signalling it costs a system call only when a waiter
    // blocks.
    std::atomic<std::uint32_t> set_{0};
};

using TRequestProducer = std::function<std::unique_ptr<QIODevice>(TThreadStream& worker, TRequestObject& request)>;
using TRequestReporter =
    std::function<void(TThreadStream& worker, int flags, std::int64_t progress, std::int64_t total)>;

// Data-report flags of a request.
enum : int { rfFirstData = 1, rfIntermediateData = 2, rfLastData = 4 };

class TRequestObject : public TListObject {
public:
    TRequestObject(TRequestProducer producer, TRequestReporter reporter, const QString& url);
    ~TRequestObject() override;

    TRequestProducer Producer;
    TRequestReporter Reporter;
    QString Url;
    // Written by the worker only; the protocol object reads them after the report.
    std::unique_ptr<QIODevice> Stream;
    std::int64_t Progress = 0;
    std::int64_t Total = 0;
    int Flags = 0;

private:
    friend class TThreadStream;
    // Guarded by the worker's lock.
    bool done_ = false;
    bool cancelled_ = false;
};

// What a test sees of the worker's passes: called on the worker thread, outside the lock.
class TThreadStreamProbe {
public:
    virtual ~TThreadStreamProbe() = default;
    virtual void PassEnded(int served) = 0;
    virtual void CleanedUp() = 0;
};

// Shared: a protocol object holds the worker its request went to, so a request is never freed
// under the object that reads it.
class TThreadStream : public std::enable_shared_from_this<TThreadStream> {
public:
    // Constructs and starts the thread.
    explicit TThreadStream(TThreadStreamProbe* probe = nullptr);
    // Stops the thread, then frees every request left.
    ~TThreadStream();
    TThreadStream(const TThreadStream&) = delete;
    TThreadStream& operator=(const TThreadStream&) = delete;

    // Takes the request over and wakes the worker.
    void AddRequest(TRequestObject* request);
    // Marks a listed request given up; the worker frees it before its next pass.
    void CancelRequest(TRequestObject* request);
    // The requests still listed (served, queued or waiting to be freed).
    int RequestCount();

    void OpenRequest(TRequestObject& request);
    // Asks the thread to stop and waits for it: nothing more is served, and the requests stay
    // until the worker goes.
    void Stop();

private:
    void Execute();
    int ServePass();
    TRequestObject* NextQueued(int& index);
    void MarkDone(TRequestObject& request);
    // Frees the requests given up; the clean-up at the end of a wake-up also tells the probe.
    void RemoveCancelled();
    void FreeCancelled();

    TThreadStreamProbe* probe_;
    std::mutex lock_;
    TListObject requests_{32};
    TEvent wakeUp_;
    bool terminated_ = false;  // guarded by lock_
    std::thread thread_;
};

// The process's one worker: none until the first request asks for it, then kept until
// FreeThreadStream (or the end of the process) stops it. A stopped worker lives on while a
// protocol object still holds it.
TThreadStream* ThreadStream();
TThreadStream& CreateThreadStream();
void FreeThreadStream();
