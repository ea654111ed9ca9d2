/*
 * Keeps a case-insensitive table of names, where each symbol's kind decides which of its members
 * is filled: a value for a constant, heap storage for a variable, a function, or a class. Insert
 * is the one place that lowercases a name and rejects one already declared here. Each Add method
 * resolves types and converts values before calling Insert, so if one of them throws, no half-made
 * symbol is left behind. Lookups go from this registry up through its parent chain, and type names
 * check the built-in names before the classes.
 */
#include "platform/script/ScriptRegistry.h"
#include "platform/script/ScriptError.h"

namespace {

// Type names of both dialects; TColor is an integer as the host's colour constants are.
std::optional<TScriptType> BuiltInType(const QString& lower)
{
    using T = TScriptType;
    // Builds an Integer type of the given width; it rounds reals rather than truncating them,
    // since truncates keeps its default.
    auto integer = [](T::Width w) { return T{T::Integer, nullptr, w}; };
    // Built once, on the first call. The keys are lowercase, so callers must pass a lowered name,
    // as FindType does.
    static const std::unordered_map<QString, TScriptType> names = {
        {QStringLiteral("integer"), integer(T::Int32)},
        {QStringLiteral("cardinal"), integer(T::UInt32)},
        {QStringLiteral("longint"), integer(T::Int32)},
        {QStringLiteral("int64"), integer(T::Int64)},
        {QStringLiteral("smallint"), integer(T::Int16)},
        {QStringLiteral("byte"), integer(T::UInt8)},
        {QStringLiteral("word"), integer(T::UInt16)},
        {QStringLiteral("shortint"), integer(T::Int8)},
        {QStringLiteral("longword"), integer(T::UInt32)},
        {QStringLiteral("tcolor"), integer(T::Int32)},
        {QStringLiteral("int"), integer(T::Int32)},
        {QStringLiteral("long"), integer(T::Int32)},
        {QStringLiteral("double"), T{T::Real}},
        {QStringLiteral("real"), T{T::Real}},
        {QStringLiteral("extended"), T{T::Real}},
        {QStringLiteral("single"), T{T::Real}},
        {QStringLiteral("float"), T{T::Real}},
        {QStringLiteral("currency"), T{T::Real}},
        {QStringLiteral("tdatetime"), T{T::Real}},
        {QStringLiteral("boolean"), T{T::Boolean}},
        {QStringLiteral("bool"), T{T::Boolean}},
        {QStringLiteral("string"), T{T::String}},
        {QStringLiteral("ansistring"), T{T::String}},
        {QStringLiteral("widestring"), T{T::String}},
        {QStringLiteral("char"), T{T::String}},
        {QStringLiteral("variant"), T{T::Variant}},
    };
    if (auto it = names.find(lower); it != names.end())
        return it->second;
    return std::nullopt;
}

}  // namespace

TScriptSymbol& TScriptRegistry::Insert(const QString& name, TScriptSymbol::Kind kind)
{
    const QString key = name.toLower();
    // Only this registry's own table is checked, so a name from the parent can be declared again
    // here. It then hides the parent's, because Find searches its own names first.
    if (symbols_.count(key))
        throw Exception(QStringLiteral("Identifier redeclared: '%1'").arg(name));
    // operator[] default-constructs the symbol. The reference stays valid while the registry
    // lives, because unordered_map never moves its elements.
    TScriptSymbol& s = symbols_[key];
    s.kind = kind;
    return s;
}

TScriptClass* TScriptRegistry::AddClass(const QString& name, const QString& ancestorName)
{
    // Only the standard library's root, TObject, has no ancestor.
    const TScriptClass* ancestor = ancestorName.isEmpty() ? nullptr : FindClass(ancestorName);
    // A registry with a parent always needs an ancestor that can be found. A root registry may
    // leave the ancestor empty. For example, AddClass("TObject", "") works on the root, but the
    // same call on a host registry throws "Unknown class: ''".
    if (!ancestor && (parent_ || !ancestorName.isEmpty()))
        throw Exception(QStringLiteral("Unknown class: '%1'").arg(ancestorName));
    TScriptSymbol& s = Insert(name, TScriptSymbol::Class);
    // The symbol owns the class, so the pointer returned stays valid for the registry's lifetime.
    s.cls = std::make_unique<TScriptClass>(name, ancestor, *this);
    s.type = TScriptType{TScriptType::Object, s.cls.get()};
    return s.cls.get();
}

void TScriptRegistry::AddConstant(const QString& name, const QString& typeName, const TScriptValue& value)
{
    const TScriptType type = ResolveType(typeName);
    const TScriptValue converted = value.ConvertTo(type);
    TScriptSymbol& s = Insert(name, TScriptSymbol::Constant);
    s.type = type;
    s.value = converted;
}

TScriptValue* TScriptRegistry::AddVariable(const QString& name, const QString& typeName, const TScriptValue& value)
{
    const TScriptType type = ResolveType(typeName);
    // A nil initial value gives the type's default: 0 for an Integer, or a full-size array of
    // defaults for a static array.
    const TScriptValue converted = value.IsNil() ? TScriptValue::DefaultOf(type) : value.ConvertTo(type);
    TScriptSymbol& s = Insert(name, TScriptSymbol::Variable);
    s.type = type;
    // The value is kept on the heap so that the pointer returned to the host stays put when the
    // table grows.
    s.storage = std::make_unique<TScriptValue>(converted);
    return s.storage.get();
}

const TScriptFunction* TScriptRegistry::AddFunction(const QString& declaration, TScriptHandler handler,
                                                    double (*real1)(double))
{
    // The declaration is parsed against this registry, so its parameter types can name classes
    // from here or from the parent.
    TScriptSignature sig = ParseScriptDeclaration(declaration, *this);
    // The name is copied because sig is moved away on the next line.
    const QString name = sig.name;
    auto f = std::make_unique<TScriptFunction>(TScriptFunction{std::move(sig), std::move(handler), real1});
    TScriptSymbol& s = Insert(name, TScriptSymbol::Function);
    s.function = std::move(f);
    return s.function.get();
}

const TScriptSymbol* TScriptRegistry::Find(const QString& name) const
{
    const QString key = name.toLower();
    for (const TScriptRegistry* r = this; r; r = r->parent_)
        if (auto it = r->symbols_.find(key); it != r->symbols_.end())
            return &it->second;
    return nullptr;
}

TScriptClass* TScriptRegistry::FindOwnClass(const QString& name)
{
    // Looks only in this registry. It returns nullptr when the name is missing or names a symbol
    // that is not a class.
    auto it = symbols_.find(name.toLower());
    return it != symbols_.end() ? it->second.cls.get() : nullptr;
}

const TScriptClass* TScriptRegistry::FindClass(const QString& name) const
{
    const TScriptSymbol* s = Find(name);
    // cls is empty for non-class symbols, so a constant's name gives nullptr here.
    return s ? s->cls.get() : nullptr;
}

std::optional<TScriptType> TScriptRegistry::FindType(const QString& name) const
{
    const QString key = name.toLower();
    // Built-in names win: a registered class called "String" would still resolve to the string
    // type.
    if (auto t = BuiltInType(key))
        return t;
    if (const TScriptClass* cls = FindClass(key))
        return TScriptType{TScriptType::Object, cls};
    return std::nullopt;
}
