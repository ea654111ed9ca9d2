#pragma once
// The second movie of a movie window, shown small in a corner over the first: it owns the second
// player, the corner the viewer chose and the box the picture stands in, which takes the clicks
// that move it on to the next corner.
#include "media/players/VideoPlayer.h"
#include "platform/win32/WinTypes.h"
#include "windows/StyleWindow.h"

#include <QString>

#include <array>
#include <memory>

class TPictureInPicture {
public:
    TPictureInPicture() = default;
    ~TPictureInPicture();
    TPictureInPicture(const TPictureInPicture&) = delete;
    TPictureInPicture& operator=(const TPictureInPicture&) = delete;

    // The second player while it lives: the window it stands in may have taken it along.
    TVideoPlayer* Player() const;
    // Opens the file in the second player (made on first use) inside that window, which hears
    // its graph events as the given message. On failure the player goes and its error text is
    // handed out.
    bool Open(HWND parent, UINT notifyMessage, const QString& fileName, QString& errorText);
    void Free();

    // Places the picture in its corner of a client area of that size, inside the bars' margins
    // (kept also while the bars hide); a corner out of range goes back to the first.
    void Place(int width, int height, const std::array<int, pfCount>& frame);
    // Moves the picture on to the next corner.
    void NextCorner(int width, int height, const std::array<int, pfCount>& frame);
    // Only with a picture shown, and strictly inside its box.
    bool Contains(int x, int y) const;

    int Corner() const { return corner_; }
    void SetCorner(int corner) { corner_ = corner; }
    RECT Rect() const { return rect_; }  // left, top, right, bottom

private:
    TVideoPlayer* player_ = nullptr;
    std::weak_ptr<const bool> alive_;
    int corner_ = 2;
    RECT rect_{};
};
