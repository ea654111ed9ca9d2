#pragma once
// A Flash element on a page: the movie plays in a Flash player hosted on the page; the movie's
// commands become book commands, an FLV file plays through the video player movie, and the page
// wait before printing holds until the movie is ready.
#include "media/controls/CtrlDBVisor.h"
#include "media/viewers/FlashPlayer.h"

#include <cstdint>

constexpr int kFlagFlashNoStretch = 1 << 16;
constexpr int kFlagFlashProportional = 1 << 17;
constexpr int kFlagFlashTransparent = 1 << 20;
// How long a page waits for a movie to become ready, and how long it waits after that.
constexpr std::uint32_t kFlashReadyLimit = 25000;
constexpr std::uint32_t kFlashSettleTime = 10000;

class TCtrlDBFlash : public TCtrlDBVisor {
public:
    TCtrlDBFlash();

    bool Stretch = true;
    bool Proportional = true;
    bool Transparent = false;
    bool NoScale = false;
    bool FromDataFolder = false;
    bool IsFlv = false;
    bool Ready = false;
    QString MovieUrl;
    QString CommandText;

    void SetStretch(bool value);
    void SetProportional(bool value);
    void SetTransparent(bool value) { Transparent = value; }
    void SetNoScale(bool value);

    static const TControlClass Descriptor;
    const TControlClass& Class() const override { return Descriptor; }
    HWND CreateControl(TObject* ownerComponent) override;
    void Activate() override;
    void SetFlags(int flags) override;
    void SetOptions(int options) override;
    void StopMedia() override;
    void WaitUntilReady(std::uint32_t& deadline) override;
    void PaintSnapshot(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    void ShowMaximized() override;
    void ViewerClosed() override;

    TFlashPlayer* Player() const;
    // A command of the movie as a book command posted to the owner window; false when none was.
    bool ExecuteBookCommand(const QString& command, const QString& argument);
    void HandleFlashCall(const QString& name, const QStringList& arguments);
    void ReadyStateChanged(int state);

private:
    void ApplyScaleMode();
    void ApplyNoScale();
    void PostText(int code, const QString& text);
};

// The movie's answer to a Flash question ("Evaluate"): false when there is no movie, no answer or
// the answer is not a number; a malformed answer is reported in an error box.
bool EvaluateFlashQuestion(TCtrlDBFlash* flash, double& value);
// An answer of the movie read as a number: false for an empty answer or one of another kind; a
// malformed one, or a number that is not finite, raises EConvertError.
bool ReadFlashNumber(const QString& answer, double& value);
