#pragma once
// One descriptor per class of the page: its name, the ancestor scripts see, how the factory
// creates it, the element types whose rows make it, the properties and methods it publishes to scripts and
// the entries of its object text, each with its read and write. Each class describes itself in its own source file and registers there; the
// control factory, the script binding and the object texts all read the descriptors, so adding
// a class is adding its files.
#include "objects/ElementType.h"
#include "objects/ProjectStream.h"
#include "objects/ValueText.h"
#include "platform/script/ScriptValue.h"
#include "platform/win32/WinTypes.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <type_traits>
#include <vector>

class TBaseObject;
class TCtrlObject;
class TScriptObjects;

using TCtrlCreateFunc = TCtrlObject* (*)();
using TScriptIsClassFunc = bool (*)(const TBaseObject* object);

// A method scripts call on objects of the class, declared by its Pascal heading
// ("procedure Stop"); the parameters come by position, defaults filled in.
struct TPublishedMethod {
    QString Declaration;
    std::function<TScriptValue(TBaseObject& object, std::vector<TScriptValue>& params)> Call;
};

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
};

// One entry of a class's object text: a key=value line, a key per state, or a nested block,
// with how it is written and read back. The entries of a class are its stored properties, in
// the order they are written; each is named only here.
struct TStoredProperty {
    QStringList Keys;  // the keys, key stems or block names it answers for
    std::function<void(TProjectStream& stream, const TBaseObject& object)> Write;  // empty: read only
    std::function<bool(TBaseObject& object, QStringView key, QStringView value)> Read;
    std::function<bool(TBaseObject& object, QIODevice& stream, const QString& typeName, const QString& name)> ReadChild;
};

struct TControlClass {
    QString Name;
    QString Ancestor;                  // as scripts see it; "TObject" for the root
    TCtrlCreateFunc Create = nullptr;  // none: abstract, or a class the program has no code for
    bool InFactory = false;            // the factories create it by name (book rows, object texts)
    bool Scripted = false;             // page scripts see the class
    std::vector<TElementType> ElementTypes;
    TScriptIsClassFunc IsClass = nullptr;  // none: its objects are seen as the nearest recognised ancestor
    std::vector<TPublishedProperty> Properties;
    std::vector<TPublishedMethod> Methods;
    std::vector<TStoredProperty> Stored;
    // A name the program has no code for: the class's own descriptor takes its place,
    // whichever of the two registers first.
    bool Pending = false;
    // Also pending: a placeholder of a class whose code is in a module loaded on first use.
    bool Deferred = false;
    // The described class it derives from in code: that class's entries come first in the
    // object text, and a key is offered to it after this class's own.
    const TControlClass* Base = nullptr;
};

// The descriptor of a class known from a table row: its name, the ancestor scripts see it under
// (empty: scripts do not see it), whether the factories create it, and its element type (negative:
// none).
TControlClass DescribeRowClass(const char* name, const char* ancestor, bool inFactory, TElementType type);

// Adds the descriptor, which must live as long as the program; false when a class of that name
// is registered already (the first one stays, except that a class's own descriptor replaces a
// pending one).
bool RegisterControlClass(const TControlClass& descriptor);
// Every registered descriptor, in no particular order.
std::vector<const TControlClass*> ControlClasses();
// Both lookups load the module of a deferred class they find (once) and then answer with the
// class's own descriptor; none when that fails.
const TControlClass* FindControlClass(QStringView name);
// The class that element rows of the type name; none for types that name no class.
const TControlClass* FindControlClassForElement(TElementType type);
// What loads the module of the deferred classes; it runs at most once.
void SetDeferredClassLoader(void (*loader)());
// Runs that loader now, if it has not run: before the whole list of classes is published.
void LoadDeferredControlClasses();

