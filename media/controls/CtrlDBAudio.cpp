/*
 * Describes the audio page control and its script properties, and connects it to an owned audio
 * player. The element's flag bits set looping, autoplay, no-pause and a play count, and an option
 * bit marks a data-folder file. The player asks the control for its stream through OpenStream and
 * asks for a repaint through Invalidate. Attach, activation, layout, painting and mouse input are
 * passed on to the player, with coordinates made relative to the control.
 */
#include "media/controls/CtrlDBAudio.h"

#include "controls/base/ControlClass.h"
#include "media/core/MediaClassRows.h"
#include "media/players/MediaGraph.h"
#include "objects/ElementType.h"
#include "objects/FileUtils.h"

namespace {

// Element flag bits of the audio control.
constexpr int kFlagLoopPlay = 1 << 21;
constexpr int kFlagAutoPlay = 1 << 23;
// The maximum play count sits in flag bits 24 to 30.
constexpr int kFlagMaxCountShift = 24;
constexpr int kFlagMaxCountMask = 0x7F;
// Bit 31 is the sign bit of an int, so it is declared unsigned and tested on the flags cast to
// unsigned.
constexpr unsigned kFlagNotPause = 1u << 31;
constexpr int kOptionFromFile = 0x2;

TControlClass Describe()
{
    TControlClass cls = DescribeMediaControl<TCtrlDBAudio, TCtrlDBField>(u"TCtrlDBAudio");
    using I = TCtrlDBAudio;
    TPropertyList<I> p(cls);
    p.Prop(
        "LoopPlay", "Boolean", [](I& o) { return o.Player->LoopPlay; },
        [](I& o, const TScriptValue& v) { o.Player->LoopPlay = v.ToBoolean(); });
    p.Direct("AutoPlay", "Boolean", &I::AutoPlay);
    p.Prop(
        "NotPause", "Boolean", [](I& o) { return o.Player->NotPause; },
        [](I& o, const TScriptValue& v) { o.Player->NotPause = v.ToBoolean(); });
    p.Prop(
        "MaxCount", "Integer", [](I& o) { return qint64(o.Player->MaxCount); },
        [](I& o, const TScriptValue& v) {
            // Script values are clamped to the 7 bits the flags can hold. Example: 200 becomes
            // 127, and -3 becomes 0.
            o.Player->MaxCount = int(std::clamp<qint64>(v.ToInteger(), 0, kFlagMaxCountMask));
        });
    // The getters of the two switches always answer false: only setting them acts.
    p.Prop(
        "Playing", "Boolean", [](I&) { return false; },
        [](I& o, const TScriptValue& v) { o.SetPlaying(v.ToBoolean()); });
    p.Prop(
        "Paused", "Boolean", [](I&) { return false; }, [](I& o, const TScriptValue& v) { o.SetPaused(v.ToBoolean()); });
    p.Method("procedure Stop", [](I& o, std::vector<TScriptValue>&) { o.Player->Stop(); });
    p.Method("procedure Play", [](I& o, std::vector<TScriptValue>&) { o.Player->Play(); });
    p.Method("procedure Pause", [](I& o, std::vector<TScriptValue>&) { o.Player->Pause(); });
    return cls;
}

}  // namespace

const TControlClass TCtrlDBAudio::Descriptor = Describe();

// The player's change callback repaints the control, and its stream callback goes through
// OpenStream, so the player never reads the element itself.
TCtrlDBAudio::TCtrlDBAudio() : TCtrlDBField(etAudio), Player(std::make_unique<TAudioPlayer>())
{
    Player->OnChange = [this](TAudioPlayer*) { Invalidate(); };
    Player->OnGetStream = [this](TAudioPlayer* player, QString& name) { return OpenStream(player, name); };
}

TCtrlDBAudio::~TCtrlDBAudio() = default;

void TCtrlDBAudio::SetFlags(int flags)
{
    TCtrlDBField::SetFlags(flags);
    Player->LoopPlay = (flags & kFlagLoopPlay) != 0;
    AutoPlay = (flags & kFlagAutoPlay) != 0;
    Player->NotPause = (unsigned(flags) & kFlagNotPause) != 0;
    // The mask drops the sign bits that an arithmetic shift brings in. Example: 0x85000000 shifted
    // right by 24 gives 0xFFFFFF85, and the mask leaves a count of 5.
    Player->MaxCount = (flags >> kFlagMaxCountShift) & kFlagMaxCountMask;
}

void TCtrlDBAudio::SetOptions(int options)
{
    TCtrlDBField::SetOptions(options);
    FromFile = (options & kOptionFromFile) != 0;
}

std::unique_ptr<QIODevice> TCtrlDBAudio::OpenStream(TAudioPlayer*, QString& name)
{
    // With no element path there is nothing to play. The player gets a null stream and the name is
    // left unchanged.
    if (ElementPath.isEmpty())
        return nullptr;
    name = ExtractFileName(ElementPath);
    return OpenAudioStream(ElementCode, ElementPath, FromFile);
}

bool TCtrlDBAudio::Attach(TObject* ownerComponent, HWND hostWindow)
{
    // The player attaches before the base class does, and Detach undoes the two steps in reverse
    // order.
    Player->Attach(ownerComponent, hostWindow);
    return TCtrlDBField::Attach(ownerComponent, hostWindow);
}

void TCtrlDBAudio::Detach()
{
    TCtrlDBField::Detach();
    Player->Detach();
}

// Without an owner window nothing happens. Otherwise the player is stopped and renamed, then
// started only when AutoPlay is set and the page is not in edit mode.
void TCtrlDBAudio::Activate()
{
    if (!OwnerWindow)
        return;
    Player->Stop();
    Player->Name = Name;
    if (!IsEditMode() && AutoPlay)
        Player->Play();
}

void TCtrlDBAudio::Recalc(Gdiplus::Graphics* graphics)
{
    TCtrlDBField::Recalc(graphics);
    int width = Width, height = Height;
    // The player may change the size to fit its strip, and whatever it leaves is written back to
    // the control.
    Player->Layout(width, height);
    Width = width;
    Height = height;
}

void TCtrlDBAudio::Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer)
{
    Player->Paint(graphics, Left - offsetX, layer, Top - offsetY);
}

// The strip always takes the mouse inside its rectangle.
bool TCtrlDBAudio::ContainsPoint(int x, int y) { return x >= Left && x < Left + Width && y >= Top && y < Top + Height; }

// Mouse positions are handed on relative to the control's top-left corner.
bool TCtrlDBAudio::MouseMove(int x, int y) { return Player->MouseMove(x - Left, y - Top); }

bool TCtrlDBAudio::MouseDown(int x, int y) { return Player->MouseDown(x - Left, y - Top); }

bool TCtrlDBAudio::MouseUp(int x, int y) { return Player->MouseUp(x - Left, y - Top); }

void TCtrlDBAudio::StopMedia() { Player->Stop(); }

void TCtrlDBAudio::PlayMedia() { Player->Play(); }

void TCtrlDBAudio::SetPlaying(bool value)
{
    if (value)
        Player->Play();
    else
        Player->Stop();
}

// Clearing Paused resumes the player through Play.
void TCtrlDBAudio::SetPaused(bool value)
{
    if (value)
        Player->Pause();
    else
        Player->Play();
}
