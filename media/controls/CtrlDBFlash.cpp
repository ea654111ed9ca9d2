/*
 * Describes the Flash page control and drives a Flash player hosted in the page's window. Flags
 * and options set stretch, proportional, transparent, no-scale and data-folder use. Activate
 * builds the movie URL and loads it, or loads the video player movie for FLV paths. The movie's
 * commands and calls become book commands posted to the owner window. A ready flag, set from
 * ready-state changes, lets a waiting page pump messages until the movie loads. It also reads a
 * Flash question's numeric answer from the movie's XML reply.
 */
#include "media/controls/CtrlDBFlash.h"

#include "controls/base/ControlClass.h"
#include "media/core/MediaClassRows.h"
#include "media/protocol/ElementUrl.h"
#include "media/viewers/FlashPlayer.h"
#include "objects/BookRows.h"
#include "objects/ElementType.h"
#include "objects/MsgUtils.h"
#include "objects/ValueText.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusImage.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win32/WinUser.h"
#include "windows/WndBase.h"

#include <QThread>
#include <QXmlStreamReader>
#include <cmath>

namespace {

TControlClass Describe()
{
    TControlClass cls = DescribeMediaControl<TCtrlDBFlash, TCtrlDBVisor>(u"TCtrlDBFlash");
    TPropertyList<TCtrlDBFlash> list(cls);
    // These setters repaint only when the value changes. Transparent is stored without a repaint.
    list.Field("Stretch", "Boolean", &TCtrlDBFlash::Stretch, &TCtrlDBFlash::SetStretch, TPropertyText::Stored);
    list.Field("Proportional", "Boolean", &TCtrlDBFlash::Proportional, &TCtrlDBFlash::SetProportional,
               TPropertyText::Stored);
    list.Field("Transparent", "Boolean", &TCtrlDBFlash::Transparent, &TCtrlDBFlash::SetTransparent,
               TPropertyText::Stored);
    list.Field("NoScale", "Boolean", &TCtrlDBFlash::NoScale, &TCtrlDBFlash::SetNoScale, TPropertyText::Stored);
    return cls;
}

// Example: "12" gives true and 12, while "12a" gives false. On failure the number is set to 0.
bool IsNumeric(const QString& text, int& number)
{
    bool ok = false;
    number = text.toInt(&ok);
    return ok;
}

}  // namespace

const TControlClass TCtrlDBFlash::Descriptor = Describe();

TCtrlDBFlash::TCtrlDBFlash() : TCtrlDBVisor(etFlash)
{
    Width = 320;
    Height = 240;
}

void TCtrlDBFlash::SetStretch(bool value)
{
    if (std::exchange(Stretch, value) != value)
        Invalidate();
}

void TCtrlDBFlash::SetProportional(bool value)
{
    if (std::exchange(Proportional, value) != value)
        Invalidate();
}

void TCtrlDBFlash::SetNoScale(bool value)
{
    if (std::exchange(NoScale, value) != value)
        Invalidate();
}

// Null when there is no viewer, or when the viewer is not a Flash player.
TFlashPlayer* TCtrlDBFlash::Player() const { return dynamic_cast<TFlashPlayer*>(Viewer()); }

// The callbacks capture this, so the player reports ready-state changes, movie commands and calls
// back to this control.
HWND TCtrlDBFlash::CreateControl(TObject*)
{
    auto* player = new TFlashPlayer(HostWindow);
    player->OnReadyStateChange = [this](int state) { ReadyStateChanged(state); };
    player->OnFSCommand = [this](const QString& command, const QString& args) { ExecuteBookCommand(command, args); };
    player->OnInvoke = [this](const QString& name, const QStringList& args) { HandleFlashCall(name, args); };
    return player->Handle();
}

void TCtrlDBFlash::ReadyStateChanged(int state)
{
    // Only states 2 and 4 set Ready. Only Activate clears it again.
    if (state == 2 || state == 4)
        Ready = true;
}

void TCtrlDBFlash::SetFlags(int flags)
{
    TCtrlDBVisor::SetFlags(flags);
    // The bit is inverted: an element stretches unless the no-stretch bit is set.
    Stretch = (flags & kFlagFlashNoStretch) == 0;
    Proportional = (flags & kFlagFlashProportional) != 0;
    Transparent = (flags & kFlagFlashTransparent) != 0;
}