// Object texts: writes the stored properties of the class and of the classes it derives from,
// base first, and reads one key or nested block when one of them takes it (true then), the
// class's own first.
void WritePublishedProperties(TProjectStream& stream, const TBaseObject& object, const TControlClass& cls);
bool ReadPublishedProperty(TBaseObject& object, const TControlClass& cls, QStringView key, QStringView value);
// The state a key "<name><state>" stands for, its number written as QString::number writes it;
// -1 for any other key. Every property line read passes the keys of each state group, and
// spelling out every key of every state to compare was a good part of reading a control.
int StateOfKey(QStringView key, const char* name, int states);
bool ReadPublishedChild(TBaseObject& object, const TControlClass& cls, QIODevice& stream, const QString& typeName,
                        const QString& name);

// The text entry of a published property: written through its getter (when written) and read
// through its setter, as its script type says.
TStoredProperty MakeStoredPublished(const TPublishedProperty& property, bool written);

// How a plain value is written and read in an object text: the stream's writer and the
// value-text parser of its kind.
template <class V, auto WriteFn, auto ParseFn>
struct TTextCodec {
    using Value = V;
    static void Write(TProjectStream& stream, QStringView key, const V& value) { (stream.*WriteFn)(key, value); }
    static V Read(QStringView text) { return ParseFn(text); }
};
using TTextInteger = TTextCodec<int, &TProjectStream::WriteInteger, ParseInteger>;
using TTextCoordinate = TTextCodec<int, &TProjectStream::WriteInteger, ParseCoordinate>;
using TTextBool = TTextCodec<bool, &TProjectStream::WriteBool, ParseBool>;
using TTextColor = TTextCodec<TColor, &TProjectStream::WriteColor, ParseColor>;
using TTextFloat = TTextCodec<double, &TProjectStream::WriteFloat, ParseFloat>;
using TTextString = TTextCodec<QString, &TProjectStream::WriteString, UnescapeText>;
using TTextRect = TTextCodec<RECT, &TProjectStream::WriteRect, ParseRect>;
using TTextPoint = TTextCodec<POINT, &TProjectStream::WritePoint, ParsePoint>;
using TTextSize = TTextCodec<SIZE, &TProjectStream::WriteSize, ParseSize>;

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

// The head of a descriptor: the class T, its name, the ancestor scripts see it under (none: scripts
// do not see it) and TBase, the described class it derives from in code (void for a root).
template <class T, class TBase = void>
TControlClass DescribeClass(const char* name, const char* ancestor = nullptr)
{
    TControlClass cls;
    cls.Name = QString::fromLatin1(name);
    cls.Ancestor = QString::fromLatin1(ancestor);
    cls.Scripted = ancestor != nullptr;
    cls.IsClass = IsObjectOf<T>;
    if constexpr (!std::is_void_v<TBase>) {
        static_assert(std::is_base_of_v<TBase, T>);
        cls.Base = &TBase::Descriptor;
    }
    return cls;
}

