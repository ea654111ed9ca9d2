/*
 * Turns source into a TScriptProgram. The dialect's parser calls back into the compiler to declare
 * types, variables, constants and routines and to build nodes, and the compiler holds the scope
 * state between those calls. A plain name resolves first against with-objects, then the current
 * routine's scopes, then enclosing routines counted as levels up, then globals, then the host
 * registry. A name found nowhere becomes a pending routine so that it can be called before its
 * declaration, and CheckCalls validates every such call once all source, units included, is read.
 * The tail holds the shared parser base: a token ring buffer, accept and expect helpers, and a
 * nesting guard.
 */
#include "platform/script/ScriptCompiler.h"
#include "platform/script/CppParser.h"
#include "platform/script/PascalParser.h"
#include <unordered_set>

namespace {

// kMaxUnitDepth limits how deeply units may use other units, and kMaxUnits limits how many units
// one program may load in all.
constexpr int kMaxUnitDepth = 16;
constexpr int kMaxUnits = 64;
// The limit that TDepth enforces on nested grammar rules.
constexpr int kMaxParseDepth = 200;
// Chains that the readers build in loops ("a + b + c ...", "a.b.c ...") are trees as deep as
// they are long, and evaluating or freeing one recurses that deep.
constexpr int kMaxExprDepth = 256;

// Each node carries its own depth. Anything deeper than kMaxExprDepth fails at compile time,
// before evaluation or freeing could recurse that far.
void CheckDepth(const TExpr& e)
{
    if (e.depth > kMaxExprDepth)
        ScriptFail(QStringLiteral("Expression too complex"), e.pos);
}

// Wraps a name for error texts: Foo becomes 'Foo'.
QString Quoted(const QString& s) { return QLatin1Char('\'') + s + QLatin1Char('\''); }

}  // namespace

TScriptCompiler::TScriptCompiler(TScriptEngine& engine, TScriptProgram& program, TScriptDialect dialect,
                                 TUnitHandler units)
    : engine_(engine), registry_(engine.Registry()), program_(program), dialect_(dialect), units_(std::move(units))
{
}

// The arena stays current for the whole compile, including nested units and CheckCalls, so every
// node lands in program_.nodes. Globals are created only after every unit is read, because units
// append to globalTypes. The running total of their sizes is checked against MaxMemory, where 0 or
// less means no limit. With a limit of 1000, globals of 600 and 500 bytes fail at the second.
void TScriptCompiler::Compile(const QString& source)
{
    const TScriptNodeArena::TUse nodes(program_.nodes);
    CompileSource(source, 0);
    CheckCalls();
    program_.globals.clear();
    qint64 bytes = 0;
    for (const TScriptType& t : program_.globalTypes) {
        program_.globals.push_back(TScriptValue::DefaultOf(t));
        bytes += program_.globals.back().ShallowBytes();
        if (engine_.MaxMemory() > 0 && bytes > engine_.MaxMemory())
            throw EScriptError(ScriptMemoryLimitText());
    }
}

// Called with unit 0 for the main source and from UseUnit for each unit.
void TScriptCompiler::CompileSource(const QString& source, int unit)
{
    if (dialect_ == TScriptDialect::Pascal)
        TPascalParser(*this, source, unit).ParseProgram();
    else
        TCppParser(*this, source, unit).ParseProgram();
}

// A unit already loaded, in any case, returns at once. Because the name is recorded before its
// source is compiled, "A uses B uses A" stops instead of recursing. current_ is non-null while a
// routine is being read, and uses there are refused. A missing handler and empty source both count
// as not found.
void TScriptCompiler::UseUnit(const QString& name, const TScriptPos& pos)
{
    const QString key = name.toLower();
    if (std::find(loadedUnits_.begin(), loadedUnits_.end(), key) != loadedUnits_.end())
        return;
    if (current_)
        ScriptFail(QStringLiteral("Units can only be used at the top of a script"), pos);
    if (unitDepth_ >= kMaxUnitDepth || int(program_.units.size()) >= kMaxUnits)
        ScriptFail(QStringLiteral("Too many nested units"), pos);
    const QString source = units_ ? units_(name) : QString();
    if (source.isEmpty())
        ScriptFail(QStringLiteral("Unit not found: %1").arg(Quoted(name)), pos);
    loadedUnits_.push_back(key);
    // The unit's number is its index in program_.units, taken before its source is compiled.
    const int unit = int(program_.units.size());
    program_.units.push_back(name);
    ++unitDepth_;
    CompileSource(source, unit);
    --unitDepth_;
}

