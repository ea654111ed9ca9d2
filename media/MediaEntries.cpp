// The module's side of the media table: given to the program as the module loads.
#include "media/ActiveXViewers.h"
#include "media/BrowserFeatures.h"
#include "media/ElementUrl.h"
#include "media/ElementViewers.h"
#include "media/MediaGraph.h"
#include "media/MediaModule.h"
#include "media/MemorySound.h"
#include "media/PlugProtocol.h"
#include "media/ThreadStream.h"
#include "media/VisorFlash.h"
#include "media/WndToolSound.h"
#include "platform/webengine/WebContent.h"

namespace {

// Runs once, the first time the media entries are asked for. It registers the web content scheme,
// browser features, viewer types and the plug protocol, in that order.
void Start()
{
    RegisterWebContentScheme();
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

// Example: bounds left 10, top 20, right 330, bottom 260 give a form at (10, 20) sized 320×240.
void OpenFlashTool(HWND owner, std::int32_t elementCode, const QString& path, int options, const RECT& bounds,
                   TFormToolFlash*& holder)
{
    auto* form = new TFormToolFlash(owner);
    form->SetBounds(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
    holder = form;
    // holder is captured by reference, so the variable the caller passes must outlive the form.
    // The check clears holder only while it still points to this form, so a newer form stored
    // there is kept.
    form->OnDestroy = [&holder, form] {
        if (holder == form)
            holder = nullptr;
    };
    form->SetScaleMode(2);
    form->Show(true);
    // The movie loads only after the form is scaled and shown.
    form->LoadMovie(elementCode, path, options);
}

void CloseFlashTool(TFormToolFlash* form)
{
    form->Close();
}

TWndToolButton* NewToolSound()
{
    return new TWndToolSound;
}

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

// The module's static initialization hands over this table. LoadModule checks for it right after
// dlopen returns and fails when it is missing.
[[maybe_unused]] const bool registered = (SetMediaEntries(&kEntries), true);

}  // namespace
