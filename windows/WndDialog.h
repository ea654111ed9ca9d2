#pragma once
// The base of the program's floating windows (dialogs, tool windows, pop-ups, tool tips, the
// magnifier): a hidden, movable top-level layered window whose whole picture, soft edges and
// shadows included, is composed with per-pixel alpha and pushed to the system at every repaint
// request. The centre of the background's frame can be forced opaque, so that text drawn there
// with transparency stays readable.
#include "windows/WndBase.h"

class TCtrlButton;
class TCtrlLabel;

class TWndDialog : public TWndBase {
public:
    TWndDialog();

    bool OpaqueCentre = true;

    void CreateParams(DWORD& style, DWORD& exStyle) override;
    void Show(bool value) override;
    void Update() override;
    void Invalidate(bool updateNow) override;
    void InvalidateRect(const RECT& rect, bool updateNow) override;
    void Paint(HDC dc) override;
    Gdiplus::ARGB GetBackColor() override;
    void DestroyHandle() override;
    // Enter accepts and Escape cancels a dialog that answers them; other keys, and these two in a
    // dialog that does not, go on as in any window.
    void KeyDown(UINT& key) override;

    // An image button and a text label joined to the dialog's Controls. The button classes
    // live with the page controls, so these two are defined beside the dialogs built on them
    // (controls/dialogs).
    TCtrlButton* AddButton(int code, const QString& imageName);
    TCtrlLabel* AddLabel(int x, int y);

    // Makes a block of the picture's pixels take the given alpha, their colours scaled to it.
    // Rows count from the top; the block is clamped to the picture.
    static void SetOpaqueRect(const BITMAPINFOHEADER& header, void* pixels, int firstRow, int endRow, int firstColumn,
                              int endColumn, BYTE alpha);

protected:
    // What Enter and Escape do; false: the dialog does not answer the key.
    virtual bool Accept() { return false; }
    virtual bool Cancel() { return false; }
    // True, and the key cleared, when it was Enter or Escape and the dialog answered it.
    bool AnswerKey(UINT& key);
};
