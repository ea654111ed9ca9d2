#pragma once
// The borderless forms in which the reader shows movies, Flash movies, documents and web files.
// TFormVisorBase belongs to its owner's window and is resized by 5-pixel borders; TFormVisorFiles
// hosts one viewer under a title strip with close, maximise and restore buttons drawn by the
// form itself, and is dragged by that strip.
#include "controls/base/CtrlList.h"
#include "windows/WndBase.h"

#include <functional>

class TOleControlEx;
class TCtrlButton;

constexpr int kVisorBorder = 5;
constexpr int kVisorCmdClose = 100;
constexpr int kVisorCmdMaximize = 101;
constexpr int kVisorCmdRestore = 102;

enum class TWindowState { Normal, Maximized };

// The smallest size a form accepts; 0 leaves that side free.
struct TSizeConstraints {
    int MinWidth = 0;
    int MinHeight = 0;
};

// The border a point of the form lies on (HTLEFT, HTTOPRIGHT, ...) or HTCLIENT; x and y are
// relative to the form's top-left corner.
int VisorHitTest(int x, int y, int width, int height);

class TFormVisorBase : public TWndBase {
public:
    explicit TFormVisorBase(HWND ownerWindow);

    TWindowState WindowState = TWindowState::Normal;
    TSizeConstraints Constraints;
    // Asked before the form closes; false keeps it open.
    std::function<bool()> OnCloseQuery;
    // The form has closed and is about to free itself.
    std::function<void()> OnClose;

    virtual void SetWindowState(TWindowState state);
    // Asks OnCloseQuery, then destroys the form, which frees itself.
    void Close();

    // Every resize, tiling included, stops at Constraints.
    void SetBounds(int left, int top, int width, int height) override;
    void CreateParams(DWORD& style, DWORD& exStyle) override;
    LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    RECT normalBounds_{};
};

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
