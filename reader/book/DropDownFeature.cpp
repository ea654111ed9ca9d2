/*
 * Registers the right-hand bar's four drop-down tools. Each factory makes a new window every time
 * the host calls it; the sound tool comes from the media module.
 */
#include "reader/book/DropDownFeature.h"

#include "controls/dialogs/WndToolBar.h"
#include "media/core/MediaModule.h"
#include "windows/CommandCodes.h"

void TDropDownFeature::Register(TBookHost& host)
{
    host.RegisterTool(cmFindTool, [] { return new TWndToolBuscar; });
    host.RegisterTool(cmInsertTool, [] { return new TWndToolInsert; });
    host.RegisterTool(cmZoomTool, [] { return new TWndToolZoom; });
    host.RegisterTool(cmSoundTool, [] { return Media().NewToolSound(); });
}