void TCtrlDBFlash::SetOptions(int options)
{
    TCtrlDBVisor::SetOptions(options);
    FromDataFolder = (options & kOptionFlashFromDataFolder) != 0;
    NoScale = (options & kOptionFlashNoScale) != 0;
}

// Recomputes IsFlv from the current path, which ApplyNoScale then relies on. The scale mode
// follows from the flags: Stretch with Proportional gives mode 0, Stretch alone gives 2, and no
// Stretch gives 3.
void TCtrlDBFlash::ApplyScaleMode()
{
    IsFlv = IsFlvPath(ElementPath);
    TFlashPlayer* player = Player();
    if (IsFlv || !player)
        return;
    player->SetScaleMode(Stretch ? (Proportional ? 0 : 2) : 3);
    player->SetMenu(false);
}

void TCtrlDBFlash::ApplyNoScale()
{
    if (!IsFlv && NoScale)
        if (TFlashPlayer* player = Player())
            player->SetScaleMode(3);
}

// Ready is cleared first, so a page waiting on this movie waits for the new load and not an
// earlier one.
void TCtrlDBFlash::Activate()
{
    Ready = false;
    TFlashPlayer* player = Player();
    if (!player || ElementPath.isEmpty())
        return;
    // A transparent movie gets the owner window's background color, with only the low 24 bits
    // kept.
    if (OwnerWindow && Transparent)
        player->SetBackgroundColor(int(OwnerWindow->GetBackColor() & 0xFFFFFF));
    ApplyScaleMode();
    // MovieUrl is kept, because getVideoData sends it back to the movie.
    MovieUrl = BuildElementUrl(ElementPath, ElementCode, FromDataFolder);
    player->SetMovie(IsFlv ? VideoPlayerMovieUrl(ElementCode) : MovieUrl);
}

void TCtrlDBFlash::StopMedia()
{
    if (TFlashPlayer* player = Player())
        player->Stop();
}

void TCtrlDBFlash::ShowMaximized()
{
    // No-scale is applied only for the maximized view. ViewerClosed puts back the page scale mode
    // through ApplyScaleMode.
    ApplyNoScale();
    TCtrlDBVisor::ShowMaximized();
}

void TCtrlDBFlash::ViewerClosed()
{
    ApplyScaleMode();
    TCtrlDBVisor::ViewerClosed();
}

void TCtrlDBFlash::HandleFlashCall(const QString& name, const QStringList& arguments)
{
    // BookCommand needs at least two arguments, a command and its argument; with fewer it is
    // ignored.
    if (name == u"BookCommand") {
        if (arguments.size() > 1)
            ExecuteBookCommand(arguments.at(0), arguments.at(1));
    } else if (name == u"getVideoData") {
        // The linked element's URL is sent only when LlamaEle names an element that has an info
        // row. Otherwise an empty string is sent.
        QString linked;
        if (LlamaEle > 0)
            if (const auto info = ReadElementInfo(LlamaEle))
                linked = BuildElementUrl(info->Path, LlamaEle, false);
        if (TFlashPlayer* player = Player())
            player->SetVideoData(MovieUrl, linked, false, false, ElementName);
    }
}

void TCtrlDBFlash::PostText(int code, const QString& text)
{
    // The posted command is given the CommandText member, not the argument, and each post
    // overwrites it.
    CommandText = text;
    TWndBase::PostCommand(OwnerWindow, std::make_unique<TWndTextCommand>(this, code, CommandText));
}

bool TCtrlDBFlash::ExecuteBookCommand(const QString& command, const QString& argument)
{
    if (!OwnerWindow)
        return false;
    int number = 0;
    // Example: "elemento" with "15" posts cmOpenElement with -15, while a non-numeric argument is
    // posted as an alias.
    if (command == u"elemento") {
        if (IsNumeric(argument, number))
            PostCommand(cmOpenElement, -number);
        else
            PostText(cmElementByAlias, argument);
    } else if (command == u"pagina" || command == u"bloque") {
        // Page and block moves are refused while the control is maximized.
        if (IsMaximized())
            return false;
        if (IsNumeric(argument, number))
            PostCommand(cmGoToBlock, number);
        else
            PostText(cmGoToAlias, argument);
    } else if (command == u"ejecutar") {
        // A linked block takes priority over a linked element. With neither, the command fails.
        if (LlamaBlq > 0) {
            if (IsMaximized())
                return false;
            PostCommand(cmGoToBlock, LlamaBlq);
        } else if (LlamaEle > 0) {
            PostCommand(cmOpenElement, LlamaEle);
        } else {
            return false;
        }
    } else if (command == u"exec_script") {
        PostText(cmRunScript, argument);
    } else if (command == u"sig_pagina") {
        PostCommand(cmNextPage, 0);
    } else if (command == u"ant_pagina") {
        PostCommand(cmPreviousPage, 0);
    } else {
        return false;
    }
    return true;
}

