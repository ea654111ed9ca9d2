#pragma once
// The drawn picture and image button of the program's own windows. A picture shows an image of
// the style package (or one given to it) whose frames sit in a grid; a button's image is a
// strip of four frames side by side: normal, hover, pressed and disabled. A button that fires
// executes its command on its owner window at once and then calls its OnCommand event.
#include "controls/base/CtrlObject.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace Gdiplus {
class Bitmap;
class Image;
}

// The event of drawn buttons, button bars and track bars: sender, command code and two values
// whose meaning belongs to the sender (a button passes itself and its phase).
using TCtrlCommandEvent =
    std::function<void(TCtrlObject* sender, int code, std::intptr_t value1, std::intptr_t value2)>;

// Phases a firing button reports: on press (with DownAction) and on release.
constexpr int kPhaseRelease = 0;
constexpr int kPhasePress = 1;

// Button kinds.
constexpr int kButtonPush = 1;
constexpr int kButtonToggle = 2;

// Button states; the disabled look is frame 3 whatever the state.
constexpr int kStateNormal = 0;
constexpr int kStateHover = 1;
constexpr int kStatePressed = 2;
constexpr int kFrameDisabled = 3;

class TCtrlBitmap : public TCtrlObject {
public:
    TCtrlBitmap();
    ~TCtrlBitmap() override;

    QString ImageName;
    bool Stretch = true;
    bool Proportional = true;
    int FrameColumns = 1;
    int FrameRows = 1;

    // ---- TCtrlObject ----
    static const TControlClass Descriptor;
    const TControlClass& Class() const override { return Descriptor; }
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    void Recalc(Gdiplus::Graphics* graphics) override;
    void SetSize(int width, int height) override;

    void SetStretch(bool value);
    void SetProportional(bool value);
    // The style package's image of that name; a name it lacks leaves no image and the size.
    void SetImageName(const QString& name);
    // A copy of the image (the caller keeps its own); none removes the image, not the name.
    void SetImage(Gdiplus::Image* image);
    Gdiplus::Bitmap* GetImage() const { return Image.get(); }
    // The picture's bytes from a buffer block whose header was just read.
    void ReadImageBlock(QIODevice& stream);
    int FrameWidth() const;
    int FrameHeight() const;

protected:
    std::unique_ptr<Gdiplus::Bitmap> Image;

private:
    void TakeImage(std::unique_ptr<Gdiplus::Bitmap> image);
};

class TCtrlButton : public TCtrlBitmap {
public:
    TCtrlButton();
    ~TCtrlButton() override;

    bool Pressed = false;
    int State = kStateNormal;
    int Action = 0;
    bool DownAction = false;
    bool DrawBack = false;
    int GroupIndex = 0;
    int Kind = kButtonPush;
    int Gap = 0;
    bool Down = false;
    TCtrlCommandEvent OnCommand;

    // ---- TCtrlObject ----
    static const TControlClass Descriptor;
    const TControlClass& Class() const override { return Descriptor; }
    void SetEnabled(bool value) override;
    void SetVisible(bool value) override;
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    bool MouseMove(int x, int y) override;
    bool MouseDown(int x, int y) override;
    bool MouseUp(int x, int y) override;

    void SetAction(int value) { Action = value; }
    void SetDownAction(bool value) { DownAction = value; }
    void SetDrawBack(bool value) { DrawBack = value; }
    void SetGroupIndex(int value) { GroupIndex = value; }
    void SetGap(int value) { Gap = value; }
    // A new kind starts up; a toggle never fires on press.
    void SetKind(int value);
    // Shows the pressed frame while down; the caller repaints.
    void SetDown(bool value);

private:
    bool Inside(int x, int y) const;
    void Fire(int phase);
};
