/*
 * Builds the web-file address from an element and, on the form's first show, makes a viewer under
 * the form and opens that address in it.
 */
#include "media/viewers/VisorWebFile.h"

#include "media/protocol/ElementUrl.h"
#include "media/viewers/ActiveXViewers.h"

void TFormVisorWebFile::SetAddress(int elementCode, const QString& path, int options)
{
    Address = WebFileAddress(path, elementCode, (options & kOptionFromDataFolder) != 0);
}

TOleControlEx* TFormVisorWebFile::CreateViewer()
{
    TOleControlEx* viewer = CreateFileViewer(GetHandle(), Address);
    OpenFileInViewer(viewer, Address);
    return viewer;
}
