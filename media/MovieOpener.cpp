/*
 * Opens a movie element in a video form of its own, and registers that opener for movie elements.
 * The element's path, and the path of any file attached to the element, are resolved in the data
 * folder. A new movie window gets the owner, the title, the current style's video-player look and
 * the reader's player settings. The form is shown and raised before the movie opens. The caller
 * gets the form back.
 */
#include "media/MovieOpener.h"

#include "media/MovieWindow.h"
#include "media/PlayerForms.h"
#include "media/PlayerSettings.h"
#include "media/module/MediaOpeners.h"
#include "objects/BaseDatos.h"
#include "objects/BookRows.h"
#include "windows/MainStyleList.h"
#include "windows/StyleList.h"

TFormVisorVideo* OpenMovieElement(HWND owner, int elementCode, const QString& name, const QString& path)
{
    const QString mainFile = GetDataFilePath(path);
    QString secondFile;
    // With no attached file, secondFile stays empty and the form opens only the main file.
    if (const std::optional<TAttachedFile> attached = ReadAttachedFile(elementCode))
        secondFile = GetDataFilePath(attached->Path);
    auto* form = new TFormVisorVideo(owner, true);
    auto* window = new TMovieWindow;
    window->OwnerHandle = owner;
    window->Title = name;
    if (CurrentStyle)
        window->SetStyle(&CurrentStyle->VideoPlayer);
    window->SetPlayerOpen(PlayerSettings.PlayerOpen);
    window->SetPlayerTile(PlayerSettings.PlayerTile);
    form->SetMovieWindow(window);
    form->Show(true);
    form->BringToFront();
    form->OpenMovie(mainFile, secondFile);
    return form;
}

namespace {

// A movie with a path plays in a tiled movie form of its own.
void OpenMovie(const TElementOpening& opening)
{
    const std::optional<TElementInfo> info = ReadElementInfo(opening.Code);
    // An element without an info row, or with an empty path, opens nothing.
    if (info && !info->Path.isEmpty())
        OpenMovieElement(opening.Book, opening.Code, info->Name, info->Path);
}

[[maybe_unused]] const bool registered = RegisterMediaOpener(etMovie, OpenMovie);

}  // namespace
