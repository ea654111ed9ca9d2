#pragma once
// One descriptor per class of the page: its name, the ancestor scripts see, how the factory
// creates it, the element types whose rows make it, and the properties it publishes with their
// read and write. Each class describes itself in its own source file and registers there; the
// control factory, the script binding and the object texts all read the descriptors, so adding
// a class is adding its files.
#include "objects/ElementType.h"
#include "platform/script/ScriptValue.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <type_traits>
#include <vector>

class TBaseObject;
class TCtrlObject;
class TProjectStream;
class TScriptObjects;

using TCtrlCreateFunc = TCtrlObject* (*)();
using TScriptIsClassFunc = bool (*)(const TBaseObject* object);

// How a published property appears in the object text of its class.
enum class TPropertyText {
    None,      // scripts only
    ReadOnly,  // read from texts that carry it, never written
    Stored,    // written and read
};

struct TPublishedProperty {
    QString Name;
    QString Type;  // the script type: "Integer", "Cardinal", "Boolean", "TColor", "Double", "string", a class
    // The script objects are there for properties whose value is a part of the object; the
    // object texts pass none (stored properties are plain values).
    std::function<TScriptValue(TBaseObject& object, TScriptObjects* objects)> Get;
    std::function<void(TBaseObject& object, const TScriptValue& value)> Set;  // empty: read-only
    TPropertyText Text = TPropertyText::None;
};

struct TControlClass {
    QString Name;
    QString Ancestor;                 // as scripts see it; "TObject" for the root
    TCtrlCreateFunc Create = nullptr;  // none: abstract, or a class the program has no code for
    bool InFactory = false;           // the factories create it by name (book rows, object texts)
    bool Scripted = false;            // page scripts see the class
    std::vector<TElementType> ElementTypes;
    TScriptIsClassFunc IsClass = nullptr;  // none: its objects are seen as the nearest recognised ancestor
    std::vector<TPublishedProperty> Properties;
    // A name the program has no code for: the class's own descriptor takes its place,
    // whichever of the two registers first.
    bool Pending = false;
};

// Adds the descriptor, which must live as long as the program; false when a class of that name
// is registered already (the first one stays, except that a class's own descriptor replaces a
// pending one).
bool RegisterControlClass(const TControlClass& descriptor);
// Every registered descriptor, in no particular order.
std::vector<const TControlClass*> ControlClasses();
const TControlClass* FindControlClass(QStringView name);
// The class that element rows of the type name; none for types that name no class.
const TControlClass* FindControlClassForElement(TElementType type);

// Object texts: writes the class's own stored published properties, and reads one key when it
// names a stored or read-only property of the class (true then).
void WritePublishedProperties(TProjectStream& stream, const TBaseObject& object, const TControlClass& cls);
bool ReadPublishedProperty(TBaseObject& object, const TControlClass& cls, QStringView key, QStringView value);

template <class T>
bool IsObjectOf(const TBaseObject* object)
{
    return dynamic_cast<const T*>(object) != nullptr;
}

template <class T>
TCtrlObject* NewControl()
{
    return new T;
}

// Builds the property list of a class T from its members.
template <class T>
class TPropertyList {
public:
    explicit TPropertyList(TControlClass& cls) : cls_(cls) {}

    template <class Get, class Set>
    void Prop(const char* name, const char* type, Get get, Set set, TPropertyText text = TPropertyText::None)
    {
        cls_.Properties.push_back({QString::fromLatin1(name), QString::fromLatin1(type),
                                   [get](TBaseObject& o, TScriptObjects*) { return TScriptValue(get(Cast(o))); },
                                   [set](TBaseObject& o, const TScriptValue& v) { set(Cast(o), v); }, text});
    }

    // A property whose value is a part of the object the scripts reach through the objects table.
    template <class Get>
    void Part(const char* name, const char* type, Get get, std::function<void(T&, const TScriptValue&)> set = {})
    {
        TPublishedProperty p{QString::fromLatin1(name), QString::fromLatin1(type),
                             [get](TBaseObject& o, TScriptObjects* objects) { return get(Cast(o), *objects); },
                             {}, TPropertyText::None};
        if (set)
            p.Set = [set](TBaseObject& o, const TScriptValue& v) { set(Cast(o), v); };
        cls_.Properties.push_back(std::move(p));
    }

    template <class Get>
    void ReadOnly(const char* name, const char* type, Get get)
    {
        cls_.Properties.push_back({QString::fromLatin1(name), QString::fromLatin1(type),
                                   [get](TBaseObject& o, TScriptObjects*) { return TScriptValue(get(Cast(o))); },
                                   {}, TPropertyText::None});
    }

    // A field read directly and written through its setter.
    template <class V, class Owner, class SetOwner>
    void Field(const char* name, const char* type, V Owner::*field, void (SetOwner::*setter)(V),
               TPropertyText text = TPropertyText::None)
    {
        Prop(name, type, [field](T& o) { return ToScript(o.*field); },
             [setter](T& o, const TScriptValue& v) { (o.*setter)(FromScript<V>(v)); }, text);
    }

    // A field read and written directly.
    template <class V, class Owner>
    void Direct(const char* name, const char* type, V Owner::*field, TPropertyText text = TPropertyText::None)
    {
        Prop(name, type, [field](T& o) { return ToScript(o.*field); },
             [field](T& o, const TScriptValue& v) { o.*field = FromScript<V>(v); }, text);
    }

private:
    // Script instances are always the object's TBaseObject part; a script can hand a property of
    // one class an object of another.
    static T& Cast(TBaseObject& object)
    {
        auto* typed = dynamic_cast<T*>(&object);
        if (!typed)
            ThrowInvalidTypecast();
        return *typed;
    }

    template <class V>
    static TScriptValue ToScript(V value)
    {
        if constexpr (std::is_same_v<V, bool>)
            return TScriptValue(value);
        else if constexpr (std::is_floating_point_v<V>)
            return TScriptValue(double(value));
        else
            return TScriptValue(qint64(value));
    }

    template <class V>
    static V FromScript(const TScriptValue& value)
    {
        if constexpr (std::is_same_v<V, bool>)
            return value.ToBoolean();
        else if constexpr (std::is_floating_point_v<V>)
            return V(value.ToReal());
        else
            return V(value.ToInteger());
    }

    [[noreturn]] static void ThrowInvalidTypecast();

    TControlClass& cls_;
};

[[noreturn]] void ThrowInvalidScriptTypecast();

template <class T>
void TPropertyList<T>::ThrowInvalidTypecast()
{
    ThrowInvalidScriptTypecast();
}
