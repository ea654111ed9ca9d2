#pragma once
// A table of registered names: constants, variables, functions and classes. The standard
// library is one (shared by every engine); each engine keeps one of its host's own on top.
#include "platform/script/ScriptClass.h"

struct TScriptSymbol {
    enum Kind : quint8 { Constant, Variable, Function, Class };
    Kind kind = Constant;
    TScriptType type;
    TScriptValue value;                     // Constant
    std::unique_ptr<TScriptValue> storage;  // Variable
    std::unique_ptr<TScriptFunction> function;
    std::unique_ptr<TScriptClass> cls;
};

class TScriptRegistry : public TScriptTypeResolver {
public:
    explicit TScriptRegistry(const TScriptRegistry* parent = nullptr) : parent_(parent) {}

    TScriptClass* AddClass(const QString& name, const QString& ancestorName);
    void AddConstant(const QString& name, const QString& typeName, const TScriptValue& value);
    TScriptValue* AddVariable(const QString& name, const QString& typeName, const TScriptValue& value);
    const TScriptFunction* AddFunction(const QString& declaration, TScriptHandler handler,
                                       double (*real1)(double) = nullptr);

    // Own names first, then the parent's; without regard to case.
    const TScriptSymbol* Find(const QString& name) const;
    TScriptClass* FindOwnClass(const QString& name);
    const TScriptClass* FindClass(const QString& name) const;
    std::optional<TScriptType> FindType(const QString& name) const override;

private:
    TScriptSymbol& Insert(const QString& name, TScriptSymbol::Kind kind);

    const TScriptRegistry* parent_;
    std::unordered_map<QString, TScriptSymbol> symbols_;
};

// The object of the standard class Exception: what scripts raise and handlers receive.
struct TScriptException {
    QString message;
};

// The standard library: TObject, TStrings and TStringList, True and False, conversion,
// string and mathematical functions.
const TScriptRegistry& ScriptGlobalUnit();
// The mathematical functions of the standard library with True and False, and nothing else: the
// scope of formulas that come from a book.
const TScriptRegistry& ScriptMathsUnit();
