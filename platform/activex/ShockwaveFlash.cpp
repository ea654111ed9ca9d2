#include "platform/activex/ShockwaveFlash.h"

#include "platform/activex/FileNameView.h"

#include <QTimer>
#include <QUrl>
#include <QXmlStreamReader>

namespace {

const QString kPlayerMovie = QStringLiteral("__VideoPlayer__.swf");

// The first text argument of an invoke request.
QString FirstStringArgument(const QString& request)
{
    QXmlStreamReader xml(request);
    while (!xml.atEnd() && !xml.hasError())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("string"))
            return xml.readElementText();
    return {};
}

QString FunctionName(const QString& request)
{
    QXmlStreamReader xml(request);
    if (xml.readNextStartElement() && xml.name() == QLatin1String("invoke"))
        return xml.attributes().value(QLatin1String("name")).toString();
    return {};
}

}  // namespace

bool IsVideoPlayerMovie(const QString& url)
{
    const QString path = QUrl(url).path();
    return path.section(QLatin1Char('/'), -1).compare(kPlayerMovie, Qt::CaseInsensitive) == 0;
}

TShockwaveFlash::TShockwaveFlash(HWND parent) : TOleControlEx(parent, new TFileNameView) {}

void TShockwaveFlash::SetMovie(const QString& url)
{
    movie_ = url;
    readyState_ = 0;
    playing_ = !url.isEmpty();
    Refresh();
    if (url.isEmpty())
        return;
    const std::weak_ptr<bool> alive = alive_;
    QTimer::singleShot(0, [this, alive, url] {
        if (alive.expired() || movie_ != url)
            return;
        readyState_ = 4;
        if (OnReadyStateChange)
            OnReadyStateChange(readyState_);
        if (IsVideoPlayerMovie(url) && OnFlashCall)
            OnFlashCall(QStringLiteral("<invoke name=\"getVideoData\" returntype=\"xml\"><arguments></arguments></invoke>"));
    });
}

void TShockwaveFlash::Stop()
{
    playing_ = false;
}

QString TShockwaveFlash::CallFunction(const QString& request)
{
    if (IsVideoPlayerMovie(movie_) && FunctionName(request) == QLatin1String("setVideoData")) {
        if (OnPlayVideo)
            OnPlayVideo(FirstStringArgument(request));
        return {};
    }
    return MovieFunctions ? MovieFunctions(request) : QString();
}

void TShockwaveFlash::RaiseFSCommand(const QString& command, const QString& args)
{
    if (OnFSCommand)
        OnFSCommand(command, args);
}

void TShockwaveFlash::Refresh()
{
    if (auto* view = dynamic_cast<TFileNameView*>(Content()))
        view->Show(movie_, QStringLiteral("Flash"), BackgroundColor);
}
