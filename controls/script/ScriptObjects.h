#pragma once
// What page scripts hold of the program's objects. A script never holds a plain pointer: every
// object value watches a lifetime token kept here for the page control it belongs to, and the
// token goes when the control may have gone. Controls go with their page, and pages change
// only when a script calls out (a command of the book window, a message box with its own
// message loop); after each such call only the controls still on the shown page keep their
// tokens, so a script that moved to another page and touches a control of the old one gets a
// script error instead of freed memory.
#include "platform/script/ScriptValue.h"

#include <unordered_map>

class TBaseObject;
class TCtrlObject;
class TPagina;
class TScriptEngine;
class TScriptStringList;

class TScriptObjects {
public:
    explicit TScriptObjects(const TScriptEngine& engine) : engine_(engine) {}
    TScriptObjects(const TScriptObjects&) = delete;
    TScriptObjects& operator=(const TScriptObjects&) = delete;

    // The control as a script value of its most derived registered class; nil for none.
    TScriptValue Control(TCtrlObject* control);
    // An object that lives exactly as long as the control holding it (its font, its frame).
    TScriptValue PartOf(TBaseObject* object, TCtrlObject* holder);
    // A string list of the control, seen by scripts as a TStrings that lives as long as it.
    TScriptValue StringsOf(TScriptStringList* list, TCtrlObject* holder);

    // Every reference to a control that is not on the page (its own list or its bands), or
    // that is there as an object of another class, goes stale. No page: every reference does.
    void KeepOnly(const TPagina* page);
    void ReleaseAll() { entries_.clear(); }
    int Count() const { return int(entries_.size()); }

private:
    struct TEntry {
        TScriptLifetime life;
        const TScriptClass* cls = nullptr;
        std::weak_ptr<const void> control;  // the control's own lifetime
    };
    TEntry& EntryOf(TCtrlObject* control);
    const TScriptClass* ClassOf(const TBaseObject* object) const;

    const TScriptEngine& engine_;
    // Keyed by the control as a TBaseObject, taken while it lives: the key is only compared.
    std::unordered_map<const TBaseObject*, TEntry> entries_;
};

// The string list a script hands over (a TStrings or a TStringList); raises EScriptError for
// nil or any other object.
const TScriptStringList& ScriptStringsOf(const TScriptValue& value);

// True when the object is one of the page's controls (its own list or its bands); compares
// pointers only, so it is safe for an object that may be gone.
bool IsControlOnPage(const TPagina* page, const TBaseObject* object);
