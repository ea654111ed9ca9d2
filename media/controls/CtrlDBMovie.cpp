/*
 * Describes the movie page control, which hosts a movie player window created on the page. Script
 * properties, element flags and stored values set its panels, looping, autoplay, full screen,
 * preview image and time points. Activate resolves the main and attached files in the data folder
 * and configures the player, which reports its buttons back through HandlePlayerButton. The player
 * is reached only through Player(), which checks its liveness token, so a player that has already
 * gone is never touched.
 */
#include "media/controls/CtrlDBMovie.h"

#include "controls/base/ControlClass.h"
#include "media/core/MediaClassRows.h"
#include "media/core/PlayerSettings.h"
#include "media/players/MoviePlayer.h"
#include "objects/BaseDatos.h"
#include "objects/BookRows.h"
#include "objects/ElementType.h"
#include "objects/GdiHelpers.h"
#include "objects/ProjectStream.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusImage.h"
#include "platform/win32/WinUser.h"
#include "windows/MainStyleList.h"
#include "windows/StyleList.h"

#include <QBuffer>

namespace {

TControlClass Describe()
{
    TControlClass cls = DescribeMediaControl<TCtrlDBMovie, TCtrlDBField>(u"TCtrlDBMovie");
    using I = TCtrlDBMovie;
    TPropertyList<I> p(cls);
    p.Direct("HidePanels", "Boolean", &I::HidePanels);
    p.Direct("LoopPlay", "Boolean", &I::LoopPlay);
    p.Direct("AutoPlay", "Boolean", &I::AutoPlay);
    p.Direct("FullScreen", "Boolean", &I::FullScreen);
    // The getters of the three switches always answer false: only setting them acts.
    p.Prop(
        "Playing", "Boolean", [](I&) { return false; },
        [](I& o, const TScriptValue& v) { o.SetPlaying(v.ToBoolean()); });
    p.Prop(
        "Paused", "Boolean", [](I&) { return false; }, [](I& o, const TScriptValue& v) { o.SetPaused(v.ToBoolean()); });
    p.Prop(
        "Maximized", "Boolean", [](I&) { return false; },
        [](I& o, const TScriptValue& v) { o.SetMaximized(v.ToBoolean()); });
    p.Stored<TTextString>("ImageName", &I::ImageName, &I::ImageName);
    p.Stored<TTextString>("TimeList", &I::TimeList, &I::TimeList);
    // The preview is written only when it was decoded and its bytes were kept, so an image that
    // failed to decode is never saved. Reading goes through ReadPreview.
    p.NamedChild(
        "ImageFile", "TBufferObject",
        [](const I& o, TProjectStream& stream, const QString& name) {
            if (o.Preview && !o.PreviewData.isEmpty()) {
                QBuffer data;
                data.setData(o.PreviewData);
                data.open(QIODevice::ReadOnly);
                WriteBufferObject(stream, &data, name);
            }
        },
        [](I& o, QIODevice& stream) { o.ReadPreview(stream); });
    return cls;
}

}  // namespace

const TControlClass TCtrlDBMovie::Descriptor = Describe();

TCtrlDBMovie::TCtrlDBMovie() : TCtrlDBField(etMovie)
{
    SetWidth(300);
    SetHeight(200);
}

// The player's callback and owner are cleared before deletion, so it cannot reach this control
// again. HostedChild is cleared when it is the player's window, so it never names the window of a
// deleted player.
TCtrlDBMovie::~TCtrlDBMovie()
{
    // The player goes before the preview it shows.
    if (TMoviePlayer* player = Player()) {
        player->OnControlEvent = nullptr;
        player->OwnerControl = nullptr;
        if (player->Handle && player->Handle == HostedChild)
            HostedChild = nullptr;
        delete player;
    }
    player_ = nullptr;
}

// Null when there is no player, or when its liveness token says it is already destroyed.
TMoviePlayer* TCtrlDBMovie::Player() const { return player_ && IsAlive(playerAlive_) ? player_ : nullptr; }

void TCtrlDBMovie::ReadPreview(QIODevice& stream)
{
    // Cleared first, so a missing or undecodable image leaves no preview and no bytes behind.
    Preview.reset();
    PreviewData.clear();
    std::unique_ptr<QBuffer> data = ReadBufferObject(stream);
    if (!data)
        return;
    const QByteArray bytes = data->data();
    // The bytes are copied out, and the buffer is rewound before it is handed to the decoder.
    data->seek(0);
    Preview = ImageFromStream(std::move(data));
    if (Preview)
        PreviewData = bytes;
}

void TCtrlDBMovie::ReadElement(const TElementRow& row)
{
    ReadContent(row);
    TCtrlDBField::ReadElement(row);
    // The attached file, when there is one, becomes the second element and path, which Activate
    // opens as the second file.
    if (const std::optional<TAttachedFile> second = ReadAttachedFile(ElementCode)) {
        SecondElement = second->Code;
        SecondPath = second->Path;
    }
}

void TCtrlDBMovie::SetFlags(int flags)
{
    TCtrlDBField::SetFlags(flags);
    HidePanels = (flags & kFlagHidePanels) != 0;
    LoopPlay = (flags & kFlagLoopPlay) != 0;
    FullScreen = (flags & kFlagFullScreen) != 0;
    AutoPlay = (flags & kFlagAutoPlay) != 0;
}

