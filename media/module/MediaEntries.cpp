// The module's side of the media table: given to the program as the module loads.
#include "media/core/MediaModule.h"
#include "media/players/MediaGraph.h"
#include "media/players/MemorySound.h"
#include "media/players/WndToolSound.h"
#include "media/protocol/ElementUrl.h"
#include "media/protocol/PlugProtocol.h"
#include "media/protocol/ThreadStream.h"
#include "media/viewers/ActiveXViewers.h"
#include "media/viewers/BrowserFeatures.h"
#include "media/viewers/ElementViewers.h"
#include "media/viewers/VisorFlash.h"
#include "platform/webengine/WebContent.h"

namespace {

void Start()
{
    EnableBrowserFeatures();
    RegisterViewerTypes();
    RegisterPlugProtocol();
}

void EndWebContent()
{
    FreeThreadStream();
    DeleteCachedUrls();
    ReleaseBrowserFeatures();
}

void OpenFlashTool(HWND owner, std::int32_t elementCode, const QString& path, int options, const RECT& bounds,
                   TFormToolFlash*& holder)
{
    auto* form = new TFormToolFlash(owner);
    form->SetBounds(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
    holder = form;
    form->OnDestroy = [&holder, form] {
        if (holder == form)
            holder = nullptr;
    };
    form->SetScaleMode(2);
    form->Show(true);
    form->LoadMovie(elementCode, path, options);
}

void CloseFlashTool(TFormToolFlash* form) { form->Close(); }

TWndToolButton* NewToolSound() { return new TWndToolSound; }

const TMediaEntries kEntries = {
    .Start = Start,
    .RegisterPlugProtocol = RegisterPlugProtocol,
    .UnregisterPlugProtocol = UnregisterPlugProtocol,
    .EndWebContent = EndWebContent,
    .ReleaseDecoderLibraries = ReleaseDecoderLibraries,
    .PlayMemorySound = PlayMemorySound,
    .StopMemorySound = StopMemorySound,
    .ShowImageElementAt = ShowImageElementAt,
    .OpenFlashTool = OpenFlashTool,
    .CloseFlashTool = CloseFlashTool,
    .NewToolSound = NewToolSound,
};

[[maybe_unused]] const bool registered = (SetMediaEntries(&kEntries), true);

}  // namespace