// True for a type the script declared or one the registry knows.
bool TScriptCompiler::IsTypeName(const QString& name) const
{
    return types_.count(name.toLower()) || registry_.FindType(name).has_value();
}

// Script-declared types are checked first, so they shadow registry types of the same name. Only
// types from the registry have truncates set, and only for the C++ dialect.
TScriptType TScriptCompiler::ResolveType(const QString& name, const TScriptPos& pos) const
{
    if (auto it = types_.find(name.toLower()); it != types_.end())
        return it->second;
    if (auto t = registry_.FindType(name)) {
        t->truncates = dialect_ == TScriptDialect::Cpp;
        return *t;
    }
    ScriptFail(QStringLiteral("Unknown type: %1").arg(Quoted(name)), pos);
}

// A duplicate is checked only against other type names, because types_ is a map apart from the
// name scopes.
void TScriptCompiler::DeclareType(const QString& name, const TScriptType& type, const TScriptPos& pos)
{
    if (!types_.emplace(name.toLower(), type).second)
        ScriptFail(QStringLiteral("Identifier redeclared: %1").arg(Quoted(name)), pos);
}

// Dynamic arrays ignore the bounds. For a static array, inner is the product of the counts of the
// directly nested static arrays. The bound difference is taken in unsigned arithmetic so that low
// = INT64_MIN and high = INT64_MAX cannot overflow. For array [1..10] of array [1..10], inner is
// 10, and the outer difference 9 must stay below kScriptMaxArrayItems / 10.
TScriptType TScriptCompiler::ArrayType(const TScriptType& element, bool dynamic, qint64 low, qint64 high,
                                       const TScriptPos& pos) const
{
    auto a = std::make_shared<TScriptArrayType>();
    a->element = element;
    a->dynamic = dynamic;
    if (!dynamic) {
        if (high < low)
            ScriptFail(QStringLiteral("Low bound exceeds high bound"), pos);
        qint64 inner = 1;
        for (const TScriptType* e = &element; e->kind == TScriptType::Array && !e->array->dynamic;
             e = &e->array->element)
            inner *= e->array->count;
        if (quint64(high) - quint64(low) >= quint64(kScriptMaxArrayItems / inner))
            ScriptFail(QStringLiteral("Array too large"), pos);
        a->low = low;
        a->count = high - low + 1;
    }
    TScriptType t{TScriptType::Array};
    t.array = std::move(a);
    return t;
}

// Keys are lowercased. Only the given scope is checked, so a name may shadow one in an outer scope
// but not repeat within its own.
void TScriptCompiler::Declare(TScope& scope, const QString& name, TName entry, const TScriptPos& pos)
{
    if (!scope.emplace(name.toLower(), std::move(entry)).second)
        ScriptFail(QStringLiteral("Identifier redeclared: %1").arg(Quoted(name)), pos);
}

// Inside a routine the variable takes the next slot of that routine's frame. Otherwise it takes
// the next global slot, and globalIndex maps its lowercased name to that slot. Declare runs before
// the slot is added, so a duplicate fails without reserving one. The returned access node lets the
// caller emit an initializer.
TExprPtr TScriptCompiler::DeclareVariable(const QString& name, const TScriptType& type, const TScriptPos& pos)
{
    TName n{TName::Variable, current_ != nullptr, 0, type, {}, nullptr};
    TExprPtr access;
    if (current_) {
        n.index = int(current_->slotTypes.size());
        Declare(scopes_.back(), name, n, pos);
        current_->slotTypes.push_back(type);
        access = std::make_unique<TVarExpr>(TVarExpr::Local, n.index, nullptr, type);
    } else {
        n.index = int(program_.globalTypes.size());
        Declare(globals_, name, n, pos);
        program_.globalTypes.push_back(type);
        program_.globalIndex[name.toLower()] = n.index;
        access = std::make_unique<TVarExpr>(TVarExpr::Global, n.index, nullptr, type);
    }
    access->pos = pos;
    return access;
}

