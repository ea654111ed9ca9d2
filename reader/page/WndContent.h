#pragma once
// The content window: the program's own window that frames a page view. It hosts the view's
// native window, owns the two skinned scroll bars, paints the book background behind the page
// and its nine-grid frame over it, shows blocks and tells its owner with cmBlockShown which
// block was shown. The page's controls and markers send their commands here first.
#include "windows/CommandCodes.h"
#include "windows/WndBase.h"

#include "platform/gdiplus/GdiPlusImage.h"

#include <memory>
#include <vector>

class TLstContent;
class TStyleWindBackgnd;
class TWndScrollBar;

class TWndContent : public TWndBase {
public:
    // Takes the view: it goes with the window.
    explicit TWndContent(TLstContent* pageView);
    ~TWndContent() override;

    bool Busy = true;
    std::unique_ptr<TLstContent> PageView;
    // Both bars are owned through the window's children.
    TWndScrollBar* VertBar = nullptr;
    TWndScrollBar* HorzBar = nullptr;
    RECT Margins{0, 0, 0, 0};
    bool Styled = false;

    void ApplyStyle(TStyleWindBackgnd& style);
    void SetMargins(const RECT& rect);
    void ShowBlock(int block, int viewParam);
    void GoToBlock(int block, int viewParam, int y);
    void SetZoom(float factor);
    void SetStretchMode(int mode);
    float GetZoom() const;
    int GetStretchMode() const;
    void SetCursorMode(int mode);
    int GetLastVisited();
    bool IsZoomActive() const;
    void ShowZoom(bool on);
    void UpdateLayout();
    void UpdateScrollBars();
    void ApplyScroll();
    // The vertical scroll position, limited to the page, applied at once.
    void ScrollToY(int y);

    void Resize(int width, int height) override;
    void Paint(HDC dc) override;
    void PaintWindow(Gdiplus::Graphics* graphics) override;
    void HandleCreated() override;
    void CreateParams(DWORD& style, DWORD& exStyle) override;
    void ContentToScreen(POINT& point) override;
    void MouseWheel(int keys, int delta, int screenX, int screenY) override;
    bool MouseMove(int x, int y) override;
    bool MouseDown(int x, int y) override;
    bool MouseUp(int x, int y) override;
    void AlignChildren() override;
    void RectToScreen(RECT& rect) override;
    Gdiplus::ARGB GetBackColor() override;
    void HandleCommand(TWndCommand& command) override;

    // The view's paint events: the book background and the clip before the page, the frame
    // after it.
    void PaintBehind(Gdiplus::Graphics* graphics);
    void PaintOver(Gdiplus::Graphics* graphics);

private:
    void GoToPostit(int code);
    // Takes the marker off the page and frees it.
    void RemoveMarker(const QString& className, int code);

    // The frame is the same picture on every paint: drawn once for the window's size, then
    // copied over each page only where it has pixels to show (its centre is see-through).
    void BuildFrameLayer();
    std::unique_ptr<Gdiplus::Bitmap> frameLayer_;
    std::vector<Gdiplus::Rect> frameTiles_;
};
