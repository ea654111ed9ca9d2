/*
 * Keeps the program-wide list of class descriptors and the routines that walk it. Registration
 * swaps a pending placeholder for the class's own descriptor in the same slot. A lookup that hits
 * a deferred placeholder runs the module loader once and then searches again. Reading and writing
 * object texts recurse through the Base chain. Published properties become text entries whose
 * values are parsed and written according to their script type name.
 */
#include "controls/base/ControlClass.h"

#include "objects/ProjectStream.h"
#include "objects/ValueText.h"
#include "platform/script/ScriptError.h"

#include <algorithm>
#include <utility>

namespace {

// Filled by the static registrations of the class files, before main: a function-local list so
// that its construction does not depend on the order in which those files start.
std::vector<const TControlClass*>& Registry()
{
    static std::vector<const TControlClass*> registry;
    return registry;
}

// Cleared when it is taken, so the loader runs at most once; it is also null when no loader was
// set.
void (*DeferredLoader)() = nullptr;

// A placeholder of a class whose code is in a module loads the module once; the class's own
// descriptor has taken the placeholder's place by then, unless loading failed.
template <class Match>
const TControlClass* FindLoaded(Match match)
{
    const auto find = [&]() -> const TControlClass* {
        for (const TControlClass* cls : Registry())
            if (match(*cls))
                return cls;
        return nullptr;
    };
    const TControlClass* cls = find();
    if (!cls || !cls->Deferred)
        return cls;
    // The module's own descriptors replace the placeholders through RegisterControlClass; a class
    // still deferred after this yields null, whether the loader failed or had already run.
    LoadDeferredControlClasses();
    cls = find();
    return cls && !cls->Deferred ? cls : nullptr;
}

TScriptValue ParseAs(const QString& type, QStringView text)
{
    // Integer, Cardinal and any type name not matched here fall through to the integer parser;
    // WriteAs below makes the same choice for writing.
    if (type == u"Boolean")
        return TScriptValue(ParseBool(text));
    if (type == u"TColor")
        return TScriptValue(qint64(ParseColor(text)));
    if (type == u"Double")
        return TScriptValue(ParseFloat(text));
    if (type == u"string")
        return TScriptValue(UnescapeText(text));
    return TScriptValue(ParseInteger(text));
}

void WriteAs(TProjectStream& stream, const QString& name, const QString& type, const TScriptValue& value)
{
    if (type == u"Boolean")
        stream.WriteBool(name, value.ToBoolean());
    else if (type == u"TColor")
        stream.WriteColor(name, TColor(value.ToInteger()));
    else if (type == u"Double")
        stream.WriteFloat(name, value.ToReal());
    else if (type == u"string")
        stream.WriteString(name, value.ToString());
    else
        stream.WriteInteger(name, int(value.ToInteger()));
}

}  // namespace

TControlClass DescribeRowClass(const char* name, const char* ancestor, bool inFactory, TElementType type)
{
    TControlClass cls;
    cls.Name = QString::fromLatin1(name);
    cls.Ancestor = QString::fromLatin1(ancestor);
    cls.Scripted = !cls.Ancestor.isEmpty();
    cls.InFactory = inFactory;
    if (type >= 0)
        cls.ElementTypes = {type};
    return cls;
}

bool RegisterControlClass(const TControlClass& descriptor)
{
    // The loop runs over references to the stored pointers, so a replacement takes the
    // placeholder's slot. An existing real class, or two pending ones, keep the first; a real
    // descriptor arriving after a pending one replaces it.
    for (const TControlClass*& cls : Registry()) {
        if (descriptor.Name != cls->Name)
            continue;
        if (!cls->Pending || descriptor.Pending)
            return false;
        cls = &descriptor;
        return true;
    }
    Registry().push_back(&descriptor);
    return true;
}

// Returns a copy, so later registrations do not change a list already handed out.
std::vector<const TControlClass*> ControlClasses() { return Registry(); }

void SetDeferredClassLoader(void (*loader)()) { DeferredLoader = loader; }

void LoadDeferredControlClasses()
{
    // The loader is taken and cleared before it runs, so a lookup made while the module loads
    // finds no loader and does not start it again.
    if (auto* loader = std::exchange(DeferredLoader, nullptr))
        loader();
}

const TControlClass* FindControlClass(QStringView name)
{
    return FindLoaded([name](const TControlClass& cls) { return name == cls.Name; });
}

const TControlClass* FindControlClassForElement(TElementType type)
{
    return FindLoaded([type](const TControlClass& cls) {
        return std::ranges::find(cls.ElementTypes, type) != cls.ElementTypes.end();
    });
}

void WritePublishedProperties(TProjectStream& stream, const TBaseObject& object, const TControlClass& cls)
{
    // Recursion comes first, so the entries of a derived class follow those of its ancestors in
    // the text.
    if (cls.Base)
        WritePublishedProperties(stream, object, *cls.Base);
    for (const TStoredProperty& p : cls.Stored)
        if (p.Write)
            p.Write(stream, object);
}

bool ReadPublishedProperty(TBaseObject& object, const TControlClass& cls, QStringView key, QStringView value)
{
    // The first entry that takes the key ends the search, so a key this class claims hides the
    // same key of a base.
    for (const TStoredProperty& p : cls.Stored)
        if (p.Read && p.Read(object, key, value))
            return true;
    return cls.Base && ReadPublishedProperty(object, *cls.Base, key, value);
}

int StateOfKey(QStringView key, const char* name, int states)
{
    const QLatin1String prefix(name);
    if (!key.startsWith(prefix))
        return -1;
    const QStringView digits = key.sliced(prefix.size());
    // At most nine digits keep the number within int, and a leading zero is refused because
    // QString::number never writes one: with the name "Color" and 20 states, "Color12" gives 12,
    // while "Color012" and "Color25" give -1.
    if (digits.isEmpty() || digits.size() > 9 || (digits.size() > 1 && digits.front() == u'0'))
        return -1;
    int state = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return -1;
        state = state * 10 + (c.unicode() - u'0');
    }
    return state < states ? state : -1;
}

bool ReadPublishedChild(TBaseObject& object, const TControlClass& cls, QIODevice& stream, const QString& typeName,
                        const QString& name)
{
    for (const TStoredProperty& p : cls.Stored)
        if (p.ReadChild && p.ReadChild(object, stream, typeName, name))
            return true;
    return cls.Base && ReadPublishedChild(object, *cls.Base, stream, typeName, name);
}

TStoredProperty MakeStoredPublished(const TPublishedProperty& property, bool written)
{
    TStoredProperty entry;
    entry.Keys = {property.Name};
    // The lambdas copy the name, type and getter, so the entry does not depend on the property
    // record outliving it.
    if (written)
        entry.Write = [name = property.Name, type = property.Type, get = property.Get](TProjectStream& stream,
                                                                                       const TBaseObject& object) {
            // The getters only read.
            WriteAs(stream, name, type, get(const_cast<TBaseObject&>(object), nullptr));
        };
    // Without a setter the entry has no Read, so when reading it passes the key on to the other
    // entries.
    if (property.Set)
        entry.Read = [name = property.Name, type = property.Type,
                      set = property.Set](TBaseObject& object, QStringView key, QStringView value) {
            if (key != name)
                return false;
            set(object, ParseAs(type, value));
            return true;
        };
    return entry;
}

// Every failed TPropertyList<T>::Cast ends here, raised as a script error.
void ThrowInvalidScriptTypecast() { throw EScriptError(QStringLiteral("Invalid class typecast")); }
