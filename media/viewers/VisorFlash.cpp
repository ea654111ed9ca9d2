/*
 * A viewer form for one Flash movie. CreateViewer builds the player and routes its
 * external-interface calls and FS commands back to the form. LoadMovie loads either the element's
 * movie or, for an FLV file, the program's video player movie, which then asks for the address
 * through getVideoData.
 */
#include "media/viewers/VisorFlash.h"

#include "media/protocol/ElementUrl.h"
#include "media/viewers/FlashPlayer.h"

#include <QTimer>

// Null when there is no viewer or it is not a TFlashPlayer.
TFlashPlayer* TFormVisorFlash::Player() const { return dynamic_cast<TFlashPlayer*>(Viewer()); }

void TFormVisorFlash::SetScaleMode(int value)
{
    // Stored first, so a player that CreateViewer makes later also gets it.
    ScaleMode = value;
    if (TFlashPlayer* player = Player())
        player->SetScaleMode(value);
}

TOleControlEx* TFormVisorFlash::CreateViewer()
{
    auto* player = new TFlashPlayer(GetHandle());
    player->OnInvoke = [this](const QString& name, const QStringList& args) { HandleFlashCall(name, args); };
    player->OnFSCommand = [this](const QString& command, const QString& args) { HandleFSCommand(command, args); };
    player->SetScaleMode(ScaleMode);
    player->SetMenu(false);
    return player;
}

void TFormVisorFlash::LoadMovie(int elementCode, const QString& path, int options)
{
    TFlashPlayer* player = Player();
    if (!player)
        return;
    // MovieUrl keeps the element's own address even when the player movie loads, because
    // getVideoData answers with it.
    MovieUrl = BuildElementUrl(path, elementCode, (options & kOptionFlashFromDataFolder) != 0);
    player->SetMovie(IsFlvPath(path) ? VideoPlayerMovieUrl(elementCode) : MovieUrl);
}

void TFormVisorFlash::HandleFlashCall(const QString& name, const QStringList&)
{
    if (name == u"getVideoData")
        if (TFlashPlayer* player = Player())
            player->SetVideoData(MovieUrl, QString(), true, false, QString());
}

void TFormVisorFlash::HandleFSCommand(const QString& command, const QString&)
{
    // The movie's own events run inside the player: the form goes once they have returned.
    if (command == u"quit") {
        const auto alive = Liveness();
        QTimer::singleShot(0, [this, alive] {
            if (IsAlive(alive))
                Close();
        });
    }
}

void TFormToolFlash::SetBounds(int left, int top, int width, int height)
{
    // Outside a drag, the title bar's height is added to the height asked for.
    if (DragState == 0)
        height += TitleHeight();
    TFormVisorFlash::SetBounds(left, top, width, height);
}
