/*
 * Plays one sound at a time from memory through a module-wide graph that reads a QBuffer holding
 * the wave. PlayMemorySound refuses while the last sound has reported neither completion nor an
 * abort; otherwise it releases the old graph and builds a fresh one. Release stops the graph
 * before dropping it and then the buffer, because the graph reads the buffer for as long as it
 * lives.
 */
#include "media/players/MemorySound.h"

#include "media/players/MediaGraph.h"

#include <QBuffer>
#include <memory>

namespace {

struct TMemorySound {
    TComPtr<IFilterGraph> Graph;
    std::unique_ptr<QBuffer> Buffer;  // read by the graph while it lives
    bool Done = true;

    void Release()
    {
        if (auto control = Graph.As<IMediaControl>())
            control->Stop();
        // The graph goes before the buffer it reads from.
        Graph.Reset();
        Buffer.reset();
        Done = true;
    }
    bool StillPlaying()
    {
        auto events = Graph.As<IMediaEventEx>();
        long code = 0;
        LONG_PTR p1 = 0, p2 = 0;
        // Drains every queued event without waiting (timeout 0); a completion or an abort marks
        // the sound done, so a null graph or an empty queue keeps the last state.
        while (events && SUCCEEDED(events->GetEvent(&code, &p1, &p2, 0)))
            if (code == EC_COMPLETE || code == EC_ERRORABORT)
                Done = true;
        return !Done;
    }
};

TMemorySound sound;

}  // namespace

bool PlayMemorySound(const QByteArray& wave)
{
    if (sound.Graph && sound.StillPlaying())
        return false;
    sound.Release();
    sound.Buffer = std::make_unique<QBuffer>();
    sound.Buffer->setData(wave);
    sound.Buffer->open(QIODevice::ReadOnly);
    QString error;
    const HRESULT hr = BuildAudioGraph(QStringLiteral("Click.wav"), sound.Buffer.get(), sound.Graph.Out(), &error);
    auto control = sound.Graph.As<IMediaControl>();
    if (FAILED(hr) || !control || FAILED(control->Run())) {
        sound.Release();
        return false;
    }
    sound.Done = false;
    return true;
}

void StopMemorySound() { sound.Release(); }
