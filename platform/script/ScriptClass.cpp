/*
 * Implements host class registration and the parser for Pascal headings that methods, constructors
 * and functions are declared with. Each class keeps its properties, methods and constructors in
 * maps keyed by the lowercased name, and every lookup walks from the class up its ancestor chain,
 * so the nearest class wins. Type names resolve through the class's resolver when a member is
 * registered, so an unknown type fails at registration rather than when a script runs. Headings
 * are tokenized with the Pascal lexer and read by THeadingReader, and ParseScriptDeclaration turns
 * any reader failure into one Exception naming the whole declaration.
 */
#include "platform/script/ScriptClass.h"
#include "platform/script/ScriptError.h"
#include "platform/script/ScriptLexer.h"

// Counts the parameters without a default: for "(A: integer; B: integer = 0)" this gives 1.
// CheckArgs uses the count as the least number of arguments a call may pass.
int TScriptSignature::RequiredCount() const
{
    int n = 0;
    for (const TScriptParam& p : params)
        if (!p.defaultValue)
            ++n;
    return n;
}

TScriptType TScriptTypeResolver::ResolveType(const QString& name) const
{
    if (auto type = FindType(name))
        return *type;
    throw Exception(QStringLiteral("Unknown type: '%1'").arg(name));
}

TScriptClass::TScriptClass(const QString& name, const TScriptClass* ancestor, const TScriptTypeResolver& types)
    : name_(name), ancestor_(ancestor), types_(types)
{
}

// The walk starts at this class, so a class inherits from itself. A null other never matches,
// because the loop stops before c becomes null.
bool TScriptClass::InheritsFrom(const TScriptClass* other) const
{
    for (const TScriptClass* c = this; c; c = c->ancestor_)
        if (c == other)
            return true;
    return false;
}

void TScriptClass::AddProperty(const QString& name, const QString& typeName, TScriptHandler getter,
                               TScriptSetHandler setter)
{
    auto p = std::make_unique<TScriptProperty>(
        TScriptProperty{name, types_.ResolveType(typeName), false, std::move(getter), std::move(setter)});
    // A later registration under the same name, in any case, replaces the earlier property.
    properties_[name.toLower()] = std::move(p);
}

void TScriptClass::AddIndexedProperty(const QString& name, const QString& typeName, TScriptHandler getter,
                                      TScriptSetHandler setter, bool isDefault)
{
    auto p = std::make_unique<TScriptProperty>(
        TScriptProperty{name, types_.ResolveType(typeName), true, std::move(getter), std::move(setter)});
    // default_ points into a property owned by the map through unique_ptr, so rehashing the map
    // does not move the property.
    if (isDefault)
        default_ = p.get();
    properties_[name.toLower()] = std::move(p);
}

void TScriptClass::AddMethod(const QString& declaration, TScriptHandler handler)
{
    // A malformed heading throws here, before anything is stored.
    TScriptSignature sig = ParseScriptDeclaration(declaration, types_);
    const QString key = sig.name.toLower();
    methods_[key] = std::make_unique<TScriptFunction>(TScriptFunction{std::move(sig), std::move(handler)});
}

void TScriptClass::AddConstructor(const QString& declaration, TScriptConstructor handler)
{
    TScriptSignature sig = ParseScriptDeclaration(declaration, types_);
    const QString key = sig.name.toLower();
    constructors_[key] =
        std::make_unique<TScriptConstructorEntry>(TScriptConstructorEntry{std::move(sig), std::move(handler)});
}

const TScriptProperty* TScriptClass::FindProperty(const QString& name) const
{
    const QString key = name.toLower();
    for (const TScriptClass* c = this; c; c = c->ancestor_)
        if (auto it = c->properties_.find(key); it != c->properties_.end())
            return it->second.get();
    return nullptr;
}

// Returns the default indexed property of the nearest class that has one, searching the class and
// then its ancestors.
const TScriptProperty* TScriptClass::DefaultProperty() const
{
    for (const TScriptClass* c = this; c; c = c->ancestor_)
        if (c->default_)
            return c->default_;
    return nullptr;
}

const TScriptFunction* TScriptClass::FindMethod(const QString& name) const
{
    const QString key = name.toLower();
    for (const TScriptClass* c = this; c; c = c->ancestor_)
        if (auto it = c->methods_.find(key); it != c->methods_.end())
            return it->second.get();
    return nullptr;
}

const TScriptConstructorEntry* TScriptClass::FindConstructor(const QString& name) const
{
    const QString key = name.toLower();
    for (const TScriptClass* c = this; c; c = c->ancestor_)
        if (auto it = c->constructors_.find(key); it != c->constructors_.end())
            return it->second.get();
    return nullptr;
}

