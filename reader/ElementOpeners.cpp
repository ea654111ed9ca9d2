#include "reader/ElementOpeners.h"

#include "controls/script/ScriptManager.h"
#include "objects/ElementType.h"
#include "objects/MsgUtils.h"
#include "platform/win32/WinUser.h"
#include "reader/WndLibro.h"
#include "windows/Language.h"

namespace {

// A script element runs on a manager of its own, freed afterwards also when the script raises.
void OpenScriptElement(TWndLibro& book, std::int32_t code, TWndCommand& command)
{
    TScriptManager manager(book.GetHandle());
    book.BindScripts(manager);
    manager.RunElementScript(code, command.Sender);
}

// Pictures, movies, Flash, web files and sounds open in viewers and players the reader does not
// have: the reader says so rather than ignoring the click.
void ShowUnavailableElement(TWndLibro& book, std::int32_t, TWndCommand&)
{
    MessageBoxHook(book.GetHandle(), QStringLiteral("El contenido de este elemento no se puede mostrar todavía."),
                   LanguageText(QStringLiteral("DialogWarning")), 0, MB_ICONINFORMATION);
}

}  // namespace

void RegisterElementOpeners(TWndLibro& book)
{
    const auto opener = [&book](void (*open)(TWndLibro&, std::int32_t, TWndCommand&)) {
        return [&book, open](std::int32_t code, TWndCommand& command) { open(book, code, command); };
    };
    book.RegisterOpener(etScript, opener(OpenScriptElement));
    for (const int type : {etImage, etMovie, etFlash, etWebfile, etAudio})
        book.RegisterOpener(type, opener(ShowUnavailableElement));
}
