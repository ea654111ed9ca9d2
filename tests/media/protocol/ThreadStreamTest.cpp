// The protocol's worker thread: passes, cancellation and reports, with requests of our own.
#include "media/protocol/ThreadStream.h"

#include <QBuffer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// Records what the worker does and lets the test wait for the end of a wake-up.
class TRecorder : public TThreadStreamProbe {
public:
    void PassEnded(int served) override
    {
        std::lock_guard<std::mutex> lock(lock_);
        passes_.push_back(served);
    }
    // A wake-up ends with its clean-up; its passes are kept apart from those of the next one.
    void CleanedUp() override
    {
        std::lock_guard<std::mutex> lock(lock_);
        ++cleanUps_;
        wakeUps_.push_back(std::exchange(passes_, {}));
        changed_.notify_all();
    }
    void Reported(int id, int flags, std::int64_t progress, std::int64_t total)
    {
        std::lock_guard<std::mutex> lock(lock_);
        reports_.push_back({id, flags, progress, total});
    }
    void Produced(int id)
    {
        std::lock_guard<std::mutex> lock(lock_);
        produced_.push_back(id);
    }
    bool WaitForCleanUps(int count)
    {
        std::unique_lock<std::mutex> lock(lock_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return cleanUps_ >= count; });
    }
    // The passes of the first wake-up, once it has ended. Requests added while the worker was
    // busy signal it again, so a second wake-up (with an empty pass) may follow at any time.
    std::vector<int> PassesOfFirstWakeUp()
    {
        std::lock_guard<std::mutex> lock(lock_);
        return wakeUps_.empty() ? std::vector<int>{} : wakeUps_.front();
    }
    std::vector<int> ProducedIds()
    {
        std::lock_guard<std::mutex> lock(lock_);
        return produced_;
    }
    struct Report {
        int Id, Flags;
        std::int64_t Progress, Total;
    };
    std::vector<Report> Reports()
    {
        std::lock_guard<std::mutex> lock(lock_);
        return reports_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<int> passes_;
    std::vector<std::vector<int>> wakeUps_;
    std::vector<int> produced_;
    std::vector<Report> reports_;
    int cleanUps_ = 0;
};

std::unique_ptr<QIODevice> Content(const QByteArray& bytes)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

class ThreadStreamTest : public ::testing::Test {
protected:
    // A request whose content is id copies of "x"; with a gate, producing waits until it opens.
    TRequestObject* Request(int id, std::shared_future<void> gate = {})
    {
        return new TRequestObject(
            [this, id, gate](TThreadStream&, TRequestObject&) -> std::unique_ptr<QIODevice> {
                if (gate.valid())
                    gate.wait();
                recorder.Produced(id);
                return id == 0 ? nullptr : Content(QByteArray(id, 'x'));
            },
            [this, id](TThreadStream&, int flags, std::int64_t progress, std::int64_t total) {
                recorder.Reported(id, flags, progress, total);
            },
            QStringLiteral("request %1").arg(id));
    }

    TRecorder recorder;
    std::promise<void> open;
    std::shared_future<void> gate = open.get_future().share();
};

TEST_F(ThreadStreamTest, TwelveRequestsAreServedInPassesOfFiveFiveAndTwo)
{
    TThreadStream worker(&recorder);
    // The first request holds the worker until all twelve are queued.
    worker.AddRequest(Request(1, gate));
    for (int id = 2; id <= 12; ++id)
        worker.AddRequest(Request(id));
    open.set_value();
    ASSERT_TRUE(recorder.WaitForCleanUps(1));

    EXPECT_EQ(recorder.PassesOfFirstWakeUp(), (std::vector<int>{5, 5, 2, 0}));
    const auto reports = recorder.Reports();
    ASSERT_EQ(reports.size(), 12u);
    for (size_t i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].Id, int(i) + 1);
        EXPECT_EQ(reports[i].Flags, 7);
        EXPECT_EQ(reports[i].Progress, reports[i].Id);
        EXPECT_EQ(reports[i].Total, reports[i].Id);
    }
    // Served requests stay listed with their content until their protocol objects give them up.
    EXPECT_EQ(worker.RequestCount(), 12);
}

TEST_F(ThreadStreamTest, RequestCancelledWhileQueuedIsNeverServedAndFreedAtTheSameWakeUp)
{
    TThreadStream worker(&recorder);
    worker.AddRequest(Request(1, gate));
    TRequestObject* second = Request(2);
    worker.AddRequest(second);
    worker.CancelRequest(second);
    open.set_value();
    ASSERT_TRUE(recorder.WaitForCleanUps(1));

    EXPECT_EQ(recorder.ProducedIds(), std::vector<int>{1});
    ASSERT_EQ(recorder.Reports().size(), 1u);
    EXPECT_EQ(worker.RequestCount(), 1);
}

