/*
 * Runs a movie window that can pop out into a form of its own with Maximize and return with
 * Restore. The form is reached only through Form(), which checks a liveness token because the form
 * can go independently. Video windows are detached while the window changes parent and reattached
 * afterwards, and the popup button is added to the top bar.
 */
#include "media/players/MoviePlayer.h"

#include "controls/fields/CtrlDBField.h"
#include "controls/widgets/CtrlButton.h"
#include "media/players/PlayerForms.h"
#include "platform/win32/WinUser.h"

TMoviePlayer::TMoviePlayer(TPlayerSettings& settings) : settings_(settings) { SetFormView(false); }

TMoviePlayer::~TMoviePlayer()
{
    // The window goes back from the form before it goes; the form stays with its owner.
    if (TFormVisorVideo* form = Form()) {
        form->OnClose = nullptr;
        form->SetMovieWindow(nullptr);
    }
    form_ = nullptr;
}

// Null once the form's liveness token has expired, so a stale pointer is never used.
TFormVisorVideo* TMoviePlayer::Form() const { return form_ && IsAlive(formAlive_) ? form_ : nullptr; }

void TMoviePlayer::AttachVideo(bool attach)
{
    for (TVideoPlayer* p : {Player(), SecondPlayer()})
        if (p)
            p->AttachVideoWindow(attach);
}

void TMoviePlayer::Maximize()
{
    if (FormView())
        return;
    SetCursor(nullptr);
    AttachVideo(false);
    // Bars are forced on in the form; Restore brings back the saved setting.
    savedNoControls_ = NoControls();
    SetNoControls(false);
    SetFormView(true);
    form_ = new TFormVisorVideo(OwnerHandle(), true, settings_);
    formAlive_ = form_->Liveness();
    form_->OnClose = [this] { FormClosed(); };
    form_->SetMovieWindow(this);
    form_->Show(true);
    if (form_->Handle)
        SetFocus(form_->Handle);
    // Video is reattached only when this window has a handle.
    AttachVideo(Handle != nullptr);
    Layout();
    SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_ARROW)));
}

void TMoviePlayer::Restore()
{
    if (!FormView())
        return;
    const auto life = Liveness();
    SetCursor(nullptr);
    SetActive(true);
    SetBarsHidden(false);
    SetFormView(false);
    SetNoControls(savedNoControls_);
    AttachVideo(false);
    if (TFormVisorVideo* form = Form()) {
        // form_ is cleared and OnClose unhooked before Close, so closing the form does not call
        // back into FormClosed and Restore again.
        form_ = nullptr;
        form->OnClose = nullptr;
        form->SetMovieWindow(nullptr);
        form->Close();
    }
    // Closing the form may destroy this window, so no member is touched once the liveness check
    // fails.
    if (!IsAlive(life))
        return;
    if (OwnerControl)
        OwnerControl->PlaceChild();
    AttachVideo(true);
    UpdateRegion();
    SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_ARROW)));
}

void TMoviePlayer::FormClosed()
{
    TFormVisorVideo* form = Form();
    if (!form)
        return;
    form->FormClose();
    form->SetMovieWindow(nullptr);
    form_ = nullptr;
    Restore();
}

void TMoviePlayer::CreateControls()
{
    TMovieWindow::CreateControls();
    if (!Button(kMovPopup))
        AddBarButton(TopControls(), kMovPopup, style_->BtnPopup);
}

void TMoviePlayer::UpdateButtonVisibility()
{
    TMovieWindow::UpdateButtonVisibility();
    if (TCtrlButton* popup = Button(kMovPopup))
        popup->SetVisible(!FormView());
}

void TMoviePlayer::ButtonCommand(int command, std::intptr_t value)
{
    if (command == kMovClose) {
        const auto life = Liveness();
        if (OnControlEvent)
            OnControlEvent(nullptr, kMovClose, 0, 0);
        // The callback may destroy this window; Restore runs only if the window survived and the
        // value is 0.
        if (IsAlive(life) && value == 0)
            Restore();
    } else if (command == kMovPopup) {
        if (value == 0)
            Maximize();
    } else {
        TMovieWindow::ButtonCommand(command, value);
    }
}

void TMoviePlayer::Finish()
{
    const auto life = Liveness();
    TMovieWindow::Finish();
    // Base Finish may destroy the window, so liveness is checked before closing at the end.
    if (IsAlive(life) && CloseAtEnd())
        ButtonCommand(kMovClose, 0);
}

void TMoviePlayer::Resize(int width, int height)
{
    TMovieWindow::Resize(width, height);
    if (style_ && width > 0 && height > 0) {
        // Outside form view the title stops at the popup button's left edge.
        PlaceButton(kMovPopup, style_->BtnPopup, true);
        if (!FormView())
            if (const TCtrlButton* popup = Button(kMovPopup))
                Bars().SetTitleRight(popup->Left);
    }
    UpdateRegion();
}
