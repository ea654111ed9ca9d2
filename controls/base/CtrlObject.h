#pragma once
// The base of every drawn control: the controls of a book page and the buttons, texts, lists and
// bars of the program's own windows. It keeps the control's box, its anchoring to the parent's
// edges, visibility, enabled state, hint and background colour, and the virtual protocol through
// which control lists and windows paint it layer by layer, hit-test it, pass it input, attach
// hosted native windows, animate it and score answers.
#include "windows/WndControl.h"

#include "objects/ValueText.h"

#include "platform/gdiplus/GdiPlusBrush.h"
#include "platform/script/ScriptValue.h"
#include "platform/win32/WinTypes.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace Gdiplus {
class Graphics;
}
class TListObject;
class TWndBase;
struct TControlClass;

// System colours of the class library (top byte 0x80, the index in the low byte).
constexpr TColor clBtnFace = static_cast<TColor>(0x8000000F);
constexpr TColor clWindow = static_cast<TColor>(0x80000005);
constexpr TColor clBlack = 0x000000;
constexpr TColor clGray = 0x808080;
constexpr TColor clWhite = 0xFFFFFF;

// Anchor bits.
constexpr int akLeft = 1;
constexpr int akTop = 2;
constexpr int akRight = 4;
constexpr int akBottom = 8;

// Paint layers of a control list.
constexpr int kLayerBottom = 1;
constexpr int kLayerMiddle = 2;
constexpr int kLayerTop = 4;

// Edge bits of HitTestEdges.
constexpr int kEdgeLeft = 1;
constexpr int kEdgeRight = 2;
constexpr int kEdgeTop = 4;
constexpr int kEdgeBottom = 8;

class TCtrlObject : public TWndControl {
public:
    TCtrlObject();
    ~TCtrlObject() override;

    // Goes with the control: what page scripts hold of it can tell that it is gone, even when
    // a new control later takes its address.
    TScriptLifetime ScriptLife;

    bool Visible = true;
    bool Dirty = true;
    HWND HostWindow = nullptr;
    int Left = 0, Top = 0;
    int Width = 80, Height = 20;
    int BrdSize = 1;
    int Anchors = akLeft | akTop;
    bool ShowHint = false;
    bool TabStop = false;
    bool Locked = false;
    bool Enabled = true;
    float Zoom = 1.0f;
    std::uint32_t WaitHint = 500;
    QString Hint;
    TColor Background = clBtnFace;
    int BackgAlpha = 255;
    // OwnerWindow comes from TWndControl.
    std::uint16_t LayerMask = kLayerMiddle;
    POINT PosLT{0, 0};
    POINT PosRB{80, 20};
    SIZE Dimen{80, 20};
    std::unique_ptr<Gdiplus::SolidBrush> BackBrush;

    // What the class is: each described class names its descriptor here, and the type name and
    // the entries of the object text come from it and from those of the classes it derives from.
    static const TControlClass Descriptor;
    virtual const TControlClass& Class() const { return Descriptor; }

    // ---- TBaseObject ----
    QString GetTypeName() const override;
    void WriteProperties(TProjectStream& stream) const override;
    void ReadProperty(QStringView key, QStringView value) override;
    void ReadChild(QIODevice& stream, const QString& typeName, const QString& name) override;

    // ---- what a window asks of a drawn control ----
    bool GetVisible() const override { return Visible; }
    int GetLayerMask() const override { return LayerMask; }
    bool IsEditMode() const override;
    unsigned GetWaitHint() const override { return WaitHint; }

    // ---- virtual protocol ----
    virtual void SetEnabled(bool value);
    virtual void SetVisible(bool value);
    virtual void SetOwnerWindow(TWndBase* window);
    QString GetHint() const override;
    bool GetShowHint() const override;
    virtual void ReleaseCache();
    virtual void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer);
    virtual void PaintSnapshot(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer);
    virtual void Invalidate();
    virtual void PlaceChild();
    // The owner component owns what the control builds for the host window (its hosted child).
    virtual bool Attach(TObject* ownerComponent, HWND hostWindow);
    virtual void Detach();
    // The deadline is a tick count; a control that loads asynchronously may push it later.
    virtual void WaitUntilReady(std::uint32_t& deadline);
    void Draw(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    virtual void DrawSnapshot(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer);
    virtual void PaintHandles(Gdiplus::Graphics* graphics, int offsetX, int offsetY);
    virtual void Recalc(Gdiplus::Graphics* graphics);
    virtual void RecalcNow();
    virtual void RecalcSize();
    virtual void MoveTo(int x, int y);
    virtual void SetSize(int width, int height);
    RECT GetControlRect() const override;
    virtual RECT GetPaintRect() const;
    bool HitTest(int x, int y) override;
    virtual bool ContainsPoint(int x, int y);
    virtual bool IsInsideRect(const RECT& rect) const;
    virtual bool IntersectsBand(POINT a, POINT b) const;
    virtual bool IntersectsRect(const RECT& clip) const;
    virtual RECT GetHitRect() const;
    virtual void GetFrameMargins(POINT& topLeft, POINT& bottomRight) const;
    virtual int HitTestEdges(int x, int y) const;
    virtual void SetViewport(int scrollX, int scrollY, float zoom);
    bool MouseMove(int x, int y) override;
    bool MouseDown(int x, int y) override;
    bool MouseUp(int x, int y) override;
    // Milliseconds since the page was shown; true when the picture changed.
    virtual bool Animate(std::uint32_t milliseconds);
    // True while the control has frames to step through, so the page keeps its animation clock.
    virtual bool IsAnimated() const;
    virtual bool Validate();
    virtual void DblClick(int x, int y);
    // Adds the control's maximum and obtained points to the running totals; false when the
    // control is unanswered.
    virtual bool Evaluate(double& maximum, double& obtained);
    virtual void ApplyAnchors(int parentWidth, int parentHeight);
    virtual void StoreAnchors(int parentWidth, int parentHeight);
    virtual void OffsetAnchors(int dx, int dy);
    virtual void StopMedia();
    virtual void PlayMedia();
    virtual void MakeUniqueName(TListObject* list);
    void KeyDown(WORD& key) override;
    void KeyPress(QChar ch) override;
    void DoEnter() override;
    void DoExit() override;

    // ---- setters of the published properties ----
    void SetLeft(int value);
    void SetTop(int value);
    void SetWidth(int value);
    void SetHeight(int value);
    void SetBrdSize(int value);
    void SetAnchors(int value);
    void SetBackground(TColor value);
    void SetBackgAlpha(int value);
    void SetShowHint(bool value) { ShowHint = value; }
    void SetWaitHint(std::uint32_t value) { WaitHint = value; }
    void SetTabStop(bool value) { TabStop = value; }
    void SetLocked(bool value) { Locked = value; }
    void SetHint(const QString& text);

    void SetDirty(bool value) { Dirty = value; }
    TCtrlObject* FindSiblingAt(int x, int y) const;
    void PaintBorder(Gdiplus::Graphics* graphics, const RECT& box) const;
};
