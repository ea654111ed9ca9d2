/*
 * Opens a movie element in its own movie form, using the element's stored name and path and the
 * handed player settings; an element with no record or an empty path is ignored.
 */
#include "media/players/MovieOpener.h"

#include "media/core/PlayerSettings.h"
#include "media/players/PlayerForms.h"
#include "objects/BookRows.h"

void OpenMovie(const TElementOpening& opening)
{
    const std::optional<TElementInfo> info = ReadElementInfo(opening.Code);
    if (info && !info->Path.isEmpty())
        OpenMovieElement(opening.Book, opening.Code, info->Name, info->Path, HandedPlayerSettings());
}
