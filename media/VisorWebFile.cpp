/*
 * Builds a web file's address from its path, element code and data-folder option bit. CreateViewer
 * makes a file viewer on the form's window and opens that address.
 */
#include "media/VisorWebFile.h"

#include "media/ActiveXViewers.h"
#include "media/CtrlDBWebFile.h"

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
