// The order in which the graph changes its filters' states, and what an output queue does
// with a sample that its input refuses.
#include "platform/dshow/DShowFilter.h"
#include "platform/dshow/DShowGraph.h"
#include "platform/dshow/DShowOutputQueue.h"
#include "tests/media/MediaTestSupport.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <string>

using namespace kovtest;

namespace {

// A filter with the given pins that logs each state it takes. Its inputs take any type and,
// like every filter, refuse samples while it is stopped.
class TLoggingFilter : public TBaseFilter {
public:
    TLoggingFilter(std::string name, int inputs, int outputs, std::vector<std::string>* log)
        : name_(std::move(name)), log_(log)
    {
        for (int i = 0; i < inputs; ++i)
            AddPin<TBasePin>(PINDIR_INPUT, QStringLiteral("In %1").arg(i));
        for (int i = 0; i < outputs; ++i)
            AddPin<TOutputPin>(QStringLiteral("Out %1").arg(i), TMediaType{MEDIATYPE_Audio, MEDIASUBTYPE_PCM});
    }
    HRESULT CheckInputType(TBasePin*, const TMediaType&) override { return S_OK; }
    HRESULT ReceiveSample(TBasePin*, IMediaSample*) override
    {
        FILTER_STATE state;
        GetState(0, &state);
        std::lock_guard lock(mutex_);
        if (state == State_Stopped)
            return VFW_E_WRONG_STATE;
        ++received_;
        return S_OK;
    }
    HRESULT ReceiveEndOfStream(TBasePin*) override
    {
        std::lock_guard lock(mutex_);
        ++ends_;
        changed_.notify_all();
        return S_OK;
    }
    HRESULT ReceiveFlush(TBasePin*, bool) override { return S_OK; }
    // Waits (for a bounded time, as a safety net) until that many ends of stream came.
    bool WaitForEnds(int count)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return ends_ >= count; });
    }
    int Received()
    {
        std::lock_guard lock(mutex_);
        return received_;
    }

protected:
    void StateChanged(FILTER_STATE) override
    {
        FILTER_STATE now;
        GetState(0, &now);
        const char* names[] = {"stop", "pause", "run"};
        log_->push_back(std::string(names[now]) + " " + name_);
    }

private:
    std::string name_;
    std::vector<std::string>* log_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int received_ = 0, ends_ = 0;
};

// Where each filter's state change comes in the log, for one state.
std::map<std::string, std::size_t> Positions(const std::vector<std::string>& log, const std::string& state)
{
    std::map<std::string, std::size_t> at;
    for (std::size_t i = 0; i < log.size(); ++i)
        if (log[i].rfind(state + " ", 0) == 0)
            at[log[i].substr(state.size() + 1)] = i;
    return at;
}

// A source feeding two decoders, each feeding a renderer, added upstream first (the order a
// graph is built in), and a filter connected to nothing: every state change reaches each
// filter after every filter downstream of it.
TEST(FilterOrder, EachFilterChangesStateAfterEveryFilterDownstreamOfIt)
{
    std::vector<std::string> log;
    const auto make = [&](const char* name, int inputs, int outputs) {
        return TComPtr<TLoggingFilter>::Attach(new TLoggingFilter(name, inputs, outputs, &log));
    };
    auto source = make("source", 0, 2), audio = make("audio decoder", 1, 1), video = make("video decoder", 1, 1);
    auto sound = make("sound renderer", 1, 0), picture = make("picture renderer", 1, 0), loose = make("loose", 1, 0);
    TComPtr<IFilterGraph> graph;
    ASSERT_EQ(CreateFilterGraph(graph.Out()), S_OK);
    int added = 0;
    for (auto* filter : {source.Get(), audio.Get(), video.Get(), sound.Get(), picture.Get(), loose.Get()})
        ASSERT_EQ(graph->AddFilter(filter, QString::number(++added)), S_OK);
    const std::pair<IPin*, IPin*> links[] = {
        {source->GetPin(0), audio->GetPin(0)},
        {source->GetPin(1), video->GetPin(0)},
        {audio->GetPin(1), sound->GetPin(0)},
        {video->GetPin(1), picture->GetPin(0)},
    };
    for (auto [out, in] : links)
        ASSERT_EQ(graph->ConnectDirect(out, in), S_OK);
    const std::pair<const char*, const char*> downstream[] = {
        {"source", "audio decoder"},    {"source", "video decoder"},         {"source", "sound renderer"},
        {"source", "picture renderer"}, {"audio decoder", "sound renderer"}, {"video decoder", "picture renderer"},
    };
    auto control = graph.As<IMediaControl>();
    const struct {
        const char* Step;
        std::function<HRESULT()> Call;
    } steps[] = {
        {"pause", [&] { return control->Pause(); }},
        {"run", [&] { return control->Run(); }},
        {"pause", [&] { return control->Pause(); }},
        {"stop", [&] { return control->Stop(); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Step);
        log.clear();
        ASSERT_EQ(step.Call(), S_OK);
        const auto at = Positions(log, step.Step);
        ASSERT_EQ(at.size(), 6u);
        for (auto [up, down] : downstream)
            EXPECT_GT(at.at(up), at.at(down)) << up << " before " << down;
    }
}

// A sample refused by a stopped input is reported to whoever delivers the next one, and the
// samples after it are not sent, until a flush.
TEST(FilterOrder, AQueueReportsARefusedSampleUntilAFlush)
{
    std::vector<std::string> log;
    auto sink = TComPtr<TLoggingFilter>::Attach(new TLoggingFilter("sink", 1, 0, &log));
    TOutputQueue queue(sink->GetPin(0));
    EXPECT_EQ(queue.Receive(new TMediaSample), S_OK);
    queue.EOS();
    ASSERT_TRUE(sink->WaitForEnds(1));
    EXPECT_EQ(queue.Receive(new TMediaSample), VFW_E_WRONG_STATE);
    sink->Pause();
    EXPECT_EQ(queue.Receive(new TMediaSample), VFW_E_WRONG_STATE);
    queue.BeginFlush();
    queue.EndFlush();
    EXPECT_EQ(queue.Receive(new TMediaSample), S_OK);
    queue.EOS();
    ASSERT_TRUE(sink->WaitForEnds(2));
    EXPECT_EQ(sink->Received(), 1);
    sink->Stop();
}

}  // namespace