// Pumps messages every 10 ms, because Ready is set by a player callback. It gives up after
// kFlashReadyLimit milliseconds, then moves the deadline out to at least kFlashSettleTime from
// now.
void TCtrlDBFlash::WaitUntilReady(std::uint32_t& deadline)
{
    if (!Player())
        return;
    const std::uint32_t start = GetTickCount();
    while (!Ready && GetTickCount() - start < kFlashReadyLimit) {
        ProcessMessages();
        QThread::msleep(10);
    }
    const std::uint32_t settled = GetTickCount() + kFlashSettleTime;
    // The signed difference keeps the comparison correct across tick-count wraparound. Example:
    // deadline 100 and settled 5000 give -4900, so the deadline becomes 5000.
    if (std::int32_t(deadline - settled) < 0)
        deadline = settled;
}

void TCtrlDBFlash::PaintSnapshot(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int)
{
    TFlashPlayer* player = Player();
    if (!player || Width <= 0 || Height <= 0)
        return;
    // The player's pixels are scaled nearest-neighbor onto a white background at the control's
    // size. The inner scope ends the canvas and the wrapping bitmap before the result is drawn on
    // the page.
    Gdiplus::Bitmap bitmap(Width, Height, Gdiplus::PixelFormat24bppRGB);
    {
        // The snapshot is drawn from the player's own pixels, which the bitmap only reads.
        const PIXELBITS pixels = player->SnapshotBits();
        Gdiplus::Bitmap snapshot(pixels.Width, pixels.Height, pixels.Stride, Gdiplus::PixelFormat32bppARGB,
                                 const_cast<BYTE*>(pixels.Scan0));
        Gdiplus::Graphics canvas(&bitmap);
        canvas.Clear(Gdiplus::Color(255, 255, 255, 255));
        canvas.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
        canvas.DrawImage(&snapshot, 0, 0, Width, Height);
    }
    graphics->DrawImage(&bitmap, Left - offsetX, Top - offsetY, Width, Height);
}

bool ReadFlashNumber(const QString& answer, double& value)
{
    if (answer.isEmpty())
        return false;
    // Expects a single number element. Example: "<number>7.5</number>" gives 7.5 and true, while
    // "<string>x</string>" gives false.
    QXmlStreamReader xml(answer);
    if (!xml.readNextStartElement())
        throw EConvertError(xml.errorString());
    if (xml.name() != QLatin1String("number"))
        return false;
    const QString text = xml.readElementText();
    if (xml.hasError())
        throw EConvertError(xml.errorString());
    // A score that is no number would make the whole mark none.
    const double number = TextToFloat(text.trimmed());
    // A parsed text that is infinite or not a number throws, so it never becomes a score.
    if (!std::isfinite(number))
        throw EConvertError(QStringLiteral("'%1' no es un valor real válido").arg(text.trimmed()));
    value = number;
    return true;
}

bool EvaluateFlashQuestion(TCtrlDBFlash* flash, double& value)
{
    TFlashPlayer* player = flash ? flash->Player() : nullptr;
    if (!player)
        return false;
    try {
        // Calls the movie's Evaluate function with an empty argument. Any std::exception is shown
        // in a box naming the element, and the result is then false.
        return ReadFlashNumber(player->CallFunction(QStringLiteral("Evaluate"), QString()), value);
    } catch (const std::exception& error) {
        MessageBoxHook(nullptr,
                       QStringLiteral("Error en \"") + flash->ElementName + QStringLiteral("\":\r\n") +
                           QString::fromUtf8(error.what()),
                       QStringLiteral("Error"), 0, MB_ICONERROR);
        return false;
    }
}