HWND TCtrlDBMovie::CreateControl(TObject*)
{
    // The player takes the shared settings given to it, and its open and tile offers come from
    // those same settings.
    TPlayerSettings& settings = HandedPlayerSettings();
    auto* player = new TMoviePlayer(settings);
    player_ = player;
    playerAlive_ = player->Liveness();
    if (CurrentStyle)
        player->SetStyle(&CurrentStyle->VideoPlayer);
    player->SetPlayerOpen(settings.PlayerOpen);
    player->SetPlayerTile(settings.PlayerTile);
    player->SetParentHandle(HostWindow);
    // The size is kept at least 1×1. Example: a width of 0 becomes 1.
    player->SetBounds(Left, Top, std::max(Width, 1), std::max(Height, 1));
    return player->GetHandle();
}

void TCtrlDBMovie::Activate()
{
    QString mainFile, secondFile;
    // A second file is resolved only when there is also a main path.
    if (!ElementPath.isEmpty()) {
        mainFile = GetDataFilePath(ElementPath);
        if (!SecondPath.isEmpty())
            secondFile = GetDataFilePath(SecondPath);
    }
    TMoviePlayer* player = Player();
    if (!player)
        return;
    player->SetOwnerHandle(HostWindow ? GetParent(HostWindow) : nullptr);
    player->SetTitle(ElementName);
    player->SetPreviewImage(Preview.get());
    player->SetTimePoints(TimeList);
    player->SetNoControls(HidePanels);
    player->SetLoop(LoopPlay);
    // Autoplay never runs in edit mode, and only an autoplaying player opens its movie here.
    player->SetAutoPlay(AutoPlay && !IsEditMode());
    player->OwnerControl = this;
    player->OnControlEvent = [this](TCtrlObject*, int command, std::intptr_t, int) { HandlePlayerButton(command); };
    player->SetFileName(mainFile);
    player->SetSecondFileName(secondFile);
    if (player->AutoPlay())
        player->OpenMovie(true);
    // Player() is checked again, since opening the movie may have destroyed the player.
    if (!IsEditMode() && FullScreen && Player())
        Player()->Maximize();
}

void TCtrlDBMovie::Recalc(Gdiplus::Graphics* graphics)
{
    // With panels shown the control is at least 300×200. Example: 250×400 becomes 300×400.
    if (!HidePanels) {
        SetWidth(std::max(Width, 300));
        SetHeight(std::max(Height, 200));
    }
    TCtrlDBField::Recalc(graphics);
}

// Draws nothing on the page; page snapshots go through PaintSnapshot.
void TCtrlDBMovie::Paint(Gdiplus::Graphics*, int, int, int) {}

void TCtrlDBMovie::PaintSnapshot(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int)
{
    TMoviePlayer* player = Player();
    if (!player || Width <= 0 || Height <= 0)
        return;
    Gdiplus::Bitmap bitmap(Width, Height, Gdiplus::PixelFormat24bppRGB);
    {
        Gdiplus::Graphics g(&bitmap);
        player->PaintTo(&g);
    }
    graphics->DrawImage(&bitmap, Gdiplus::Rect(Left - offsetX, Top - offsetY, Width, Height), 0, 0, Width, Height,
                        Gdiplus::UnitPixel);
}

void TCtrlDBMovie::Detach()
{
    // The player is restored and its movie closed before the base class detaches. player_ is
    // forgotten afterwards, so Player() returns null from then on.
    if (TMoviePlayer* player = Player()) {
        player->Restore();
        player->CloseMovie();
    }
    TCtrlDBField::Detach();
    player_ = nullptr;
}

void TCtrlDBMovie::PlayMedia()
{
    if (TMoviePlayer* player = Player())
        player->Play();
}

void TCtrlDBMovie::StopMedia()
{
    // Stopping pauses the movie and restores a maximized player rather than closing the movie.
    if (TMoviePlayer* player = Player()) {
        player->Pause();
        player->Restore();
    }
}

void TCtrlDBMovie::PauseMedia()
{
    if (TMoviePlayer* player = Player())
        player->PlayPause();
}

void TCtrlDBMovie::SetPlaying(bool value) { value ? PlayMedia() : StopMedia(); }

void TCtrlDBMovie::SetPaused(bool value) { value ? PauseMedia() : PlayMedia(); }

void TCtrlDBMovie::SetMaximized(bool value)
{
    if (TMoviePlayer* player = Player())
        value ? player->Maximize() : player->Restore();
}

void TCtrlDBMovie::HandlePlayerButton(int command)
{
    TMoviePlayer* player = Player();
    if (!player)
        return;
    // On close or finish the player is hidden only when FollowLink returns true.
    if (command == kMovClose || command == kMovFinished) {
        if (FollowLink())
            player->SetVisible(false);
    } else if (command == kMovMaximize) {
        // Maximizing applies the stored page stretch setting, and toggling stretch writes the
        // player's current stretch back into the shared settings.
        player->SetStretch(player->Settings().PageMovieStretch);
    } else if (command == kMovStretch) {
        player->Settings().PageMovieStretch = player->Stretch();
    }
}
