/*
 * Publishes the program's classes to the page-script engine. A thirty-row table gives each class
 * its name, its ancestor, an optional test that recognises its objects and an optional function
 * that adds its properties. RegisterScriptClasses walks the table in order, adding each class and
 * then running its publisher. Every property built through TPublisher turns the call's instance
 * back into the C++ object with Self. A binding set with SetScriptClassBinding reaches an engine
 * only if it is set before that engine is registered, while ScriptClassName reads the tests at
 * each call.
 */
#include "controls/ScriptClasses.h"

#include "controls/CtrlDBLinkObj.h"
#include "controls/CtrlDBTestObj.h"
#include "controls/CtrlDBText.h"
#include "controls/CtrlMarco.h"
#include "controls/ScriptObjects.h"
#include "platform/script/ScriptEngine.h"
#include "windows/TextFont.h"

#include <array>
#include <type_traits>

namespace {

// ---- property helpers ----

// Script instances of the program's objects are always their TBaseObject part.
template <class T>
T& Self(TScriptCall& call)
{
    // The instance is taken as a TBaseObject first so that dynamic_cast can check it really is a
    // T; a TCtrlDBText property called on another kind of object raises a script error instead of
    // working on the wrong type.
    auto* object = dynamic_cast<T*>(static_cast<TBaseObject*>(call.Instance));
    if (!object)
        throw EScriptError(QStringLiteral("Invalid class typecast"));
    return *object;
}

// bool is tested first because it is also integral and would otherwise reach scripts as a number;
// every other non-floating type goes through qint64.
template <class V>
TScriptValue ToScript(V value)
{
    if constexpr (std::is_same_v<V, bool>)
        return TScriptValue(value);
    else if constexpr (std::is_floating_point_v<V>)
        return TScriptValue(double(value));
    else
        return TScriptValue(qint64(value));
}

// Integers are read as a script integer and narrowed to the field's type by a plain cast, so a
// value outside the field's range is not rejected.
template <class V>
V FromScript(const TScriptValue& value)
{
    if constexpr (std::is_same_v<V, bool>)
        return value.ToBoolean();
    else if constexpr (std::is_floating_point_v<V>)
        return V(value.ToReal());
    else
        return V(value.ToInteger());
}

// Each accessor given here is wrapped in a lambda that resolves the instance with Self<T>, so the
// getters and setters only ever see a T&.
template <class T>
class TPublisher {
public:
    explicit TPublisher(TScriptClass& cls) : cls_(cls) {}

    template <class Get, class Set>
    void Prop(const char* name, const char* type, Get get, Set set)
    {
        cls_.AddProperty(
            QString::fromLatin1(name), QString::fromLatin1(type), [get](TScriptCall& c) { return get(Self<T>(c)); },
            [set](TScriptCall& c, const TScriptValue& v) { set(Self<T>(c), v); });
    }

    template <class Get>
    void ReadOnly(const char* name, const char* type, Get get)
    {
        cls_.AddProperty(QString::fromLatin1(name), QString::fromLatin1(type),
                         [get](TScriptCall& c) { return get(Self<T>(c)); });
    }

    // A field read directly and written through its setter.
    template <class V, class Owner, class SetOwner>
    void Field(const char* name, const char* type, V Owner::*field, void (SetOwner::*setter)(V))
    {
        // V is deduced from both the field and the setter, so their types must agree exactly.
        // Owner and SetOwner may be base classes of T, which lets a publisher use inherited
        // members. Writes go through the setter so its side effects run; reads take the field as
        // it is.
        Prop(name, type, [field](T& o) { return ToScript(o.*field); },
             [setter](T& o, const TScriptValue& v) { (o.*setter)(FromScript<V>(v)); });
    }

