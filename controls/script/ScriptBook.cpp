/*
 * Answers the script functions the manager passes on: two look up a control on the page the book
 * window shows, the others repaint or send a command to the book window. BindScripts installs
 * CallScriptFunction and ScriptShownPage as the manager's callbacks, while the derived window
 * supplies the command window, the shown page and the repaint. Function names match without regard
 * to case.
 */
#include "controls/script/ScriptBook.h"

#include "controls/fields/CtrlDBField.h"
#include "controls/records/Pagina.h"
#include "controls/script/ScriptManager.h"
#include "controls/script/ScriptObjects.h"
#include "windows/WndBase.h"

namespace {

bool SameName(const QString& name, const char* expected)
{
    return name.compare(QLatin1StringView(expected), Qt::CaseInsensitive) == 0;
}

// The last element-bound control of the page's own list of that element type.
TCtrlDBField* FindByType(const TPagina& page, qint64 type)
{
    // Scans backward, so the last matching control in list order wins; the bands are not searched.
    for (int i = page.Count() - 1; i >= 0; --i) {
        auto* field = dynamic_cast<TCtrlDBField*>(page.GetItem(i));
        if (field && field->ElementType == type)
            return field;
    }
    return nullptr;
}

void Execute(TWndBase* window, int code)
{
    // The command record is handed over as a unique_ptr, so ExecuteCommand takes ownership of it.
    TWndBase::ExecuteCommand(window, std::make_unique<TWndCommand>(window, code));
}

// The record carries its own copy of the text, freed with the record once handled.
void ExecuteText(TWndBase* window, int code, const QString& text)
{
    TWndBase::ExecuteCommand(window, std::make_unique<TWndTextCommand>(window, code, text));
}

}  // namespace

// Only A to Z change: "CapÍtulo-B" gives "capÍtulo-b", the accented letter left as it is.
QString LowerAsciiAlias(const QString& alias)
{
    QString lowered = alias;
    for (QChar& c : lowered)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return lowered;
}

TScriptValue TScriptBook::CallScriptFunction(TScriptManager& manager, TScriptCall& call)
{
    const QString& name = call.Name;
    std::vector<TScriptValue>& p = call.Params;
    if (SameName(name, "FindCtrl") || SameName(name, "FindByType")) {
        TPagina* page = ScriptShownPage();
        if (!page)
            return TScriptValue();
        // FindCtrl takes the first parameter as a name for the page's FindByName; FindByType takes
        // it as an integer element type. A control that is not found still goes to Control, as
        // null.
        TCtrlObject* found = SameName(name, "FindCtrl") ? dynamic_cast<TCtrlObject*>(page->FindByName(p[0].ToString()))
                                                        : FindByType(*page, p[0].ToInteger());
        return manager.Objects().Control(found);
    }
    // These names, the command functions and every unknown name all return an empty value.
    if (SameName(name, "Invalidate"))
        ScriptRepaint();
    else if (SameName(name, "NextPage"))
        Execute(ScriptCommandWindow(), cmNextPage);
    else if (SameName(name, "PrevPage"))
        Execute(ScriptCommandWindow(), cmPreviousPage);
    else if (SameName(name, "GotoPage"))
        ExecuteText(ScriptCommandWindow(), cmGoToAlias, LowerAsciiAlias(p[0].ToString()));
    else if (SameName(name, "ShowElement"))
        ExecuteText(ScriptCommandWindow(), cmShowElement, p[0].ToString());
    return TScriptValue();
}

void TScriptBook::BindScripts(TScriptManager& manager)
{
    manager.OnCallMethod = [this, &manager](TScriptCall& call) { return CallScriptFunction(manager, call); };
    manager.OnShownPage = [this] { return ScriptShownPage(); };
}
