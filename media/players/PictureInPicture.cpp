/*
 * Keeps an optional second TVideoPlayer, made on first Open and reached only through a liveness
 * token, since something else may destroy it. Open binds it to a parent window and notify message,
 * and on failure frees it. Place sizes the player into one of four corners inside the frame
 * margins and records its box; NextCorner cycles the corner and Contains hit-tests the box.
 */
#include "media/players/PictureInPicture.h"

#include <algorithm>
#include <cstdint>

TPictureInPicture::~TPictureInPicture() { Free(); }

// Null if no player was made or its liveness token has expired.
TVideoPlayer* TPictureInPicture::Player() const { return player_ && IsAlive(alive_) ? player_ : nullptr; }

// A live player is reused. NotifyMessage and the parent are set before Open so the graph's
// notifications go to that parent.
bool TPictureInPicture::Open(HWND parent, UINT notifyMessage, const QString& fileName, QString& errorText)
{
    if (!Player()) {
        player_ = new TVideoPlayer;
        alive_ = player_->Liveness();
    }
    player_->NotifyMessage = int(notifyMessage);
    player_->SetParentHandle(parent);
    if (player_->Open(fileName))
        return true;
    errorText = player_->ErrorText;
    Free();
    return false;
}

// Deletes only a live player; the pointer and box are cleared either way.
void TPictureInPicture::Free()
{
    if (TVideoPlayer* player = Player())
        delete player;
    player_ = nullptr;
    rect_ = {};
}

void TPictureInPicture::Place(int width, int height, const std::array<int, pfCount>& frame)
{
    TVideoPlayer* player = Player();
    if (!player)
        return;
    // A second file without a picture (sound only) gets no box.
    if (player->VideoWidth <= 0 || player->VideoHeight <= 0) {
        rect_ = {};
        player->SetBounds(0, 0, 0, 0);
        return;
    }
    // The width is at most a quarter of the client width and never above the video's own. A
    // 640x360 video in a client 1600 wide gets c = 400 and h = 225.
    const int c = std::min(player->VideoWidth, width / 4);
    const int h = int(std::int64_t(player->VideoHeight) * c / player->VideoWidth);
    const int l = frame[pfLeft], t = frame[pfTop], r = frame[pfRight], b = frame[pfBottom];
    if (corner_ < 0 || corner_ > 3)
        corner_ = 0;
    // Corners 0 to 3 run top-left, top-right, bottom-right, bottom-left, each 4 pixels in from the
    // margins.
    const POINT corners[] = {{l + 4, t + 4},
                             {width - c - r - 4, t + 4},
                             {width - c - r - 4, height - h - b - 4},
                             {l + 4, height - h - b - 4}};
    const POINT p = corners[corner_];
    player->SetBounds(p.x, p.y, c, h);
    rect_ = {p.x, p.y, p.x + c, p.y + h};
}

void TPictureInPicture::NextCorner(int width, int height, const std::array<int, pfCount>& frame)
{
    corner_ = (corner_ + 1) % 4;
    Place(width, height, frame);
}

bool TPictureInPicture::Contains(int x, int y) const
{
    // Strict comparisons leave the edges outside. The box is empty when no picture is placed, so
    // nothing is contained then.
    return Player() && x > rect_.left && x < rect_.right && y > rect_.top && y < rect_.bottom;
}
