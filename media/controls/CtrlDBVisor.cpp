/*
 * Registers the viewer base class with its stored ShowMaxButton property and runs the maximise
 * button and form. Painting, hit tests, the control rectangle and the mouse handlers treat the
 * button as absent when ShowMaxButton is off or the shared style picture is missing. Releasing the
 * mouse on the button moves the viewer into a new maximised form. When that form asks to close,
 * CloseMaximized returns the viewer with PlaceChild and then calls ViewerClosed. Detach and the
 * destructor close any form still open.
 */
#include "media/controls/CtrlDBVisor.h"

#include "controls/base/ControlClass.h"
#include "controls/base/SharedResources.h"
#include "media/core/MediaClassRows.h"
#include "objects/ProjectStream.h"
#include "objects/ValueText.h"
#include "platform/activex/OleControl.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/win32/WinUser.h"
#include "windows/MainStyleList.h"

namespace {

TControlClass Describe()
{
    TControlClass cls = DescribeMediaControl<TCtrlDBVisor, TCtrlDBField>(u"TCtrlDBVisor");
    TPropertyList<TCtrlDBVisor> p(cls);
    p.Stored<TTextBool>("ShowMaxButton", &TCtrlDBVisor::ShowMaxButton, &TCtrlDBVisor::ShowMaxButton);
    return cls;
}

// Without its picture the button is not there.
Gdiplus::Bitmap* MaxImage() { return StyleImages.FlashMax.get(); }

}  // namespace

const TControlClass TCtrlDBVisor::Descriptor = Describe();

TCtrlDBVisor::TCtrlDBVisor(int elementType) : TCtrlDBField(elementType) {}

TCtrlDBVisor::~TCtrlDBVisor()
{
    if (MaximizedForm)
        MaximizedForm->Close();
}

void TCtrlDBVisor::SetFlags(int flags)
{
    TCtrlDBField::SetFlags(flags);
    // Each flag change sets it anew, overriding the default of true.
    ShowMaxButton = (flags & kFlagShowMaxButton) != 0;
}

void TCtrlDBVisor::Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int)
{
    if (ShowMaxButton && MaxImage())
        graphics->DrawImage(MaxImage(), Left + Width - offsetX, Top - offsetY, int(MaxImage()->GetWidth()),
                            int(MaxImage()->GetHeight()));
}

bool TCtrlDBVisor::HitMaxButton(int x, int y) const
{
    const Gdiplus::Bitmap* image = MaxImage();
    if (!ShowMaxButton || !image)
        return false;
    // Example: Left 10, Width 100, Top 20 and a 16x16 picture give a hit for x 110 to 125 and y 20
    // to 35.
    return Left + Width <= x && x < Left + Width + int(image->GetWidth()) && Top <= y &&
           y < Top + int(image->GetHeight());
}

RECT TCtrlDBVisor::GetControlRect() const
{
    RECT r{Left, Top, Left + Width, Top + Height};
    if (ShowMaxButton && MaxImage()) {
        // The bottom also grows by the picture's height, so the rectangle spans the button even
        // when the control is shorter than it.
        r.right += int(MaxImage()->GetWidth());
        r.bottom += int(MaxImage()->GetHeight());
    }
    return r;
}

bool TCtrlDBVisor::ContainsPoint(int x, int y) { return TCtrlDBField::ContainsPoint(x, y) || HitMaxButton(x, y); }

bool TCtrlDBVisor::MouseMove(int x, int y)
{
    if (HitMaxButton(x, y))
        SetCursor(Shared.LinkCursor);
    return false;
}

bool TCtrlDBVisor::MouseUp(int x, int y)
{
    if (HitMaxButton(x, y) && Viewer())
        ShowMaximized();
    return false;
}

void TCtrlDBVisor::Detach()
{
    if (MaximizedForm)
        MaximizedForm->Close();
    TCtrlDBField::Detach();
}

TOleControlEx* TCtrlDBVisor::Viewer() const { return OleControlOf(HostedChild); }

void TCtrlDBVisor::ShowMaximized()
{
    // A click while already maximised, or before any viewer exists, does nothing.
    if (MaximizedForm || !Viewer())
        return;
    MaximizedForm = new TFormCtrlDBVisor(HostWindow);
    MaximizedForm->OnCloseQuery = [this] { return CloseMaximized(); };
    // A form taken down with its owner window goes without asking.
    MaximizedForm->OnDestroy = [this] { MaximizedForm = nullptr; };
    MaximizedForm->SetWindowState(TWindowState::Maximized);
    MaximizedForm->SetViewer(Viewer());
    MaximizedForm->Show(true);
}

bool TCtrlDBVisor::CloseMaximized()
{
    // Both handlers are cleared so the closing form no longer calls back into this control, and
    // the viewer is taken from the form before PlaceChild puts it back.
    if (TFormCtrlDBVisor* form = std::exchange(MaximizedForm, nullptr)) {
        form->OnCloseQuery = nullptr;
        form->OnDestroy = nullptr;
        form->SetViewer(nullptr);
        PlaceChild();
    }
    ViewerClosed();
    return true;
}

void TCtrlDBVisor::ViewerClosed() {}
