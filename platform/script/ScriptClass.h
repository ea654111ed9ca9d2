#pragma once
// What the host registers for scripts: functions declared by their Pascal heading, classes
// with an ancestor, their properties, methods and constructors. Every call reaches the host
// through one handler shape, TScriptCall, which carries the instance, its class, the name
// and the parameters.
#include "platform/script/ScriptValue.h"
#include <functional>
#include <optional>
#include <unordered_map>

class TScriptEngine;

struct TScriptParam {
    enum Mode : quint8 { Value, Const, Var };
    QString name;
    TScriptType type;
    Mode mode = Value;
    std::optional<TScriptValue> defaultValue;
};

// A procedure or function heading: "function FindCtrl(const Name: string): TCtrlObject".
struct TScriptSignature {
    QString name;
    std::vector<TScriptParam> params;
    bool hasResult = false;
    TScriptType result;

    int RequiredCount() const;
};

struct TScriptCall {
    TScriptEngine* Engine;
    void* Instance;                     // nullptr for plain functions and constructors
    const TScriptClass* Class;          // class of the instance or of the constructor, else nullptr
    QString Name;                       // the function, method or property name as registered
    std::vector<TScriptValue>& Params;  // by position, defaults filled in; var parameters are written back
};

using TScriptHandler = std::function<TScriptValue(TScriptCall&)>;
using TScriptSetHandler = std::function<void(TScriptCall&, const TScriptValue&)>;
// A constructor hands the new object to the engine, which owns it until the script frees it
// or the compiled program is discarded.
using TScriptConstructor = std::function<std::shared_ptr<void>(TScriptCall&)>;

struct TScriptFunction {
    TScriptSignature signature;
    TScriptHandler handler;
    // Functions of one real that the library also offers as plain C functions, called directly
    // by compiled formulas; their handler does the same.
    double (*real1)(double) = nullptr;
};

struct TScriptConstructorEntry {
    TScriptSignature signature;
    TScriptConstructor handler;
};

struct TScriptProperty {
    QString name;
    TScriptType type;
    bool indexed = false;
    TScriptHandler getter;
    TScriptSetHandler setter;  // empty: read-only
};

// Resolves type names ("Integer", "string", "TCtrlObject") for the headings of one registry.
class TScriptTypeResolver {
public:
    virtual ~TScriptTypeResolver() = default;
    virtual std::optional<TScriptType> FindType(const QString& name) const = 0;
    TScriptType ResolveType(const QString& name) const;  // raises Exception when unknown
};

class TScriptClass {
public:
    TScriptClass(const QString& name, const TScriptClass* ancestor, const TScriptTypeResolver& types);
    TScriptClass(const TScriptClass&) = delete;
    TScriptClass& operator=(const TScriptClass&) = delete;

    const QString& Name() const { return name_; }
    const TScriptClass* Ancestor() const { return ancestor_; }
    bool InheritsFrom(const TScriptClass* other) const;

    void AddProperty(const QString& name, const QString& typeName, TScriptHandler getter,
                     TScriptSetHandler setter = {});
    // A property with an index in brackets: "List.Strings[I]"; the default one also answers "List[I]".
    void AddIndexedProperty(const QString& name, const QString& typeName, TScriptHandler getter,
                            TScriptSetHandler setter = {}, bool isDefault = false);
    void AddMethod(const QString& declaration, TScriptHandler handler);
    void AddConstructor(const QString& declaration, TScriptConstructor handler);

    // These search the class and then its ancestors; names without regard to case.
    const TScriptProperty* FindProperty(const QString& name) const;
    const TScriptProperty* DefaultProperty() const;
    const TScriptFunction* FindMethod(const QString& name) const;
    const TScriptConstructorEntry* FindConstructor(const QString& name) const;

private:
    QString name_;
    const TScriptClass* ancestor_;
    const TScriptTypeResolver& types_;
    std::unordered_map<QString, std::unique_ptr<TScriptProperty>> properties_;
    std::unordered_map<QString, std::unique_ptr<TScriptFunction>> methods_;
    std::unordered_map<QString, std::unique_ptr<TScriptConstructorEntry>> constructors_;
    const TScriptProperty* default_ = nullptr;
};

// Parses a Pascal heading ("procedure Sleep(Time: integer)") against the given type names;
// raises Exception naming the declaration when it is malformed.
TScriptSignature ParseScriptDeclaration(const QString& declaration, const TScriptTypeResolver& types);
