// The book window's tool windows: the clock, one at a time, opened and closed by the same command
// and found again where the reader left it and in the form it had; and the pictures that marked-up
// text shows while the mouse is over its words.
#include "reader/WndLibro.h"

#include "controls/dialogs/WndToolImage.h"
#include "media/ImageElement.h"
#include "platform/win32/WinUser.h"
#include "reader/ReaderConfig.h"
#include "reader/WndClock.h"
#include "windows/MainStyleList.h"
#include "windows/ParaCommand.h"
#include "windows/StyleList.h"

void TWndLibro::HandleClock()
{
    if (Clock) {
        Clock->DestroyHandle();
        return;
    }
    auto* clock = new TWndClock;
    if (CurrentStyle)
        clock->ApplyStyle(CurrentStyle->ClockWindow, CurrentStyle->ClockMinim);
    clock->SetMinimised(ReaderSettings.ClockM);
    // A place with a zero coordinate was never stored: the clock keeps its own.
    if (ReaderSettings.ClockX != 0 && ReaderSettings.ClockY != 0)
        clock->SetPosition(ReaderSettings.ClockX, ReaderSettings.ClockY);
    clock->OnDestroy = [this, clock] {
        ReaderSettings.ClockX = clock->Left;
        ReaderSettings.ClockY = clock->Top;
        ReaderSettings.ClockM = clock->Minimised;
        Clock = nullptr;
    };
    Clock = clock;
    clock->Show(true);
}

void TWndLibro::HandleToolImage(TWndCommand& command)
{
    const auto* record = dynamic_cast<const TWndToolImgCommand*>(&command);
    // An image pop-up over an open Flash tool form would sit under it and never close with it.
    if (!record || CurrentPopup || FlashToolForm)
        return;
    std::unique_ptr<Gdiplus::Image> image = LoadImageElement(record->Element);
    if (!image)
        return;
    POINT cursor;
    GetCursorPos(&cursor);
    TWndToolImg* popup = ShowImagePopup(this, cursor.x, cursor.y, std::move(image), int(record->Value),
                                        int(record->TextValue));
    ShowPopup(popup, PageRectToScreen(record->Rect));
}
