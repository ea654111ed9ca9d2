/*
 * Binds each element type that can be opened to a function that opens an element code in the book
 * window. Most openers read the element's stored info by code and pass its path (or only its file
 * name) and options to the media module, doing nothing when no info is found. Images go by code
 * alone, and scripts run on a script manager bound to the book's scripts.
 */
#include "reader/ElementOpeners.h"

#include "controls/script/ScriptManager.h"
#include "media/MediaModule.h"
#include "objects/BookRows.h"
#include "objects/ElementType.h"
#include "objects/FileUtils.h"
#include "reader/LibroPrincipal.h"
#include "reader/WndLibro.h"

namespace {

// This is the owning form's handle, which the image, Flash, web-file and audio openers pass as the
// owner.
HWND Owner(const TWndLibro& book)
{
    return book.OwnerForm->Handle;
}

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
        Media().OpenMovieElement(book.GetHandle(), code, info->Name, info->Path);
}

void OpenImage(TWndLibro& book, std::int32_t code, TWndCommand&)
{
    Media().ShowImageElement(Owner(book), code);
}

void OpenFlash(TWndLibro& book, std::int32_t code, TWndCommand&)
{
    if (const auto info = ReadElementInfo(code))
        Media().OpenFlashElement(Owner(book), code, ExtractFileName(info->Path), info->Options);
}

void OpenWebFile(TWndLibro& book, std::int32_t code, TWndCommand&)
{
    if (const auto info = ReadElementInfo(code))
        Media().OpenWebFileElement(Owner(book), code, info->Path, info->Options);
}

void OpenAudio(TWndLibro& book, std::int32_t code, TWndCommand&)
{
    if (const auto info = ReadElementInfo(code))
        Media().OpenAudioElement(Owner(book), code, ExtractFileName(info->Path), info->Options);
}

}  // namespace

void RegisterElementOpeners(TWndLibro& book)
{
    // Adapts each free function to the (code, command) signature that RegisterOpener takes. It
    // captures the book by reference, so the book must outlive the openers registered on it.
    const auto opener = [&book](void (*open)(TWndLibro&, std::int32_t, TWndCommand&)) {
        return [&book, open](std::int32_t code, TWndCommand& command) { open(book, code, command); };
    };
    book.RegisterOpener(etScript, opener(OpenScriptElement));
    book.RegisterOpener(etImage, opener(OpenImage));
    book.RegisterOpener(etMovie, opener(OpenMovie));
    book.RegisterOpener(etFlash, opener(OpenFlash));
    book.RegisterOpener(etWebfile, opener(OpenWebFile));
    book.RegisterOpener(etAudio, opener(OpenAudio));
}
