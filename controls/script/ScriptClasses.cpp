/*
 * Turns the registered control class descriptors into the classes page scripts see.
 * ScriptedClasses gathers every descriptor marked Scripted, loading deferred ones first, and
 * orders them by depth in the ancestor chain, then by name. RegisterScriptClasses adds each class
 * to the engine in that order, so an ancestor is added before its descendants, and Publish binds
 * its published properties and methods to handlers that cast the call's instance to TBaseObject.
 * ScriptClassName uses the same list to find the deepest class whose IsClass test accepts an
 * object.
 */
#include "controls/script/ScriptClasses.h"

#include "controls/base/ControlClass.h"
#include "controls/script/ScriptObjects.h"
#include "platform/script/ScriptEngine.h"
#include "windows/TextFont.h"

#include <algorithm>

namespace {

// The classes of the lower folders that scripts see; the page's classes describe themselves.
const TControlClass kBaseObject = DescribeClass<TBaseObject>("TBaseObject", "TObject");
const TControlClass kListObject = DescribeClass<TListObject>("TListObject", "TBaseObject");
const TControlClass kTextFont = DescribeClass<TTextFont>("TTextFont", "TBaseObject");
const bool registered =
    RegisterControlClass(kBaseObject) && RegisterControlClass(kListObject) && RegisterControlClass(kTextFont);

// Classes above it in the tree of scripted classes (TBaseObject has depth 0).
int Depth(const TControlClass& cls)
{
    int depth = 0;
    // The walk stops at the first ancestor name with no registered descriptor: TListObject finds
    // TBaseObject, and if TObject is not registered the walk stops there, giving 1.
    for (const TControlClass* c = FindControlClass(cls.Ancestor); c; c = FindControlClass(c->Ancestor))
        ++depth;
    return depth;
}

// Ancestors first; classes of one depth by name, so that every run registers them alike.
std::vector<const TControlClass*> ScriptedClasses()
{
    (void)registered;
    LoadDeferredControlClasses();  // scripts see every class, those of a module not loaded yet too
    std::vector<const TControlClass*> classes;
    for (const TControlClass* cls : ControlClasses())
        if (cls->Scripted)
            classes.push_back(cls);
    // A found ancestor always has a depth one lower than its descendant, so sorting by depth puts
    // it first.
    std::ranges::sort(classes, [](const TControlClass* a, const TControlClass* b) {
        const int da = Depth(*a), db = Depth(*b);
        return da != db ? da < db : a->Name < b->Name;
    });
    return classes;
}

void Publish(TScriptClass& target, const TControlClass& cls, TScriptObjects& objects)
{
    for (const TPublishedProperty& p : cls.Properties) {
        // The handlers hold references to the descriptor's own property and method entries and to
        // the object table, so both must outlive the engine.
        TScriptHandler get = [&p, &objects](TScriptCall& c) {
            return p.Get(*static_cast<TBaseObject*>(c.Instance), &objects);
        };
        TScriptSetHandler set;
        if (p.Set)
            set = [&p](TScriptCall& c, const TScriptValue& v) { p.Set(*static_cast<TBaseObject*>(c.Instance), v); };
        target.AddProperty(p.Name, p.Type, std::move(get), std::move(set));
    }
    for (const TPublishedMethod& m : cls.Methods)
        target.AddMethod(m.Declaration,
                         [&m](TScriptCall& c) { return m.Call(*static_cast<TBaseObject*>(c.Instance), c.Params); });
}

}  // namespace

QStringList ScriptClassNames()
{
    QStringList names;
    for (const TControlClass* cls : ScriptedClasses())
        names << cls->Name;
    return names;
}

void RegisterScriptClasses(TScriptEngine& engine, TScriptObjects& objects)
{
    for (const TControlClass* cls : ScriptedClasses())
        Publish(*engine.AddClass(cls->Name, cls->Ancestor), *cls, objects);
}

QString ScriptClassName(const TBaseObject* object)
{
    const TControlClass* best = &kBaseObject;
    int bestDepth = 0;
    for (const TControlClass* cls : ScriptedClasses()) {
        if (cls->IsClass && cls->IsClass(object)) {
            const int depth = Depth(*cls);
            // Only a strictly deeper match replaces the best, so of two matches at one depth the
            // earlier by name wins.
            if (depth > bestDepth) {
                best = cls;
                bestDepth = depth;
            }
        }
    }
    return best->Name;
}
