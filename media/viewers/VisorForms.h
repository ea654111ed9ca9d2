#pragma once
// The viewer forms of documents, web files and Flash movies: TFormVisorFiles hosts one viewer
// under a title strip with close, maximise and restore buttons drawn by the form itself, and is
// dragged by that strip.
#include "controls/base/CtrlList.h"
#include "media/players/FormVisorBase.h"

class TOleControlEx;
class TCtrlButton;

constexpr int kVisorCmdClose = 100;
constexpr int kVisorCmdMaximize = 101;
constexpr int kVisorCmdRestore = 102;

class TFormVisorFiles : public TFormVisorBase {
public:
    explicit TFormVisorFiles(HWND ownerWindow);
    ~TFormVisorFiles() override;

    // None once the viewer's window has gone, whoever destroyed it.
    TOleControlEx* Viewer() const;
    // Hosts the control under the title strip; the previous one goes back to the window it
    // came from, or is freed when it came from none.
    void SetViewer(TOleControlEx* control);
    // The control the form makes for itself when it is shown without one.
    virtual TOleControlEx* CreateViewer();
    int TitleHeight() const;

    TCtrlButton* BtnClose = nullptr;
    TCtrlButton* BtnMaxim = nullptr;
    TCtrlButton* BtnMinim = nullptr;

    void SetWindowState(TWindowState state) override;
    void Show(bool value) override;
    void Resize(int width, int height) override;
    void PaintWindow(Gdiplus::Graphics* graphics) override;
    void DblClick(int x, int y) override;
    bool MouseDown(int x, int y) override;
    bool MouseMove(int x, int y) override;
    bool MouseUp(int x, int y) override;
    void SetBounds(int left, int top, int width, int height) override;

protected:
    int DragState = 0;  // 0 none, 1 dragging, 2 moving

private:
    void ButtonEvent(int command, std::intptr_t phase);
    void InvalidateTitle();
    TCtrlList buttons_;
    HWND viewer_ = nullptr;
    HWND formerParent_ = nullptr;
    RECT formerBounds_{};
    POINT dragCursor_{};
    int dragLeft_ = 0, dragTop_ = 0;
};
