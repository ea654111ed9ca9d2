#pragma once
// The magnifying glass of the page view: a layered window framed by the style's mask image that
// shows the page under its centre enlarged. It re-renders at every move, size, zoom or scroll
// change and every 150 ms (so animated content stays current), follows the mouse while the left
// button is held, zooms with the wheel and the keys Z and X, and changes its size with Ctrl.
#include "windows/OffscreenBuffer.h"
#include "windows/WndDialog.h"

#include <functional>

class TPagina;

constexpr UINT kZoomRefresh = 150;

class TWndCtrlZoom : public TWndDialog {
public:
    TWndCtrlZoom();
    ~TWndCtrlZoom() override;

    std::function<void(Gdiplus::Graphics* graphics)> OnPaintContent;
    double Zoom = 2.0;
    TOffscreenBuffer Buffer;
    TPagina* Pagina = nullptr;  // nothing is magnified without a page
    int ScrollX = 0, ScrollY = 0;
    bool Recentring = false;  // set while the glass moves itself
    bool InMove = false;

    void SetPagina(TPagina* page);
    void SetZoom(double factor);
    void SetScrollPos(int x, int y);
    void RenderContent(int width, int height);

    void CreateParams(DWORD& style, DWORD& exStyle) override;
    void Invalidate(bool updateNow) override;
    void InvalidateRect(const RECT& rect, bool updateNow) override;
    void Update() override;
    void SetBounds(int left, int top, int width, int height) override;
    void Resize(int width, int height) override;
    void Show(bool value) override;
    void Timer(UINT_PTR id) override;
    void MouseWheel(int keys, int delta, int screenX, int screenY) override;
    bool MouseDown(int x, int y) override;
    bool MouseMove(int x, int y) override;
    void KeyDown(UINT& key) override;

private:
    // The glass is never smaller than its mask image nor larger than the screen.
    int FitWidth(int width) const;
    int FitHeight(int height) const;
    void ResizeByCtrlDrag(int x, int y);
};