// Constants take no slot. Inside a routine they go into its innermost scope, otherwise into the
// globals.
void TScriptCompiler::DeclareConstant(const QString& name, const TScriptValue& value, const TScriptPos& pos)
{
    Declare(current_ ? scopes_.back() : globals_, name, TName{TName::Constant, false, 0, {}, value, nullptr}, pos);
}

// There are four cases. A nested routine is named in the enclosing routine's innermost scope, gets
// level + 1, and parks the enclosing routine and its scopes in outers_. A global name may be
// reopened only as the body of an undefined forward heading. A pending placeholder is adopted, so
// earlier calls already point at this routine. Otherwise a new routine is made. Parameters then
// take slots in order and the result slot follows: function F(A, B: integer): integer gives A 0, B
// 1 and the result 2.
TScriptRoutine* TScriptCompiler::BeginRoutine(TScriptSignature signature, const TScriptPos& pos, bool namedResult)
{
    const QString key = signature.name.toLower();
    TScriptRoutine* r = nullptr;
    if (current_) {
        // A routine nested in the one being read: a name of its scope, with a frame of its own
        // that reaches the enclosing routine's.
        program_.routines.push_back(std::make_unique<TScriptRoutine>());
        r = program_.routines.back().get();
        Declare(scopes_.back(), signature.name, TName{TName::Routine, false, 0, {}, {}, r}, pos);
        r->level = current_->level + 1;
        outers_.push_back(TOuter{current_, std::move(scopes_)});
    } else if (auto it = globals_.find(key); it != globals_.end()) {
        if (it->second.kind != TName::Routine || it->second.routine->defined)
            ScriptFail(QStringLiteral("Identifier redeclared: %1").arg(Quoted(signature.name)), pos);
        r = it->second.routine;  // the body of a forward heading
    } else if (auto p = pending_.find(key); p != pending_.end()) {
        r = p->second;  // called before it was declared
        pending_.erase(p);
        globals_.emplace(key, TName{TName::Routine, false, 0, {}, {}, r});
    } else {
        program_.routines.push_back(std::make_unique<TScriptRoutine>());
        r = program_.routines.back().get();
        globals_.emplace(key, TName{TName::Routine, false, 0, {}, {}, r});
    }
    // The latest heading replaces any earlier signature, and the slots are rebuilt from it.
    r->signature = std::move(signature);
    r->pos = pos;
    r->declared = true;
    r->slotTypes.clear();
    r->resultSlot = -1;
    current_ = r;
    // This resets scopes_, which the nested case left moved-from.
    scopes_.assign(1, TScope());
    for (const TScriptParam& p : r->signature.params)
        DeclareVariable(p.name, p.type, pos);
    if (r->signature.hasResult) {
        r->resultSlot = int(r->slotTypes.size());
        r->slotTypes.push_back(r->signature.result);
        if (namedResult)
            Declare(scopes_.back(), QStringLiteral("Result"),
                    TName{TName::Variable, true, r->resultSlot, r->signature.result, {}, nullptr}, pos);
    }
    return r;
}

// The main block has an empty signature name, which is how EndRoutine recognizes it and appends it
// to program_.mains.
TScriptRoutine* TScriptCompiler::BeginMain(const TScriptPos& pos)
{
    program_.routines.push_back(std::make_unique<TScriptRoutine>());
    TScriptRoutine* r = program_.routines.back().get();
    r->pos = pos;
    r->declared = true;
    current_ = r;
    scopes_.assign(1, TScope());
    return r;
}

// A null body means a heading only: defined stays false, which CheckCalls reports unless a body
// follows later. Ending a nested routine restores the enclosing routine and its scopes, and ending
// a top-level one returns to global level.
void TScriptCompiler::EndRoutine(TScriptRoutine* routine, TStmtPtr body)
{
    if (body) {
        routine->body = std::move(body);
        routine->defined = true;
        if (routine->signature.name.isEmpty())
            program_.mains.push_back(routine);
    }
    if (!outers_.empty()) {
        current_ = outers_.back().routine;
        scopes_ = std::move(outers_.back().scopes);
        outers_.pop_back();
        return;
    }
    current_ = nullptr;
    scopes_.clear();
}

void TScriptCompiler::PushScope() { scopes_.emplace_back(); }
void TScriptCompiler::PopScope() { scopes_.pop_back(); }

