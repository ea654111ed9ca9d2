/*
 * Each queue owns one thread that pops items under the mutex and hands them to the input pin
 * outside it, so callers of Receive, NewSegment and EOS never wait on the input's work. A flush or
 * the destructor empties the queue and makes Push drop new items. The input's first failure is
 * kept and returned by Receive until EndFlush clears it.
 */
#include "platform/dshow/DShowOutputQueue.h"

// thread_ is declared last, so the thread starts only after the mutex, queue and flags exist.
TOutputQueue::TOutputQueue(IPin* input) : input_(input), thread_([this] { Loop(); }) {}

TOutputQueue::~TOutputQueue()
{
    {
        std::lock_guard lock(mutex_);
        // Loop returns on ending_ without sending what is left, and the join waits for any Receive
        // already inside the input.
        ending_ = true;
        items_.clear();
    }
    changed_.notify_all();
    thread_.join();
}

HRESULT TOutputQueue::Receive(IMediaSample* sample)
{
    auto held = TComPtr<IMediaSample>::Attach(sample);
    {
        std::lock_guard lock(mutex_);
        if (flushing_)
            return S_FALSE;
        if (FAILED(refused_))
            return refused_;
    }
    Push({TKind::Sample, std::move(held)});
    return S_OK;
}

void TOutputQueue::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate)
{
    Push({TKind::Segment, nullptr, start, stop, rate});
}

void TOutputQueue::EOS() { Push({TKind::EndOfStream}); }

void TOutputQueue::BeginFlush()
{
    {
        std::lock_guard lock(mutex_);
        // The flag is set before the input hears of the flush, so Push drops anything delivered in
        // the meantime.
        flushing_ = true;
        items_.clear();
    }
    input_->BeginFlush();
}

void TOutputQueue::EndFlush()
{
    {
        std::lock_guard lock(mutex_);
        flushing_ = false;
        refused_ = S_OK;
    }
    input_->EndFlush();
}

void TOutputQueue::SendAnyway()
{
    std::unique_lock lock(mutex_);
    if (items_.empty())
        return;  // the thread has taken everything: waking it again would only cost a switch
    lock.unlock();
    changed_.notify_all();
}

void TOutputQueue::Push(TItem item)
{
    {
        std::lock_guard lock(mutex_);
        if (flushing_ || ending_)
            return;
        items_.push_back(std::move(item));
    }
    changed_.notify_all();
}

void TOutputQueue::Loop()
{
    for (;;) {
        TItem item;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return ending_ || !items_.empty(); });
            if (ending_)
                return;
            item = std::move(items_.front());
            items_.pop_front();
        }
        switch (item.Kind) {
        case TKind::Sample: Refused(input_->Receive(item.Sample.Get())); break;
        case TKind::Segment: input_->NewSegment(item.Start, item.Stop, item.Rate); break;
        case TKind::EndOfStream: input_->EndOfStream(); break;
        }
    }
}

void TOutputQueue::Refused(HRESULT answer)
{
    if (SUCCEEDED(answer))
        return;
    std::lock_guard lock(mutex_);
    // A failure during a flush is not kept, and a later failure does not replace the first.
    if (!flushing_ && SUCCEEDED(refused_))
        refused_ = answer;
}
