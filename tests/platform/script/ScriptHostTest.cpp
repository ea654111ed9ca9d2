// What the host registers: classes with properties and methods, functions, constants,
// variables, units; and weak references to host objects that go away.
#include "ScriptTestSupport.h"
#include <gtest/gtest.h>
#include <map>

using scripttest::TPrintingEngine;

namespace {

// Host-side control. Its virtual destructor lets dynamic_cast in ValueOf tell buttons apart, and
// lets the map delete buttons through the base pointer. Its lifetime dies with it, which is what
// turns later script access into "The object no longer exists". lastDY starts at -1, so a call to
// MoveBy is visible even when DY is 0.
struct TTestCtrl {
    virtual ~TTestCtrl() = default;
    QString name;
    QString caption;
    qint64 left = 0;
    qint64 lastDY = -1;
    TScriptLifetime life;
};

struct TTestButton : TTestCtrl {
    bool pressed = false;
};

// A page of controls that scripts reach through FindCtrl, and Kill to remove one while a script runs.
class ScriptHost : public ::testing::Test {
protected:
    // Registers TTestButton under TTestCtrl in the script class tree. Then it adds properties,
    // methods, global functions, a constant and the Sender variable. Finally it creates one plain
    // control "uno" and one button "boton".
    void SetUp() override
    {
        TScriptEngine& e = host.engine;
        ctrlClass = e.AddClass(QStringLiteral("TTestCtrl"), QStringLiteral("TObject"));
        buttonClass = e.AddClass(QStringLiteral("TTestButton"), QStringLiteral("TTestCtrl"));
        // Casts the script instance back to the control. This holds because ValueOf hands the
        // engine only TTestCtrl objects.
        auto self = [](TScriptCall& c) { return static_cast<TTestCtrl*>(c.Instance); };
        // The getter and setter pair makes Caption read-write from both dialects.
        ctrlClass->AddProperty(
            QStringLiteral("Caption"), QStringLiteral("string"),
            [=](TScriptCall& c) { return TScriptValue(self(c)->caption); },
            [=](TScriptCall& c, const TScriptValue& v) { self(c)->caption = v.ToString(); });
        ctrlClass->AddProperty(
            QStringLiteral("Left"), QStringLiteral("Integer"),
            [=](TScriptCall& c) { return TScriptValue(self(c)->left); },
            [=](TScriptCall& c, const TScriptValue& v) { self(c)->left = v.ToInteger(); });
        // Only a getter is given, so assigning to Name fails with the read-only error in the table
        // below.
        ctrlClass->AddProperty(QStringLiteral("Name"), QStringLiteral("string"),
                               [=](TScriptCall& c) { return TScriptValue(self(c)->name); });
        // DY has a default, so MoveBy(3) still supplies Params[1], as 0, which is why the
        // C++Script test expects lastDY to be 0.
        ctrlClass->AddMethod(QStringLiteral("procedure MoveBy(DX: Integer; DY: Integer = 0)"), [=](TScriptCall& c) {
            self(c)->left += c.Params[0].ToInteger();
            self(c)->lastDY = c.Params[1].ToInteger();
            return TScriptValue();
        });
        // The class name comes from c.Class, the class the value carries, not the one that
        // registered the method. So a button prints "TTestButton  at 0", with two spaces because
        // its caption is empty.
        ctrlClass->AddMethod(QStringLiteral("function Describe: string"), [=](TScriptCall& c) {
            return TScriptValue(
                QStringLiteral("%1 %2 at %3").arg(c.Class->Name(), self(c)->caption).arg(self(c)->left));
        });
        // The cast to TTestButton relies on the engine giving Pressed only objects of that class.
        // The AncestorLacksDerivedProperty and TypecastOffTheClassTree cases expect it to refuse
        // any others.
        buttonClass->AddProperty(
            QStringLiteral("Pressed"), QStringLiteral("Boolean"),
            [=](TScriptCall& c) { return TScriptValue(static_cast<TTestButton*>(self(c))->pressed); },
            [=](TScriptCall& c, const TScriptValue& v) {
                static_cast<TTestButton*>(self(c))->pressed = v.ToBoolean();
            });
        // The lookup is an exact std::map key, so 'UNO' finds nothing and the script gets nil.
        e.AddFunction(QStringLiteral("function FindCtrl(const Name: string): TTestCtrl"),
                      [this](TScriptCall& c) { return ValueOf(c.Params[0].ToString()); });
        // Erasing destroys the control and its lifetime while the script may still hold a
        // reference to it.
        e.AddFunction(QStringLiteral("procedure Kill(const Name: string)"), [this](TScriptCall& c) {
            ctrls.erase(c.Params[0].ToString());
            return TScriptValue();
        });
        e.AddFunction(QStringLiteral("procedure Boom"),
                      [](TScriptCall&) -> TScriptValue { throw Exception(QStringLiteral("Fallo del programa")); });
        // 0xFF is 255, which the Pascal test prints as "uno 255".
        e.AddConstant(QStringLiteral("clRed"), QStringLiteral("TColor"), 0xFF);
        // Filled from outside with SetVariable before a run; see SenderIsReboundEveryRun.
        e.AddVariable(QStringLiteral("Sender"), QStringLiteral("TTestCtrl"));
        Add<TTestCtrl>(QStringLiteral("uno"));
        Add<TTestButton>(QStringLiteral("boton"));
    }

