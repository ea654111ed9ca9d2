#include "controls/base/ControlClass.h"

#include "objects/ProjectStream.h"
#include "objects/ValueText.h"
#include "platform/script/ScriptError.h"

#include <algorithm>

namespace {

// Filled by the static registrations of the class files, before main: a function-local list so
// that its construction does not depend on the order in which those files start.
std::vector<const TControlClass*>& Registry()
{
    static std::vector<const TControlClass*> registry;
    return registry;
}

const TPublishedProperty* FindProperty(const TControlClass& cls, QStringView key)
{
    for (const TPublishedProperty& p : cls.Properties)
        if (p.Text != TPropertyText::None && key == p.Name)
            return &p;
    return nullptr;
}

TScriptValue ParseAs(const QString& type, QStringView text)
{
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

void WriteAs(TProjectStream& stream, const TPublishedProperty& p, const TScriptValue& value)
{
    if (p.Type == u"Boolean")
        stream.WriteBool(p.Name, value.ToBoolean());
    else if (p.Type == u"TColor")
        stream.WriteColor(p.Name, TColor(value.ToInteger()));
    else if (p.Type == u"Double")
        stream.WriteFloat(p.Name, value.ToReal());
    else if (p.Type == u"string")
        stream.WriteString(p.Name, value.ToString());
    else
        stream.WriteInteger(p.Name, int(value.ToInteger()));
}

}  // namespace

bool RegisterControlClass(const TControlClass& descriptor)
{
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

std::vector<const TControlClass*> ControlClasses() { return Registry(); }

const TControlClass* FindControlClass(QStringView name)
{
    for (const TControlClass* cls : Registry())
        if (name == cls->Name)
            return cls;
    return nullptr;
}

const TControlClass* FindControlClassForElement(TElementType type)
{
    for (const TControlClass* cls : Registry())
        if (std::ranges::find(cls->ElementTypes, type) != cls->ElementTypes.end())
            return cls;
    return nullptr;
}

void WritePublishedProperties(TProjectStream& stream, const TBaseObject& object, const TControlClass& cls)
{
    auto& self = const_cast<TBaseObject&>(object);  // the getters only read
    for (const TPublishedProperty& p : cls.Properties)
        if (p.Text == TPropertyText::Stored)
            WriteAs(stream, p, p.Get(self, nullptr));
}

bool ReadPublishedProperty(TBaseObject& object, const TControlClass& cls, QStringView key, QStringView value)
{
    const TPublishedProperty* p = FindProperty(cls, key);
    if (!p || !p->Set)
        return false;
    p->Set(object, ParseAs(p->Type, value));
    return true;
}

void ThrowInvalidScriptTypecast() { throw EScriptError(QStringLiteral("Invalid class typecast")); }
