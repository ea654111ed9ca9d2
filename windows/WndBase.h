#pragma once
// The base of the program's own windows: each object owns (or adopts) one native window of the
// class "__WINDOW_BASE__" whose messages it turns into calls of its virtual operations. On top
// of the window (with the core's place, states and general timer) it keeps an owner and child
// windows laid out by alignment, drawn controls that it paints by layer, hovers, presses and
// focuses, a background painter, dragging, keyboard routing, a modal loop, and the command
// protocol (commands it does not handle go to its owner).
#include "objects/ListObject.h"
#include "platform/gdiplus/GdiPlusTypes.h"
#include "platform/win32/WinTypes.h"
#include "windows/Background.h"
#include "windows/NativeWindow.h"
#include "windows/WndCommand.h"
#include "windows/WndControl.h"

#include <functional>
#include <memory>

namespace Gdiplus {
class Graphics;
}

constexpr UINT_PTR kHintTimer = 1000;

enum TWndAlign : BYTE { alNone = 0, alTop = 1, alBottom = 2, alLeft = 3, alRight = 4, alClient = 5 };

class TWndBase : public TBaseObject, public TPlacedWindow {
public:
    TWndBase();
    // Adopts a window of someone else's: neither owns it nor receives its messages.
    explicit TWndBase(HWND adopted);
    ~TWndBase() override;

    bool Dragging = false;
    TWndBase* Owner = nullptr;
    std::unique_ptr<TBackground> Background;
    BYTE Align = alNone;
    int ModalResult = 0;
    bool CaptureOnHover = true;
    UINT_PTR HintTimer = 0;
    // Called when the native window is about to go; owners forget their pointer here.
    std::function<void()> OnDestroy;
    std::unique_ptr<TListObject> Children;
    std::unique_ptr<TListObject> Controls;
    TWndControl* HotControl = nullptr;
    TWndControl* FocusedControl = nullptr;
    int PressLeft = 0, PressTop = 0;
    int PressX = 0, PressY = 0;
    bool ButtonDown = false;
    bool Movable = false;

    virtual void SetAlign(BYTE align);
    virtual void SetOwner(TWndBase* owner);
    virtual HWND GetParentHandle();
    HWND GetHandle() override;
    virtual bool TrackMouse(int x, int y);
    virtual void FocusNextControl();
    virtual void KeyDown(UINT& key);
    virtual void KeyPress(QChar ch);
    virtual void Command(WPARAM wParam, LPARAM lParam);
    virtual void FocusChanged(bool gained);
    virtual void Activate(bool active);
    virtual void Timer(UINT_PTR id);
    virtual void Resize(int width, int height);
    virtual void Paint(HDC dc);
    virtual void PaintWindow(Gdiplus::Graphics* graphics);
    virtual void PaintControls(Gdiplus::Graphics* graphics);
    virtual void PaintBackground(Gdiplus::Graphics* graphics);
    virtual void EraseBackground(Gdiplus::Graphics* graphics);
    virtual void HandleCreated();
    virtual void CreateParams(DWORD& style, DWORD& exStyle);
    virtual void ShowHint();
    virtual void Invalidate(bool updateNow);
    virtual void InvalidateRect(const RECT& rect, bool updateNow);
    virtual void Show(bool value);
    virtual void DestroyHandle();
    virtual void Update();
    virtual int AddChild(TWndBase* child);
    virtual void RemoveChild(TWndBase* child, bool free);
    virtual int AddControl(TWndControl* control);
    virtual void RemoveControl(TWndControl* control, bool free);
    virtual void ContentToScreen(POINT& point);
    virtual void MouseWheel(int keys, int delta, int screenX, int screenY);
    virtual void DblClick(int x, int y);
    virtual bool MouseMove(int x, int y);
    virtual bool MouseDown(int x, int y);
    virtual bool MouseUp(int x, int y);
    virtual void RightMouseDown(int x, int y);
    virtual void RightMouseUp(int x, int y);
    virtual void SendCommand(int code, std::intptr_t value);
    virtual void AlignChildren();
    virtual void SetFocusedControl(TWndControl* control);
    virtual void RectToScreen(RECT& rect);
    LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    virtual Gdiplus::ARGB GetBackColor();
    virtual void BringToFront();
    virtual int ShowModal();
    virtual void HandleCommand(TWndCommand& command);

    void SetModalResult(int value) { ModalResult = value; }
    TListObject* GetControls();
    TWndControl* GetControl(int index) const;
    TWndControl* ControlAt(int x, int y) const;
    void ClearControls();
    void CancelHint();
    bool MouseMoveControl(TWndControl* control, int x, int y);
    bool MouseDownControl(TWndControl* control, int x, int y);
    bool MouseUpControl(TWndControl* control, int x, int y);

    // Execute frees the record after the handler returns, also when it raises. Post hands it to
    // the target's queue (creating the target's window when needed); a failed post frees it, and
    // records still queued when the target window goes are freed with it.
    static void ExecuteCommand(TWndBase* target, std::unique_ptr<TWndCommand> record);
    static BOOL PostCommand(TWndBase* target, std::unique_ptr<TWndCommand> record);

protected:
    // The page controls' window hint for one control at the cursor.
    void ShowHintFor(TWndControl* control);

private:
    void PassKeyToParent(UINT message, WPARAM wParam, LPARAM lParam);
    static void ReleaseFromModal(TWndBase* owner, const std::weak_ptr<const bool>& ownerLife, HWND parent,
                                 bool wasEnabled, HWND previousActive);
};

// Shows a hint as a tool tip (the pop-up windows set it); without it hints are not shown.
using TShowToolTipFunc = void (*)(TWndBase* owner, int x, int y, TWndControl* control, const QString& text);
extern TShowToolTipFunc ShowToolTipHandler;

// How many modal loops of the program's own windows (TWndBase::ShowModal) run at this moment.
int ModalLoopDepth();

// Frees the command records still queued for the window, which will never run.
void DiscardPostedCommands(HWND hwnd);

// Opens a dialog centred on the screen, clear of the windows that stay on top of the others (the
// clock) where the screen has room beside them; where it has none, the dialog lies over them
// while it is open: what the user opened is readable.
void PlaceCentred(TWndBase& dialog);

// A native single-line text field: child, visible, tab stop, plus the given style.
HWND CreateEditControl(HWND parent, int x, int y, int width, int height, DWORD style);
QString GetControlText(HWND hwnd);
// A window's text: a field's content; a top-level window's name, which the desktop shows for it.
void SetControlText(HWND hwnd, const QString& text);
// Bytes of one line of a device-independent bitmap: rounded up to a multiple of 4.
int DibLineSize(int width, int bitsPerPixel);
