#pragma once
// The borderless form that hosts a movie window, and the process-wide list of such forms (at
// most six) that tile over the screen: one maximised, more in two columns.
#include "media/players/MovieHostForm.h"

#include <functional>

class TMovieWindow;
struct TPlayerSettings;

constexpr int kMaxPlayerForms = 6;

class TFormVisorVideo : public TMovieHostForm {
public:
    // The settings outlive the form: it reads its window's stretch from them and keeps the
    // reader's last choice there.
    TFormVisorVideo(HWND ownerWindow, bool tile, TPlayerSettings& settings);
    ~TFormVisorVideo() override;

    TMovieWindow* MovieWindow() const;
    // Hosts the window over the whole client area; none gives the hosted one back to the window
    // it came from.
    void SetMovieWindow(TMovieWindow* window);
    void OpenMovie(const QString& fileName, const QString& secondFileName);

    void FormResize();
    void FormActivate(bool active);
    // Keeps the stretch choice for the next movie form.
    void FormClose();

    bool CanOpenAnother() const override;
    void TileForms() override;
    void OpenAnotherMovie(HWND owner, int elementCode, const QString& name, const QString& path) override;

    void Resize(int width, int height) override;
    void Activate(bool active) override;
    void SetWindowState(TWindowState state) override;
    LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    TPlayerSettings& settings_;
    TMovieWindow* window_ = nullptr;
    std::weak_ptr<const bool> windowAlive_;
    HWND formerParent_ = nullptr;
    bool listed_ = false;
    // An end that cannot close the form still keeps its stretch choice.
    int keeper_ = 0;
};

int PlayerFormCount();
TFormVisorVideo* PlayerForm(int index);
// Two forms or more: two columns of ⌈count / 2⌉ rows over the screen, in list order; one form
// is maximised.
void TilePlayerForms();
// Opens a movie element of the book in a tiled movie form of its own, with the file attached to
// the element as its picture-in-picture.
TFormVisorVideo* OpenMovieElement(HWND owner, int elementCode, const QString& name, const QString& path,
                                  TPlayerSettings& settings);
