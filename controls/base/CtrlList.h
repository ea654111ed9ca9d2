#pragma once
// Control lists: the one place where the controls of a page, a block or a band are handled as a
// whole. List order is paint order (later items over earlier ones) and the reverse of hit order.
#include "controls/base/CtrlObject.h"
#include "objects/ListObject.h"

#include <cstdint>

// The edit-mode switch that lets hidden controls be painted and hit-tested.
class TEditList : public TListObject {
public:
    TEditList() : TListObject(32) {}
    bool EditMode = false;
};

class TCtrlList : public TEditList {
public:
    TCtrlList();
    ~TCtrlList() override;

    bool Captured = false;
    int AreaWidth = 0, AreaHeight = 0;
    TCtrlObject* CurrentControl = nullptr;

    // The item at the index as a control; none out of range or when the item is no control.
    TCtrlObject* GetControl(int index) const;

    // Detaches the controls before freeing them.
    void Clear(bool freeChildren) override;

    virtual void SetAreaSize(int width, int height);
    virtual void ResetMouse();
    virtual void SetOwnerWindow(TWndBase* window);
    virtual void SetViewport(int scrollX, int scrollY, float zoom);
    virtual void ApplyAnchors(int parentWidth, int parentHeight);
    virtual void StoreAnchors(int parentWidth, int parentHeight);
    virtual RECT GetExtent();
    virtual void AddExtent(RECT& rect);
    virtual void OffsetAnchors(int dx, int dy);
    virtual void AttachAll(TObject* ownerComponent, HWND hostWindow);
    virtual void DetachAll();
    virtual void WaitUntilReady(std::uint32_t& deadline);
    virtual void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY);
    virtual void PaintRect(Gdiplus::Graphics* graphics, int offsetX, int offsetY, const RECT& clip);
    virtual void PaintLayer(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer);
    virtual void PaintLayerRect(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer, const RECT& clip);
    virtual bool PaintSnapshot(Gdiplus::Graphics* graphics, int offsetX, int offsetY, const RECT& clip);
    virtual bool PaintSnapshotLayer(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer, const RECT& clip);
    virtual bool ExtendsBelow(int y);
    virtual bool MouseUp(int x, int y);
    virtual bool MouseDown(int x, int y);
    virtual bool MouseMove(int x, int y);
    virtual TCtrlObject* ControlAt(int x, int y);

    void SetEditMode(bool value) { EditMode = value; }
    // One animation step of every control; true when a control that changed meets the visible
    // rectangle (page coordinates).
    bool AnimateControls(std::uint32_t milliseconds, const RECT& visible);
    bool HasAnimations() const;

private:
    // The current control may go while the list holds it (freed by a script, say).
    void ForgetControl(TCtrlObject* control);
    friend class TCtrlObject;
};
