#include "reader/book/ElementOpeners.h"

#include "controls/script/ScriptManager.h"
#include "media/core/MediaModule.h"
#include "media/core/MediaOpeners.h"
#include "objects/ElementType.h"
#include "reader/book/WndLibro.h"

namespace {

// A script element runs on a manager of its own, freed afterwards also when the script raises.
void OpenScriptElement(TWndLibro& book, std::int32_t code, TWndCommand& command)
{
    TScriptManager manager(book.GetHandle());
    book.BindScripts(manager);
    manager.RunElementScript(code, command.Sender);
}

}  // namespace

void RegisterElementOpeners(TWndLibro& book)
{
    book.RegisterOpener(etScript,
                        [&book](std::int32_t code, TWndCommand& command) { OpenScriptElement(book, code, command); });
    // The media module's types open through its own openers, the module loaded first.
    for (const TElementType type : MediaElementTypes())
        book.RegisterOpener(type, [&book, type](std::int32_t code, TWndCommand&) {
            OpenMediaElement(type, {book.GetHandle(), book.FormHandle(), code});
        });
}
