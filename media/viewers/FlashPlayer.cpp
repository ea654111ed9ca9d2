/*
 * Connects the movie control and the program in both directions. Text the movie sends through its
 * external interface is parsed into a function name and argument texts and handed to OnInvoke.
 * CallFunction and SetVideoData wrap a name and XML arguments in an invoke request sent into the
 * movie. When the movie asks for a video, PlayVideo fetches it, writes fetched content to a
 * temporary file of this player, and opens a movie window over the control. Callbacks hold a weak
 * copy of the player's shared flag, so any that run after the player is destroyed find it expired
 * and do nothing.
 */
#include "media/viewers/FlashPlayer.h"

#include "media/players/MovieWindow.h"
#include "media/players/VideoPlayer.h"
#include "media/protocol/ElementUrl.h"
#include "objects/FileUtils.h"
#include "platform/vcl/SysUtils.h"
#include "platform/webengine/WebContent.h"
#include "platform/win32/WinUser.h"
#include "windows/MainStyleList.h"
#include "windows/StyleList.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <QXmlStreamReader>

QString VideoPlayerMovieUrl(int elementCode)
{
    // The false means the player movie is not read from the data folder, whatever the element's
    // options.
    return BuildElementUrl(QStringLiteral("__VideoPlayer__.swf"), elementCode, false);
}

// The comparison ignores case: "Clip.FLV" is lowercased to "clip.flv" and matches.
bool IsFlvPath(const QString& path) { return path.toLower().endsWith(u".flv"); }

QString FlashInvokeRequest(const QString& functionName, const QString& argumentsXml)
{
    // The function name is inserted as given; only texts built with FlashStringArgument are
    // escaped.
    return QStringLiteral("<invoke name=\"") + functionName + QStringLiteral("\" returntype=\"xml\"><arguments>") +
           argumentsXml + QStringLiteral("</arguments></invoke>");
}

QString FlashStringArgument(const QString& text)
{
    QString escaped = text.toHtmlEscaped();
    // toHtmlEscaped covers <, >, & and the double quote but not the apostrophe, which is replaced
    // here: "it's" becomes <string>it&apos;s</string>.
    escaped.replace(QLatin1Char('\''), QLatin1String("&apos;"));
    return QStringLiteral("<string>") + escaped + QStringLiteral("</string>");
}

namespace {

// Keys typed after a click in the video go where the movie's own go: through the player to its
// parent first, so that Esc still closes a viewer form.
void PassKeysOn(TWndBasic& window, HWND player)
{
    window.OnMessage = [player](TWndBasic*, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        // Only key-down, key-up and character messages are sent on to the player, and only for
        // them does the handler return 1.
        if (message != WM_KEYDOWN && message != WM_KEYUP && message != WM_CHAR)
            return 0;
        SendMessageW(player, message, wParam, lParam);
        return 1;
    };
}

}  // namespace

TFlashPlayer::TFlashPlayer(HWND parent) : TShockwaveFlash(parent, FlashEmulatorUrl())
{
    OnFlashCall = [this](const QString& request) {
        // A request is parsed only when something listens: without OnInvoke it is dropped unread,
        // so malformed XML raises nothing.
        if (OnInvoke)
            HandleFlashCall(request);
    };
    OnPlayVideo = [this](const QString& url) { PlayVideo(url); };
}

TFlashPlayer::~TFlashPlayer()
{
    *alive_ = false;
    // The window is deleted only while its liveness token reports it alive, so a window already
    // gone with its parent is not deleted again.
    if (TMovieWindow* video = VideoWindow())
        delete video;
    if (!videoFile_.isEmpty())
        QFile::remove(videoFile_);
}

void TFlashPlayer::HandleFlashCall(const QString& request)
{
    if (!OnInvoke)
        return;
    QXmlStreamReader xml(request);
    QString name;
    TFlashArguments arguments;
    bool isInvoke = false, hasArguments = false;
    // Depth counts the open elements: 1 is the root, 2 its children, 3 the argument nodes.
    int depth = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 1) {
                isInvoke = xml.name() == QLatin1String("invoke");
                name = xml.attributes().value(QLatin1String("name")).toString();
            } else if (depth == 2 && xml.name() == QLatin1String("arguments")) {
                hasArguments = true;
            } else if (depth == 3 && hasArguments) {
                // readElementText consumes the whole argument, child elements included, up to its
                // end tag. That end tag never reaches the EndElement branch, so depth is lowered
                // here instead.
                arguments << xml.readElementText(QXmlStreamReader::IncludeChildElements);
                --depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
            // Depth 1 again means </arguments> has closed: reading stops, and nothing after it is
            // parsed.
            if (depth == 1 && hasArguments)
                break;
        }
    }
    if (xml.hasError())
        throw EConvertError(xml.errorString());
    if (isInvoke && hasArguments)
        OnInvoke(name, arguments);
}