namespace {

// Reads a heading: ("procedure" | "function" | "constructor") Name ["(" groups ")"] [":" Type].
// Defaults are literals: numbers, strings, True, False, nil, with an optional sign.
class THeadingReader {
public:
    // The whole heading is tokenized up front with unit 0, and pos_ walks over the tokens.
    THeadingReader(const QString& text, const TScriptTypeResolver& types)
        : tokens_(TokenizeScript(text, TScriptDialect::Pascal, 0)), types_(types)
    {
    }

    // Reads "function Max(A, B: integer): integer;" as two integer parameters with an integer
    // result. A procedure leaves hasResult false. One trailing ";" is allowed, and any other token
    // left over fails.
    TScriptSignature Read()
    {
        TScriptSignature sig;
        const TScriptToken& kind = Next();
        if (!kind.IsWord("procedure") && !kind.IsWord("function") && !kind.IsWord("constructor"))
            Fail();
        sig.name = Ident();
        if (Peek().Is("(")) {
            Next();
            // "()" is accepted and gives no parameters.
            if (!Peek().Is(")"))
                for (;;) {
                    ReadGroup(sig.params);
                    if (!Peek().Is(";"))
                        break;
                    Next();
                }
            Expect(")");
        }
        sig.hasResult = kind.IsWord("constructor");  // the new object
        if (kind.IsWord("function")) {
            Expect(":");
            sig.hasResult = true;
            sig.result = types_.ResolveType(Ident());
        }
        if (Peek().Is(";"))
            Next();
        if (Peek().kind != TScriptToken::End)
            Fail();
        return sig;
    }

private:
    // The empty message is never shown, because ParseScriptDeclaration replaces it with its own
    // text.
    [[noreturn]] static void Fail() { throw EScriptError(QString()); }
    const TScriptToken& Peek() const { return tokens_[pos_]; }
    // Once the position reaches an End token it stays there, so reading past the end keeps
    // returning End.
    const TScriptToken& Next()
    {
        const TScriptToken& t = tokens_[pos_];
        if (t.kind != TScriptToken::End)
            ++pos_;
        return t;
    }
    void Expect(const char* symbol)
    {
        if (!Next().Is(symbol))
            Fail();
    }
    QString Ident()
    {
        const TScriptToken& t = Next();
        if (t.kind != TScriptToken::Ident)
            Fail();
        return t.Text();
    }

    // One group shares its mode, type and default: "const A, B: integer = 1" adds two const
    // parameters that both default to 1. "out" is treated exactly like "var".
    void ReadGroup(std::vector<TScriptParam>& params)
    {
        TScriptParam::Mode mode = TScriptParam::Value;
        if (Peek().IsWord("const")) {
            mode = TScriptParam::Const;
            Next();
        } else if (Peek().IsWord("var") || Peek().IsWord("out")) {
            mode = TScriptParam::Var;
            Next();
        }
        std::vector<QString> names{Ident()};
        while (Peek().Is(",")) {
            Next();
            names.push_back(Ident());
        }
        TScriptType type;  // untyped parameters take any value
        if (Peek().Is(":")) {
            Next();
            type = types_.ResolveType(Ident());
        }
        std::optional<TScriptValue> def;
        if (Peek().Is("=")) {
            Next();
            // The default literal is converted with ConvertTo to the group's type, or to the
            // untyped default type when no type is given.
            def = Literal().ConvertTo(type);
        }
        for (const QString& n : names)
            params.push_back(TScriptParam{n, type, mode, def});
    }

    TScriptValue Literal()
    {
        bool negative = false;
        if (Peek().Is("-") || Peek().Is("+")) {
            negative = Next().Is("-");
        }
        const TScriptToken& t = Next();
        switch (t.kind) {
        // The integer is negated in unsigned arithmetic and cast back, so the most negative value
        // does not overflow: 5 becomes 2^64 - 5, which reads back as -5.
        case TScriptToken::Integer: return TScriptValue(negative ? qint64(0 - quint64(t.intValue)) : t.intValue);
        case TScriptToken::Real: return TScriptValue(negative ? -t.realValue : t.realValue);
        case TScriptToken::String: return TScriptValue(t.Text());
        default: break;
        }
        if (t.IsWord("true") || t.IsWord("false"))
            return TScriptValue(t.IsWord("true"));
        if (!t.IsWord("nil"))
            Fail();
        return TScriptValue();
    }

    TScriptTokens tokens_;
    const TScriptTypeResolver& types_;
    size_t pos_ = 0;
};

}  // namespace

// Only EScriptError is caught and translated here.
TScriptSignature ParseScriptDeclaration(const QString& declaration, const TScriptTypeResolver& types)
{
    try {
        return THeadingReader(declaration, types).Read();
    } catch (const EScriptError&) {
        throw Exception(QStringLiteral("Invalid declaration: %1").arg(declaration));
    }
}
