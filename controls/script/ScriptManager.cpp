/*
 * Runs page scripts on one engine, created on first use. CreateEngine registers the scripted
 * classes, the integer, element-type and colour constants, the functions in kFunctions and the
 * variable Sender. Prepare clears the previous compile and binds Sender; RunSource then compiles
 * and runs the source, drops every object reference and shows any error in a box. CallMethod
 * answers the registered functions: ShowDialog, ColorRGB and Sleep here, the rest through
 * OnCallMethod. After a call that may change the page, it keeps only references to controls of the
 * shown page.
 */
#include "controls/script/ScriptManager.h"

#include "controls/base/CtrlFactory.h"
#include "controls/fields/CtrlDBField.h"
#include "controls/records/Pagina.h"
#include "controls/script/ScriptClasses.h"
#include "controls/script/ScriptObjects.h"
#include "objects/BaseDatos.h"
#include "objects/BookRows.h"
#include "objects/MsgUtils.h"

#include <QScopeGuard>
#include <algorithm>
#include <climits>

const QString kScriptErrorCaption = QStringLiteral("Error en Script");

namespace {

struct TNamedValue {
    const char* Name;
    int Value;
};

const TNamedValue kIntegerConstants[] = {
    {"MB_OK", 0},
    {"MB_OKCANCEL", 1},
    {"MB_YESNO", 4},
    {"MB_YESNOCANCEL", 3},
    {"MB_ICONEXCLAMATION", 48},
    {"MB_ICONINFORMATION", 64},
    {"MB_ICONQUESTION", 32},
    {"MB_ICONSTOP", 16},
    {"IDOK", 1},
    {"IDYES", 6},
    {"IDNO", 7},
    {"IDCANCEL", 2},
    {"IDABORT", 3},
    {"IDRETRY", 4},
    {"IDIGNORE", 5},
};

const TNamedValue kColorConstants[] = {
    {"clAqua", 0xFFFF00},    {"clBlack", 0},       {"clBlue", 0xFF0000},   {"clDkGray", 0x808080},
    {"clFuchsia", 0xFF00FF}, {"clGray", 0x808080}, {"clGreen", 0x8000},    {"clLime", 0xFF00},
    {"clLtGray", 0xC0C0C0},  {"clMaroon", 0x80},   {"clNavy", 0x800000},   {"clOlive", 0x8080},
    {"clPurple", 0x800080},  {"clRed", 0xFF},      {"clSilver", 0xC0C0C0}, {"clTeal", 0x808000},
    {"clWhite", 0xFFFFFF},   {"clYellow", 0xFFFF},
};

// In registration order; every one is answered through CallMethod.
const char* const kFunctions[] = {
    "function FindCtrl(const Name: string): TCtrlObject",
    "function FindByType(Type: integer): TCtrlObject",
    "function ShowDialog(const Msg: string; const Tit: string; Flags: integer= 0): integer",
    "function ColorRGB(R, G, B: integer): TColor",
    "procedure Invalidate()",
    "procedure Sleep(Time: integer)",
    "procedure NextPage()",
    "procedure PrevPage()",
    "procedure GotoPage(const Alias: string)",
    "procedure ShowElement(const Alias: string)",
};

bool SameName(const QString& name, const char* expected)
{
    return name.compare(QLatin1StringView(expected), Qt::CaseInsensitive) == 0;
}

}  // namespace

QString ScriptSyntaxOf(int options)
{
    // For example, options 0x21 have 1 in the low four bits and select C++Script, while options 2
    // give PascalScript.
    return (options & 15) == 1 ? QStringLiteral("C++Script") : QStringLiteral("PascalScript");
}

