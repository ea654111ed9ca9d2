/*
 * Renderers that hold each sample until its stream time on the graph clock and then present it.
 * The base renderer's one input pin feeds ReceiveSample, which waits in WaitForTime, calls the
 * subclass's Present and records the latest stop time; at end of stream it waits for that time and
 * sends EC_COMPLETE to the graph. The audio renderer writes volume-scaled 16-bit PCM to an output
 * that exists only outside the stopped state. The video renderer keeps the last RGB32 frame and
 * asks the owner window to repaint.
 */
#include "platform/dshow/DShowRenderers.h"

#include "platform/win32/WinUser.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <cmath>

TBaseRenderer::TBaseRenderer() { AddPin<TBasePin>(PINDIR_INPUT, QStringLiteral("Input")); }

void TBaseRenderer::StateChanged(FILTER_STATE)
{
    // Raising the flag ends any clock wait in WaitForTime early, so the wait re-reads the new
    // state; a stop also resets lastStop_ for the next run.
    interrupted_ = true;
    FILTER_STATE now;
    GetState(0, &now);
    if (now == State_Stopped)
        lastStop_ = 0;
}

bool TBaseRenderer::WaitForTime(REFERENCE_TIME streamTime)
{
    for (;;) {
        TComPtr<IReferenceClock> clock;
        REFERENCE_TIME due = 0;
        {
            std::unique_lock lock(stateMutex_);
            if (state_ == State_Stopped)
                return false;
            if (state_ == State_Paused) {
                stateChanged_.wait(lock);
                continue;
            }
            // Cleared under the lock before waiting, so only a state change after this point
            // cancels the wait. With start_ at 10,000,000 and a stream time of 5,000,000, the wait
            // ends at 15,000,000.
            interrupted_ = false;
            clock = clock_;
            due = start_ + streamTime;
        }
        // Without a clock the sample goes at once; a cancelled wait loops to check whether the
        // renderer was stopped or paused.
        if (!clock || clock->WaitUntil(due, interrupted_))
            return true;
    }
}

HRESULT TBaseRenderer::ReceiveSample(TBasePin*, IMediaSample* sample)
{
    REFERENCE_TIME start = 0, stop = 0;
    sample->GetTime(&start, &stop);
    // The wait ends Lead() earlier than the sample's start; a stop during the wait drops the
    // sample with VFW_E_WRONG_STATE.
    if (!WaitForTime(start - Lead()))
        return VFW_E_WRONG_STATE;
    Present(sample);
    lastStop_ = std::max<REFERENCE_TIME>(lastStop_, stop);
    return S_OK;
}

HRESULT TBaseRenderer::ReceiveEndOfStream(TBasePin*)
{
    // EC_COMPLETE waits for the latest stop time presented since the last stop.
    if (!WaitForTime(lastStop_))
        return VFW_E_WRONG_STATE;
    if (graph_)
        graph_->NotifyEvent(EC_COMPLETE, S_OK, 0);
    return S_OK;
}

