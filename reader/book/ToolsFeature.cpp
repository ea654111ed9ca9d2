#include "reader/book/ToolsFeature.h"

#include "controls/dialogs/WndToolImage.h"
#include "media/core/FlashToolHolder.h"
#include "media/core/ImageElement.h"
#include "objects/SettingsKeepers.h"
#include "platform/win32/WinUser.h"
#include "reader/settings/ReaderConfig.h"
#include "windows/CommandCodes.h"
#include "windows/MainStyleList.h"
#include "windows/ParaCommand.h"
#include "windows/StyleList.h"

// A clock still open when the book window goes closes as its command closes it, so that it
// stores its place while it is whole, not from inside its destruction.
TToolsFeature::~TToolsFeature()
{
    if (TWndClock* open = Clock.Get())
        open->DestroyHandle();
}

void TToolsFeature::Register(TBookHost& host)
{
    Host = &host;
    host.RegisterCommand(cmClock, [this](TWndCommand&) { ToggleClock(); });
    host.RegisterCommand(cmToolImage, [this](TWndCommand& command) { ShowToolImage(command); });
}

void TToolsFeature::ToggleClock()
{
    if (TWndClock* open = Clock.Get()) {
        open->DestroyHandle();
        return;
    }
    TWndClock* clock = Clock.Open([this] { return new TWndClock(Countdown); });
    if (CurrentStyle)
        clock->ApplyStyle(CurrentStyle->ClockWindow, CurrentStyle->ClockMinim);
    clock->SetMinimised(ReaderSettings.ClockM);
    // A place with a zero coordinate was never stored: the clock keeps its own.
    if (ReaderSettings.ClockX != 0 && ReaderSettings.ClockY != 0)
        clock->SetPosition(ReaderSettings.ClockX, ReaderSettings.ClockY);
    const auto store = [clock] {
        ReaderSettings.ClockX = clock->Left;
        ReaderSettings.ClockY = clock->Top;
        ReaderSettings.ClockM = clock->Minimised;
    };
    const int keeper = KeepSettingsOf(store);
    clock->OnDestroy = [store, keeper] {
        store();
        ForgetSettingsKeeper(keeper);
    };
    clock->Show(true);
}

void TToolsFeature::ShowToolImage(TWndCommand& command)
{
    const auto* record = dynamic_cast<const TWndToolImgCommand*>(&command);
    // An image pop-up over an open Flash tool form would sit under it and never close with it.
    if (!record || Host->PopupOpen() || Host->FlashTool())
        return;
    std::unique_ptr<Gdiplus::Image> image = LoadImageElement(record->Element);
    if (!image)
        return;
    POINT cursor;
    GetCursorPos(&cursor);
    TWndToolImg* popup = ShowImagePopup(Host->HostWindow(), cursor.x, cursor.y, std::move(image), int(record->Value),
                                        int(record->TextValue));
    Host->ShowPopup(popup, Host->PageRectToScreen(record->Rect));
}