TEST_F(ThreadStreamTest, RequestCancelledAfterServiceWaitsForTheNextWakeUp)
{
    TThreadStream worker(&recorder);
    TRequestObject* first = Request(3);
    worker.AddRequest(first);
    ASSERT_TRUE(recorder.WaitForCleanUps(1));
    ASSERT_NE(first->Stream, nullptr);

    worker.CancelRequest(first);
    // Cancelling does not wake the worker: the request and its content stay.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(worker.RequestCount(), 1);

    worker.AddRequest(Request(4));
    ASSERT_TRUE(recorder.WaitForCleanUps(2));
    EXPECT_EQ(worker.RequestCount(), 1);
    EXPECT_EQ(recorder.ProducedIds(), (std::vector<int>{3, 4}));
}

// The content of a request given up is freed before the next wake-up produces anything, so a
// page's requests one after another never hold two contents at once.
TEST_F(ThreadStreamTest, GivenUpRequestsAreFreedBeforeTheNextIsProduced)
{
    TThreadStream worker(&recorder);
    TRequestObject* first = Request(3);
    worker.AddRequest(first);
    ASSERT_TRUE(recorder.WaitForCleanUps(1));
    worker.CancelRequest(first);
    std::atomic<int> listed{-1};
    worker.AddRequest(new TRequestObject(
        [&listed](TThreadStream& self, TRequestObject&) -> std::unique_ptr<QIODevice> {
            listed = self.RequestCount();
            return Content("x");
        },
        nullptr, QStringLiteral("second")));
    ASSERT_TRUE(recorder.WaitForCleanUps(2));
    EXPECT_EQ(listed, 1);
}

TEST_F(ThreadStreamTest, RequestWithoutContentIsReportedEmptyAndDone)
{
    TThreadStream worker(&recorder);
    worker.AddRequest(Request(0));
    ASSERT_TRUE(recorder.WaitForCleanUps(1));
    const auto reports = recorder.Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Flags, 7);
    EXPECT_EQ(reports[0].Progress, 0);
    EXPECT_EQ(reports[0].Total, 0);
    // Done: a later wake-up does not serve it again.
    worker.AddRequest(Request(5));
    ASSERT_TRUE(recorder.WaitForCleanUps(2));
    EXPECT_EQ(recorder.ProducedIds(), (std::vector<int>{0, 5}));
}

TEST_F(ThreadStreamTest, CancellingARequestNotListedChangesNothing)
{
    TThreadStream worker(&recorder);
    std::unique_ptr<TRequestObject> stray(Request(6));
    worker.CancelRequest(stray.get());
    worker.AddRequest(Request(7));
    ASSERT_TRUE(recorder.WaitForCleanUps(1));
    EXPECT_EQ(worker.RequestCount(), 1);
}

TEST_F(ThreadStreamTest, StopsCleanlyWithRequestsStillQueued)
{
    auto worker = std::make_unique<TThreadStream>(&recorder);
    worker->AddRequest(Request(1, gate));
    for (int id = 2; id <= 8; ++id)
        worker->AddRequest(Request(id));
    open.set_value();
    // Destroying asks the thread to stop, waits for it and frees every request left.
    worker.reset();
    SUCCEED();
}

// The worker's event lets one wait through per signal, however many signals came before it,
// and a signal given after the waiter has stopped watching and blocked still wakes it.
TEST(ThreadStreamEvent, SignalsAreNotCountedAndWakeABlockedWaiter)
{
    TEvent event;
    event.SetEvent();
    event.SetEvent();
    std::atomic<int> passed{0};
    auto waiter = std::async(std::launch::async, [&] {
        event.WaitFor();
        ++passed;
        event.WaitFor();
        ++passed;
    });
    // Long past the time a waiter watches the event: the second wait has blocked by now.
    EXPECT_EQ(waiter.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    EXPECT_EQ(passed, 1);
    event.SetEvent();
    const std::future_status woken = waiter.wait_for(std::chrono::seconds(10));
    if (woken != std::future_status::ready)
        event.SetEvent();
    EXPECT_EQ(woken, std::future_status::ready);
    EXPECT_EQ(passed, 2);
}

TEST(ThreadStreamProcess, OneWorkerIsMadeOnDemandAndFreed)
{
    FreeThreadStream();
    EXPECT_EQ(ThreadStream(), nullptr);
    TThreadStream& worker = CreateThreadStream();
    EXPECT_EQ(&CreateThreadStream(), &worker);
    EXPECT_EQ(ThreadStream(), &worker);
    FreeThreadStream();
    EXPECT_EQ(ThreadStream(), nullptr);
}

}  // namespace