// The same for a class the factories create by name and from element rows of the given types.
template <class T, class TBase = void>
TControlClass DescribeControl(const char* name, const char* ancestor = nullptr, std::vector<TElementType> types = {})
{
    TControlClass cls = DescribeClass<T, TBase>(name, ancestor);
    cls.Create = NewControl<T>;
    cls.InFactory = true;
    cls.ElementTypes = std::move(types);
    return cls;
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
                                   [set](TBaseObject& o, const TScriptValue& v) { set(Cast(o), v); }});
        if (text != TPropertyText::None)
            cls_.Stored.push_back(MakeStoredPublished(cls_.Properties.back(), text == TPropertyText::Stored));
    }

    // A property whose value is a part of the object the scripts reach through the objects table.
    template <class Get>
    void Part(const char* name, const char* type, Get get, std::function<void(T&, const TScriptValue&)> set = {})
    {
        TPublishedProperty p{QString::fromLatin1(name),
                             QString::fromLatin1(type),
                             [get](TBaseObject& o, TScriptObjects* objects) { return get(Cast(o), *objects); },
                             {}};
        if (set)
            p.Set = [set](TBaseObject& o, const TScriptValue& v) { set(Cast(o), v); };
        cls_.Properties.push_back(std::move(p));
    }

    template <class Get>
    void ReadOnly(const char* name, const char* type, Get get)
    {
        cls_.Properties.push_back({QString::fromLatin1(name),
                                   QString::fromLatin1(type),
                                   [get](TBaseObject& o, TScriptObjects*) { return TScriptValue(get(Cast(o))); },
                                   {}});
    }

    // A published method; call(object, params) gives its result, nothing for a procedure.
    template <class Call>
    void Method(const char* declaration, Call call)
    {
        cls_.Methods.push_back(
            {QString::fromLatin1(declaration), [call](TBaseObject& o, std::vector<TScriptValue>& params) {
                 if constexpr (std::is_void_v<std::invoke_result_t<Call, T&, std::vector<TScriptValue>&>>) {
                     call(Cast(o), params);
                     return TScriptValue();
                 } else {
                     return TScriptValue(call(Cast(o), params));
                 }
             }});
    }

    // A field read directly and written through its setter.
    template <class V, class Owner, class SetOwner>
    void Field(const char* name, const char* type, V Owner::*field, void (SetOwner::*setter)(V),
               TPropertyText text = TPropertyText::None)
    {
        Prop(
            name, type, [field](T& o) { return ToScript(o.*field); },
            [setter](T& o, const TScriptValue& v) { (o.*setter)(FromScript<V>(v)); }, text);
    }

    // A field read and written directly.
    template <class V, class Owner>
    void Direct(const char* name, const char* type, V Owner::*field, TPropertyText text = TPropertyText::None)
    {
        Prop(
            name, type, [field](T& o) { return ToScript(o.*field); },
            [field](T& o, const TScriptValue& v) { o.*field = FromScript<V>(v); }, text);
    }

    // ---- object text only: scripts do not see these ----

    // A plain value (Codec: TTextInteger, TTextRect...). The getter is a member or a function of
    // the object; the setter a member function, a field (assigned) or a function. With a
    // condition, the value is written only when it holds.
    template <class Codec, class Get, class Set>
    void Stored(const char* name, Get get, Set set, bool (*when)(const T& object) = nullptr)
    {
        const QString key = QString::fromLatin1(name);
        TStoredProperty entry = ReadEntry<Codec>(key, set);
        entry.Write = [key, get, when](TProjectStream& s, const TBaseObject& o) {
            if (!when || when(CastConst(o)))
                Codec::Write(s, key, Value(CastConst(o), get));
        };
        cls_.Stored.push_back(std::move(entry));
    }

    // A key read from the texts that carry it, never written.
    template <class Codec, class Set>
    void ReadOnlyText(const char* name, Set set)
    {
        cls_.Stored.push_back(ReadEntry<Codec>(QString::fromLatin1(name), set));
    }

    // Keys "<name>0" to "<name><states - 1>", one per state, written state by state across the
    // group: all the group's keys of state 0, then those of state 1...
    struct TStateKey {
        const char* Name;
        std::function<void(TProjectStream& stream, const T& object, const QString& key, int state)> Write;
        std::function<void(T& object, int state, QStringView value)> Read;
    };
    template <class Codec, class Get, class Set>
    static TStateKey StateKey(const char* name, Get get, Set set)
    {
        return {name,
                [get](TProjectStream& s, const T& o, const QString& key, int state) {
                    Codec::Write(s, key, (o.*get)(state));
                },
                [set](T& o, int state, QStringView v) { (o.*set)(state, Codec::Read(v)); }};
    }
    void StateKeys(int states, std::vector<TStateKey> keys)
    {
        TStoredProperty entry;
        for (const TStateKey& k : keys)
            entry.Keys << QString::fromLatin1(k.Name);
        entry.Write = [states, keys](TProjectStream& s, const TBaseObject& o) {
            for (int state = 0; state < states; ++state)
                for (const TStateKey& k : keys)
                    k.Write(s, CastConst(o), QString::fromLatin1(k.Name) + QString::number(state), state);
        };
        entry.Read = [states, keys](TBaseObject& o, QStringView key, QStringView v) {
            for (const TStateKey& k : keys)
                if (const int state = StateOfKey(key, k.Name, states); state >= 0) {
                    k.Read(Cast(o), state, v);
                    return true;
                }
            return false;
        };
        cls_.Stored.push_back(std::move(entry));
    }

    // An entry that writes and reads its own text: several keys of a part of the object, or a
    // nested block. Any of the three may be empty.
    void Custom(
        const char* name, std::function<void(const T& object, TProjectStream& stream)> write,
        std::function<bool(T& object, QStringView key, QStringView value)> read,
        std::function<bool(T& object, QIODevice& stream, const QString& typeName, const QString& name)> readChild = {})
    {
        TStoredProperty entry;
        entry.Keys = {QString::fromLatin1(name)};
        if (write)
            entry.Write = [write](TProjectStream& s, const TBaseObject& o) { write(CastConst(o), s); };
        if (read)
            entry.Read = [read](TBaseObject& o, QStringView k, QStringView v) { return read(Cast(o), k, v); };
        if (readChild)
            entry.ReadChild = [readChild](TBaseObject& o, QIODevice& s, const QString& type, const QString& n) {
                return readChild(Cast(o), s, type, n);
            };
        cls_.Stored.push_back(std::move(entry));
    }

    // A nested block of the type, whatever its name; the writer is given the key, which it may
    // use as the block's name.
    void Child(const char* key, const char* typeName,
               std::function<void(const T& object, TProjectStream& stream, const QString& key)> write,
               std::function<void(T& object, QIODevice& stream)> read)
    {
        const QString type = QString::fromLatin1(typeName), name = QString::fromLatin1(key);
        Custom(key,
               write ? std::function([name, write](const T& o, TProjectStream& s) { write(o, s, name); }) : nullptr, {},
               [type, read](T& o, QIODevice& s, const QString& t, const QString&) {
                   if (t != type)
                       return false;
                   read(o, s);
                   return true;
               });
    }

    // A nested block "[type:name]": the writer is given the name, the reader takes only blocks
    // of that type and name.
    void NamedChild(const char* name, const char* typeName,
                    std::function<void(const T& object, TProjectStream& stream, const QString& name)> write,
                    std::function<void(T& object, QIODevice& stream)> read)
    {
        const QString type = QString::fromLatin1(typeName), key = QString::fromLatin1(name);
        Custom(name, write ? std::function([key, write](const T& o, TProjectStream& s) { write(o, s, key); }) : nullptr,
               {}, [type, key, read](T& o, QIODevice& s, const QString& t, const QString& n) {
                   if (t != type || n != key)
                       return false;
                   read(o, s);
                   return true;
               });
    }

