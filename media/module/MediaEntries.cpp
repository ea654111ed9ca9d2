/*
 * Fills the module's table of entries and does its one-time registration. RegisterMediaModule runs
 * RegisterOnce through a function-local static, so the seven control classes and five element
 * openers are registered a single time however often it is called. Start calls it first, then the
 * browser features, viewer types and plug protocol, and EndWebContent takes the web side down
 * again. kEntries points at these and at functions of the players and protocol code, and
 * LibroMediaEntries hands out its address.
 */
#include "media/module/MediaEntries.h"

#include "controls/base/ControlClass.h"
#include "media/controls/CtrlDBAudio.h"
#include "media/controls/CtrlDBFlash.h"
#include "media/controls/CtrlDBMovie.h"
#include "media/controls/CtrlDBQuestFlash.h"
#include "media/controls/CtrlDBReference.h"
#include "media/controls/CtrlDBVisor.h"
#include "media/controls/CtrlDBWebFile.h"
#include "media/core/FlashToolHolder.h"
#include "media/core/MediaModule.h"
#include "media/players/MediaGraph.h"
#include "media/players/MemorySound.h"
#include "media/players/MovieOpener.h"
#include "media/players/WndToolSound.h"
#include "media/protocol/ElementUrl.h"
#include "media/protocol/PlugProtocol.h"
#include "media/protocol/ThreadStream.h"
#include "media/viewers/ActiveXViewers.h"
#include "media/viewers/BrowserFeatures.h"
#include "media/viewers/ElementViewers.h"
#include "media/viewers/VisorFlash.h"
#include "objects/BookRows.h"
#include "platform/activex/ShockwaveFlash.h"
#include "platform/webengine/WebContent.h"

namespace {

void RegisterOnce()
{
    // Each class descriptor replaces the placeholder of the same name in the class registry, so
    // this must run before a page makes any of these controls.
    for (const TControlClass* cls : {&TCtrlDBAudio::Descriptor, &TCtrlDBFlash::Descriptor, &TCtrlDBMovie::Descriptor,
                                     &TCtrlDBQuestFlash::Descriptor, &TCtrlDBReference::Descriptor,
                                     &TCtrlDBVisor::Descriptor, &TCtrlDBWebFile::Descriptor})
        RegisterControlClass(*cls);
    RegisterMediaOpener(etImage, OpenImage);
    RegisterMediaOpener(etMovie, OpenMovie);
    RegisterMediaOpener(etFlash, OpenFlash);
    RegisterMediaOpener(etWebfile, OpenWebFile);
    RegisterMediaOpener(etAudio, OpenAudio);
}

void Start()
{
    // The classes take the places of their placeholders before anything else of the module runs:
    // the page that made the program load it names them.
    RegisterMediaModule();
    EnableBrowserFeatures();
    RegisterViewerTypes();
    RegisterPlugProtocol();
}

void EndWebContent()
{
    EndFlashEmulator();
    FreeThreadStream();
    DeleteCachedUrls();
    ReleaseBrowserFeatures();
}

void OpenFlashTool(HWND owner, std::int32_t elementCode, const QString& path, int options, const RECT& bounds,
                   TFlashToolHolder& holder)
{
    auto* form = new TFormToolFlash(owner);
    form->SetBounds(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
    // holder.Hold keeps the form and returns the handler that runs when the form is destroyed.
    form->OnDestroy = holder.Hold(form);
    form->SetScaleMode(2);
    form->Show(true);
    // The movie is loaded only once the form is sized, scaled and shown.
    form->LoadMovie(elementCode, path, options);
}

void CloseFlashTool(TFormToolFlash* form) { form->Close(); }

TWndToolButton* NewToolSound() { return new TWndToolSound; }

void ReadyFlash()
{
    // The emulator is readied only when the open book holds a Flash element.
    if (BookHoldsElementType(etFlash))
        ReadyFlashEmulator(FlashEmulatorUrl());
}

const TMediaEntries kEntries = {
    .Start = Start,
    .RegisterPlugProtocol = RegisterPlugProtocol,
    .UnregisterPlugProtocol = UnregisterPlugProtocol,
    .EndWebContent = EndWebContent,
    .ReleaseDecoderLibraries = ReleaseDecoderLibraries,
    .ReadyFlashEmulator = ReadyFlash,
    .PlayMemorySound = PlayMemorySound,
    .StopMemorySound = StopMemorySound,
    .ShowImageElementAt = ShowImageElementAt,
    .OpenFlashTool = OpenFlashTool,
    .CloseFlashTool = CloseFlashTool,
    .NewToolSound = NewToolSound,
};

}  // namespace

void RegisterMediaModule()
{
    // The static's initialiser runs RegisterOnce on the first call only, even when both Start and
    // a linked program's startup call this; C++ makes that initialisation thread-safe.
    static const bool registered = (RegisterOnce(), true);
    (void)registered;
}

const TMediaEntries* LibroMediaEntries() { return &kEntries; }
