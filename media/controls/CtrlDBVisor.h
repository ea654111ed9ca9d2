#pragma once
// The base of the page controls that host a viewer (Flash movies, web files): a maximise button
// drawn just right of the control's top-right corner moves the viewer into a maximised form,
// and closing that form, or leaving the page, brings it back.
#include "controls/fields/CtrlDBField.h"
#include "media/viewers/VisorForms.h"

class TOleControlEx;

constexpr int kFlagShowMaxButton = 1 << 18;

class TFormCtrlDBVisor : public TFormVisorFiles {
public:
    using TFormVisorFiles::TFormVisorFiles;
};

class TCtrlDBVisor : public TCtrlDBField {
public:
    explicit TCtrlDBVisor(int elementType);
    ~TCtrlDBVisor() override;

    bool ShowMaxButton = true;
    TFormCtrlDBVisor* MaximizedForm = nullptr;

    static const TControlClass Descriptor;
    const TControlClass& Class() const override { return Descriptor; }
    void SetFlags(int flags) override;
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    RECT GetControlRect() const override;
    bool ContainsPoint(int x, int y) override;
    bool MouseMove(int x, int y) override;
    bool MouseUp(int x, int y) override;
    // The page is left: a maximised viewer comes back before its window goes.
    void Detach() override;

    // The viewer hosted on the page; none before the control is attached.
    TOleControlEx* Viewer() const;
    bool HitMaxButton(int x, int y) const;
    virtual void ShowMaximized();
    // The maximised form asks to close: the viewer goes back to its page place.
    bool CloseMaximized();
    virtual void ViewerClosed();
    bool IsMaximized() const { return MaximizedForm != nullptr; }
};