HRESULT TAudioRenderer::CheckInputType(TBasePin*, const TMediaType& type)
{
    if (type.MajorType == MEDIATYPE_Audio && type.SubType == MEDIASUBTYPE_PCM && type.BitsPerSample == 16 &&
        type.Channels > 0 && type.SampleRate > 0) {
        format_ = type;
        return S_OK;
    }
    return VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT TAudioRenderer::put_Volume(long volume)
{
    if (volume < -10000 || volume > 0)
        return E_INVALIDARG;
    volume_ = volume;
    return S_OK;
}

HRESULT TAudioRenderer::get_Volume(long* volume)
{
    if (!volume)
        return E_POINTER;
    *volume = volume_;
    return S_OK;
}

void TAudioRenderer::StateChanged(FILTER_STATE previous)
{
    TBaseRenderer::StateChanged(previous);
    FILTER_STATE now;
    GetState(0, &now);
    std::lock_guard lock(outputMutex_);
    if (now == State_Stopped) {
        if (output_)
            output_->Stop();
        output_.reset();
    } else if (!output_) {
        output_ = CreateAudioOutput();
        output_->Start(format_);
    }
}

REFERENCE_TIME TAudioRenderer::Lead()
{
    std::lock_guard lock(outputMutex_);
    return output_ ? output_->Lead() : 0;
}

// The volume is an attenuation in hundredths of a decibel: -2000 is a tenth of the amplitude.
void TAudioRenderer::Present(IMediaSample* sample)
{
    if (muted_)
        return;
    // Copying the buffer leaves the sample's own data unscaled, since data() detaches the copy. At
    // -1000 the factor is 10^-0.5, about 0.316, so 10000 becomes 3162; a volume of 0 skips the
    // loop.
    QByteArray samples = sample->Data();
    if (const long volume = volume_; volume < 0) {
        const double factor = std::pow(10.0, double(volume) / 2000.0);
        auto* values = reinterpret_cast<std::int16_t*>(samples.data());
        // size()/2 counts whole 16-bit values; an odd last byte is left as it is.
        for (qsizetype i = 0; i < samples.size() / 2; ++i)
            values[i] = std::int16_t(std::lround(values[i] * factor));
    }
    std::lock_guard lock(outputMutex_);
    if (output_)
        output_->Write(samples);
}

HRESULT TVideoRenderer::CheckInputType(TBasePin*, const TMediaType& type)
{
    if (type.MajorType == MEDIATYPE_Video && type.SubType == MEDIASUBTYPE_RGB32 && type.Width > 0 && type.Height > 0) {
        width_ = type.Width;
        height_ = type.Height;
        return S_OK;
    }
    return VFW_E_TYPE_NOT_ACCEPTED;
}

// A paused graph shows its first frame at once; later frames wait for their time.
HRESULT TVideoRenderer::ReceiveSample(TBasePin* pin, IMediaSample* sample)
{
    bool first;
    {
        std::lock_guard lock(frameMutex_);
        // Before any frame has been presented, this sample is shown at once and then presented
        // again when its time comes.
        first = frame_.isNull();
    }
    if (first)
        Present(sample);
    return TBaseRenderer::ReceiveSample(pin, sample);
}

void TVideoRenderer::Present(IMediaSample* sample)
{
    HWND owner;
    {
        std::lock_guard lock(frameMutex_);
        frame_ = sample->Picture();
        owner = owner_;
    }
    // Windows belong to the GUI thread: the repaint is asked for there.
    if (owner && QCoreApplication::instance())
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [owner] { InvalidateRect(owner, nullptr, 0); }, Qt::QueuedConnection);
}

HRESULT TVideoRenderer::GetVideoSize(long* width, long* height)
{
    if (!width || !height)
        return E_POINTER;
    *width = width_;
    *height = height_;
    return S_OK;
}

HRESULT TVideoRenderer::GetCurrentImage(QImage* image)
{
    if (!image)
        return E_POINTER;
    std::lock_guard lock(frameMutex_);
    if (frame_.isNull())
        return E_FAIL;
    *image = frame_;
    return S_OK;
}

HRESULT TVideoRenderer::GetCurrentBits(PIXELBITS* bits)
{
    QImage frame;
    const HRESULT hr = GetCurrentImage(&frame);
    if (SUCCEEDED(hr))
        *bits = ImagePixelBits(frame);
    return hr;
}

HRESULT TVideoRenderer::put_Owner(HWND owner)
{
    std::lock_guard lock(frameMutex_);
    owner_ = owner;
    return S_OK;
}

HRESULT TVideoRenderer::get_Owner(HWND* owner)
{
    if (!owner)
        return E_POINTER;
    std::lock_guard lock(frameMutex_);
    *owner = owner_;
    return S_OK;
}

HRESULT TVideoRenderer::put_WindowStyle(long) { return S_OK; }

HRESULT TVideoRenderer::put_MessageDrain(HWND) { return S_OK; }

HRESULT TVideoRenderer::put_Visible(long visible)
{
    visible_ = visible ? OATRUE : OAFALSE;
    return S_OK;
}

HRESULT TVideoRenderer::get_Visible(long* visible)
{
    if (!visible)
        return E_POINTER;
    *visible = visible_;
    return S_OK;
}

HRESULT TVideoRenderer::SetWindowPosition(long left, long top, long width, long height)
{
    left_ = left;
    top_ = top;
    // Negative sizes are stored as 0: a width of -5 reads back as 0.
    windowWidth_ = std::max(0L, width);
    windowHeight_ = std::max(0L, height);
    return S_OK;
}

HRESULT TVideoRenderer::GetWindowPosition(long* left, long* top, long* width, long* height)
{
    if (!left || !top || !width || !height)
        return E_POINTER;
    *left = left_;
    *top = top_;
    *width = windowWidth_;
    *height = windowHeight_;
    return S_OK;
}
