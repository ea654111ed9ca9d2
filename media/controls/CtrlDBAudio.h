#pragma once
// The audio element on a page: the audio strip drawn on the page itself, with the mouse handed
// to it, playing the element's content or a file of the data folder.
#include "controls/fields/CtrlDBField.h"
#include "media/players/AudioPlayer.h"

class TCtrlDBAudio : public TCtrlDBField {
public:
    TCtrlDBAudio();
    ~TCtrlDBAudio() override;

    bool FromFile = false;  // option bit 1: the sound is a file of the data folder
    bool AutoPlay = false;
    std::unique_ptr<TAudioPlayer> Player;

    static const TControlClass Descriptor;
    const TControlClass& Class() const override { return Descriptor; }
    void SetFlags(int flags) override;
    void SetOptions(int options) override;
    bool Attach(TObject* ownerComponent, HWND hostWindow) override;
    void Detach() override;
    void Activate() override;
    void Recalc(Gdiplus::Graphics* graphics) override;
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    bool ContainsPoint(int x, int y) override;
    bool MouseMove(int x, int y) override;
    bool MouseDown(int x, int y) override;
    bool MouseUp(int x, int y) override;
    void StopMedia() override;
    void PlayMedia() override;

    std::unique_ptr<QIODevice> OpenStream(TAudioPlayer* player, QString& name);
    void SetPlaying(bool value);
    void SetPaused(bool value);
};
