// A control class described and registered in this file alone: the factories create it by name
// and by element type, page scripts see it with its published property, and its object text
// carries the stored one. Nothing outside this file knows the class.
#include "controls/base/ControlClass.h"
#include "controls/base/CtrlFactory.h"
#include "controls/fields/CtrlDBLinkObj.h"
#include "controls/script/ScriptClasses.h"
#include "controls/script/ScriptObjects.h"
#include "objects/ObjectFactory.h"
#include "objects/ProjectStream.h"
#include "platform/script/ScriptEngine.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class TCtrlDBDial : public TCtrlDBLinkObj {
public:
    TCtrlDBDial() : TCtrlDBLinkObj(etTrackBar) {}
    int Position = 0;
    static const TControlClass Descriptor;
    const TControlClass& Class() const override { return Descriptor; }
};

TControlClass Describe()
{
    TControlClass cls = DescribeControl<TCtrlDBDial, TCtrlDBLinkObj>("TCtrlDBDial", "TCtrlDBLinkObj");
    TPropertyList<TCtrlDBDial> p(cls);
    p.Direct("Position", "Integer", &TCtrlDBDial::Position, TPropertyText::Stored);
    return cls;
}

const TControlClass TCtrlDBDial::Descriptor = Describe();
const TControlClass& kDial = TCtrlDBDial::Descriptor;
const bool registered = RegisterControlClass(kDial);

TEST(ControlClass, ARegisteredClassIsMadeByTheFactories)
{
    ASSERT_TRUE(registered);
    EXPECT_FALSE(RegisterControlClass(kDial));  // one descriptor per name
    EXPECT_TRUE(ControlClassNames().contains(u"TCtrlDBDial"));
    std::unique_ptr<TCtrlObject> byName(CreateCtrlByClassName(QStringLiteral("TCtrlDBDial")));
    EXPECT_NE(dynamic_cast<TCtrlDBDial*>(byName.get()), nullptr);
    std::unique_ptr<TBaseObject> byText(CreateObjectByTypeName(QStringLiteral("TCtrlDBDial"), QStringLiteral("d")));
    EXPECT_NE(dynamic_cast<TCtrlDBDial*>(byText.get()), nullptr);
}

TEST(ControlClass, ScriptsSeeTheClassAndItsProperty)
{
    EXPECT_TRUE(ScriptClassNames().contains(u"TCtrlDBDial"));
    TCtrlDBDial dial;
    EXPECT_EQ(ScriptClassName(&dial), u"TCtrlDBDial");

    TScriptEngine engine;
    TScriptObjects objects(engine);
    RegisterScriptClasses(engine, objects);
    const TScriptClass* cls = engine.FindClass(QStringLiteral("TCtrlDBDial"));
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->Ancestor()->Name(), u"TCtrlDBLinkObj");
    const TScriptProperty* position = cls->FindProperty(QStringLiteral("Position"));
    ASSERT_NE(position, nullptr);
    std::vector<TScriptValue> params;
    TScriptCall call{&engine, static_cast<TBaseObject*>(&dial), cls, QStringLiteral("Position"), params};
    position->setter(call, TScriptValue(42));
    EXPECT_EQ(dial.Position, 42);
    EXPECT_EQ(position->getter(call).ToInteger(), 42);
    // The ancestors' properties come along.
    EXPECT_NE(cls->FindProperty(QStringLiteral("LlamaBlq")), nullptr);
}

TEST(ControlClass, TheObjectTextCarriesTheStoredProperty)
{
    TCtrlDBDial dial;
    dial.Position = 7;
    TProjectStream text;
    text.WriteObjectBlock(dial);
    const QByteArray bytes = text.data();
    const QString written = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    EXPECT_TRUE(written.startsWith(u"[TCtrlDBDial")) << written.toStdString();
    EXPECT_TRUE(written.contains(u"Position=7")) << written.toStdString();
    // The classes it derives from write theirs first.
    EXPECT_LT(written.indexOf(u"Anchors="), written.indexOf(u"Position=")) << written.toStdString();
    dial.ReadProperty(u"Position", u"9");
    EXPECT_EQ(dial.Position, 9);
    dial.ReadProperty(u"BrdSize", u"3");
    EXPECT_EQ(dial.BrdSize, 3);
}

}  // namespace

