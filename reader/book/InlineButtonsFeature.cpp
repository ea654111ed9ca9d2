/*
 * Carries out a press on an inline button of the page. The element's type picks one of three
 * paths: a Flash tool form, an image window at the cursor, or opening the element through the host
 * as a link would.
 */
#include "reader/book/InlineButtonsFeature.h"

#include "media/core/FlashToolHolder.h"
#include "media/core/MediaClassRows.h"
#include "media/core/MediaModule.h"
#include "objects/BookRows.h"
#include "platform/win32/WinUser.h"
#include "windows/CommandCodes.h"
#include "windows/ParaCommand.h"
#include "windows/WndBase.h"

namespace {

// A side of 0 follows the other at 4:3; with both 0 the movie gets 320 × 240.
void FlashToolSize(int& width, int& height)
{
    // Integer division rounds down: a height of 100 gives a width of 133, and a height of 300
    // gives 400.
    if (width == 0)
        width = height != 0 ? height * 4 / 3 : 320;
    if (height == 0)
        height = width * 3 / 4;
}

}  // namespace

void TInlineButtonsFeature::Register(TBookHost& host)
{
    Host = &host;
    host.RegisterCommand(cmInlineButton, [this](TWndCommand& command) { Press(command); });
}

void TInlineButtonsFeature::Press(TWndCommand& command)
{
    const auto* record = dynamic_cast<const TWndButtonCommand*>(&command);
    // A press does nothing while a pop-up or the Flash tool is open, or when the command is of
    // another kind.
    if (!record || Host->PopupOpen() || Host->FlashTool())
        return;
    const auto info = ReadElementInfo(record->Element);
    if (!info)
        return;
    POINT cursor;
    switch (MediaInlinePress(info->Type)) {
    case TInlinePress::FlashTool: {
        Host->PlayClick();
        int width = int(command.Value), height = int(command.TextValue);
        FlashToolSize(width, height);
        GetCursorPos(&cursor);
        // The form's top-right corner sits at the cursor: a 320 × 240 movie with the cursor at
        // (500, 100) spans (180, 100) to (500, 340).
        const RECT bounds{cursor.x - width, cursor.y, cursor.x, cursor.y + height};
        Media().OpenFlashTool(Host->HostWindow()->GetHandle(), record->Element, info->Path, info->Options, bounds,
                              Host->FlashTool());
        break;
    }
    case TInlinePress::ImageAt:
        GetCursorPos(&cursor);
        Media().ShowImageElementAt(Host->FormHandle(), record->Element, cursor.x, cursor.y, int(command.Value),
                                   int(command.TextValue));
        break;
    case TInlinePress::Open:
        // The same command object is rewritten as cmOpenElement, with the element code as its
        // value, before the host opens it.
        command.Code = cmOpenElement;
        command.Value = record->Element;
        Host->OpenElement(command);
        break;
    }
}
