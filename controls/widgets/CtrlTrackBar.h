#pragma once
// A slider with a 64-bit range: a track image drawn in three pieces and a thumb image with
// state frames. Press, drag or jump, and release go out as a command executed at once on the
// owner window and through OnCommand.
#include "controls/widgets/CtrlButton.h"

#include <cstdint>
#include <memory>

class TFileList;

// Phases a track bar reports.
constexpr int kTrackPress = 1;
constexpr int kTrackRelease = 2;
constexpr int kTrackMove = 3;

class TCtrlTrackBar : public TCtrlObject {
public:
    TCtrlTrackBar();
    ~TCtrlTrackBar() override;

    TCtrlCommandEvent OnCommand;
    int Travel = 0;  // pixels the thumb can move
    POINT PressPoint{0, 0};
    int ThumbState = 0;  // with more than 2 frames: 0 normal, 1 hot, 2 pressed
    bool Dragging = false;
    std::int64_t PositionAtPress = 0;
    std::int64_t Min = 0;
    std::int64_t Max = 100;
    std::int64_t Position = 0;
    int EndCap = 16;
    int StartCap = 16;
    int Command = 0;  // 0 sends no command record; the event is still called
    int ThumbFrames = 1;
    bool Horizontal = true;
    bool Changed = false;
    // Set by the owner: presses and moves are ignored meanwhile.
    bool MouseLocked = false;

    // ---- TBaseObject ----
    QString GetTypeName() const override;

    // ---- TCtrlObject ----
    void Recalc(Gdiplus::Graphics* graphics) override;
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    bool MouseMove(int x, int y) override;
    bool MouseDown(int x, int y) override;
    bool MouseUp(int x, int y) override;

    void SetMax(std::int64_t value);
    // Returns the thumb's pixel offset.
    int SetPosition(std::int64_t value);
    bool TakeChanged();
    void SetCommand(int code) { Command = code; }
    void SetThumbFrames(int value);
    void SetStartCap(int value);
    void SetEndCap(int value);
    void SetHorizontal(bool value);
    void LoadImages(TFileList* package, const QString& trackName, const QString& thumbName);
    int ThumbOffset() const;
    bool IsOnThumb(int x, int y) const;
    Gdiplus::Bitmap* GetTrackImage() const { return TrackImage.get(); }
    Gdiplus::Bitmap* GetThumbImage() const { return ThumbImage.get(); }

private:
    int ThumbWidth() const;
    int ThumbHeight() const;
    void Fire(int phase);
    bool UpdateThumbState(int x, int y);
    void PaintTrack(Gdiplus::Graphics* graphics, float x, float y);

    std::unique_ptr<Gdiplus::Bitmap> TrackImage;
    std::unique_ptr<Gdiplus::Bitmap> ThumbImage;
};
