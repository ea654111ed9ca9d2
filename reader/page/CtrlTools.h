#pragma once
// The reader's marks on a page: post-its and reading points drawn as small draggable pictures
// over the page's controls. Hovering one shows its title, a click opens it and a drag moves it
// and stores its new place. Left and Top are page units, as stored in the users database.
#include "controls/base/CtrlObject.h"

namespace Gdiplus {
class Bitmap;
}
class TWndToolPostit;

class TCtrlToolBase : public TCtrlObject {
public:
    TCtrlToolBase();

    bool Pressed = false;
    bool Dragging = false;
    bool HintShown = false;
    int State = 0;  // 1 while the pointer is over the marker: selects the picture
    int Code = 0;   // the row's codigo
    int User = 0;
    int PressX = 0, PressY = 0;
    int StartLeft = 0, StartTop = 0;
    // Borrowed from the loaded style.
    Gdiplus::Bitmap* Images[2] = {nullptr, nullptr};

    // A click without a drag.
    virtual void Open();
    // After a drag.
    virtual void SavePosition();

    // The marker's title is its hint, which it shows itself as a tip of the book window: the page
    // shows no hint of its own for it, whatever the title switched on.
    bool GetShowHint() const override;
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    void Recalc(Gdiplus::Graphics* graphics) override;
    void MoveTo(int x, int y) override;
    bool MouseMove(int x, int y) override;
    bool MouseDown(int x, int y) override;
    bool MouseUp(int x, int y) override;

private:
    bool Inside(int x, int y) const;
};

class TCtrlToolPoint : public TCtrlToolBase {
public:
    TCtrlToolPoint();
    QString GetTypeName() const override;
    void Open() override;
    void SavePosition() override;
};

class TCtrlToolPostit : public TCtrlToolBase {
public:
    TCtrlToolPostit();
    ~TCtrlToolPostit() override;

    // Its note window, opened by a click; goes with the marker.
    TWndToolPostit* NoteWindow = nullptr;

    QString GetTypeName() const override;
    void Open() override;
    void SavePosition() override;
};