    // A field read and written directly.
    template <class V, class Owner>
    void Direct(const char* name, const char* type, V Owner::*field)
    {
        // Writes store straight into the field; nothing else on the object is updated or checked.
        Prop(name, type, [field](T& o) { return ToScript(o.*field); },
             [field](T& o, const TScriptValue& v) { o.*field = FromScript<V>(v); });
    }

private:
    TScriptClass& cls_;
};

// ---- the control families' bindings ----

void PublishCtrlObject(TScriptClass& cls, TScriptObjects&)
{
    // Most control properties use Field, so a script write runs the matching Set method; Name,
    // ShowHint and Hint go through methods both ways.
    TPublisher<TCtrlObject> p(cls);
    p.Prop("Name", "string", [](TCtrlObject& o) { return TScriptValue(o.Name); },
           [](TCtrlObject& o, const TScriptValue& v) { o.SetName(v.ToString()); });
    p.Field("Visible", "Boolean", &TCtrlObject::Visible, &TCtrlObject::SetVisible);
    p.Field("Left", "Integer", &TCtrlObject::Left, &TCtrlObject::SetLeft);
    p.Field("Top", "Integer", &TCtrlObject::Top, &TCtrlObject::SetTop);
    p.Field("Width", "Integer", &TCtrlObject::Width, &TCtrlObject::SetWidth);
    p.Field("Height", "Integer", &TCtrlObject::Height, &TCtrlObject::SetHeight);
    p.Field("Anchors", "Integer", &TCtrlObject::Anchors, &TCtrlObject::SetAnchors);
    p.Field("BrdSize", "Integer", &TCtrlObject::BrdSize, &TCtrlObject::SetBrdSize);
    p.Field("TabStop", "Boolean", &TCtrlObject::TabStop, &TCtrlObject::SetTabStop);
    p.Field("Locked", "Boolean", &TCtrlObject::Locked, &TCtrlObject::SetLocked);
    p.Field("Enabled", "Boolean", &TCtrlObject::Enabled, &TCtrlObject::SetEnabled);
    p.Prop("ShowHint", "Boolean", [](TCtrlObject& o) { return TScriptValue(o.GetShowHint()); },
           [](TCtrlObject& o, const TScriptValue& v) { o.SetShowHint(v.ToBoolean()); });
    p.Prop("Hint", "string", [](TCtrlObject& o) { return TScriptValue(o.GetHint()); },
           [](TCtrlObject& o, const TScriptValue& v) { o.SetHint(v.ToString()); });
    p.Field("WaitHint", "Cardinal", &TCtrlObject::WaitHint, &TCtrlObject::SetWaitHint);
    p.Field("Background", "TColor", &TCtrlObject::Background, &TCtrlObject::SetBackground);
    p.Field("BackgAlpha", "Integer", &TCtrlObject::BackgAlpha, &TCtrlObject::SetBackgAlpha);
}

// The block and element numbers are plain fields: changing them from a script updates no other
// state.
void PublishCtrlDBField(TScriptClass& cls, TScriptObjects&)
{
    TPublisher<TCtrlDBField> p(cls);
    p.Direct("LlamaBlq", "Integer", &TCtrlDBField::LlamaBlq);
    p.Direct("LlamaEle", "Integer", &TCtrlDBField::LlamaEle);
}

// The scores and ReadOnly are Direct, so writing them calls no setter; only the font passes
// through methods.
void PublishCtrlDBTestObj(TScriptClass& cls, TScriptObjects& objects)
{
    TPublisher<TCtrlDBTestObj> p(cls);
    // The font lives inside the control: a script's reference to it goes with the control's.
    p.Prop("Font", "TTextFont", [&objects](TCtrlDBTestObj& o) { return objects.PartOf(o.GetFont(), &o); },
           [](TCtrlDBTestObj& o, const TScriptValue& v) {
               // Only a script object that is a TTextFont is accepted; anything else raises the
               // error and leaves the control's font as it was.
               auto* font = dynamic_cast<TTextFont*>(static_cast<TBaseObject*>(v.Instance()));
               if (!font)
                   throw EScriptError(QStringLiteral("A font is needed"));
               o.SetFont(*font);
           });
    p.Direct("SuccessVal", "Double", &TCtrlDBTestObj::SuccessVal);
    p.Direct("FailedVal", "Double", &TCtrlDBTestObj::FailedVal);
    p.Direct("ReadOnly", "Boolean", &TCtrlDBTestObj::ReadOnly);
}

// Font and MaxWidth are read-only; the font is handed out as a part of the control, as for answer
// controls, but cannot be replaced.
void PublishCtrlDBText(TScriptClass& cls, TScriptObjects& objects)
{
    TPublisher<TCtrlDBText> p(cls);
    p.Prop("Text", "string", [](TCtrlDBText& o) { return TScriptValue(o.GetText()); },
           [](TCtrlDBText& o, const TScriptValue& v) { o.SetText(v.ToString()); });
    p.Prop("AntiAlias", "Boolean", [](TCtrlDBText& o) { return TScriptValue(o.GetAntiAlias()); },
           [](TCtrlDBText& o, const TScriptValue& v) { o.SetAntiAlias(v.ToBoolean()); });
    p.ReadOnly("Font", "TTextFont", [&objects](TCtrlDBText& o) { return objects.PartOf(o.GetFont(), &o); });
    p.ReadOnly("MaxWidth", "Integer", [](TCtrlDBText& o) { return TScriptValue(o.GetMaxWidth()); });
}

void PublishCtrlMarco(TScriptClass& cls, TScriptObjects&)
{
    TPublisher<TCtrlMarco> p(cls);
    p.Field("Type", "Integer", &TCtrlMarco::Type, &TCtrlMarco::SetType);
    p.Field("BorderSize", "Integer", &TCtrlMarco::BorderSize, &TCtrlMarco::SetBorderSize);
    p.Field("ShadowSize", "Integer", &TCtrlMarco::ShadowSize, &TCtrlMarco::SetShadowSize);
    p.Field("ClientColor", "TColor", &TCtrlMarco::ClientColor, &TCtrlMarco::SetClientColor);
    p.Field("BorderColor", "TColor", &TCtrlMarco::BorderColor, &TCtrlMarco::SetBorderColor);
    p.Field("ShadowColor", "TColor", &TCtrlMarco::ShadowColor, &TCtrlMarco::SetShadowColor);
    p.Field("GradColor1", "TColor", &TCtrlMarco::GradColor1, &TCtrlMarco::SetGradColor1);
    p.Field("GradColor2", "TColor", &TCtrlMarco::GradColor2, &TCtrlMarco::SetGradColor2);
    p.Field("GradDirect", "Integer", &TCtrlMarco::GradDirect, &TCtrlMarco::SetGradDirect);
    p.Field("GradAlpha1", "Integer", &TCtrlMarco::GradAlpha1, &TCtrlMarco::SetGradAlpha1);
    p.Field("GradAlpha2", "Integer", &TCtrlMarco::GradAlpha2, &TCtrlMarco::SetGradAlpha2);
    p.Field("BorderAlpha", "Integer", &TCtrlMarco::BorderAlpha, &TCtrlMarco::SetBorderAlpha);
    p.Field("ShadowAlpha", "Integer", &TCtrlMarco::ShadowAlpha, &TCtrlMarco::SetShadowAlpha);
    p.Field("PaintClient", "Boolean", &TCtrlMarco::PaintClient, &TCtrlMarco::SetPaintClient);
    p.Field("Stretch", "Boolean", &TCtrlMarco::Stretch, &TCtrlMarco::SetStretch);
    p.Field("AntiAlias", "Boolean", &TCtrlMarco::AntiAlias, &TCtrlMarco::SetAntiAlias);
    p.Field("GammaCorrect", "Boolean", &TCtrlMarco::GammaCorrect, &TCtrlMarco::SetGammaCorrect);
    p.ReadOnly("MinWidth", "Integer", [](TCtrlMarco& o) { return TScriptValue(o.GetMinWidth()); });
    p.ReadOnly("MinHeight", "Integer", [](TCtrlMarco& o) { return TScriptValue(o.GetMinHeight()); });
}

// True for objects of T and of any class derived from it, false for a null pointer; because
// ancestors pass too, ScriptClassName needs Depth to find the most derived row.
template <class T>
bool IsA(const TBaseObject* object)
{
    return dynamic_cast<const T*>(object) != nullptr;
}

// ---- the class table ----

struct TScriptClassRow {
    const char* Name;
    const char* Ancestor;
    // Null means objects are never reported as this class, only as a recognised ancestor.
    TScriptIsClassFunc IsClass;
    // Null means the class gets no properties of its own.
    TScriptPublishFunc Publish;
};

// A function-local static, so the table is built on first use even from other files' static
// initialisers, and its rows stay writable for SetScriptClassBinding. Each row's ancestor sits on
// an earlier row; TBaseObject's ancestor TObject has no row.
std::array<TScriptClassRow, 30>& ClassTable()
{
    static std::array<TScriptClassRow, 30> table{{
        {"TBaseObject", "TObject", IsA<TBaseObject>, nullptr},
        {"TListObject", "TBaseObject", IsA<TListObject>, nullptr},
        {"TTextFont", "TBaseObject", IsA<TTextFont>, nullptr},
        {"TCtrlObject", "TBaseObject", IsA<TCtrlObject>, PublishCtrlObject},
        {"TCtrlMarco", "TBaseObject", IsA<TCtrlMarco>, PublishCtrlMarco},
        {"TCtrlDBField", "TCtrlObject", IsA<TCtrlDBField>, PublishCtrlDBField},
        {"TCtrlDBLinkObj", "TCtrlDBField", IsA<TCtrlDBLinkObj>, nullptr},
        {"TCtrlDBLinkDyn", "TCtrlDBLinkObj", nullptr, nullptr},
        {"TCtrlDBLink", "TCtrlDBLinkDyn", nullptr, nullptr},
        {"TCtrlDBVisor", "TCtrlDBField", nullptr, nullptr},
        {"TCtrlDBMetafile", "TCtrlDBLinkObj", nullptr, nullptr},
        {"TCtrlDBLabel", "TCtrlDBLinkDyn", nullptr, nullptr},
        {"TCtrlDBText", "TCtrlDBLinkObj", IsA<TCtrlDBText>, PublishCtrlDBText},
        {"TCtrlDBEquation", "TCtrlDBLinkObj", nullptr, nullptr},
        {"TCtrlDBImage", "TCtrlDBLinkObj", nullptr, nullptr},
        {"TCtrlDBFlash", "TCtrlDBVisor", nullptr, nullptr},
        {"TCtrlDBMovie", "TCtrlDBField", nullptr, nullptr},
        {"TCtrlDBAudio", "TCtrlDBField", nullptr, nullptr},
        {"TCtrlDBWebFile", "TCtrlDBVisor", nullptr, nullptr},
        {"TCtrlDBPanel", "TCtrlDBLinkObj", nullptr, nullptr},
        {"TCtrlDBShape", "TCtrlDBLinkObj", nullptr, nullptr},
        {"TCtrlDBButton", "TCtrlDBField", nullptr, nullptr},
        {"TCtrlDBTestObj", "TCtrlDBField", IsA<TCtrlDBTestObj>, PublishCtrlDBTestObj},
        {"TCtrlDBQuestion", "TCtrlDBTestObj", nullptr, nullptr},
        {"TCtrlDBCheckBox", "TCtrlDBTestObj", nullptr, nullptr},
        {"TCtrlDBComboBox", "TCtrlDBTestObj", nullptr, nullptr},
        {"TCtrlDBEdit", "TCtrlDBTestObj", nullptr, nullptr},
        {"TCtrlDBBlock", "TCtrlDBTestObj", nullptr, nullptr},
        {"TCtrlDBBlockA", "TCtrlDBBlock", nullptr, nullptr},
        {"TCtrlDBBlockB", "TCtrlDBBlock", nullptr, nullptr},
    }};
    return table;
}

// Linear, exact, case-sensitive search; a null result is how Depth knows it has passed
// TBaseObject.
const TScriptClassRow* FindRow(QLatin1StringView name)
{
    for (const TScriptClassRow& row : ClassTable())
        if (name == QLatin1StringView(row.Name))
            return &row;
    return nullptr;
}

// Rows above it in the class tree (TBaseObject has depth 0).
int Depth(const TScriptClassRow& row)
{
    // TCtrlDBText climbs through TCtrlDBLinkObj, TCtrlDBField, TCtrlObject and TBaseObject before
    // TObject finds no row, giving 4. The walk relies on the ancestors forming no cycle.
    int depth = 0;
    for (const TScriptClassRow* r = FindRow(QLatin1StringView(row.Ancestor)); r;
         r = FindRow(QLatin1StringView(r->Ancestor)))
        ++depth;
    return depth;
}

}  // namespace

