#include "reader/book/DictionaryFeature.h"

#include "platform/win32/WinUser.h"
#include "reader/settings/ReaderConfig.h"
#include "reader/tools/WndToolTxt.h"
#include "windows/CommandCodes.h"
#include "windows/MainStyleList.h"
#include "windows/StyleList.h"

void TDictionaryFeature::Register(TBookHost& host)
{
    Host = &host;
    host.RegisterCommand(cmDictionaryEntry, [this](TWndCommand& command) { ShowEntry(command); });
    host.RegisterCommand(cmDictionaryWord, [this](TWndCommand& command) { ShowWord(command); });
    host.RegisterCommand(cmOpenAddress, OpenAddress);
}

void TDictionaryFeature::ShowEntry(TWndCommand& command)
{
    TWndDiccion* window = Entry.Get();
    if (!window) {
        window = Entry.Open([] { return new TWndDiccion; });
        if (CurrentStyle)
            window->ApplyStyle(CurrentStyle->InputDialog);
        window->SetOwner(Host->HostWindow());
        window->Show(true);
    }
    window->ShowEntry(std::int32_t(command.Value));
}

// The pop-up stays while the mouse is over the word; another word waits until it has gone.
void TDictionaryFeature::ShowWord(TWndCommand& command)
{
    const auto* record = dynamic_cast<const TWndTipCommand*>(&command);
    if (!record || Host->PopupOpen())
        return;
    const QString text = LookupDictionaryWord(record->TipText);
    if (text.isEmpty())
        return;
    POINT cursor;
    GetCursorPos(&cursor);
    TWndToolTxt* popup = ShowDictionaryPopup(Host->HostWindow(), cursor.x, cursor.y, 0, text);
    Host->ShowPopup(popup, Host->PageRectToScreen(record->Rect));
}

// Documents and web or mail addresses open in the desktop's application; the opener refuses
// programs, so a book's link never starts one. A link the desktop cannot open is told, not lost.
void TDictionaryFeature::OpenAddress(TWndCommand& command)
{
    if (const auto* record = dynamic_cast<const TWndTipCommand*>(&command); record && !record->TipText.isEmpty())
        OpenOnDesktop(record->TipText, record->TipText);
}