// key must already be lowercase. up tells how many enclosing routines away a local lives, and it
// is 0 for the current routine and for globals. A name in the routine directly around the current
// one gives up = 1.
TScriptCompiler::TFound TScriptCompiler::Find(const QString& key) const
{
    const auto inScopes = [&](const std::vector<TScope>& scopes) -> const TName* {
        for (auto it = scopes.rbegin(); it != scopes.rend(); ++it)
            if (auto f = it->find(key); f != it->end())
                return &f->second;
        return nullptr;
    };
    if (const TName* n = inScopes(scopes_))
        return {n, 0};
    int up = 1;
    for (auto it = outers_.rbegin(); it != outers_.rend(); ++it, ++up)
        if (const TName* n = inScopes(it->scopes))
            return {n, up};
    if (auto f = globals_.find(key); f != globals_.end())
        return {&f->second, 0};
    return {};
}

// A routine named without parentheses becomes a call with no arguments. Only locals use up to
// reach an outer frame.
TExprPtr TScriptCompiler::NameExpr(const TName& name, const TScriptPos& pos, int up)
{
    TExprPtr e;
    switch (name.kind) {
    case TName::Constant: e = std::make_unique<TLiteralExpr>(name.value); break;
    case TName::Routine: return RoutineCall(name.routine, {}, pos);
    case TName::Variable:
        e = std::make_unique<TVarExpr>(name.local ? TVarExpr::Local : TVarExpr::Global, name.index, nullptr, name.type,
                                       name.local ? up : 0);
        break;
    }
    e->pos = pos;
    return e;
}

// The innermost with comes first. "Free" matches any with-object, so it always goes to the
// innermost one. Null means no with-object claims the name, and the caller resolves it by other
// means.
TExprPtr TScriptCompiler::WithMember(const QString& name, TExprList* args, const TScriptPos& pos)
{
    for (auto it = withs_.rbegin(); it != withs_.rend(); ++it) {
        const bool free = name.compare(QLatin1String("Free"), Qt::CaseInsensitive) == 0;
        if (!free && !it->cls->FindProperty(name) && !it->cls->FindMethod(name))
            continue;
        auto object =
            std::make_unique<TVarExpr>(TVarExpr::Local, it->slot, nullptr, TScriptType{TScriptType::Object, it->cls});
        object->pos = pos;
        return Member(std::move(object), name, args ? std::move(*args) : TExprList(), pos);
    }
    return nullptr;
}

// The object is evaluated once into a hidden local numbered by with depth, so nested withs get
// different names. The assignment goes into setup, which the caller must run before the body.
void TScriptCompiler::BeginWith(TExprPtr object, const TScriptPos& pos, TStmtList& setup)
{
    const TScriptType t = object->StaticType();
    if (t.kind != TScriptType::Object || !t.cls)
        ScriptFail(QStringLiteral("Object of a known class expected"), pos);
    TExprPtr access = DeclareLocal(QStringLiteral(" with%1").arg(withs_.size()), t, pos);
    withs_.push_back(TWith{t.cls, static_cast<TVarExpr&>(*access).index});
    auto assign = std::make_unique<TAssignStmt>(std::move(access), std::move(object));
    assign->pos = pos;
    setup.push_back(std::move(assign));
}

// The throwaway scope reserves a slot in the current routine while leaving the name unreachable
// afterwards. Outside a routine, DeclareVariable declares into the globals instead.
TExprPtr TScriptCompiler::DeclareLocal(const QString& name, const TScriptType& type, const TScriptPos& pos)
{
    PushScope();
    TExprPtr access = DeclareVariable(name, type, pos);
    PopScope();
    return access;
}

// A class type gives an object typecast, an array type is refused, and anything else is a value
// cast that Fold turns into a literal when its operand is constant.
TExprPtr TScriptCompiler::Cast(const QString& typeName, TExprPtr operand, const TScriptPos& pos)
{
    const TScriptType type = ResolveType(typeName, pos);
    TExprPtr e;
    if (type.kind == TScriptType::Object)
        e = std::make_unique<TTypecastExpr>(type.cls, std::move(operand));
    else if (type.kind == TScriptType::Array)
        ScriptFail(QStringLiteral("Invalid typecast"), pos);
    else
        e = std::make_unique<TValueCastExpr>(type, std::move(operand));
    e->pos = pos;
    return Fold(std::move(e));
}

