#pragma once
// The floating audio strip shown when the reader opens an audio element: an audio player in a
// borderless layered window whose top-right corner sits at the mouse, or, never shown, a sound
// playing in the background.
#include "controls/dialogs/WndToolBar.h"
#include "media/players/AudioPlayer.h"

class TWndToolAudio : public TWndToolBar {
public:
    TWndToolAudio();
    ~TWndToolAudio() override;

    std::unique_ptr<TAudioPlayer> Player;
    std::unique_ptr<QIODevice> Stream;  // handed to the player on its first play
    QString Name;

    void SetCloseAtEnd(bool value);
    void Play();

    void PaintWindow(Gdiplus::Graphics* graphics) override;
    void HandleCreated() override;
    bool MouseMove(int x, int y) override;
    bool MouseDown(int x, int y) override;
    bool MouseUp(int x, int y) override;

    std::unique_ptr<QIODevice> TakeStream(TAudioPlayer* sender, QString& name);
    void PlayEnded(TAudioPlayer* sender);
};
