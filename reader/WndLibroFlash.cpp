// Inline buttons of the page's text: a Flash element plays in a small form and a picture shows
// in its window, both at the cursor; any other element opens as a click on its link would open it.
#include "reader/WndLibro.h"

#include "media/MediaModule.h"
#include "objects/BookRows.h"
#include "objects/ElementType.h"
#include "platform/win32/WinUser.h"
#include "reader/LibroPrincipal.h"
#include "windows/ParaCommand.h"

namespace {

// A side of 0 follows the other at 4:3; with both 0 the movie gets 320 × 240.
void FlashToolSize(int& width, int& height)
{
    if (width == 0)
        width = height != 0 ? height * 4 / 3 : 320;
    if (height == 0)
        height = width * 3 / 4;
}

}  // namespace

void TWndLibro::HandleInlineButton(TWndCommand& command)
{
    const auto* record = dynamic_cast<const TWndButtonCommand*>(&command);
    if (!record || CurrentPopup || FlashToolForm)
        return;
    const auto info = ReadElementInfo(record->Element);
    if (!info)
        return;
    if (info->Type == etFlash) {
        PlayClick();
        int width = int(command.Value), height = int(command.TextValue);
        FlashToolSize(width, height);
        POINT cursor;
        GetCursorPos(&cursor);
        const RECT bounds{cursor.x - width, cursor.y, cursor.x, cursor.y + height};
        Media().OpenFlashTool(GetHandle(), record->Element, info->Path, info->Options, bounds, FlashToolForm);
    } else if (info->Type == etImage) {
        POINT cursor;
        GetCursorPos(&cursor);
        Media().ShowImageElementAt(OwnerForm->Handle, record->Element, cursor.x, cursor.y, int(command.Value),
                           int(command.TextValue));
    } else {
        command.Code = cmOpenElement;
        command.Value = record->Element;
        OpenElement(command);
    }
}

void TWndLibro::CloseFlashToolForm()
{
    if (TFormToolFlash* form = std::exchange(FlashToolForm, nullptr))
        Media().CloseFlashTool(form);
}
