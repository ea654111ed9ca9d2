/*
 * Draws the reader's markers on a page, each as one of two borrowed pictures, and turns mouse
 * input into hover, click and drag. MouseDown arms a press only while the pointer is over the
 * marker. MouseMove turns that press into a drag once the pointer has moved more than two units
 * away. MouseUp then calls SavePosition after a drag or Open after a plain click, in both cases
 * only when released over the marker. TCtrlToolPoint and TCtrlToolPostit supply the pictures and
 * their own Open and SavePosition: editing a reading point's name, or showing a post-it's note
 * window.
 */
#include "reader/page/CtrlTools.h"

#include "objects/UserRows.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/win32/WinUser.h"
#include "reader/page/LstContent.h"
#include "reader/page/UserMarks.h"
#include "reader/page/WndContent.h"
#include "reader/page/WndPostit.h"
#include "windows/MainStyleList.h"
#include "windows/StyleList.h"
#include "windows/StyleWindow.h"

#include <cstdlib>

namespace {

// A press that moves further than this, on either axis, is a drag and no longer a click.
constexpr int kDragThreshold = 2;

}  // namespace

// ---- TCtrlToolBase ----

TCtrlToolBase::TCtrlToolBase() { LayerMask = kLayerMiddle; }

bool TCtrlToolBase::GetShowHint() const { return false; }

void TCtrlToolBase::Open() {}
void TCtrlToolBase::SavePosition() {}

void TCtrlToolBase::Recalc(Gdiplus::Graphics* graphics)
{
    // A marker with a picture takes the picture's size; without one it keeps the size it had.
    if (Images[0]) {
        Width = int(Images[0]->GetWidth());
        Height = int(Images[0]->GetHeight());
    }
    TCtrlObject::Recalc(graphics);
}

void TCtrlToolBase::Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer)
{
    // State 1 (pointer over the marker) picks the second picture. Without that picture the base
    // control paints instead.
    Gdiplus::Bitmap* image = Images[State ? 1 : 0];
    if (!image) {
        TCtrlObject::Paint(graphics, offsetX, offsetY, layer);
        return;
    }
    graphics->DrawImage(image, Gdiplus::Rect(Left - offsetX, Top - offsetY, Width, Height));
}

void TCtrlToolBase::MoveTo(int x, int y)
{
    TLstContent* view = nullptr;
    if (auto* content = dynamic_cast<TWndContent*>(OwnerWindow))
        view = content->PageView.get();
    // The right edge is clamped to the view's extent, then both coordinates are kept at 0 or more.
    // An extent of 800 and a width of 24 limit x to 776.
    if (view)
        x = std::min(x, view->ExtentWidth - Width);
    TCtrlObject::MoveTo(std::max(x, 0), std::max(y, 0));
    // The next layout of the page keeps the marker where it was put.
    StoreAnchors(view ? view->Width : 0, view ? view->Height : 0);
}

bool TCtrlToolBase::Inside(int x, int y) const { return Left <= x && x < Left + Width && Top <= y && y < Top + Height; }

bool TCtrlToolBase::MouseDown(int x, int y)
{
    // Only a press over the marker (State 1, set by MouseMove) starts a click or drag. State drops
    // to 0, so the first picture shows while pressed. The start corner and the press point are
    // kept for the drag offset.
    if (State == 1) {
        Dragging = false;
        Pressed = true;
        State = 0;
        StartLeft = Left;
        StartTop = Top;
        PressX = x;
        PressY = y;
    }
    return true;
}