// Is looks only at registry classes, while As resolves through ResolveType, so a script-declared
// type naming a class also works there.
TExprPtr TScriptCompiler::Is(TExprPtr operand, const QString& className, const TScriptPos& pos)
{
    const TScriptClass* cls = registry_.FindClass(className);
    if (!cls)
        ScriptFail(QStringLiteral("Unknown class: %1").arg(Quoted(className)), pos);
    auto e = std::make_unique<TIsExpr>(cls, std::move(operand));
    e->pos = pos;
    return e;
}

TExprPtr TScriptCompiler::As(TExprPtr operand, const QString& className, const TScriptPos& pos)
{
    const TScriptType type = ResolveType(className, pos);
    if (type.kind != TScriptType::Object || !type.cls)
        ScriptFail(QStringLiteral("Class type expected"), pos);
    auto e = std::make_unique<TTypecastExpr>(type.cls, std::move(operand));
    e->pos = pos;
    CheckDepth(*e);
    return e;
}

// A record is a static array whose count is its number of fields. Field names must differ without
// regard to case.
TScriptType TScriptCompiler::RecordType(std::vector<std::pair<QString, TScriptType>> fields,
                                        const TScriptPos& pos) const
{
    std::unordered_set<QString> names;
    for (const auto& field : fields)
        if (!names.insert(field.first.toLower()).second)
            ScriptFail(QStringLiteral("Identifier redeclared: %1").arg(Quoted(field.first)), pos);
    auto a = std::make_shared<TScriptArrayType>();
    a->dynamic = false;
    a->count = qint64(fields.size());
    a->fields = std::move(fields);
    TScriptType t{TScriptType::Array};
    t.array = std::move(a);
    return t;
}

// Names no scope or registry entry knows become a pending routine call, reported only in
// CheckCalls if no routine of that name is ever declared.
TExprPtr TScriptCompiler::Identifier(const QString& name, const TScriptPos& pos)
{
    const QString key = name.toLower();
    if (TExprPtr member = WithMember(name, nullptr, pos))
        return member;
    if (const TFound found = Find(key); found.name)
        return NameExpr(*found.name, pos, found.up);
    if (const TScriptSymbol* s = registry_.Find(key)) {
        TExprPtr e;
        switch (s->kind) {
        case TScriptSymbol::Constant: e = std::make_unique<TLiteralExpr>(s->value); break;
        case TScriptSymbol::Variable:
            e = std::make_unique<TVarExpr>(TVarExpr::Host, 0, s->storage.get(), s->type);
            break;
        case TScriptSymbol::Function: return HostCall(s->function.get(), {}, pos);
        case TScriptSymbol::Class: e = std::make_unique<TClassRefExpr>(s->cls.get()); break;
        }
        e->pos = pos;
        return e;
    }
    return RoutineCall(Pending(name, pos), {}, pos);
}

TExprPtr TScriptCompiler::Call(const QString& name, TExprList args, const TScriptPos& pos)
{
    const QString key = name.toLower();
    if (TExprPtr member = WithMember(name, &args, pos))
        return member;
    // A call like Integer(X) is a typecast only when no script name or registry symbol shadows the
    // type name, and only with exactly one argument.
    if (!FindName(key) && IsTypeName(name) && !registry_.Find(key)) {
        if (args.size() != 1)
            ScriptFail(QStringLiteral("Invalid typecast"), pos);
        return Cast(name, std::move(args[0]), pos);
    }
    if (const TName* n = FindName(key)) {
        if (n->kind != TName::Routine)
            ScriptFail(QStringLiteral("%1 is not a procedure or function").arg(Quoted(name)), pos);
        return RoutineCall(n->routine, std::move(args), pos);
    }
    // Non-integer High and Low fall through to the registry or to a script routine.
    if (TExprPtr bound = HighLowOf(key, args, pos))
        return bound;
    if (const TScriptSymbol* s = registry_.Find(key)) {
        if (s->kind == TScriptSymbol::Function)
            return HostCall(s->function.get(), std::move(args), pos);
        if (s->kind != TScriptSymbol::Class)
            ScriptFail(QStringLiteral("%1 is not a procedure or function").arg(Quoted(name)), pos);
        if (args.size() != 1)
            ScriptFail(QStringLiteral("Invalid typecast"), pos);
        auto e = std::make_unique<TTypecastExpr>(s->cls.get(), std::move(args[0]));
        e->pos = pos;
        return e;
    }
    return RoutineCall(Pending(name, pos), std::move(args), pos);
}

