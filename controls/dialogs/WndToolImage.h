#pragma once
// Picture windows of the book. TWndToolImage is a modal viewer: a styled frame with a close
// button around a still or animated picture, sized to the picture (or to a requested size) and
// kept on the screen. TWndToolImg is a pop-up that shows a picture just above a point and goes
// away like the other pop-ups. Animated pictures step through their frames on a 40 ms timer
// while the window is shown.
#include "controls/dialogs/WndPopup.h"
#include "objects/GdiHelpers.h"
#include "windows/WndDialog.h"

#include <memory>

namespace Gdiplus {
class Image;
}

constexpr UINT_PTR kImageAnimationTimer = 1002;
constexpr UINT kImageAnimationTick = 40;
// The close button's command, which is also the modal result it ends the viewer with.
constexpr int kToolImageClose = 1;

// The content size for a picture: the requested size when both sides are given, one side with
// the picture's aspect when only that side is, else the picture's own size.
SIZE ToolImageContentSize(int imageWidth, int imageHeight, int requestWidth, int requestHeight);

// A picture's frames on a window timer: started when the window is shown with a picture of two or
// more frames, stopped when it is hidden.
class TImageFrames {
public:
    std::unique_ptr<Gdiplus::Image> Image;
    std::unique_ptr<TImageAnimation> Animation;
    UINT_PTR TimerHandle = 0;
    DWORD StartTick = 0;

    void Take(std::unique_ptr<Gdiplus::Image> image);
    void Start(HWND window);
    void Stop(HWND window);
    // True when the elapsed time brought another frame.
    bool Step();
};

class TWndToolImage : public TWndDialog {
public:
    TWndToolImage();
    ~TWndToolImage() override;

    TImageFrames Frames;
    int RequestWidth = 0, RequestHeight = 0;  // 0: none
    // Centred on the screen; otherwise the stored left is where the right edge goes.
    bool Centred = true;
    bool Copyright = false;  // the program's notice over the picture
    TCtrlButton* CloseButton = nullptr;

    void SetImage(std::unique_ptr<Gdiplus::Image> image);
    Gdiplus::Image* GetImage() const { return Frames.Image.get(); }
    virtual void FitToImage();
    // The window minus the frame's margins.
    RECT ContentRect() const;

    void Show(bool value) override;
    void Timer(UINT_PTR id) override;
    void PaintBackground(Gdiplus::Graphics* graphics) override;
    void HandleCommand(TWndCommand& command) override;
    // Escape closes the picture as its close button does.
    bool Cancel() override;

private:
    void PaintCopyright(Gdiplus::Graphics* graphics) const;
};

class TWndToolImg : public TWndPopup {
public:
    TWndToolImg();
    ~TWndToolImg() override;

    TImageFrames Frames;
    int RequestWidth = 0, RequestHeight = 0;

    // A new picture keeps the pop-up's bottom edge where it was.
    void SetImage(std::unique_ptr<Gdiplus::Image> image);
    void PlaceAt(int x, int y) override;

    void Show(bool value) override;
    void Timer(UINT_PTR id) override;
    void PaintControls(Gdiplus::Graphics* graphics) override;
};

// Shows the picture above the screen point, owned by the window, which receives what it forwards.
TWndToolImg* ShowImagePopup(TWndBase* window, int x, int y, std::unique_ptr<Gdiplus::Image> image, int width,
                            int height);
