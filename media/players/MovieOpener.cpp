// The movie element's opener: a movie with a path plays in a tiled movie form of its own.
#include "media/core/MediaOpeners.h"
#include "media/core/PlayerSettings.h"
#include "media/players/PlayerForms.h"
#include "objects/BookRows.h"

namespace {

void OpenMovie(const TElementOpening& opening)
{
    const std::optional<TElementInfo> info = ReadElementInfo(opening.Code);
    if (info && !info->Path.isEmpty())
        OpenMovieElement(opening.Book, opening.Code, info->Name, info->Path, HandedPlayerSettings());
}

[[maybe_unused]] const bool registered = RegisterMediaOpener(etMovie, OpenMovie);

}  // namespace
