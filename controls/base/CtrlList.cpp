/*
 * Applies operations to every control in a list and routes mouse input to one current control.
 * List items are turned into controls through a per-thread cache of offsets keyed by dynamic type.
 * Painting runs first to last once per layer, bottom, middle, then top. Detach, anchor and
 * viewport passes run last to first. CurrentControl and Captured hold the mouse state: MouseDown
 * sets both, MouseUp ends capture, and Clear, ResetMouse and ForgetControl drop the control.
 */
#include "controls/base/CtrlList.h"

#include <algorithm>
#include <array>
#include <typeinfo>

namespace {

// Where the control stands within a list item of one class, found once per class: a page of
// thousands of controls is walked a dozen times a turn, and finding each control through its
// class's ancestry again cost more than most of those walks.
class TControlOffsets {
public:
    // Returns the control inside item by adding the byte offset recorded for its dynamic type. On
    // a miss it does one dynamic_cast and records the result, negative answers included,
    // overwriting the 16 slots round-robin.
    TCtrlObject* Find(TBaseObject* item)
    {
        const std::type_info* type = &typeid(*item);
        for (const TEntry& entry : entries_)
            if (entry.Type == type)
                return entry.Offset == kNotAControl ? nullptr : Shifted(item, entry.Offset);
        TCtrlObject* control = dynamic_cast<TCtrlObject*>(item);
        entries_[next_] = {type,
                           control ? reinterpret_cast<char*>(control) - reinterpret_cast<char*>(item) : kNotAControl};
        next_ = (next_ + 1) % entries_.size();
        return control;
    }

private:
    // Marks types cached as not being controls, so repeated lookups of them also skip the
    // dynamic_cast.
    static constexpr std::ptrdiff_t kNotAControl = PTRDIFF_MIN;
    struct TEntry {
        const std::type_info* Type = nullptr;
        std::ptrdiff_t Offset = kNotAControl;
    };
    static TCtrlObject* Shifted(TBaseObject* item, std::ptrdiff_t offset)
    {
        return reinterpret_cast<TCtrlObject*>(reinterpret_cast<char*>(item) + offset);
    }
    std::array<TEntry, 16> entries_{};
    size_t next_ = 0;
};

}  // namespace

TCtrlList::TCtrlList() = default;

TCtrlList::~TCtrlList()
{
    // Detached and freed while this object is still a control list.
    Clear(true);
}

TCtrlObject* TCtrlList::GetControl(int index) const
{
    TBaseObject* item = GetItem(index);
    if (!item)
        return nullptr;
    // thread_local gives each thread its own cache, so Find's unsynchronized writes to entries_
    // and next_ are never shared between threads.
    thread_local TControlOffsets offsets;
    return offsets.Find(item);
}

void TCtrlList::ForgetControl(TCtrlObject* control)
{
    // Capture is dropped with the held control, so the next move hit-tests again.
    if (CurrentControl == control) {
        CurrentControl = nullptr;
        Captured = false;
    }
}

void TCtrlList::Clear(bool freeChildren)
{
    if (freeChildren)
        DetachAll();
    // Mouse state is cleared whether or not children are freed, since the held control may no
    // longer be in the list.
    CurrentControl = nullptr;
    Captured = false;
    TListObject::Clear(freeChildren);
}

void TCtrlList::SetAreaSize(int width, int height)
{
    AreaWidth = width;
    AreaHeight = height;
}

void TCtrlList::ResetMouse()
{
    CurrentControl = nullptr;
    Captured = false;
}

void TCtrlList::SetOwnerWindow(TWndBase* window)
{
    for (int i = 0; i < Count(); ++i)
        if (TCtrlObject* c = GetControl(i))
            c->SetOwnerWindow(window);
}

void TCtrlList::SetViewport(int scrollX, int scrollY, float zoom)
{
    for (int i = Count() - 1; i >= 0; --i)
        if (TCtrlObject* c = GetControl(i))
            c->SetViewport(scrollX, scrollY, zoom);
}

void TCtrlList::ApplyAnchors(int parentWidth, int parentHeight)
{
    for (int i = Count() - 1; i >= 0; --i)
        if (TCtrlObject* c = GetControl(i))
            c->ApplyAnchors(parentWidth, parentHeight);
}

void TCtrlList::StoreAnchors(int parentWidth, int parentHeight)
{
    for (int i = Count() - 1; i >= 0; --i)
        if (TCtrlObject* c = GetControl(i))
            c->StoreAnchors(parentWidth, parentHeight);
}

RECT TCtrlList::GetExtent()
{
    // Starting from an empty rectangle at the origin, the extent always includes 0,0: a single
    // control at 10,10–50,40 yields 0,0–50,40.
    RECT rect{0, 0, 0, 0};
    AddExtent(rect);
    return rect;
}

void TCtrlList::AddExtent(RECT& rect)
{
    for (int i = 0; i < Count(); ++i) {
        TCtrlObject* c = GetControl(i);
        if (!c || !c->Visible)
            continue;
        const RECT r = c->GetPaintRect();
        rect.left = std::min(rect.left, r.left);
        rect.top = std::min(rect.top, r.top);
        rect.right = std::max(rect.right, r.right);
        rect.bottom = std::max(rect.bottom, r.bottom);
    }
}

void TCtrlList::OffsetAnchors(int dx, int dy)
{
    for (int i = Count() - 1; i >= 0; --i)
        if (TCtrlObject* c = GetControl(i))
            c->OffsetAnchors(dx, dy);
}

