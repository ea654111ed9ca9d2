#pragma once
// The joining activity: framed text blocks, each source knowing the destination it belongs to.
// The reader presses a source (A, or a destination that names a destination of its own) and
// drags an arrow onto a destination block (B); the arrow then stays from the source's origin
// point to the destination's hot point, and the pair scores like any answer.
#include "controls/base/CtrlMarco.h"
#include "controls/base/DrawArrow.h"
#include "controls/base/LaidOutText.h"
#include "controls/fields/CtrlDBTestObj.h"
#include "platform/gdiplus/GdiPlusFont.h"

class TCtrlDBBlockB;

// Sides of an origin or hot point; any other value places it by its own coordinates.
constexpr int kSideLeft = 1;
constexpr int kSideTop = 2;
constexpr int kSideRight = 3;
constexpr int kSideBottom = 4;
constexpr int kSideCustom = 5;

class TCtrlDBBlock : public TCtrlDBTestObj {
public:
    explicit TCtrlDBBlock(int elementType);
    ~TCtrlDBBlock() override;

    QString BlockName;  // element name of the correct destination
    bool LinkPressed = false;
    TCtrlMarco Panel;
    QString Text;
    int BlockCode = 0;  // placement code of the correct destination
    int VertAlign = 1;
    int HorzAlign = 1;
    int OrgPointX = 0, OrgPointY = 0;
    int OrgPoint = kSideRight;
    bool AntiAlias = true;
    TDrawArrow Arrow;
    POINT DragPoint{0, 0};
    bool Dragging = false;
    TCtrlDBBlockB* Target = nullptr;
    TCtrlDBBlockB* Connected = nullptr;

    // ---- TCtrlObject ----
    static const TControlClass Descriptor;
    const TControlClass& Class() const override { return Descriptor; }
    bool Attach(TObject* ownerComponent, HWND hostWindow) override;
    void Recalc(Gdiplus::Graphics* graphics) override;
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    bool MouseDown(int x, int y) override;
    bool MouseMove(int x, int y) override;
    bool MouseUp(int x, int y) override;
    // Also true where the destination it is joined to meets the rectangle, so that the arrow is
    // repainted with it.
    bool IntersectsRect(const RECT& clip) const override;

    // ---- TCtrlDBTestObj ----
    bool EvaluateAnswer(double& maximum, double& obtained) override;
    // The answer is the destination's element name.
    void SetAnswer(const QString& answer) override;
    void ClearAnswer() override;
    // Joined to this page's destination of the same placement (else name) as the other's.
    void CopyAnswer(const TCtrlDBTestObj& from) override;

    // ---- published ----
    void SetText(const QString& value) { Text = value; }
    // The text as last laid out for painting; for the tests.
    const TLaidOutText& GetTextLines() const { return TextLines; }
    void SetVertAlign(int value);
    void SetHorzAlign(int value);
    void SetAntiAlias(bool value) { AntiAlias = value; }
    void SetOrgPointX(int value) { OrgPointX = ClampCoordinate(value); }
    void SetOrgPointY(int value) { OrgPointY = ClampCoordinate(value); }
    void SetOrgPoint(int value) { OrgPoint = value; }

    // The square handle on a side of the block.
    RECT GetHandleRect(int side) const;
    POINT GetOriginPoint() const;
    // Finds the correct destination by placement code, else by element name; a ReadOnly block
    // or one in edit mode is joined to it at once (the solution shows).
    void ResolveTarget();
    // The destination of the block's list with that placement code, else the last one of that
    // element name; none when there is none.
    TCtrlDBBlockB* FindDestination(int placementCode, const QString& name) const;
    // Joins the block to a destination (none: unjoined). A destination that takes one source
    // lets go of the others first.
    void Connect(TCtrlDBBlockB* block);

protected:
    static bool InHandle(const RECT& handle, int x, int y);
    void PaintHandle(Gdiplus::Graphics* graphics, int side, int offsetX, int offsetY, int layer);
    RECT JoinHandle(RECT rect, int side) const;
    // Grows the rectangle by the frame's shadow at right and bottom.
    RECT WithShadow(RECT rect) const;

private:
    void UpdateFormat();
    Gdiplus::StringFormat format_;
    TLaidOutText TextLines;  // the text as drawn
};

class TCtrlDBBlockA : public TCtrlDBBlock {
public:
    TCtrlDBBlockA();
    static const TControlClass Descriptor;
    const TControlClass& Class() const override { return Descriptor; }
    RECT GetPaintRect() const override;
    bool ContainsPoint(int x, int y) override;
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
};

class TCtrlDBBlockB : public TCtrlDBBlock {
public:
    TCtrlDBBlockB();
    static const TControlClass Descriptor;
    const TControlClass& Class() const override { return Descriptor; }

    bool Multiple = false;
    int DstPoint = kSideLeft;
    int HotPointX = 0, HotPointY = 0;

    // A destination framed by a picture places its point by its own coordinates.
    void ReadChild(QIODevice& stream, const QString& typeName, const QString& name) override;
    RECT GetPaintRect() const override;
    bool ContainsPoint(int x, int y) override;
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;

    POINT GetHotPoint() const;
};

// Half the length, kept between 8 and 16: the side of a block's handle.
int HandleSizeFor(int length);
