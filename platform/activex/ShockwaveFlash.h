#pragma once
// Flash movies have no player on Linux. This viewer keeps the movie control's interface
// (movie, scale mode, background colour, menu, stop, the call into the movie and its three
// events) and shows the movie's file name and type. The one movie it plays is the program's
// video player movie ("__VideoPlayer__.swf"): it asks its host for the video the way that movie
// does and hands the video's address to OnPlayVideo, whose handler plays it.
#include "platform/activex/OleControl.h"

#include <functional>

class TShockwaveFlash : public TOleControlEx {
public:
    explicit TShockwaveFlash(HWND parent);
    QString ClassName() const override { return QStringLiteral("TShockwaveFlash"); }

    std::function<void(int state)> OnReadyStateChange;
    std::function<void(const QString& command, const QString& args)> OnFSCommand;
    std::function<void(const QString& request)> OnFlashCall;
    // The movie's own functions: the answer to a call of the program; none answers nothing.
    std::function<QString(const QString& request)> MovieFunctions;
    std::function<void(const QString& videoUrl)> OnPlayVideo;

    QString Movie() const { return movie_; }
    // Loads the movie; its ready state (4) is reported from the event loop.
    void SetMovie(const QString& url);
    int ScaleMode = 0;  // 0 show all, 2 exact fit, 3 no scale
    int BackgroundColor = 0;  // 0xRRGGBB
    bool Menu = true;
    int ReadyState() const { return readyState_; }
    void Stop();
    bool Playing() const { return playing_; }
    // The call into the movie: a request text in, the answer text out.
    QString CallFunction(const QString& request);
    // The movie raises an FS command (what a movie's own script does).
    void RaiseFSCommand(const QString& command, const QString& args);

private:
    void Refresh();
    QString movie_;
    int readyState_ = 0;
    bool playing_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// True for the address of the program's video player movie.
bool IsVideoPlayerMovie(const QString& url);
