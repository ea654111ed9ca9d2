#pragma once
// What a window asks of the drawn controls it shows in its Controls list: painting by layer,
// hit-testing, hints, mouse and keyboard. The page-control base derives from it.
#include "objects/ListObject.h"
#include "platform/win32/WinTypes.h"

#include <QChar>
#include <QString>

namespace Gdiplus {
class Graphics;
}
class TWndBase;

class TWndControl : public TBaseObject {
public:
    // A control that goes leaves the window that shows it.
    ~TWndControl() override;

    virtual bool GetVisible() const = 0;
    virtual int GetLayerMask() const = 0;
    // True while the control's list is being edited: hidden controls are painted then.
    virtual bool IsEditMode() const = 0;
    virtual QString GetHint() const = 0;
    virtual bool GetShowHint() const = 0;
    virtual unsigned GetWaitHint() const = 0;  // milliseconds of hover before the hint shows

    virtual void Draw(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) = 0;
    virtual RECT GetControlRect() const = 0;
    virtual bool HitTest(int x, int y) = 0;
    // True when the control needs repainting (or handled the event).
    virtual bool MouseMove(int x, int y) = 0;
    virtual bool MouseDown(int x, int y) = 0;
    virtual bool MouseUp(int x, int y) = 0;
    // A control that consumes the key clears it.
    virtual void KeyDown(WORD& key) = 0;
    virtual void KeyPress(QChar ch) = 0;
    virtual void DoEnter() = 0;
    virtual void DoExit() = 0;

    // The window whose Controls list shows the control; kept by TWndBase::AddControl and
    // TWndBase::RemoveControl.
    TWndBase* OwnerWindow = nullptr;
};
