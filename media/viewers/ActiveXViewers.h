#pragma once
// The viewers of documents, scenes and web pages: which viewer shows a file, loading a file or
// address into it, and placing it into a viewer form.
#include "platform/activex/OleControl.h"

#include <QString>

enum class TViewerKind { Pdf, Cult3D, Vrml, WebBrowser };

// By the extension from the file's last dot, lower-cased: ".pdf", ".co", ".wrl"/".wrz"; anything
// else, also no extension, goes to the web browser.
TViewerKind ViewerKindForFile(const QString& fileName);
// ".xls", ".xlsx", ".ppt", ".pptx", ".pps", ".ppsx", compared as written. These show in the
// PDF viewer, converted by the office suite; written otherwise they go to the web browser.
bool IsOfficeFile(const QString& fileName);
// The page through which the browser shows an Office document: the document in a frame that
// fills the page. The address is escaped for the attribute it goes into.
QString OfficeDocumentPage(const QString& url);

// A new viewer in a child window of the owner; none, after an error box, when it cannot be made.
TOleControlEx* CreateFileViewer(HWND owner, const QString& fileName);
// Tells the internal protocol which types the viewers above show (web pages, PDF documents, the
// Flash, Cult3D and VRML controls, and the Office documents above while the office suite is on
// the machine), so that it serves them.
void RegisterViewerTypes();
// Nothing for no viewer or an empty name.
void OpenFileInViewer(TOleControlEx* viewer, const QString& name);
void SetViewerParent(TOleControlEx* viewer, HWND form);
