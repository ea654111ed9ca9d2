#pragma once
// The Flash movie control. Movies play in a web view through the open-source Flash emulator,
// whose files the program serves itself (EmulatorUrl): a small page of the program hosts the
// emulator, and the view's host calls carry the movie's events to the control. The emulator
// takes seconds to start: a page that started it plays the control's next movies, and when the
// control goes it passes on to the next control (TWebView::KeepPage). The movie's
// external-interface calls reach the control for the functions a book movie calls on its host
// ("BookCommand", "getVideoData"); the control calls the functions a movie exposes.
// The emulator can also be readied ahead of the first movie (ReadyFlashEmulator): a page of its
// own, whose emulator has fetched and compiled its code, which the first control that plays takes.
// The one movie it does not play is the program's video player movie ("__VideoPlayer__.swf"):
// it asks its host for the video the way that movie does and hands the video's address to
// OnPlayVideo, whose handler plays it.
#include "platform/activex/OleControl.h"

#include <functional>
#include <memory>

class TFlashHost;

class TShockwaveFlash : public TOleControlEx {
public:
    // emulatorUrl: the address of the emulator's folder, ending in "/".
    TShockwaveFlash(HWND parent, QString emulatorUrl);
    ~TShockwaveFlash() override;
    QString ClassName() const override { return QStringLiteral("TShockwaveFlash"); }

    std::function<void(int state)> OnReadyStateChange;
    std::function<void(const QString& command, const QString& args)> OnFSCommand;
    std::function<void(const QString& request)> OnFlashCall;
    std::function<void(const QString& videoUrl)> OnPlayVideo;

    QString Movie() const { return movie_; }
    // Loads the movie; its ready state (4) is reported once the emulator has loaded it. Until the
    // movie's first frame shows (or the notice that it cannot play), the view says it is loading:
    // the emulator takes seconds to start.
    void SetMovie(const QString& url);
    // 0 show all, 2 exact fit, 3 no scale; a change applies to a playing movie too.
    int ScaleMode() const { return scaleMode_; }
    void SetScaleMode(int value);
    // 0xRRGGBB; -1 (the start) draws the movie's own background colour.
    int BackgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(int value);
    // Kept for the callers only: the emulator's own menu, whose entries link to its makers' site,
    // is never shown.
    bool Menu() const { return menu_; }
    void SetMenu(bool value) { menu_ = value; }
    int ReadyState() const { return readyState_; }
    // The movie could not be played (missing, empty or damaged, or no emulator): the view shows
    // the program's notice with the movie's name instead.
    bool Failed() const { return failed_; }
    void Stop();
    // The call into the movie: a request text in, the answer text out; empty when the movie
    // exposes no such function or gives no answer within the wait.
    QString CallFunction(const QString& request, int waitMs = 5000);
    // The movie raises an FS command (the movie's own fscommand arrives here too).
    void RaiseFSCommand(const QString& command, const QString& args);

protected:
    // The address the emulator fetches the movie from, for the address it was given.
    virtual QString PlayableUrl(const QString& url) const { return url; }

private:
    friend class TFlashHost;  // the page's calls
    // The page that hosts the emulator, without a movie: each movie is played into it.
    void WriteHostPage();
    void Play();
    void PlayerMovieReady(const QString& url);
    // The page shows the movie, or its notice that it cannot: the loading text goes.
    void EndLoadingNotice();
    void MovieFailed();
    void ReadyStateChanged(int state);
    QString RunScript(const QString& script, int waitMs);
    QString emulatorUrl_;
    QString movie_;
    int scaleMode_ = 0;
    int backgroundColor_ = -1;
    bool menu_ = true;
    int readyState_ = 0;
    bool failed_ = false;
    // The host page: none (nothing, or the player movie's empty page), written and loading,
    // loaded with its emulator, or failed (its emulator may be broken).
    enum class TPage { None, Written, Loaded, Failed };
    TPage page_ = TPage::None;
    // How many movies the page was given to play: the number of the one it plays.
    int played_ = 0;
    std::unique_ptr<TFlashHost> host_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// True for the address of the program's video player movie.
bool IsVideoPlayerMovie(const QString& url);

// Readies the emulator of that folder in the web helper, so that the first movie plays as soon as
// a later one: its page written, its code fetched and compiled, held until a Flash control takes
// it over. Nothing when one is ready or being readied already.
void ReadyFlashEmulator(const QString& emulatorUrl);
// Whether an emulator readied that way has compiled its code and waits for its first movie.
bool FlashEmulatorReady();
// Lets the readied emulator go, before the web content ends.
void EndFlashEmulator();
