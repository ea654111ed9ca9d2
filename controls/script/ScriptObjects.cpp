/*
 * Keeps the lifetime tokens through which script values reach page controls. Each control gets one
 * entry, keyed by its address, that holds a token, the script class found when the entry was made
 * and a watch on the control's own lifetime. Control, PartOf and StringsOf hand out values that
 * watch the holder's token. KeepOnly and ReleaseAll drop entries, so every value watching them
 * goes stale.
 */
#include "controls/script/ScriptObjects.h"

#include "controls/records/Pagina.h"
#include "controls/script/ScriptClasses.h"
#include "platform/script/ScriptClass.h"
#include "platform/script/ScriptEngine.h"
#include "platform/script/ScriptError.h"
#include "platform/script/ScriptStringList.h"

namespace {

bool ListHolds(const TListObject* list, const TBaseObject* object)
{
    if (!list)
        return false;
    // The items are compared as pointers only, so the object being looked for is never touched.
    for (int i = list->Count() - 1; i >= 0; --i)
        if (list->GetItem(i) == object)
            return true;
    return false;
}

}  // namespace

bool IsControlOnPage(const TPagina* page, const TBaseObject* object)
{
    return page && object &&
           (ListHolds(page, object) || ListHolds(page->HeaderBand.get(), object) ||
            ListHolds(page->FooterBand.get(), object));
}

const TScriptClass* TScriptObjects::ClassOf(const TBaseObject* object) const
{
    return engine_.FindClass(ScriptClassName(object));
}

TScriptObjects::TEntry& TScriptObjects::EntryOf(TCtrlObject* control)
{
    const TBaseObject* key = control;
    auto it = entries_.find(key);
    // An entry whose control died belongs to an earlier object at the same address.
    if (it != entries_.end() && it->second.control.expired()) {
        entries_.erase(it);
        it = entries_.end();
    }
    if (it == entries_.end()) {
        // The class is fixed when the entry is made; KeepOnly later drops the entry if that
        // address answers to another class.
        it = entries_.try_emplace(key).first;
        it->second.cls = ClassOf(control);
        it->second.control = control->ScriptLife.Watch();
    }
    return it->second;
}

TScriptValue TScriptObjects::Control(TCtrlObject* control)
{
    if (!control)
        return TScriptValue();
    TEntry& entry = EntryOf(control);
    // The value watches the entry's token, not the control itself, so dropping the entry makes the
    // value stale.
    return TScriptValue::Object(static_cast<TBaseObject*>(control), entry.cls, entry.life.Watch());
}

TScriptValue TScriptObjects::PartOf(TBaseObject* object, TCtrlObject* holder)
{
    if (!object || !holder)
        return TScriptValue();
    // A part gets its own class but its holder's token, so it goes stale with the holder.
    return TScriptValue::Object(object, ClassOf(object), EntryOf(holder).life.Watch());
}

TScriptValue TScriptObjects::StringsOf(TScriptStringList* list, TCtrlObject* holder)
{
    if (!list || !holder)
        return TScriptValue();
    return TScriptValue::Object(list, engine_.FindClass(QStringLiteral("TStrings")), EntryOf(holder).life.Watch());
}

const TScriptStringList& ScriptStringsOf(const TScriptValue& value)
{
    const TScriptObjectRef* ref = value.ObjectRef();
    bool strings = false;
    // Walking the ancestors lets a TStringList pass, since its chain reaches TStrings; a nil value
    // has no class and fails.
    for (const TScriptClass* c = ref ? ref->cls : nullptr; c && !strings; c = c->Ancestor())
        strings = c->Name().compare(u"TStrings", Qt::CaseInsensitive) == 0;
    auto* list = strings ? static_cast<const TScriptStringList*>(value.Instance()) : nullptr;
    if (!list)
        throw EScriptError(QStringLiteral("A string list is needed"));
    return *list;
}

void TScriptObjects::KeepOnly(const TPagina* page)
{
    for (auto it = entries_.begin(); it != entries_.end();) {
        // Only a control that never died and is still on the page is looked at.
        const bool keep =
            !it->second.control.expired() && IsControlOnPage(page, it->first) && ClassOf(it->first) == it->second.cls;
        it = keep ? std::next(it) : entries_.erase(it);
    }
}
