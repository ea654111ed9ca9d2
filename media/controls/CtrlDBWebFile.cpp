/*
 * Sets up the web-file control at a default size of 320x240 and paints a grey box until a viewer
 * window is hosted. It creates the viewer for the element's path, and on activation it opens the
 * element's address in that viewer. The FromDataFolder option picks how that address is formed.
 */
#include "media/controls/CtrlDBWebFile.h"

#include "controls/base/ControlClass.h"
#include "media/core/MediaClassRows.h"
#include "media/protocol/ElementUrl.h"
#include "media/viewers/ActiveXViewers.h"
#include "objects/ElementType.h"
#include "platform/gdiplus/GdiPlusBrush.h"
#include "platform/gdiplus/GdiPlusGraphics.h"

namespace {

TControlClass Describe()
{
    TControlClass cls = DescribeMediaControl<TCtrlDBWebFile, TCtrlDBVisor>(u"TCtrlDBWebFile");
    return cls;
}

}  // namespace

const TControlClass TCtrlDBWebFile::Descriptor = Describe();

TCtrlDBWebFile::TCtrlDBWebFile() : TCtrlDBVisor(etWebfile)
{
    Width = 320;
    Height = 240;
    // The qualified call skips this class's override, so FromDataFolder stays false here.
    TCtrlDBField::SetOptions(1);
}

void TCtrlDBWebFile::Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer)
{
    if (!HostedChild) {
        Gdiplus::SolidBrush grey(Gdiplus::Color(255, 0x80, 0x80, 0x80));
        graphics->FillRectangle(&grey, Gdiplus::Rect(Left - offsetX, Top - offsetY, Width, Height));
    }
    TCtrlDBVisor::Paint(graphics, offsetX, offsetY, layer);
}

HWND TCtrlDBWebFile::CreateControl(TObject*)
{
    TOleControlEx* viewer = CreateFileViewer(HostWindow, ElementPath);
    // When no viewer can be made, the handle is null.
    return viewer ? viewer->Handle() : nullptr;
}

void TCtrlDBWebFile::Activate()
{
    // An empty path leaves the viewer without a file.
    if (!ElementPath.isEmpty())
        OpenFileInViewer(Viewer(), WebFileAddress(ElementPath, ElementCode, FromDataFolder));
}

void TCtrlDBWebFile::SetOptions(int options)
{
    TCtrlDBVisor::SetOptions(options);
    FromDataFolder = (options & kOptionFromDataFolder) != 0;
}
