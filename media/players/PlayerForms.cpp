/*
 * Keeps a process-wide list of tiled movie forms, which their constructors add and their
 * destructors remove, and lays them out over the screen. Each TFormVisorVideo hosts a TMovieWindow
 * reached through a liveness token, sizes it to the form, passes activation to it and copies its
 * stretch choice back into the shared settings. OpenMovieElement builds a form and window, wires
 * them together and starts playback.
 */
#include "media/players/PlayerForms.h"

#include "media/core/PlayerSettings.h"
#include "media/players/MovieWindow.h"
#include "objects/BaseDatos.h"
#include "objects/BookRows.h"
#include "objects/SettingsKeepers.h"
#include "platform/win32/WinUser.h"
#include "windows/MainStyleList.h"
#include "windows/StyleList.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<TFormVisorVideo*>& Forms()
{
    // A function-local static holding non-owning pointers.
    static std::vector<TFormVisorVideo*> forms;
    return forms;
}

}  // namespace

int PlayerFormCount() { return int(Forms().size()); }

TFormVisorVideo* PlayerForm(int index)
{
    // Null for any index outside the list.
    return index >= 0 && index < PlayerFormCount() ? Forms()[std::size_t(index)] : nullptr;
}

// One form is maximised. Otherwise rows = ceil(count / 2): five forms give 3 rows a third of the
// screen high, form i goes to column i % 2 and row i / 2, and the fifth sits alone on the left.
void TilePlayerForms()
{
    const int count = PlayerFormCount();
    if (count == 1) {
        Forms().front()->SetWindowState(TWindowState::Maximized);
        return;
    }
    if (count == 0)
        return;
    const int rows = (count + 1) / 2;
    const int rowHeight = GetSystemMetrics(SM_CYSCREEN) / rows;
    const int columnWidth = GetSystemMetrics(SM_CXSCREEN) / 2;
    for (int i = 0; i < count; ++i) {
        TFormVisorVideo* form = Forms()[std::size_t(i)];
        form->SetWindowState(TWindowState::Normal);
        form->SetBounds(i % 2 ? columnWidth : 0, (i / 2) * rowHeight, columnWidth, rowHeight);
    }
}

// The keeper registered here calls FormClose, so the stretch choice is kept. A tiled form joins
// the list only while it has room, but tiling runs either way, laying out only the listed forms.
TFormVisorVideo::TFormVisorVideo(HWND ownerWindow, bool tile, TPlayerSettings& settings)
    : TMovieHostForm(ownerWindow), settings_(settings)
{
    Width = 480;
    Height = 360;
    // The smallest the movie form becomes, however it is resized or tiled.
    Constraints = {350, 240};
    keeper_ = KeepSettingsOf([this] { FormClose(); });
    if (!tile)
        return;
    if (PlayerFormCount() < kMaxPlayerForms) {
        Forms().push_back(this);
        listed_ = true;
    }
    TilePlayerForms();
}

// Unregisters the keeper and detaches before leaving the list. A window still pointing back at
// this form has that pointer cleared.
TFormVisorVideo::~TFormVisorVideo()
{
    ForgetSettingsKeeper(keeper_);
    Detach();
    if (listed_)
        Forms().erase(std::find(Forms().begin(), Forms().end(), this));
    if (TMovieWindow* window = MovieWindow(); window && window->HostForm() == this)
        window->SetHostForm(nullptr);
}

// Null once the window's liveness token has expired.
TMovieWindow* TFormVisorVideo::MovieWindow() const { return window_ && IsAlive(windowAlive_) ? window_ : nullptr; }