// Both parts of the row are replaced, so null for one clears it.
bool SetScriptClassBinding(const QString& className, TScriptIsClassFunc isClass, TScriptPublishFunc publish)
{
    for (TScriptClassRow& row : ClassTable()) {
        if (className == QLatin1StringView(row.Name)) {
            row.IsClass = isClass;
            row.Publish = publish;
            return true;
        }
    }
    return false;
}

QStringList ScriptClassNames()
{
    QStringList names;
    for (const TScriptClassRow& row : ClassTable())
        names << QString::fromLatin1(row.Name);
    return names;
}

// Each class is added before its publisher runs, and ancestors come earlier in the table. Some
// properties keep a reference to objects, so it must outlive the engine's use of them.
void RegisterScriptClasses(TScriptEngine& engine, TScriptObjects& objects)
{
    for (const TScriptClassRow& row : ClassTable()) {
        TScriptClass* cls = engine.AddClass(QString::fromLatin1(row.Name), QString::fromLatin1(row.Ancestor));
        if (row.Publish)
            row.Publish(*cls, objects);
    }
}

// Starts from the TBaseObject row at depth 0 and keeps the deepest recognising row; the strict
// comparison keeps the earlier row on a tie. A null object passes no test and yields TBaseObject.
// Example: a TCtrlDBBlockA, whose rows have no test here, is recognised by TCtrlDBTestObj at depth
// 3 and named so.
QString ScriptClassName(const TBaseObject* object)
{
    const TScriptClassRow* best = &ClassTable().front();
    int bestDepth = 0;
    for (const TScriptClassRow& row : ClassTable()) {
        if (row.IsClass && row.IsClass(object)) {
            const int depth = Depth(row);
            if (depth > bestDepth) {
                best = &row;
                bestDepth = depth;
            }
        }
    }
    return QString::fromLatin1(best->Name);
}
