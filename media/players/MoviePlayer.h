#pragma once
// The movie window of a page's movie control: shown inside the page with only its maximise
// button and the style's shape, it can move into a tiled movie form of its own and back.
#include "media/players/MovieWindow.h"

class TCtrlDBField;
class TFormVisorVideo;
struct TPlayerSettings;

class TMoviePlayer : public TMovieWindow {
public:
    // The settings outlive the player; its movie form reads and keeps them.
    explicit TMoviePlayer(TPlayerSettings& settings);
    ~TMoviePlayer() override;

    TCtrlDBField* OwnerControl = nullptr;
    TPlayerSettings& Settings() const { return settings_; }

    TFormVisorVideo* Form() const;
    bool IsMaximized() const { return FormView(); }
    void Maximize();
    void Restore();
    void FormClosed();

    void CreateControls() override;
    void UpdateButtonVisibility() override;
    void ButtonCommand(int command, std::intptr_t value) override;
    void Finish() override;
    void Resize(int width, int height) override;

private:
    void AttachVideo(bool attach);

    TPlayerSettings& settings_;
    TFormVisorVideo* form_ = nullptr;
    std::weak_ptr<const bool> formAlive_;
    bool savedNoControls_ = false;
};
