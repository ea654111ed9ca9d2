#pragma once
// Transient windows shown at a screen point that go away by themselves: after a delay, when the
// mouse moves away from where it first was (or leaves the hot rectangle the pop-up follows the
// mouse in), or on any press. The tool tip shows a short text in the speech bubble of the style
// that fits on the screen, its pointer on the point the tip refers to; it never takes the
// keyboard focus and stays above the other windows.
#include "controls/dialogs/WndToolBar.h"

#include <QString>

class TCtrlLabel;
class TStyleToolTip;
class TStyleToolTips;
class TWndControl;

constexpr int kPopupCloseDelay = 8000;
// Farther than this from the first mouse position (in either direction) closes a pop-up.
constexpr int kPopupStillDistance = 6;

class TWndPopup : public TWndToolBar {
public:
    TWndPopup();

    RECT HotRect{0, 0, 0, 0};           // screen coordinates; empty: the pop-up does not follow the mouse
    int CloseDelay = kPopupCloseDelay;  // ms; 0: no timed close
    POINT FirstPoint{-30000, -30000};   // unset until the first mouse move

    // Restarts the close timer of a shown pop-up; 0 stops it.
    void SetCloseDelay(int milliseconds);
    // After the content changed; the base makes the whole window close on a press.
    virtual void UpdateLayout();
    // The base puts the window's top-left corner at the screen point.
    virtual void PlaceAt(int x, int y);

    void Show(bool value) override;
    void Timer(UINT_PTR id) override;
    bool MouseMove(int x, int y) override;
};

class TWndToolTip : public TWndPopup {
public:
    TWndToolTip();

    TCtrlLabel* Label = nullptr;            // in Controls
    TStyleToolTip* CurrentStyle = nullptr;  // the bubble in use
    QString Text;
    int X = 0, Y = 0;  // the screen point the tip refers to

    void SetX(int x);
    void SetY(int y);
    void SetText(const QString& text);
    void PlaceAt(int x, int y) override;
    // The first bubble that fits on the screen for the label's size, with the offsets of the
    // referred point inside it; none when no bubble with a picture fits.
    TStyleToolTip* ChooseStyle(TStyleToolTips& styles, int& dx, int& dy) const;
    void UpdateLayout() override;

    void HandleCreated() override;
    void CreateParams(DWORD& style, DWORD& exStyle) override;
    void Show(bool value) override;
    void PaintBackground(Gdiplus::Graphics* graphics) override;
    bool MouseDown(int x, int y) override;
};

// A tip for the text at the screen point, owned by the window; a press on it closes it and goes
// on to the window under it. The control is not used.
TWndToolTip* ShowToolTip(TWndBase* window, int x, int y, TWndControl* control, const QString& text);
