// The book window's pop-ups over the page: tool tips of the page's marked-up text, the one
// current pop-up they share with the other tips of the book window, and the small Flash form of
// an inline button, which goes when the page changes.
#include "reader/book/WndLibro.h"

#include "controls/dialogs/WndPopup.h"
#include "platform/win32/WinUser.h"
#include "reader/page/LstPagina.h"

void TWndLibro::CloseCurrentPopup()
{
    TWndPopup* popup = currentPopup_;
    currentPopup_ = nullptr;
    if (popup)
        popup->Close();
}

RECT TWndLibro::PageRectToScreen(const RECT& pageRect)
{
    if (!pageView_)
        return pageRect;
    const POINT topLeft = pageView_->PageToScreen(POINT{pageRect.left, pageRect.top});
    const POINT bottomRight = pageView_->PageToScreen(POINT{pageRect.right, pageRect.bottom});
    return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

// A tip of the text stays while the mouse is over the words it belongs to; another one waits
// until it has gone.
void TWndLibro::HandleToolTip(TWndCommand& command)
{
    const auto* record = dynamic_cast<const TWndTipCommand*>(&command);
    if (!record || currentPopup_)
        return;
    POINT cursor;
    GetCursorPos(&cursor);
    TWndToolTip* tip = ShowToolTip(this, cursor.x, cursor.y, nullptr, record->TipText);
    ShowPopup(tip, PageRectToScreen(record->Rect));
}