// Red sits in the low byte, as in the colour constants above: ColorRGB(300, 0, 1) keeps 300 & 0xFF
// = 0x2C for red and gives 0x1002C.
TColor ScriptColorRGB(qint64 r, qint64 g, qint64 b) { return TColor((r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16); }

TScriptManager::TScriptManager(HWND ownerHandle) : OwnerHandle(ownerHandle) {}

TScriptManager::~TScriptManager() { FreeScript(); }

void TScriptManager::FreeScript()
{
    // The engine's handlers refer to the object table: the engine goes first.
    Engine.reset();
    objects_.reset();
}

void TScriptManager::CreateEngine()
{
    Engine = std::make_unique<TScriptEngine>();
    // The object table looks classes up in the engine, so it is made after the engine.
    objects_ = std::make_unique<TScriptObjects>(*Engine);
    // Every handler captures this, which holds because the manager owns the engine and frees it in
    // its destructor.
    Engine->SetUnitHandler([this](const QString& name) { return GetUnit(name); });
    RegisterScriptClasses(*Engine, *objects_);
    for (const TNamedValue& c : kIntegerConstants)
        Engine->AddConstant(QString::fromLatin1(c.Name), QStringLiteral("Integer"), c.Value);
    // Each element type from etFile to etTable, both included, becomes an integer constant under
    // its script name.
    for (int type = etFile; type <= etTable; ++type)
        Engine->AddConstant(ElementTypeScriptName(type), QStringLiteral("Integer"), type);
    for (const TNamedValue& c : kColorConstants)
        Engine->AddConstant(QString::fromLatin1(c.Name), QStringLiteral("TColor"), c.Value);
    for (const char* declaration : kFunctions)
        Engine->AddFunction(QString::fromLatin1(declaration), [this](TScriptCall& call) { return CallMethod(call); });
    Engine->AddVariable(QStringLiteral("Sender"), QStringLiteral("TCtrlDBField"));
    Engine->SetMessageHandler([this](const QString& text) {
        MessageBoxHook(OwnerHandle, text, QString(), 0, MB_OK);
        objects_->KeepOnly(ShownPage());  // the box runs its own message loop
    });
}

void TScriptManager::Prepare(TBaseObject* sender)
{
    if (!Engine)
        CreateEngine();
    Engine->Clear();  // raises while running
    // References left by an earlier or aborted run go stale before Sender is bound.
    objects_->ReleaseAll();
    // A sender that is not on the shown page may be gone already: only its address is compared.
    TPagina* page = ShownPage();
    TCtrlDBField* control = nullptr;
    // With no OnShownPage any sender is accepted. With one, a sender off the shown page, or any
    // sender while no page is shown, leaves Sender nil, as does a sender that is not a
    // TCtrlDBField.
    if (sender && (!OnShownPage || IsControlOnPage(page, sender)))
        control = dynamic_cast<TCtrlDBField*>(sender);
    Engine->SetVariable(QStringLiteral("Sender"), objects_->Control(control));
}

void TScriptManager::RunElementScript(int elementCode, TBaseObject* sender)
{
    // Checked before Prepare, which raises during a run, so a request made while a script runs
    // shows an error box instead.
    if (Engine && Engine->IsRunning())
        return ShowScriptError(QStringLiteral("The script is running"));
    Prepare(sender);
    const TElementScript script = ReadElementScript(elementCode);
    RunSource(ScriptSyntaxOf(script.Options), script.Source);
}

void TScriptManager::RunNamedScript(const QString& name, TBaseObject* sender)
{
    if (Engine && Engine->IsRunning())
        return ShowScriptError(QStringLiteral("The script is running"));
    Prepare(sender);
    const std::optional<TNamedScript> script = ReadNamedScript(name);
    if (!script)
        return ShowScriptError(QStringLiteral("El script \"%1\" no existe").arg(name));
    RunSource(script->Syntax, script->Source);
}

void TScriptManager::RunSource(const QString& syntax, const QString& source)
{
    Engine->SetSyntaxType(syntax);
    Engine->SetSource(source);
    const bool ok = Engine->Run();
    // Nothing a run held stays reachable for the next one.
    objects_->ReleaseAll();
    if (!ok)
        ShowScriptError(Engine->ErrorMessage() + QStringLiteral(" en la línea ") + Engine->ErrorPos());
}

void TScriptManager::ShowScriptError(const QString& text)
{
    MessageBoxHook(OwnerHandle, text, kScriptErrorCaption, 0, MB_ICONERROR);
}

// An unknown unit yields an empty string, not an error.
QString TScriptManager::GetUnit(const QString& unitName) { return ReadScriptUnit(unitName).value_or(QString()); }

TScriptValue TScriptManager::CallMethod(TScriptCall& call)
{
    std::vector<TScriptValue>& p = call.Params;
    if (SameName(call.Name, "ShowDialog")) {
        int button = 0;
        // The third parameter passes straight through as the box flags, and the box's answer goes
        // back to the script.
        call.Engine->WaitForReader(
            [&] { button = MessageBoxHook(OwnerHandle, p[0].ToString(), p[1].ToString(), 0, UINT(p[2].ToInteger())); });
        // The box runs its own message loop, in which the page may change.
        objects_->KeepOnly(ShownPage());
        return button;
    }
    if (SameName(call.Name, "ColorRGB"))
        return qint64(ScriptColorRGB(p[0].ToInteger(), p[1].ToInteger(), p[2].ToInteger()));
    if (SameName(call.Name, "Sleep")) {
        // Negative times become 0 and times past the int range become INT_MAX: -5 gives 0, and
        // 5000000000 gives 2147483647.
        call.Engine->Sleep(int(std::clamp<qint64>(p[0].ToInteger(), 0, INT_MAX)));
        return TScriptValue();
    }
    // Without an owner handler, every other function does nothing and returns a default value.
    if (!OnCallMethod)
        return TScriptValue();
    // Any book call may change the page, also one that fails half-way.
    const auto keep = qScopeGuard([this] { objects_->KeepOnly(ShownPage()); });
    return OnCallMethod(call);
}