// The window is hidden while it is reparented and sized to the whole client area, then shown. The
// form's caption becomes the window's title, and FormResize sets the zoom from the form's state.
void TFormVisorVideo::SetMovieWindow(TMovieWindow* window)
{
    if (window) {
        window->SetVisible(false);
        formerParent_ = window->ParentHandle;
        window->SetHostForm(this);
        window->SetParentHandle(GetHandle());
        window->SetBounds(0, 0, Width, Height);
        window->GetHandle();
        window->SetVisible(true);
        window->SetStretch(settings_.VideoStretch);
        SetControlText(GetHandle(), window->Title());  // the film's title is the form's name on the desktop
        window_ = window;
        windowAlive_ = window->Liveness();
        FormResize();
        return;
    }
    // With no new window, a live hosted window is given back to its former parent; the pointer and
    // token are cleared either way.
    if (TMovieWindow* current = MovieWindow()) {
        current->SetHostForm(nullptr);
        current->SetParentHandle(formerParent_);
    }
    window_ = nullptr;
    windowAlive_.reset();
}

// Applies the current stretch setting, loads both files and plays; does nothing with no live
// window.
void TFormVisorVideo::OpenMovie(const QString& fileName, const QString& secondFileName)
{
    TMovieWindow* window = MovieWindow();
    if (!window)
        return;
    window->SetStretch(settings_.VideoStretch);
    window->SetFileName(fileName);
    window->SetSecondFileName(secondFileName);
    window->Play();
}

void TFormVisorVideo::FormResize()
{
    if (TMovieWindow* window = MovieWindow()) {
        window->SetBounds(0, 0, Width, Height);
        // The window counts as zoomed exactly when the form is maximised.
        window->SetZoomed(WindowState == TWindowState::Maximized);
    }
}

void TFormVisorVideo::FormActivate(bool active)
{
    if (TMovieWindow* window = MovieWindow())
        window->SetActive(active);
}

// Copies the window's stretch choice into the shared settings, so the next movie form starts with
// it.
void TFormVisorVideo::FormClose()
{
    if (TMovieWindow* window = MovieWindow())
        settings_.VideoStretch = window->Stretch();
}

bool TFormVisorVideo::CanOpenAnother() const { return PlayerFormCount() < kMaxPlayerForms; }

void TFormVisorVideo::TileForms() { TilePlayerForms(); }

void TFormVisorVideo::OpenAnotherMovie(HWND owner, int elementCode, const QString& name, const QString& path)
{
    OpenMovieElement(owner, elementCode, name, path, settings_);
}

void TFormVisorVideo::Resize(int width, int height)
{
    TFormVisorBase::Resize(width, height);
    FormResize();
}

void TFormVisorVideo::Activate(bool active)
{
    TFormVisorBase::Activate(active);
    FormActivate(active);
}

void TFormVisorVideo::SetWindowState(TWindowState state)
{
    TFormVisorBase::SetWindowState(state);
    FormResize();
}

// On WM_CLOSE, FormClose is installed as OnClose unless a handler is already set, then Close runs.
// Returning 0 keeps the base procedure from handling the message too.
LRESULT TFormVisorVideo::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE) {
        if (!OnClose)
            OnClose = [this] { FormClose(); };
        Close();
        return 0;
    }
    return TFormVisorBase::WndProc(hwnd, message, wParam, lParam);
}

// The second file is set only when the element has an attached file. The video player section of
// the current style is applied if a style is set. The form is shown and brought to front before
// the movies open.
TFormVisorVideo* OpenMovieElement(HWND owner, int elementCode, const QString& name, const QString& path,
                                  TPlayerSettings& settings)
{
    const QString mainFile = GetDataFilePath(path);
    QString secondFile;
    if (const std::optional<TAttachedFile> attached = ReadAttachedFile(elementCode))
        secondFile = GetDataFilePath(attached->Path);
    auto* form = new TFormVisorVideo(owner, true, settings);
    auto* window = new TMovieWindow;
    window->SetOwnerHandle(owner);
    window->SetTitle(name);
    if (CurrentStyle)
        window->SetStyle(&CurrentStyle->VideoPlayer);
    window->SetPlayerOpen(settings.PlayerOpen);
    window->SetPlayerTile(settings.PlayerTile);
    form->SetMovieWindow(window);
    form->Show(true);
    form->BringToFront();
    form->OpenMovie(mainFile, secondFile);
    return form;
}
