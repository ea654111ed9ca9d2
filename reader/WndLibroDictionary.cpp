// The book window's dictionary: the entry window a chosen word opens, the definition pop-up of
// a dictionary word in a page's text, and the links of a text to files and addresses.
#include "reader/WndLibro.h"

#include "platform/win32/WinUser.h"
#include "reader/ReaderConfig.h"
#include "reader/WndDiccionario.h"
#include "reader/WndToolTxt.h"
#include "windows/MainStyleList.h"
#include "windows/StyleList.h"

void TWndLibro::RegisterDictionaryCommands()
{
    RegisterCommand(cmDictionaryEntry, [this](TWndCommand& command) { HandleDictionaryEntry(command); });
    RegisterCommand(cmDictionaryWord, [this](TWndCommand& command) { HandleDictionaryWord(command); });
    RegisterCommand(cmOpenAddress, [this](TWndCommand& command) { HandleOpenAddress(command); });
}

void TWndLibro::HandleDictionaryEntry(TWndCommand& command)
{
    if (!DictionaryWindow) {
        auto* window = new TWndDiccion;
        if (CurrentStyle)
            window->ApplyStyle(CurrentStyle->InputDialog);
        window->SetOwner(this);
        window->Show(true);
        window->OnDestroy = [this, window, alive = Liveness()] {
            if (IsAlive(alive) && DictionaryWindow == window)
                DictionaryWindow = nullptr;
        };
        DictionaryWindow = window;
    }
    DictionaryWindow->ShowEntry(std::int32_t(command.Value));
}

// The pop-up stays while the mouse is over the word; another word waits until it has gone.
void TWndLibro::HandleDictionaryWord(TWndCommand& command)
{
    const auto* record = dynamic_cast<const TWndTipCommand*>(&command);
    if (!record || CurrentPopup)
        return;
    const QString text = LookupDictionaryWord(record->TipText);
    if (text.isEmpty())
        return;
    POINT cursor;
    GetCursorPos(&cursor);
    TWndToolTxt* popup = ShowDictionaryPopup(this, cursor.x, cursor.y, 0, text);
    ShowPopup(popup, PageRectToScreen(record->Rect));
}

// Documents and web or mail addresses open in the desktop's application; the opener refuses
// programs, so a book's link never starts one. A link the desktop cannot open is told, not lost.
void TWndLibro::HandleOpenAddress(TWndCommand& command)
{
    if (const auto* record = dynamic_cast<const TWndTipCommand*>(&command); record && !record->TipText.isEmpty())
        OpenOnDesktop(record->TipText, record->TipText);
}