// The list of names the program has no code for must never hide a class that has its own
// files: static registration runs in no fixed order, so both orders are tried.
TEST(ControlClass, AClassesOwnDescriptorTakesThePlaceOfAPendingOne)
{
    static TControlClass pendingFirst, ownSecond, ownFirst, pendingSecond;
    for (TControlClass* cls : {&pendingFirst, &ownSecond})
        cls->Name = QStringLiteral("TCtrlDBGaugeA");
    for (TControlClass* cls : {&ownFirst, &pendingSecond})
        cls->Name = QStringLiteral("TCtrlDBGaugeB");
    pendingFirst.Pending = pendingSecond.Pending = true;
    ownSecond.Create = ownFirst.Create = NewControl<TCtrlDBDial>;

    EXPECT_TRUE(RegisterControlClass(pendingFirst));
    EXPECT_TRUE(RegisterControlClass(ownSecond));
    EXPECT_EQ(FindControlClass(u"TCtrlDBGaugeA"), &ownSecond);

    EXPECT_TRUE(RegisterControlClass(ownFirst));
    EXPECT_FALSE(RegisterControlClass(pendingSecond));
    EXPECT_EQ(FindControlClass(u"TCtrlDBGaugeB"), &ownFirst);

    const size_t count = ControlClasses().size();
    EXPECT_FALSE(RegisterControlClass(ownSecond));  // a second own descriptor is still refused
    EXPECT_EQ(ControlClasses().size(), count);
}

namespace {

TControlClass deferredPlaceholder, deferredOwn, neverLoaded;
int loads = 0;
constexpr TElementType kUnusedType = kLastElementType + 20;

void LoadDeferredOwn()
{
    ++loads;
    RegisterControlClass(deferredOwn);
}

}  // namespace

// A class whose code is in a module not loaded yet stands as a placeholder: finding it by name or
// by element type loads the module once, then answers with the class's own descriptor; a
// placeholder that loading did not replace is no class at all.
TEST(ControlClass, FindingADeferredClassLoadsItsModuleOnce)
{
    deferredPlaceholder.Name = deferredOwn.Name = QStringLiteral("TCtrlDBDeferredA");
    deferredPlaceholder.ElementTypes = deferredOwn.ElementTypes = {kUnusedType};
    deferredPlaceholder.Pending = deferredPlaceholder.Deferred = true;
    deferredOwn.Create = NewControl<TCtrlDBDial>;
    neverLoaded.Name = QStringLiteral("TCtrlDBDeferredB");
    neverLoaded.Pending = neverLoaded.Deferred = true;
    ASSERT_TRUE(RegisterControlClass(deferredPlaceholder));
    ASSERT_TRUE(RegisterControlClass(neverLoaded));
    SetDeferredClassLoader(LoadDeferredOwn);

    EXPECT_EQ(FindControlClassForElement(kUnusedType), &deferredOwn);
    EXPECT_EQ(FindControlClass(u"TCtrlDBDeferredA"), &deferredOwn);
    EXPECT_EQ(FindControlClass(u"TCtrlDBDeferredB"), nullptr);
    LoadDeferredControlClasses();
    EXPECT_EQ(loads, 1);
}

TEST(ControlClass, AStateKeyNamesItsStateOnlyAsTheStateIsWritten)
{
    const struct {
        const char* key;
        int states;
        int state;  // -1: not a key of the group
    } cases[] = {
        {"TextAlpha0", 3, 0},    {"TextAlpha2", 3, 2},       {"TextAlpha3", 3, -1},
        {"TextAlpha10", 12, 10}, {"TextAlpha01", 3, -1},     {"TextAlpha", 3, -1},
        {"TextAlpha-1", 3, -1},  {"TextAlpha+1", 3, -1},     {"textalpha0", 3, -1},
        {"TextAlphaX0", 3, -1},  {"TextAlph0", 3, -1},       {"TextAlpha0", 0, -1},
        {"TextAlpha 1", 3, -1},  {"TextAlpha\u0661", 3, -1}, {"TextAlpha99999999999", 3, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StateOfKey(QString::fromUtf8(c.key), "TextAlpha", c.states), c.state) << c.key;
}
