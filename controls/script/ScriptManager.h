#pragma once
// Binds the script engine to the book: one engine per manager with the program's classes,
// constants, functions and the variable Sender registered; units that scripts use come from the
// book's script elements; a script runs in the dialect the book asks for and its compile or run
// error is shown to the reader. Of the functions scripts call, the manager answers ShowDialog,
// ColorRGB and Sleep itself and hands the others to its owner, the book window.
//
// Scripts are content from a book: they reach only what is registered here, every run has a
// step, time, memory and message-box limit, Sleep is capped per run, nested runs stop at a
// depth, and what they hold of the program's objects goes stale when those objects may have
// gone (TScriptObjects). ShowMessage shows its text in the program's message box.
#include "platform/script/ScriptEngine.h"
#include "platform/win32/WinTypes.h"

#include <QString>
#include <functional>
#include <memory>

class TBaseObject;
class TPagina;
class TScriptObjects;

// The caption of every script error box.
extern const QString kScriptErrorCaption;

class TScriptManager {
public:
    using TCallMethodFunc = std::function<TScriptValue(TScriptCall& call)>;

    explicit TScriptManager(HWND ownerHandle);
    ~TScriptManager();
    TScriptManager(const TScriptManager&) = delete;
    TScriptManager& operator=(const TScriptManager&) = delete;

    std::unique_ptr<TScriptEngine> Engine;  // created by the first Prepare
    // Receives every call the manager does not answer itself (the book window's handler).
    TCallMethodFunc OnCallMethod;
    // The page whose controls scripts may hold across a call out; without it no control
    // reference outlives a call. TScriptBook::BindScripts sets both handlers.
    std::function<TPagina*()> OnShownPage;
    HWND OwnerHandle;  // owner of the manager's message boxes

    // Creates the engine on first use; then discards what the previous run compiled and binds
    // Sender to the sender when it is an element-bound control (on the shown page, when there
    // is one), else to nil. Raises while a script of this manager runs.
    void Prepare(TBaseObject* sender);
    void FreeScript();
    // Runs the script element of that code (a missing row raises the database's error).
    void RunElementScript(int elementCode, TBaseObject* sender);
    // Runs the script of that name from the table "script".
    void RunNamedScript(const QString& name, TBaseObject* sender);

    // The engine's unit request: the source of the script element of that name, or empty.
    QString GetUnit(const QString& unitName);
    // The engine's handler of the registered functions.
    TScriptValue CallMethod(TScriptCall& call);

    // What scripts of this manager hold of the program's objects; valid once the engine exists.
    TScriptObjects& Objects() { return *objects_; }

private:
    void CreateEngine();
    void RegisterFunctions();
    TPagina* ShownPage() const { return OnShownPage ? OnShownPage() : nullptr; }
    // Compiles and runs the source; a failure is shown as the script's error.
    void RunSource(const QString& syntax, const QString& source);
    void ShowScriptError(const QString& text);

    std::unique_ptr<TScriptObjects> objects_;
};

// The element options select the dialect: "C++Script" when the low four bits are 1.
QString ScriptSyntaxOf(int options);
// RGB of the low bytes of the three values, red lowest.
TColor ScriptColorRGB(qint64 r, qint64 g, qint64 b);