bool TCtrlToolBase::MouseMove(int x, int y)
{
    if (Dragging) {
        // The marker keeps its offset from the pointer. Pressed at 110,60 with the marker at
        // 100,50, a move to 150,90 places it at 140,80.
        MoveTo(x + StartLeft - PressX, y + StartTop - PressY);
        return true;
    }
    if (Pressed) {
        // More than 2 units on either axis makes the press a drag; smaller moves leave it a
        // possible click. The move that starts the drag does not move the marker yet.
        if (std::abs(x - PressX) > kDragThreshold || std::abs(y - PressY) > kDragThreshold)
            Dragging = true;
        return false;
    }
    const bool inside = Inside(x, y);
    // Leaving clears HintShown, so the tip is sent once on each entry.
    if (!inside)
        HintShown = false;
    else if (!HintShown && OwnerWindow) {
        const QString hint = GetHint();
        if (!hint.isEmpty()) {
            // The tip carries the marker's own rectangle. HintShown is set only when a non-empty
            // hint was sent.
            auto tip = std::make_unique<TWndTipCommand>(this, cmToolTip);
            tip->TipText = hint;
            tip->Rect = RECT{Left, Top, Left + Width, Top + Height};
            TWndBase::ExecuteCommand(OwnerWindow, std::move(tip));
            HintShown = true;
        }
    }
    // The result is true only when State changes, which tells the caller the picture must be
    // redrawn.
    if (int(inside) == State)
        return false;
    State = inside ? 1 : 0;
    return true;
}

bool TCtrlToolBase::MouseUp(int x, int y)
{
    const bool inside = Inside(x, y);
    // The flags are read before they are cleared. A drag or click released outside the marker does
    // nothing.
    const bool dragged = Dragging, clicked = Pressed;
    Pressed = Dragging = false;
    State = inside ? 1 : 0;
    if (inside && dragged)
        SavePosition();
    else if (inside && clicked)
        Open();
    return true;
}

// ---- TCtrlToolPoint ----

TCtrlToolPoint::TCtrlToolPoint()
{
    Images[0] = StyleImages.PointA.get();
    Images[1] = StyleImages.PointB.get();
}

QString TCtrlToolPoint::GetTypeName() const { return QStringLiteral("TCtrlToolPoint"); }

void TCtrlToolPoint::Open()
{
    // The dialog runs its own loop, in which the page (and this marker with it) may go.
    const std::weak_ptr<const void> life = ScriptLife.Watch();
    QString name = GetHint();
    // The new name is applied only if the dialog accepted it and the watched lifetime has not
    // ended during the dialog.
    if (EditReadingPoint(OwnerWindow, Code, name) && !life.expired())
        SetHint(name);
}

// Stores the corner in page units, after MoveTo has clamped it.
void TCtrlToolPoint::SavePosition() { UpdateReadingPointPlace(Code, Left, Top); }

// ---- TCtrlToolPostit ----

TCtrlToolPostit::TCtrlToolPostit()
{
    Images[0] = StyleImages.PostitA.get();
    Images[1] = StyleImages.PostitB.get();
}

TCtrlToolPostit::~TCtrlToolPostit()
{
    // OnDestroy is cleared before the delete, so the window's callback cannot write into this
    // marker while it is being destroyed.
    if (NoteWindow) {
        NoteWindow->OnDestroy = nullptr;
        delete NoteWindow;
    }
}

QString TCtrlToolPostit::GetTypeName() const { return QStringLiteral("TCtrlToolPostit"); }

void TCtrlToolPostit::Open()
{
    if (!NoteWindow) {
        // The note window is made once and then reused. It opens at the mouse position.
        NoteWindow = new TWndToolPostit;
        if (CurrentStyle)
            NoteWindow->ApplyStyle(CurrentStyle->ShowPostit);
        POINT cursor;
        GetCursorPos(&cursor);
        NoteWindow->SetPosition(cursor.x, cursor.y);
        NoteWindow->User = User;
        NoteWindow->SetOwner(OwnerWindow);
        // When the note window goes away by itself, this callback forgets it, so the next click
        // builds a new one.
        NoteWindow->OnDestroy = [this] { NoteWindow = nullptr; };
    }
    NoteWindow->SetCurrentCode(Code);
    // A note that is already visible is refreshed for the code and raised; otherwise it is shown.
    if (NoteWindow->Handle && IsWindowVisible(NoteWindow->Handle)) {
        NoteWindow->Refresh();
        NoteWindow->BringToFront();
    } else {
        NoteWindow->Show(true);
    }
}

void TCtrlToolPostit::SavePosition() { UpdatePostitPlace(Code, Left, Top); }