// High and Low of an integer variable: the range its declared type holds.
TExprPtr TScriptCompiler::HighLowOf(const QString& key, const TExprList& args, const TScriptPos& pos) const
{
    const bool high = key == QLatin1String("high");
    if ((!high && key != QLatin1String("low")) || args.size() != 1)
        return nullptr;
    const TScriptType t = args[0]->StaticType();
    if (t.kind != TScriptType::Integer)
        return nullptr;
    qint64 low = std::numeric_limits<qint64>::min(), top = std::numeric_limits<qint64>::max();
    switch (t.width) {
    case TScriptType::Int64: break;
    case TScriptType::Int32: low = std::numeric_limits<qint32>::min(), top = std::numeric_limits<qint32>::max(); break;
    case TScriptType::UInt32: low = 0, top = std::numeric_limits<quint32>::max(); break;
    case TScriptType::Int16: low = std::numeric_limits<qint16>::min(), top = std::numeric_limits<qint16>::max(); break;
    case TScriptType::UInt16: low = 0, top = std::numeric_limits<quint16>::max(); break;
    case TScriptType::Int8: low = std::numeric_limits<qint8>::min(), top = std::numeric_limits<qint8>::max(); break;
    case TScriptType::UInt8: low = 0, top = std::numeric_limits<quint8>::max(); break;
    }
    auto e = std::make_unique<TLiteralExpr>(TScriptValue(high ? top : low));
    e->pos = pos;
    return e;
}

// There is one placeholder per lowercased name, and it stays undeclared until BeginRoutine adopts
// it.
TScriptRoutine* TScriptCompiler::Pending(const QString& name, const TScriptPos& pos)
{
    auto [it, inserted] = pending_.emplace(name.toLower(), nullptr);
    if (inserted) {
        program_.routines.push_back(std::make_unique<TScriptRoutine>());
        it->second = program_.routines.back().get();
        it->second->signature.name = name;
        it->second->pos = pos;
    }
    return it->second;
}

// Arguments are not checked here, since the routine's heading may not be read yet. calls_ keeps
// the node, which the program's arena owns, for CheckCalls.
TExprPtr TScriptCompiler::RoutineCall(TScriptRoutine* routine, TExprList args, const TScriptPos& pos)
{
    auto e = std::make_unique<TCallExpr>(routine, std::move(args));
    e->pos = pos;
    calls_.push_back(e.get());
    return e;
}

// Host signatures are known already, so arguments are checked at once.
TExprPtr TScriptCompiler::HostCall(const TScriptFunction* function, TExprList args, const TScriptPos& pos)
{
    CheckArgs(function->signature, args, pos);
    auto e = std::make_unique<THostCallExpr>(function, std::move(args));
    e->pos = pos;
    return e;
}

// With three parameters of which one has a default, two or three arguments pass. A var parameter
// needs a variable whose type kind matches unless either side is Variant. Only the kind is
// compared, so integers of different widths pass.
void TScriptCompiler::CheckArgs(const TScriptSignature& sig, const TExprList& args, const TScriptPos& pos) const
{
    if (args.size() < size_t(sig.RequiredCount()))
        ScriptFail(QStringLiteral("Not enough actual parameters"), pos);
    if (args.size() > sig.params.size())
        ScriptFail(QStringLiteral("Too many actual parameters"), pos);
    for (size_t i = 0; i < args.size(); ++i) {
        const TScriptParam& p = sig.params[i];
        if (p.mode != TScriptParam::Var)
            continue;
        if (!args[i]->IsVariable())
            ScriptFail(QStringLiteral("Variable required"), args[i]->pos);
        const TScriptType t = args[i]->StaticType();
        if (p.type.kind != TScriptType::Variant && t.kind != TScriptType::Variant && t.kind != p.type.kind)
            ScriptFail(QStringLiteral("Types of actual and formal var parameters must be identical"), args[i]->pos);
    }
}

