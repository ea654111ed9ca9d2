#include "reader/ElementOpeners.h"

#include "controls/script/ScriptManager.h"
#include "media/MovieOpener.h"
#include "objects/BookRows.h"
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

// A movie with a path plays in a tiled movie form of its own.
void OpenMovie(TWndLibro& book, std::int32_t code, TWndCommand&)
{
    const std::optional<TElementInfo> info = ReadElementInfo(code);
    if (info && !info->Path.isEmpty())
        OpenMovieElement(book.GetHandle(), code, info->Name, info->Path);
}

// Pictures, Flash, web files and sounds open in viewers and players the reader does not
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
    book.RegisterOpener(etMovie, opener(OpenMovie));
    for (const int type : {etImage, etFlash, etWebfile, etAudio})
        book.RegisterOpener(type, opener(ShowUnavailableElement));
}