void TCtrlList::AttachAll(TObject* ownerComponent, HWND hostWindow)
{
    for (int i = 0; i < Count(); ++i)
        if (TCtrlObject* c = GetControl(i))
            c->Attach(ownerComponent, hostWindow);
}

void TCtrlList::DetachAll()
{
    for (int i = Count() - 1; i >= 0; --i)
        if (TCtrlObject* c = GetControl(i))
            c->Detach();
}

void TCtrlList::WaitUntilReady(std::uint32_t& deadline)
{
    for (int i = Count() - 1; i >= 0; --i)
        if (TCtrlObject* c = GetControl(i))
            c->WaitUntilReady(deadline);
}

void TCtrlList::Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY)
{
    // Each layer is painted across all controls before the next one starts, so any control's top
    // layer covers every control's middle layer.
    for (int layer : {kLayerBottom, kLayerMiddle, kLayerTop})
        PaintLayer(graphics, offsetX, offsetY, layer);
}

void TCtrlList::PaintRect(Gdiplus::Graphics* graphics, int offsetX, int offsetY, const RECT& clip)
{
    for (int layer : {kLayerBottom, kLayerMiddle, kLayerTop})
        PaintLayerRect(graphics, offsetX, offsetY, layer, clip);
}

void TCtrlList::PaintLayer(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer)
{
    for (int i = 0; i < Count(); ++i) {
        TCtrlObject* c = GetControl(i);
        // LayerMask decides which of the three passes draw a control; in edit mode hidden controls
        // are drawn too.
        if (c && (c->LayerMask & layer) && (c->Visible || EditMode))
            c->Draw(graphics, offsetX, offsetY, layer);
    }
}

void TCtrlList::PaintLayerRect(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer, const RECT& clip)
{
    for (int i = 0; i < Count(); ++i) {
        TCtrlObject* c = GetControl(i);
        if (c && (c->LayerMask & layer) && (c->Visible || EditMode) && c->IntersectsRect(clip))
            c->Draw(graphics, offsetX, offsetY, layer);
    }
}

bool TCtrlList::PaintSnapshot(Gdiplus::Graphics* graphics, int offsetX, int offsetY, const RECT& clip)
{
    bool painted = false;
    for (int layer : {kLayerBottom, kLayerMiddle, kLayerTop})
        painted = PaintSnapshotLayer(graphics, offsetX, offsetY, layer, clip) || painted;
    return painted;
}

bool TCtrlList::PaintSnapshotLayer(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer, const RECT& clip)
{
    bool painted = false;
    for (int i = 0; i < Count(); ++i) {
        TCtrlObject* c = GetControl(i);
        if (c && (c->LayerMask & layer) && (c->Visible || EditMode) && c->IntersectsRect(clip)) {
            c->DrawSnapshot(graphics, offsetX, offsetY, layer);
            painted = true;
        }
    }
    return painted;
}

bool TCtrlList::ExtendsBelow(int y)
{
    for (int i = Count() - 1; i >= 0; --i) {
        TCtrlObject* c = GetControl(i);
        // Only a bottom edge strictly below y counts: a control ending exactly at y does not.
        if (c && (c->Visible || EditMode) && c->Top + c->Height > y)
            return true;
    }
    return false;
}

bool TCtrlList::MouseUp(int x, int y)
{
    // CurrentControl is kept after the button goes up; the next MouseMove hit-tests again and may
    // replace it.
    Captured = false;
    return CurrentControl ? CurrentControl->MouseUp(x, y) : false;
}

bool TCtrlList::MouseDown(int x, int y)
{
    CurrentControl = ControlAt(x, y);
    // A press on empty space clears the current control and leaves the list uncaptured.
    Captured = CurrentControl != nullptr;
    return CurrentControl ? CurrentControl->MouseDown(x, y) : false;
}

bool TCtrlList::MouseMove(int x, int y)
{
    bool result = false;
    // While captured, every move goes to the pressed control, even outside it. Otherwise, when the
    // control under the pointer changes, the old one gets this move first, then the new one. The
    // result is true if either handled it.
    if (!Captured) {
        TCtrlObject* found = ControlAt(x, y);
        if (found != CurrentControl) {
            if (CurrentControl)
                result = CurrentControl->MouseMove(x, y);
            CurrentControl = found;
        }
    }
    if (CurrentControl && CurrentControl->MouseMove(x, y))
        return true;
    return result;
}

TCtrlObject* TCtrlList::ControlAt(int x, int y)
{
    // Walks from the end, so the control painted topmost wins where controls overlap.
    for (int i = Count() - 1; i >= 0; --i)
        if (TCtrlObject* c = GetControl(i); c && c->HitTest(x, y))
            return c;
    return nullptr;
}

bool TCtrlList::HasAnimations() const
{
    for (int i = 0; i < Count(); ++i)
        if (const TCtrlObject* c = GetControl(i); c && c->IsAnimated())
            return true;
    return false;
}

bool TCtrlList::AnimateControls(std::uint32_t milliseconds, const RECT& visible)
{
    bool changed = false;
    for (int i = 0; i < Count(); ++i) {
        TCtrlObject* c = GetControl(i);
        // Every control is stepped, even off-screen; only a change that meets the visible
        // rectangle reports a repaint.
        if (c && c->Animate(milliseconds) && c->IntersectsRect(visible))
            changed = true;
    }
    return changed;
}