// Runs after all source is read. It reports calls to names never declared, then bad argument
// lists, then forward headings that never got a body.
void TScriptCompiler::CheckCalls() const
{
    for (const TCallExpr* call : calls_) {
        const TScriptRoutine& r = *call->routine;
        if (!r.declared)
            ScriptFail(QStringLiteral("Undeclared identifier: %1").arg(Quoted(r.signature.name)), call->pos);
        CheckArgs(r.signature, call->args, call->pos);
    }
    for (const auto& r : program_.routines)
        if (r->declared && !r->defined)
            ScriptFail(QStringLiteral("Unsatisfied forward declaration: %1").arg(Quoted(r->signature.name)), r->pos);
}

// A record gets a field selected by its position. A class reference gets a constructor, checked at
// once. Any other object gets a member node by name, with no check here.
TExprPtr TScriptCompiler::Member(TExprPtr object, const QString& name, TExprList args, const TScriptPos& pos)
{
    TExprPtr e;
    if (const TScriptType t = object->StaticType(); t.kind == TScriptType::Array && t.array->IsRecord()) {
        const auto& fields = t.array->fields;
        const auto field = std::find_if(fields.begin(), fields.end(),
                                        [&](const auto& f) { return f.first.compare(name, Qt::CaseInsensitive) == 0; });
        if (field == fields.end())
            ScriptFail(QStringLiteral("Unknown field: %1").arg(Quoted(name)), pos);
        if (!args.empty())
            ScriptFail(QStringLiteral("%1 is not a procedure or function").arg(Quoted(name)), pos);
        e = std::make_unique<TFieldExpr>(std::move(object), size_t(field - fields.begin()), field->second);
    } else if (auto* ref = dynamic_cast<TClassRefExpr*>(object.get())) {
        const TScriptConstructorEntry* ctor = ref->cls->FindConstructor(name);
        if (!ctor)
            ScriptFail(QStringLiteral("Unknown constructor: '%1.%2'").arg(ref->cls->Name(), name), pos);
        CheckArgs(ctor->signature, args, pos);
        e = std::make_unique<TConstructExpr>(ref->cls, ctor, std::move(args));
    } else {
        e = std::make_unique<TMemberExpr>(std::move(object), name, std::move(args));
    }
    e->pos = pos;
    CheckDepth(*e);
    return e;
}

TExprPtr TScriptCompiler::Index(TExprPtr base, TExprList args, const TScriptPos& pos)
{
    if (const TScriptType t = base->StaticType(); t.kind == TScriptType::Array && t.array->IsRecord())
        ScriptFail(QStringLiteral("Array type required"), pos);
    // An unindexed, argument-less member absorbs the brackets, so List.Strings[I] becomes one
    // indexed member node. Its depth is recomputed because its children changed.
    if (auto* m = dynamic_cast<TMemberExpr*>(base.get()); m && !m->indexed && m->args.empty()) {
        m->indexed = true;
        m->args = std::move(args);
        m->depth = DepthUnder(m->object, m->args);
        CheckDepth(*m);
        return base;
    }
    auto e = std::make_unique<TIndexExpr>(std::move(base), std::move(args));
    e->pos = pos;
    CheckDepth(*e);
    return e;
}

// Builds the same node as ClassName.Create(args).
TExprPtr TScriptCompiler::New(const QString& className, TExprList args, const TScriptPos& pos)
{
    const TScriptClass* cls = registry_.FindClass(className);
    if (!cls)
        ScriptFail(QStringLiteral("Unknown class: %1").arg(Quoted(className)), pos);
    auto ref = std::make_unique<TClassRefExpr>(cls);
    ref->pos = pos;
    return Member(std::move(ref), QStringLiteral("Create"), std::move(args), pos);
}

// When the target is a call to a name never declared, typically a misspelt variable, the error
// names it rather than reporting an unassignable left side.
void TScriptCompiler::CheckAssignable(const TExpr& target, const TScriptPos& pos) const
{
    if (target.IsAssignable())
        return;
    if (auto* call = dynamic_cast<const TCallExpr*>(&target); call && !call->routine->declared)
        ScriptFail(QStringLiteral("Undeclared identifier: %1").arg(Quoted(call->routine->signature.name)), call->pos);
    ScriptFail(QStringLiteral("Left side cannot be assigned to"), pos);
}