QString TFlashPlayer::CallFunction(const QString& functionName, const QString& argumentsXml)
{
    return TShockwaveFlash::CallFunction(FlashInvokeRequest(functionName, argumentsXml));
}

void TFlashPlayer::SetVideoData(const QString& first, const QString& second, bool firstFlag, bool secondFlag,
                                const QString& third)
{
    // Booleans go as empty nodes. SetVideoData("u", "", true, false, "") sends
    // <string>u</string><string></string><true/><false/><string></string>.
    const auto flag = [](bool value) { return value ? QStringLiteral("<true/>") : QStringLiteral("<false/>"); };
    CallFunction(QStringLiteral("setVideoData"), FlashStringArgument(first) + FlashStringArgument(second) +
                                                     flag(firstFlag) + flag(secondFlag) + FlashStringArgument(third));
}

TMovieWindow* TFlashPlayer::VideoWindow() const { return IsAlive(videoAlive_) ? video_ : nullptr; }

TVideoPlayer* TFlashPlayer::Video() const
{
    const TMovieWindow* window = VideoWindow();
    return window ? window->Player() : nullptr;
}

QString TFlashPlayer::PlayableUrl(const QString& url) const
{
    // Internal addresses (compared without case) and relative paths pass unchanged. An absolute
    // path keeps only its file name: "C:/book/intro.swf" becomes the internal base plus "file/0/"
    // plus the encoded "intro.swf".
    if (url.startsWith(kInternalBaseUrl, Qt::CaseInsensitive) || !IsAbsolutePath(url))
        return url;
    return kInternalBaseUrl + QStringLiteral("file/0/") + EncodeUrlPath(ExtractFileName(url));
}

// The video fills the movie's area.
void TFlashPlayer::Resized()
{
    if (TMovieWindow* video = VideoWindow())
        video->SetBounds(0, 0, Width, Height);
}

// The video comes from the book through the internal protocol: it is written to the private
// temporary folder, which the video player opens as a file.
void TFlashPlayer::PlayVideo(const QString& url)
{
    // Once the player is destroyed, this weak copy expires and both callbacks return without
    // acting.
    const std::weak_ptr<bool> alive = alive_;
    const auto play = [this, alive](const QString& file) {
        if (alive.expired())
            return;
        // Any video window still alive is deleted before its replacement, so the player shows at
        // most one video.
        delete VideoWindow();
        // The player movie's own controls: the bars of the book's movies, to pause, play again
        // and seek; no window buttons, as in a page.
        video_ = new TMovieWindow;
        // The token lets VideoWindow and the destructor tell whether this window still exists.
        videoAlive_ = video_->Liveness();
        if (CurrentStyle)
            video_->SetStyle(&CurrentStyle->VideoPlayer);
        video_->SetFormView(false);
        video_->SetPlayerOpen(false);
        video_->SetPlayerTile(false);
        video_->SetParentHandle(Handle());
        video_->SetBounds(0, 0, Width, Height);
        // Both the window and its inner player forward keys, so keys reach the control whichever
        // of the two receives them.
        PassKeysOn(*video_, Handle());
        if (TVideoPlayer* player = video_->Player())
            PassKeysOn(*player, Handle());
        video_->SetFileName(file);
        if (video_->OpenMovie(false))
            video_->Play();
    };
    // The result tells whether FetchWebContent took the address; only when it did not is the
    // address tried as a local file.
    const bool internal =
        FetchWebContent(url, [this, alive, play](bool ok, const QByteArray&, const QByteArray& content) {
            // A failed fetch, or one that ends after the player is gone, shows nothing.
            if (alive.expired() || !ok)
                return;
            const QString folder = PrivateTempFolder();
            if (folder.isEmpty())
                return;
            if (videoFile_.isEmpty())
                videoFile_ = QDir(folder).filePath(QStringLiteral("flash-%1.flv").arg(quintptr(this), 0, 16));
            QFile file(videoFile_);
            // A failed or short write returns without playing, so a truncated video is never
            // opened.
            if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
                return;
            file.close();
            play(videoFile_);
        });
    if (!internal && QFile::exists(url))
        play(url);
}
