#pragma once
// The book window's side of the scripts' functions: FindCtrl and FindByType look on the shown
// page, Invalidate repaints the page view at once, and NextPage, PrevPage, GotoPage and
// ShowElement become commands executed at once on the book window. The book window supplies the
// three services below and wires its script managers to this handler.
#include "platform/script/ScriptClass.h"
#include "windows/CommandCodes.h"

#include <QString>

class TPagina;
class TScriptManager;
class TWndBase;

class TScriptBook {
public:
    virtual ~TScriptBook() = default;

    // The window whose handler receives the commands (the book window).
    virtual TWndBase* ScriptCommandWindow() = 0;
    // The page the page view shows, or none.
    virtual TPagina* ScriptShownPage() = 0;
    // Paints the page view at once.
    virtual void ScriptRepaint() = 0;

    // The handler of the calls the manager does not answer itself; other names give nil.
    TScriptValue CallScriptFunction(TScriptManager& manager, TScriptCall& call);
    // Makes the manager's calls come here and its scripts hold controls of the shown page.
    void BindScripts(TScriptManager& manager);
};

// The alias as cmGoToAlias carries it: the ASCII letters A to Z lowered, nothing else changed.
QString LowerAsciiAlias(const QString& alias);