// Inside a function, its own name as a target writes the result slot, unless a scope of the
// current routine declares that name.
TExprPtr TScriptCompiler::FunctionResultTarget(const QString& name, const TScriptPos& pos) const
{
    if (!CurrentIsFunction() || name.compare(current_->signature.name, Qt::CaseInsensitive) != 0)
        return nullptr;
    for (const TScope& s : scopes_)
        if (s.count(name.toLower()))
            return nullptr;
    return ResultVariable(pos);
}

TExprPtr TScriptCompiler::ResultVariable(const TScriptPos& pos) const
{
    if (!CurrentIsFunction())
        return nullptr;
    auto e = std::make_unique<TVarExpr>(TVarExpr::Local, current_->resultSlot, nullptr, current_->signature.result);
    e->pos = pos;
    return e;
}

// A constant expression that is not yet a literal is evaluated now. If evaluation fails, the node
// is kept and the error is raised when it runs.
TExprPtr TScriptCompiler::Fold(TExprPtr expr) const
{
    CheckDepth(*expr);
    if (!expr->IsConstant() || dynamic_cast<TLiteralExpr*>(expr.get()))
        return expr;
    try {
        auto lit = std::make_unique<TLiteralExpr>(ConstantValue(*expr));
        lit->pos = expr->pos;
        return lit;
    } catch (const EScriptError&) {
        return expr;  // reported where it runs, with its place
    }
}

TScriptValue TScriptCompiler::ConstantValue(const TExpr& expr) const
{
    if (!expr.IsConstant())
        ScriptFail(QStringLiteral("Constant expression expected"), expr.pos);
    // A throwaway run made current for this evaluation alone, limited to the engine's memory cap.
    TScriptRun run{engine_};
    run.maxMemory = engine_.MaxMemory();  // constants that double a text cannot grow without end
    const TCurrentScriptRun current(&run);
    try {
        return expr.Eval(run);
    } catch (EScriptError& e) {
        // Errors without a place get the constant's position.
        if (!e.HasPosition())
            e.SetPosition(expr.pos.line, expr.pos.column, expr.pos.unit);
        throw;
    }
}

// read_ counts every token read so far, and its remainder by kRing is the slot. Each batch stops
// at the ring's end, so one Read never writes past the buffer. Once an End token arrives, end_
// holds its overall index and reading stops. The code assumes each Read returns at least one
// token.
void TScriptParserBase::ReadUpTo(size_t at) const
{
    while (read_ <= at && end_ == size_t(-1)) {
        const size_t slot = read_ % kRing;
        const size_t got = reader_.Read(&ring_[slot], std::min(kBatch, kRing - slot));
        if (ring_[slot + got - 1].kind == TScriptToken::End)
            end_ = read_ + got - 1;
        read_ += got;
    }
}

bool TScriptParserBase::Accept(const char* symbol)
{
    if (!Peek().Is(symbol))
        return false;
    Next();
    return true;
}

bool TScriptParserBase::AcceptWord(const char* word)
{
    if (!Peek().IsWord(word))
        return false;
    Next();
    return true;
}

void TScriptParserBase::Expect(const char* symbol)
{
    if (!Accept(symbol))
        Fail(QStringLiteral("'%1' expected").arg(QLatin1String(symbol)));
}

void TScriptParserBase::ExpectWord(const char* word)
{
    // The word is shown in upper case: "'BEGIN' expected".
    if (!AcceptWord(word))
        Fail(QStringLiteral("'%1' expected").arg(QString::fromLatin1(word).toUpper()));
}

QString TScriptParserBase::ExpectMemberName()
{
    if (Peek().kind != TScriptToken::Ident)
        Fail(QStringLiteral("Identifier expected"));
    return Next().Text();
}

// An empty list is accepted only when the closing symbol follows at once. After each "," an item
// is required.
TExprList TScriptParserBase::ParseList(const char* close, const std::function<TExprPtr()>& item)
{
    TExprList list;
    if (Accept(close))
        return list;
    do
        list.push_back(item());
    while (Accept(","));
    Expect(close);
    return list;
}

// On overflow the counter is undone before failing, because a constructor that throws never runs
// its destructor to decrement it.
TScriptParserBase::TDepth::TDepth(TScriptParserBase& p) : p_(p)
{
    if (++p_.depth_ > kMaxParseDepth) {
        --p_.depth_;
        p_.Fail(QStringLiteral("Nesting too deep"));
    }
}
