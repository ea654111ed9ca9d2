#pragma once
// The program's side of the Flash movie control: the movie's external-interface requests are
// parsed and raised as OnInvoke; calls into the movie are written as invoke requests. An FLV
// video that the player movie asks for plays in a movie window, with its bars, inside the control.
// Movies play through the Flash emulator the program serves from its folder.
#include "platform/activex/ShockwaveFlash.h"

#include <QStringList>
#include <functional>
#include <memory>

class TMovieWindow;
class TVideoPlayer;

// Options of a Flash element.
constexpr int kOptionFlashFromDataFolder = 0x2;
constexpr int kOptionFlashNoScale = 0x4;

// The address under which the program's video player movie is served for an element.
QString VideoPlayerMovieUrl(int elementCode);
bool IsFlvPath(const QString& path);

// The texts of the argument nodes of a request, in order.
using TFlashArguments = QStringList;

// "<invoke name="NAME" returntype="xml"><arguments>ARGS</arguments></invoke>".
QString FlashInvokeRequest(const QString& functionName, const QString& argumentsXml);
// The text put between <string> and </string>: XML's special characters escaped.
QString FlashStringArgument(const QString& text);

class TFlashPlayer : public TShockwaveFlash {
public:
    explicit TFlashPlayer(HWND parent);
    ~TFlashPlayer() override;

    std::function<void(const QString& name, const TFlashArguments& arguments)> OnInvoke;

    // Raises OnInvoke for a well-formed request; a request that is not XML raises EConvertError.
    void HandleFlashCall(const QString& request);
    QString CallFunction(const QString& functionName, const QString& argumentsXml);
    void SetVideoData(const QString& first, const QString& second, bool firstFlag, bool secondFlag,
                      const QString& third);
    // None until the movie asked for its video, and once the video's window has gone.
    TMovieWindow* VideoWindow() const;
    TVideoPlayer* Video() const;

protected:
    void Resized() override;
    // A movie in the data folder is given as a plain path: the emulator reads it through the
    // internal protocol, which serves the data folder.
    QString PlayableUrl(const QString& url) const override;

private:
    void PlayVideo(const QString& url);
    // The video lives in a child window of the player, which frees it when that window goes.
    TMovieWindow* video_ = nullptr;
    std::weak_ptr<const bool> videoAlive_;
    QString videoFile_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
