#pragma once
// The magnifier of a page view: a round window over the view that shows, enlarged, the page
// and its markers under it, follows the view's scrolling and passes presses on to the page.
#include "platform/win32/WinTypes.h"

#include <memory>

namespace Gdiplus {
class Graphics;
}
class TLstContent;
class TWndCtrlZoom;

class TPageMagnifier {
public:
    explicit TPageMagnifier(TLstContent& view);
    ~TPageMagnifier();
    TPageMagnifier(const TPageMagnifier&) = delete;
    TPageMagnifier& operator=(const TPageMagnifier&) = delete;

    // Made on first use, over the view's window.
    TWndCtrlZoom* Window();
    bool IsActive() const;
    void Show(bool on);
    // Frees the window before the view's window goes, which would take it along.
    void Close();
    void UpdateScroll();
    // A press at a point of the view (view coordinates) while the magnifier is shown.
    void MouseDown(int x, int y);

private:
    TLstContent& View;
    std::unique_ptr<TWndCtrlZoom> ZoomWindow;

    void Paint(Gdiplus::Graphics* graphics);
};