    // The map owns the control. Adding a name already present destroys the control it held.
    template <typename T>
    T* Add(const QString& name)
    {
        auto c = std::make_unique<T>();
        c->name = name;
        T* raw = c.get();
        ctrls[name] = std::move(c);
        return raw;
    }

    // An unknown name gives an empty value, which scripts compare equal to nil. Otherwise the
    // script class follows the object's dynamic type. Watch ties the value to the control's
    // lifetime, so a destroyed control is reported instead of being read.
    TScriptValue ValueOf(const QString& name)
    {
        auto it = ctrls.find(name);
        if (it == ctrls.end())
            return TScriptValue();
        TTestCtrl* c = it->second.get();
        const TScriptClass* cls = dynamic_cast<TTestButton*>(c) ? buttonClass : ctrlClass;
        return TScriptValue::Object(static_cast<void*>(c), cls, c->life.Watch());
    }

    TPrintingEngine host;
    TScriptClass* ctrlClass = nullptr;
    TScriptClass* buttonClass = nullptr;
    std::map<QString, std::unique_ptr<TTestCtrl>> ctrls;
};

TEST_F(ScriptHost, PascalScriptSetsPropertiesAndCallsMethods)
{
    // Trace of "uno": Left goes 0, then +5 to 5, then MoveBy(10) to 15, as Describe prints.
    // MoveBy(1, 2) then makes it 16 and sets lastDY to 2.
    const QString out =
        host.Run(QStringLiteral("PascalScript"), QStringLiteral("var c: TTestCtrl;\n"
                                                                "begin\n"
                                                                "  c := FindCtrl('UNO');\n"
                                                                "  Print(c = nil);\n"
                                                                "  c := FindCtrl('uno');\n"
                                                                "  c.Caption := 'Hola';\n"
                                                                "  c.Left := c.Left + 5;\n"
                                                                "  c.MoveBy(10);\n"
                                                                "  Print(c.Describe);\n"
                                                                "  c.MoveBy(1, 2);\n"
                                                                "  TTestButton(FindCtrl('boton')).Pressed := True;\n"
                                                                "  Print(TTestButton(FindCtrl('boton')).Pressed);\n"
                                                                "  Print(FindCtrl('boton').Describe());\n"
                                                                "  Print(c.Name + ' ' + IntToStr(clRed));\n"
                                                                "end."));
    EXPECT_EQ(out, QStringLiteral("True|TTestCtrl Hola at 15|True|TTestButton  at 0|uno 255"));
    EXPECT_EQ(ctrls[QStringLiteral("uno")]->caption, QStringLiteral("Hola"));
    EXPECT_EQ(ctrls[QStringLiteral("uno")]->left, 16);
    EXPECT_EQ(ctrls[QStringLiteral("uno")]->lastDY, 2);
    EXPECT_TRUE(static_cast<TTestButton*>(ctrls[QStringLiteral("boton")].get())->pressed);
}

TEST_F(ScriptHost, CppScriptSetsPropertiesAndCallsMethods)
{
    // Left goes 0, then += 5 to 5, then MoveBy(3) to 8.
    const QString out =
        host.Run(QStringLiteral("C++Script"), QStringLiteral("{\n"
                                                             "  TTestCtrl c = FindCtrl(\"uno\");\n"
                                                             "  c.Caption = \"Hi\";\n"
                                                             "  c.Left += 5;\n"
                                                             "  c.MoveBy(3);\n"
                                                             "  TTestButton(FindCtrl(\"boton\")).Pressed = true;\n"
                                                             "  Print(c.Describe());\n"
                                                             "}"));
    EXPECT_EQ(out, QStringLiteral("TTestCtrl Hi at 8"));
    EXPECT_EQ(ctrls[QStringLiteral("uno")]->lastDY, 0);
    EXPECT_TRUE(static_cast<TTestButton*>(ctrls[QStringLiteral("boton")].get())->pressed);
}

struct THostErrorCase {
    const char* name;
    const char* source;
    const char* expected;
};

// Makes googletest name a failing case by its label, not by dumping its bytes.
void PrintTo(const THostErrorCase& c, std::ostream* os) { *os << c.name; }

const THostErrorCase kHostErrors[] = {
    {"TypecastOffTheClassTree", "begin\n  TTestButton(FindCtrl('uno')).Pressed := True;\nend.",
     "error: Invalid class typecast @ 2:3"},
    {"ReadOnlyProperty", "begin\n  FindCtrl('uno').Name := 'x';\nend.", "error: Property 'Name' is read-only @ 2:18"},
    {"UnknownMember", "begin\n  Print(FindCtrl('uno').Nope);\nend.",
     "error: Unknown property or method: 'TTestCtrl.Nope' @ 2:24"},
    {"AncestorLacksDerivedProperty", "begin\n  FindCtrl('uno').Pressed := True;\nend.",
     "error: Unknown property: 'TTestCtrl.Pressed' @ 2:18"},
    {"FreeingAHostObject", "begin\n  FindCtrl('uno').Free;\nend.",
     "error: Only objects that the script created can be freed @ 2:18"},
    {"HostException", "begin\n  Print(1);\n  Boom;\nend.", "error: Fallo del programa @ 3:3"},
    {"MethodArguments", "begin\n  FindCtrl('uno').MoveBy;\nend.", "error: Not enough actual parameters @ 2:18"},
    {"ConstantIsNotAssignable", "begin\n  clRed := 1;\nend.", "error: Left side cannot be assigned to @ 2:3"},
    // A reference kept after the host object went is a script error, never a dangling pointer.
    {"StaleReferenceWrite",
     "var c: TTestCtrl;\nbegin\n  c := FindCtrl('uno');\n  Kill('uno');\n  c.Caption := 'x';\nend.",
     "error: The object no longer exists @ 5:4"},
    {"StaleReferenceRead",
     "var c: TTestCtrl;\nbegin\n  c := FindCtrl('uno');\n  Kill('uno');\n  Print(c <> nil);\n  Print(c.Left);\nend.",
     "error: The object no longer exists @ 6:10"},
    {"StaleReferenceMethod",
     "var c: TTestCtrl;\nbegin\n  c := FindCtrl('boton');\n  Kill('boton');\n  c.MoveBy(1);\nend.",
     "error: The object no longer exists @ 5:4"},
    {"StaleReferenceTypecast",
     "var c: TTestCtrl;\nbegin\n  c := FindCtrl('boton');\n  Kill('boton');\n  Print(TTestButton(c) = nil);\nend.",
     "error: The object no longer exists @ 5:9"},
};

// Runs each table case against the controls and registrations that ScriptHost sets up.
class ScriptHostErrors : public ScriptHost, public ::testing::WithParamInterface<THostErrorCase> {};

TEST_P(ScriptHostErrors, StopWithTheirPlace)
{
    EXPECT_EQ(host.Run(QStringLiteral("PascalScript"), QString::fromUtf8(GetParam().source)).toStdString(),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ScriptHostErrors, ::testing::ValuesIn(kHostErrors),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScriptHost, ReferenceKeptBetweenRunsGoesStale)
{
    TScriptEngine& e = host.engine;
    e.SetSource(QStringLiteral("var c: TTestCtrl; n: Integer;\n"
                               "begin\n"
                               "  if n = 0 then c := FindCtrl('uno');\n"
                               "  n := n + 1;\n"
                               "  c.Left := n;\n"
                               "end."));
    ASSERT_TRUE(e.Compile());
    ASSERT_TRUE(e.Execute());
    EXPECT_EQ(ctrls[QStringLiteral("uno")]->left, 1);
    ctrls.erase(QStringLiteral("uno"));
    EXPECT_FALSE(e.Execute());
    EXPECT_EQ(e.ErrorMessage(), QStringLiteral("The object no longer exists"));
    EXPECT_EQ(e.ErrorPos(), QStringLiteral("5:4"));
}

// The value set before a run is what Sender holds during it; an empty value reads as nil. Setting
// an integer on a variable typed TTestCtrl throws instead of being stored.
TEST_F(ScriptHost, SenderIsReboundEveryRun)
{
    TScriptEngine& e = host.engine;
    ctrls[QStringLiteral("uno")]->caption = QStringLiteral("primero");
    e.SetVariable(QStringLiteral("Sender"), ValueOf(QStringLiteral("uno")));
    const QString source = QStringLiteral("begin if Sender = nil then Print('nil') else Print(Sender.Caption); end.");
    EXPECT_EQ(host.Run(QStringLiteral("PascalScript"), source), QStringLiteral("primero"));
    e.SetVariable(QStringLiteral("Sender"), TScriptValue());
    EXPECT_EQ(host.Run(QStringLiteral("PascalScript"), source), QStringLiteral("nil"));
    EXPECT_THROW(e.SetVariable(QStringLiteral("Sender"), 5), EScriptError);
}

TEST_F(ScriptHost, UnitsComeFromTheHostOnce)
{
    std::map<QString, QString> units = {
        {QStringLiteral("Util"), QStringLiteral("function Twice(x: Integer): Integer; begin Result := x * 2; end;")},
        {QStringLiteral("Greet.pas"), QStringLiteral("uses Util;\nconst Greeting = 'hola';\nvar Count: Integer;\n"
                                                     "begin Count := Twice(21); end.")},
        {QStringLiteral("Broken"), QStringLiteral("procedure P;\nbegin\n  x := 1;\nend;")},
        {QStringLiteral("cutil"), QStringLiteral("int Twice(int x) { return x * 2; }")},
    };
    QStringList asked;
    // The handler receives the unit name as written, quoted or bare, and an empty string means not
    // found. Greet.pas and the main program both use Util, yet each name is asked for only once.
    host.engine.SetUnitHandler([&](const QString& name) {
        asked << name;
        auto it = units.find(name);
        return it == units.end() ? QString() : it->second;
    });
    EXPECT_EQ(
        host.Run(QStringLiteral("PascalScript"),
                 QStringLiteral("uses 'Greet.pas', Util;\n"
                                "begin Print(Greeting + ' ' + IntToStr(Count) + ' ' + IntToStr(Twice(2))); end.")),
        QStringLiteral("hola 42 4"));
    EXPECT_EQ(asked, QStringList({QStringLiteral("Greet.pas"), QStringLiteral("Util")}));

    // C++Script's #include goes through the same handler.
    EXPECT_EQ(host.Run(QStringLiteral("C++Script"), QStringLiteral("#include \"cutil\"\n{ Print(Twice(21)); }")),
              QStringLiteral("42"));

    // An error inside a unit is placed within that unit's own text, and ErrorUnit names the unit.
    // For a missing unit the error sits in the main program, and ErrorUnit is empty.
    EXPECT_EQ(host.Run(QStringLiteral("PascalScript"), QStringLiteral("uses Broken;\nbegin end.")),
              QStringLiteral("error: Undeclared identifier: 'x' @ 3:3"));
    EXPECT_EQ(host.engine.ErrorUnit(), QStringLiteral("Broken"));

    EXPECT_EQ(host.Run(QStringLiteral("PascalScript"), QStringLiteral("begin end.\n")), QString());
    EXPECT_EQ(host.Run(QStringLiteral("PascalScript"), QStringLiteral("uses\n  'Nope';\nbegin end.")),
              QStringLiteral("error: Unit not found: 'Nope' @ 2:3"));
    EXPECT_TRUE(host.engine.ErrorUnit().isEmpty());
}

TEST_F(ScriptHost, UnitsThatIncludeThemselvesAreReadOnce)
{
    // A uses B and B uses A. The cycle is read once each, and both constants are visible: 1 + 2
    // gives 3.
    host.engine.SetUnitHandler([](const QString& name) {
        return name == QLatin1String("A") ? QStringLiteral("uses B; const InA = 1;")
                                          : QStringLiteral("uses A; const InB = 2;");
    });
    EXPECT_EQ(host.Run(QStringLiteral("PascalScript"), QStringLiteral("uses A; begin Print(InA + InB); end.")),
              QStringLiteral("3"));
}

// Each compile drops the previous program's routines and globals, so F and g are gone. Host
// registrations such as FindCtrl stay. The failed compile is still counted, giving 3.
TEST_F(ScriptHost, EachCompilationReplacesTheProgramAndKeepsRegistrations)
{
    TScriptEngine& e = host.engine;
    EXPECT_EQ(host.Run(QStringLiteral("PascalScript"),
                       QStringLiteral("var g: Integer; procedure F; begin g := 1; end; begin F; Print(g); end.")),
              QStringLiteral("1"));
    EXPECT_TRUE(e.FindVariable(QStringLiteral("g")));
    EXPECT_EQ(host.Run(QStringLiteral("PascalScript"), QStringLiteral("begin F; end.")),
              QStringLiteral("error: Undeclared identifier: 'F' @ 1:7"));
    EXPECT_FALSE(e.FindVariable(QStringLiteral("g")));
    EXPECT_EQ(host.Run(QStringLiteral("PascalScript"), QStringLiteral("begin Print(FindCtrl('uno').Name); end.")),
              QStringLiteral("uno"));
    EXPECT_EQ(e.CompileCount(), 3);
}

TEST_F(ScriptHost, TheRunningProgramCannotBeReplacedFromInside)
{
    TScriptEngine& e = host.engine;
    bool compiled = true;
    bool clearRefused = false;
    // Called from a running script, Compile returns false and Clear throws. The script then
    // carries on and prints.
    e.AddFunction(QStringLiteral("procedure Reenter"), [&](TScriptCall& c) {
        compiled = c.Engine->Compile();
        try {
            c.Engine->Clear();
        } catch (const Exception&) {
            clearRefused = true;
        }
        return TScriptValue();
    });
    EXPECT_EQ(host.Run(QStringLiteral("PascalScript"), QStringLiteral("begin Reenter; Print('still here'); end.")),
              QStringLiteral("still here"));
    EXPECT_FALSE(compiled);
    EXPECT_TRUE(clearRefused);
}

TEST_F(ScriptHost, RegistrationsAreChecked)
{
    TScriptEngine& e = host.engine;
    // Each of these throws: a duplicate class, an unknown ancestor, a malformed declaration, an
    // unknown parameter type and a duplicate constant. The empty handlers are never called.
    EXPECT_THROW(e.AddClass(QStringLiteral("TTestCtrl"), QStringLiteral("TObject")), Exception);
    EXPECT_THROW(e.AddClass(QStringLiteral("TOther"), QStringLiteral("TMissing")), Exception);
    EXPECT_THROW(e.AddFunction(QStringLiteral("function Bad(: Integer"), {}), Exception);
    EXPECT_THROW(e.AddFunction(QStringLiteral("function Typed(A: TMissing): Integer"), {}), Exception);
    EXPECT_THROW(e.AddConstant(QStringLiteral("clRed"), QStringLiteral("TColor"), 1), Exception);
    // FindClass ignores case. HostClass gives null for TStringList, a class the faults table's
    // scripts create with new.
    EXPECT_EQ(e.FindClass(QStringLiteral("ttestbutton")), buttonClass);
    EXPECT_TRUE(buttonClass->InheritsFrom(e.FindClass(QStringLiteral("TObject"))));
    EXPECT_EQ(e.HostClass(QStringLiteral("TStringList")), nullptr);
}

}  // namespace