private:
    template <class Codec, class Set>
    static TStoredProperty ReadEntry(const QString& key, Set set)
    {
        TStoredProperty entry;
        entry.Keys = {key};
        entry.Read = [key, set](TBaseObject& o, QStringView k, QStringView v) {
            if (k != key)
                return false;
            Assign(Cast(o), set, Codec::Read(v));
            return true;
        };
        return entry;
    }

    template <class Get>
    static decltype(auto) Value(const T& o, Get get)
    {
        if constexpr (std::is_member_object_pointer_v<Get>)
            return o.*get;
        else if constexpr (std::is_member_function_pointer_v<Get>)
            return (o.*get)();
        else
            return get(o);
    }

    template <class Set, class V>
    static void Assign(T& o, Set set, V&& value)
    {
        if constexpr (std::is_member_object_pointer_v<Set>)
            o.*set = std::forward<V>(value);
        else if constexpr (std::is_member_function_pointer_v<Set>)
            (o.*set)(std::forward<V>(value));
        else
            set(o, std::forward<V>(value));
    }

    // Script instances are always the object's TBaseObject part; a script can hand a property of
    // one class an object of another.
    static T& Cast(TBaseObject& object)
    {
        auto* typed = dynamic_cast<T*>(&object);
        if (!typed)
            ThrowInvalidTypecast();
        return *typed;
    }
    // Object texts hand only objects of the class to its entries.
    static const T& CastConst(const TBaseObject& object) { return static_cast<const T&>(object); }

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
