/*
 * Runs a parsed script tree. Expression nodes compute values through Eval, and EvalReal is a path
 * for doubles that avoids building values. Statement nodes run through Exec and report control
 * flow as a TFlow. ApplyScriptOp holds the binary operator rules, which the library also uses.
 * CallScriptRoutine pushes a TScriptFrame for each script routine, while CallHost evaluates,
 * converts and writes back the arguments of host functions. All of this shares one TScriptRun:
 * globals, the frame chain, the call depth, the time and memory budgets, and the errors being
 * handled. AtPos gives errors without a place the place of the node that raised them.
 */
#include "platform/script/ScriptNodes.h"
#include <QScopeGuard>
#include <pthread.h>
#include <cmath>
#include <ctime>

void ScriptFail(const QString& message, const TScriptPos& pos)
{
    // Carries the node's position, so AtPos higher up leaves it as it is.
    throw EScriptError(message, pos.line, pos.column, pos.unit);
}

void ScriptFailFatal(const QString& message, const TScriptPos& pos)
{
    // A fatal error is rethrown by except blocks and skips finally blocks. It is used for the
    // time, memory and depth limits.
    EScriptError error(message, pos.line, pos.column, pos.unit);
    error.SetFatal();
    throw error;
}

namespace {

// Measuring what a program holds walks all of it: it is done once its runs have allocated a good
// part of what the budget has left, never more often than every few megabytes, and before an
// allocation is refused.
constexpr qint64 kMeasureStep = 4 * 1024 * 1024;

[[noreturn]] void OutOfMemory()
{
    // Fatal, so a script cannot catch running out of memory and carry on.
    EScriptError error(ScriptMemoryLimitText());
    error.SetFatal();
    throw error;
}

}  // namespace

qint64 ScriptClock()
{
    timespec now{};
    // The coarse monotonic clock is cheap to read. Its resolution, a few milliseconds, is enough
    // for a limit in milliseconds.
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

void TScriptRun::CheckTime(const TScriptPos& pos)
{
    // A limit of zero or less turns off the time check.
    if (maxTime <= 0)
        return;
    // The first check only starts the clock, so time is measured from then on.
    if (started < 0) {
        StartClock();
        return;
    }
    // Elapsed time less `waited` is compared with the limit. Going over is fatal, so a try block
    // cannot hold the run past it.
    if (ScriptClock() - started - waited > maxTime)
        ScriptFailFatal(ScriptTimeLimitText(), pos);
}

void TScriptRun::CheckAllocation(qint64 bytes)
{
    // The fast path trusts the last measurement. For example, with 100 MB allowed and 90 MB held,
    // asking for 5 MB returns at once.
    if (maxMemory <= 0 || bytes <= maxMemory - memory->held)
        return;
    // The last measurement may be stale, because values may have been freed since. The run is
    // measured again before the request is refused, so asking for 20 MB passes if only 70 MB is
    // still held.
    Measure();
    if (bytes > maxMemory - memory->held)
        OutOfMemory();
}

void TScriptRun::Charge(qint64 bytes)
{
    // Without a limit nothing is counted.
    if (maxMemory <= 0)
        return;
    memory->allocatedSinceMeasure += bytes;
    // The run is measured again after half of what was left has been allocated, or after 4 MB,
    // whichever is larger. With 64 MB allowed and 8 MB held, that is after 28 MB; with 62 MB held,
    // after 4 MB.
    if (memory->allocatedSinceMeasure < std::max(kMeasureStep, (maxMemory - memory->held) / 2))
        return;
    Measure();
    // Only a real measurement can fail here. Allocations merely counted never raise.
    if (memory->held > maxMemory)
        OutOfMemory();
}

void TScriptRun::Measure()
{
    // The counter is cleared together with the new total, so Charge counts from this measurement
    // on.
    memory->allocatedSinceMeasure = 0;
    memory->held = Held();
}

qint64 TScriptRun::Held() const
{
    // `seen` is shared by the whole walk, so data reached from several values is counted once.
    // `pending` is an explicit stack instead of recursion.
    std::unordered_set<const void*> seen;
    std::vector<const TScriptValue*> pending;
    for (size_t i = 0; i < globalCount; ++i)
        pending.push_back(&globals[i]);
    // Every frame from the current one out to the first caller is included, so the locals of
    // routines still waiting are counted.
    for (const TScriptFrame* f = frame; f; f = f->caller)
        for (const TScriptValue& v : f->values)
            pending.push_back(&v);
    // Text the engine holds is counted first, into the same `seen` set.
    qint64 bytes = engine.OwnedTextBytes(seen);
    while (!pending.empty()) {
        const TScriptValue* v = pending.back();
        pending.pop_back();
        // Footprint is given `seen` and `pending` too, and the loop runs until nothing is pending.
        bytes += v->Footprint(seen, pending);
    }
    return bytes;
}

void CheckScriptAllocation(qint64 bytes)
{
    // Outside a run there is no budget, and the call does nothing.
    if (TScriptRun* run = CurrentScriptRun())
        run->CheckAllocation(bytes);
}

void ChargeScriptMemory(qint64 bytes)
{
    // Does nothing outside a run, just as CheckScriptAllocation does.
    if (TScriptRun* run = CurrentScriptRun())
        run->Charge(bytes);
}

namespace {

// Gives errors raised without a place (conversions, library functions) the place of the node.
template <typename F>
auto AtPos(const TScriptPos& pos, F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (EScriptError& e) {
        // Only errors without a position are filled in, so the innermost node that knew its place
        // wins. The same object is then rethrown.
        if (!e.HasPosition())
            e.SetPosition(pos.line, pos.column, pos.unit);
        throw;
    }
}

[[noreturn]] void NotApplicable()
{
    throw EScriptError(QStringLiteral("Operator not applicable to this operand type"));
}

// True only when both values are stored as Integer. An Integer alongside a Real does not count.
bool BothIntegers(const TScriptValue& a, const TScriptValue& b)
{
    return a.GetKind() == TScriptValue::Kind::Integer && b.GetKind() == TScriptValue::Kind::Integer;
}

bool BothNumbers(const TScriptValue& a, const TScriptValue& b) { return a.IsNumber() && b.IsNumber(); }

// Integer arithmetic wraps around as machine integers do, without undefined behaviour.
qint64 Wrap(quint64 v) { return qint64(v); }

// Declared here because Arith sends two arrays to it, and it is defined further down with the set
// helpers.
TScriptValue SetOp(TScriptOp op, const TScriptValue& a, const TScriptValue& b);

TScriptValue Arith(TScriptOp op, const TScriptValue& a, const TScriptValue& b)
{
    // Two arrays are treated as sets, so + - * become union, difference and intersection.
    if (a.GetKind() == TScriptValue::Kind::Array && b.GetKind() == TScriptValue::Kind::Array)
        return SetOp(op, a, b);
    // Two integers wrap, so the largest Int64 + 1 gives the smallest. Callers pass only Add, Sub
    // and Mul, so the default case is Mul.
    if (BothIntegers(a, b)) {
        const quint64 x = quint64(a.ToInteger()), y = quint64(b.ToInteger());
        switch (op) {
        case TScriptOp::Add: return Wrap(x + y);
        case TScriptOp::Sub: return Wrap(x - y);
        default: return Wrap(x * y);
        }
    }
    // A mix of an integer and a real is computed in doubles: 1 + 0.5 gives 1.5. A string or
    // boolean operand raises.
    if (!BothNumbers(a, b))
        NotApplicable();
    const double x = a.ToReal(), y = b.ToReal();
    switch (op) {
    case TScriptOp::Add: return x + y;
    case TScriptOp::Sub: return x - y;
    default: return x * y;
    }
}

TScriptValue IntegerOp(TScriptOp op, const TScriptValue& a, const TScriptValue& b)
{
    if (!BothIntegers(a, b))
        NotApplicable();
    const qint64 x = a.ToInteger(), y = b.ToInteger();
    switch (op) {
    case TScriptOp::IntDiv:
    case TScriptOp::Mod:
        // Division truncates toward zero, and the remainder takes the sign of the dividend: -7 div
        // 2 gives -3, and -7 mod 2 gives -1.
        if (y == 0)
            throw EScriptError(QStringLiteral("Division by zero"));
        if (y == -1)  // avoids the overflow of the smallest integer divided by -1
            return op == TScriptOp::Mod ? qint64(0) : Wrap(0 - quint64(x));
        return op == TScriptOp::Mod ? x % y : x / y;
    // Shift counts are masked, so shl 65 acts as shl 1. Shr shifts in zeros, while Sar keeps the
    // sign: -8 sar 1 gives -4.
    case TScriptOp::Shl: return Wrap(quint64(x) << (y & 63));
    case TScriptOp::Shr: return Wrap(quint64(x) >> (y & 63));
    // Works on the low 32 bits only, so (-1) Shr32 28 gives 15 instead of a 64-bit pattern.
    case TScriptOp::Shr32: return qint64(quint32(quint64(x)) >> (y & 31));
    case TScriptOp::Sar: return x >> (y & 63);
    case TScriptOp::And:
    case TScriptOp::BitAnd: return x & y;
    case TScriptOp::Or:
    case TScriptOp::BitOr: return x | y;
    // Xor arrives at this default, as do And and Or when their operands are not two booleans.
    default: return x ^ y;
    }
}

TScriptValue Logical(TScriptOp op, const TScriptValue& a, const TScriptValue& b)
{
    // Only two booleans are combined logically. Two integers combine bit by bit. A boolean mixed
    // with an integer reaches IntegerOp and raises there.
    if (a.GetKind() == TScriptValue::Kind::Boolean && b.GetKind() == TScriptValue::Kind::Boolean) {
        const bool x = a.ToBoolean(), y = b.ToBoolean();
        switch (op) {
        case TScriptOp::And:
        case TScriptOp::BitAnd: return x && y;
        case TScriptOp::Or:
        case TScriptOp::BitOr: return x || y;
        default: return x != y;
        }
    }
    return IntegerOp(op, a, b);
}

bool Equal(const TScriptValue& a, const TScriptValue& b)
{
    using K = TScriptValue::Kind;
    if (BothIntegers(a, b))
        return a.ToInteger() == b.ToInteger();
    // An Integer and a Real compare as doubles, so 1 = 1.0 holds.
    if (BothNumbers(a, b))
        return a.ToReal() == b.ToReal();
    // nil and objects compare by instance, so nil = nil holds and two distinct objects are never
    // equal.
    const bool aObj = a.IsNil() || a.GetKind() == K::Object, bObj = b.IsNil() || b.GetKind() == K::Object;
    if (aObj && bObj) {
        const void* x = a.IsNil() ? nullptr : a.ObjectRef()->instance;
        const void* y = b.IsNil() ? nullptr : b.ObjectRef()->instance;
        return x == y;
    }
    // Other values of different kinds cannot be compared and raise. Two arrays of the same kind
    // reach NotApplicable.
    if (a.GetKind() != b.GetKind())
        throw EScriptError(QStringLiteral("Incompatible types: '%1' and '%2'").arg(a.TypeName(), b.TypeName()));
    if (a.GetKind() == K::String)
        return a.ToString() == b.ToString();
    if (a.GetKind() == K::Boolean)
        return a.ToBoolean() == b.ToBoolean();
    NotApplicable();
}

int Compare(const TScriptValue& a, const TScriptValue& b)
{
    using K = TScriptValue::Kind;
    if (BothIntegers(a, b)) {
        const qint64 x = a.ToInteger(), y = b.ToInteger();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (BothNumbers(a, b)) {
        const double x = a.ToReal(), y = b.ToReal();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.GetKind() == K::String && b.GetKind() == K::String)
        return a.ToString().compare(b.ToString());
    if (a.GetKind() == K::Boolean && b.GetKind() == K::Boolean)
        return int(a.ToBoolean()) - int(b.ToBoolean());
    NotApplicable();
}

TScriptValue Unary(TScriptOp op, const TScriptValue& v)
{
    switch (op) {
    case TScriptOp::Neg:
        if (v.GetKind() == TScriptValue::Kind::Integer)
            return Wrap(0 - quint64(v.ToInteger()));
        if (v.IsNumber())
            return -v.ToReal();
        break;
    case TScriptOp::Plus:
        if (v.IsNumber())
            return v;
        break;
    case TScriptOp::Not:
        if (v.GetKind() == TScriptValue::Kind::Boolean)
            return !v.ToBoolean();
        // Not on an integer inverts every bit: not 0 gives -1.
        if (v.GetKind() == TScriptValue::Kind::Integer)
            return ~v.ToInteger();
        break;
    // LogNot accepts any value IsTrue accepts. Not above takes only booleans and integers.
    case TScriptOp::LogNot: return !v.IsTrue();
    case TScriptOp::BitNot:
        if (v.GetKind() == TScriptValue::Kind::Integer)
            return ~v.ToInteger();
        break;
    default: break;
    }
    NotApplicable();
}

const TScriptObjectRef& LiveObject(const TScriptValue& v)
{
    // Fails in three ways, each with its own message: nil, a value that is not an object, and an
    // object already freed. The returned reference lives inside `v`, so `v` must outlive it.
    const TScriptObjectRef* ref = v.ObjectRef();
    if (!ref) {
        if (v.IsNil())
            throw EScriptError(QStringLiteral("Access to a nil object"));
        throw EScriptError(QStringLiteral("Object expected but '%1' found").arg(v.TypeName()));
    }
    if (!ref->IsAlive())
        throw EScriptError(QStringLiteral("The object no longer exists"));
    return *ref;
}

void CheckArgCount(const TScriptSignature& sig, size_t count)
{
    // Parameters with defaults may be left out, but none past the declared list may be added.
    if (count < size_t(sig.RequiredCount()))
        throw EScriptError(QStringLiteral("Not enough actual parameters"));
    if (count > sig.params.size())
        throw EScriptError(QStringLiteral("Too many actual parameters"));
}

// Evaluates the arguments for a host call, calls it, writes var parameters back and converts
// the result. Exceptions of the host become script errors at the call.
template <typename Invoke>
TScriptValue CallHost(TScriptRun& run, const TScriptSignature& sig, const TExprList& args, const TScriptPos& pos,
                      Invoke&& invoke)
{
    return AtPos(pos, [&]() -> TScriptValue {
        // The argument count is checked before any argument is evaluated.
        CheckArgCount(sig, args.size());
        std::vector<TScriptValue> params;
        params.reserve(sig.params.size());
        for (size_t i = 0; i < sig.params.size(); ++i) {
            const TScriptParam& p = sig.params[i];
            // Missing arguments take their declared defaults. Var arguments pass unconverted, so
            // the write-back below gets the handler's value. All others are converted to the
            // parameter's type.
            if (i >= args.size())
                params.push_back(*p.defaultValue);
            else if (p.mode == TScriptParam::Var)
                params.push_back(args[i]->Eval(run));
            else
                params.push_back(args[i]->Eval(run).ConvertTo(p.type));
        }
        TScriptValue result;
        run.StartClock();
        try {
            // Script errors pass through unchanged. Host Exception and std::exception objects
            // become script errors, which this AtPos then places at the call.
            result = invoke(params);
        } catch (const EScriptError&) {
            throw;
        } catch (const Exception& e) {
            throw EScriptError(e.Message());
        } catch (const std::exception& e) {
            throw EScriptError(QString::fromLocal8Bit(e.what()));
        }
        // A call may take long (a repaint, a page turned) and may make large values.
        run.CheckTime(pos);
        // Only shallow sizes are charged: the result plus every var parameter written back.
        qint64 made = result.ShallowBytes();
        for (size_t i = 0; i < args.size() && i < params.size(); ++i)
            if (sig.params[i].mode == TScriptParam::Var) {
                made += params[i].ShallowBytes();
                // The new value is stored through the argument expression, which converts it to
                // the variable's type.
                args[i]->Assign(run, params[i]);
            }
        run.Charge(made);
        // Procedures give nil. Functions give the result converted to the declared type.
        return sig.hasResult ? result.ConvertTo(sig.result) : TScriptValue();
    });
}

std::vector<TScriptValue> EvalAll(TScriptRun& run, const TExprList& args)
{
    std::vector<TScriptValue> values;
    // Arguments are evaluated left to right, so side effects happen in that order.
    values.reserve(args.size());
    for (const TExprPtr& a : args)
        values.push_back(a->Eval(run));
    return values;
}

// The lowest address script calls may reach on this thread's stack (stacks grow downwards).
const char* StackFloor()
{
    constexpr size_t kReserve = 512 * 1024;
    // Computed once per thread, since each thread has its own stack.
    thread_local const char* floor = [] {
        pthread_attr_t attr;
        void* low = nullptr;
        size_t size = 0;
        if (pthread_getattr_np(pthread_self(), &attr) == 0) {
            // pthread_attr_getstack gives the lowest address and the size. The floor keeps
            // kReserve above that address for the code that handles the error. An 8 MB stack
            // starting at L gives the floor L + 512 KB.
            pthread_attr_getstack(&attr, &low, &size);
            pthread_attr_destroy(&attr);
        }
        if (!low || size <= 2 * kReserve)  // unknown: keep to a conservative budget below here
            return static_cast<const char*>(__builtin_frame_address(0)) - 1024 * 1024;
        return static_cast<const char*>(low) + kReserve;
    }();
    return floor;
}

}  // namespace

TScriptValue ApplyScriptOp(TScriptOp op, const TScriptValue& a, const TScriptValue& b)
{
    // Combines two computed values. Short-circuiting happens earlier, in TBinaryExpr::Eval.
    switch (op) {
    case TScriptOp::Add:
        if (a.GetKind() == TScriptValue::Kind::String && b.GetKind() == TScriptValue::Kind::String) {
            // Both strings are measured before the join is built, so a join that would break the
            // budget is refused. The join is charged once it exists.
            const qint64 bytes = (a.ShallowBytes() + b.ShallowBytes());
            CheckScriptAllocation(bytes);
            TScriptValue joined = a.ToString() + b.ToString();
            ChargeScriptMemory(bytes);
            return joined;
        }
        return Arith(op, a, b);
    case TScriptOp::Sub:
    case TScriptOp::Mul: return Arith(op, a, b);
    case TScriptOp::Div:
        if (!BothNumbers(a, b))
            NotApplicable();
        // Division by zero raises, even for reals where it would give an infinity.
        if (b.ToReal() == 0)
            throw EScriptError(QStringLiteral("Division by zero"));
        return a.ToReal() / b.ToReal();
    // Two integers divide as integers, so 7 / 2 gives 3, while 7.0 / 2 gives 3.5.
    case TScriptOp::CDiv: return ApplyScriptOp(BothIntegers(a, b) ? TScriptOp::IntDiv : TScriptOp::Div, a, b);
    case TScriptOp::IntDiv:
    case TScriptOp::Mod:
    case TScriptOp::Shl:
    case TScriptOp::Shr:
    case TScriptOp::Shr32:
    case TScriptOp::Sar: return IntegerOp(op, a, b);
    case TScriptOp::Eq: return Equal(a, b);
    case TScriptOp::Ne: return !Equal(a, b);
    case TScriptOp::Lt: return Compare(a, b) < 0;
    case TScriptOp::Gt: return Compare(a, b) > 0;
    case TScriptOp::Le: return Compare(a, b) <= 0;
    case TScriptOp::Ge: return Compare(a, b) >= 0;
    // Both sides are already evaluated here, so there is no short-circuit.
    case TScriptOp::LogAnd: return a.IsTrue() && b.IsTrue();
    case TScriptOp::LogOr: return a.IsTrue() || b.IsTrue();
    // And, Or, Xor, BitAnd and BitOr are decided by Logical, which looks at the operands' kinds.
    default: return Logical(op, a, b);
    }
}

void TExpr::Assign(TScriptRun&, const TScriptValue&) const
{
    // Any expression that is not a variable, element, field or property lands here.
    ScriptFail(QStringLiteral("Left side cannot be assigned to"), pos);
}

void TExpr::Update(TScriptRun& run, const std::function<void(TScriptValue&)>& f) const
{
    // This generic read-modify-write makes a copy. Nodes that can change a value where it is
    // stored override it.
    TScriptValue v = Eval(run);
    f(v);
    Assign(run, v);
}

double TExpr::EvalReal(TScriptRun& run) const
{
    const TScriptValue v = Eval(run);
    // Not a real already: the value is converted, and errors get this node's place.
    return AtPos(pos, [&] { return v.ToReal(); });
}

double TVarExpr::EvalReal(TScriptRun& run) const
{
    // Globals are read straight from the run. Locals and parameters go through Ref, which follows
    // var bindings.
    const TScriptValue& v = where == Global ? run.globals[index] : *Ref(run);
    // A value already stored as Real skips the AtPos wrapper.
    if (v.GetKind() == TScriptValue::Kind::Real)
        return v.ToReal();
    return AtPos(pos, [&] { return v.ToReal(); });
}

// Values are converted to the variable's declared type on assignment, so a real stored in an
// Integer variable must pass ConvertTo.
void TVarExpr::Assign(TScriptRun& run, const TScriptValue& value) const
{
    *Ref(run) = AtPos(pos, [&] { return value.ConvertTo(type); });
}

namespace {

// A 32-bit Integer type. Results of narrow operands are wrapped to this width.
TScriptType NarrowInteger() { return TScriptType{TScriptType::Integer, nullptr, TScriptType::Int32}; }

bool IsNumeric(const TScriptType& t) { return t.kind == TScriptType::Integer || t.kind == TScriptType::Real; }

TScriptValue Narrowed(bool narrow, TScriptValue v)
{
    // Wraps a result to 32 bits, so 2147483647 + 1 between two narrow operands gives -2147483648.
    if (narrow && v.GetKind() == TScriptValue::Kind::Integer)
        return WrapInteger(v.ToInteger(), TScriptType::Int32);
    return v;
}

}  // namespace

TRealOperand TRealOperand::Of(const TExpr& e)
{
    TRealOperand o;
    // Numeric literals are read from their precomputed `real`, with no value built.
    if (const auto* lit = dynamic_cast<const TLiteralExpr*>(&e); lit && lit->value.IsNumber()) {
        o.kind = Literal;
        o.literal = lit->real;
    } else if (const auto* var = dynamic_cast<const TVarExpr*>(&e); var && var->where == TVarExpr::Global) {
        o.kind = Global;
        o.index = var->index;
    } else if (const auto* call = dynamic_cast<const THostCallExpr*>(&e); call && call->real) {
        if (call->realArg.kind == Global) {
            o.kind = Function;
            o.index = call->realArg.index;
            o.function = call->function->real1;
        }
    }
    return o;
}

TScriptType TLiteralExpr::StaticType() const
{
    switch (value.GetKind()) {
    case TScriptValue::Kind::Integer: {
        const qint64 v = value.ToInteger();
        // Literals that fit in 32 bits are narrow, so 5 is narrow while 5000000000 is a plain
        // Integer.
        return v == qint32(v) ? NarrowInteger() : TScriptType{TScriptType::Integer};
    }
    case TScriptValue::Kind::Real: return TScriptType{TScriptType::Real};
    case TScriptValue::Kind::Boolean: return TScriptType{TScriptType::Boolean};
    case TScriptValue::Kind::String: return TScriptType{TScriptType::String};
    default: return {};
    }
}

TUnaryExpr::TUnaryExpr(TScriptOp o, TExprPtr e)
    : op(o), operand(std::move(e)), narrow(operand->StaticType().IsNarrowInteger()),
      real((op == TScriptOp::Neg || op == TScriptOp::Plus) && operand->StaticType().kind == TScriptType::Real)
{
    depth = DepthUnder(operand);
}

TScriptType TUnaryExpr::StaticType() const
{
    if (real)
        return TScriptType{TScriptType::Real};
    // Not and LogNot do not report the narrow type, since they may yield a boolean.
    return narrow && op != TScriptOp::Not && op != TScriptOp::LogNot ? NarrowInteger() : TScriptType{};
}

double TUnaryExpr::EvalReal(TScriptRun& run) const
{
    if (!real)
        return TExpr::EvalReal(run);
    const double v = operand->EvalReal(run);
    // + gives back the operand's value unchanged.
    return op == TScriptOp::Neg ? -v : v;
}

TScriptValue TUnaryExpr::Eval(TScriptRun& run) const
{
    if (real)
        return EvalReal(run);
    const TScriptValue v = operand->Eval(run);
    // The result is wrapped to 32 bits when the operand was narrow, so -(-2147483648) stays
    // -2147483648.
    return AtPos(pos, [&] { return Narrowed(narrow, Unary(op, v)); });
}

TBinaryExpr::TBinaryExpr(TScriptOp o, TExprPtr l, TExprPtr r)
    : op(o), left(std::move(l)), right(std::move(r)),
      narrow(left->StaticType().IsNarrowInteger() && right->StaticType().IsNarrowInteger()), real(false),
      constant(left->IsConstant() && right->IsConstant())
{
    depth = DepthUnder(left, right);
    // Shifting a narrow value right fills the 32 bits with zeros, so (-1) shr 1 gives 2147483647.
    if (narrow && op == TScriptOp::Shr)
        op = TScriptOp::Shr32;
    const TScriptType lt = left->StaticType(), rt = right->StaticType();
    const bool anyReal = lt.kind == TScriptType::Real || rt.kind == TScriptType::Real;
    switch (op) {
    case TScriptOp::Add:
    case TScriptOp::Sub:
    case TScriptOp::Mul:
    // Add, Sub, Mul and CDiv go real if either side is Real, and / is always real.
    case TScriptOp::CDiv: real = anyReal; break;
    case TScriptOp::Div: real = true; break;
    default: break;
    }
    // The real path is used only when both sides are known to be numbers. Otherwise the general
    // Eval, which checks kinds at run time, is used.
    real = real && IsNumeric(lt) && IsNumeric(rt);
}

namespace {

// Arithmetic of reals, one node class per operator so that a formula's tree runs without
// dispatching on the operator.
template <TScriptOp Op>
struct TRealOpExpr : TBinaryExpr {
    TRealOperand l, r;
    TRealOpExpr(TScriptOp o, TExprPtr a, TExprPtr b)
        : TBinaryExpr(o, std::move(a), std::move(b)), l(TRealOperand::Of(*left)), r(TRealOperand::Of(*right))
    {
    }
    double EvalReal(TScriptRun& run) const override
    {
        // Both operands are read through their TRealOperand, so this node never builds a
        // TScriptValue.
        const double x = l.Eval(*left, run);
        const double y = r.Eval(*right, run);
        if constexpr (Op == TScriptOp::Add)
            return x + y;
        else if constexpr (Op == TScriptOp::Sub)
            return x - y;
        else if constexpr (Op == TScriptOp::Mul)
            return x * y;
        else {
            // Division by zero raises, as it does in ApplyScriptOp.
            if (y == 0)
                ScriptFail(QStringLiteral("Division by zero"), pos);
            return x / y;
        }
    }
    TScriptValue Eval(TScriptRun& run) const override { return EvalReal(run); }
};

template <TScriptOp Op>
TExprPtr RealOp(TBinaryExpr& e)
{
    // Takes the children out of `e`, which is left empty and discarded by the caller. The position
    // is copied, because the new node is built without one.
    auto r = std::make_unique<TRealOpExpr<Op>>(e.op, std::move(e.left), std::move(e.right));
    r->pos = e.pos;
    return r;
}

}  // namespace

TExprPtr NewBinaryExpr(TScriptOp op, TExprPtr left, TExprPtr right, const TScriptPos& pos)
{
    auto e = std::make_unique<TBinaryExpr>(op, std::move(left), std::move(right));
    e->pos = pos;
    // Nodes that are not real keep the general TBinaryExpr.
    if (!e->real)
        return e;
    switch (e->op) {
    case TScriptOp::Add: return RealOp<TScriptOp::Add>(*e);
    case TScriptOp::Sub: return RealOp<TScriptOp::Sub>(*e);
    case TScriptOp::Mul: return RealOp<TScriptOp::Mul>(*e);
    // Both Div and a CDiv with a real side reach here. Either way the result is a real quotient.
    default: return RealOp<TScriptOp::Div>(*e);
    }
}

TScriptType TBinaryExpr::StaticType() const
{
    if (real)
        return TScriptType{TScriptType::Real};
    switch (op) {
    case TScriptOp::Add:
    case TScriptOp::Sub:
    case TScriptOp::Mul:
    case TScriptOp::IntDiv:
    case TScriptOp::Mod:
    case TScriptOp::CDiv:
    case TScriptOp::Shl:
    case TScriptOp::Shr32:
    case TScriptOp::Sar:
    case TScriptOp::BitAnd:
    case TScriptOp::BitOr:
    case TScriptOp::Xor:
    case TScriptOp::And:
    // Arithmetic and bit operators between two narrow operands stay narrow. Comparisons and the
    // other operators have no static type.
    case TScriptOp::Or: return narrow ? NarrowInteger() : TScriptType{};
    default: return {};
    }
}

// Routines used before their declaration have no known result type.
TScriptType TCallExpr::StaticType() const { return routine->declared ? routine->signature.result : TScriptType{}; }

TScriptValue TBinaryExpr::Eval(TScriptRun& run) const
{
    const TScriptValue a = left->Eval(run);
    // LogAnd and LogOr always short-circuit. And and Or do so only when the left side is a
    // boolean.
    const bool logical = op == TScriptOp::LogAnd || op == TScriptOp::LogOr ||
                         ((op == TScriptOp::And || op == TScriptOp::Or) && a.GetKind() == TScriptValue::Kind::Boolean);
    if (logical) {
        const bool x = AtPos(pos, [&] { return a.IsTrue(); });
        const bool isAnd = op == TScriptOp::LogAnd || op == TScriptOp::And;
        // false and ... gives false, and true or ... gives true, without evaluating the right
        // side.
        if (x != isAnd)  // false and ..., true or ...
            return x;
        const TScriptValue b = right->Eval(run);
        // LogAnd and LogOr accept any value IsTrue accepts on the right. And and Or require a
        // Boolean there.
        return AtPos(pos,
                     [&] { return op == TScriptOp::LogAnd || op == TScriptOp::LogOr ? b.IsTrue() : b.ToBoolean(); });
    }
    // All other operators evaluate both sides, the left first.
    const TScriptValue b = right->Eval(run);
    return AtPos(pos, [&] { return Narrowed(narrow, ApplyScriptOp(op, a, b)); });
}

TScriptValue TCallExpr::Eval(TScriptRun& run) const { return CallScriptRoutine(run, *routine, args, pos); }

THostCallExpr::THostCallExpr(const TScriptFunction* f, TExprList a)
    : function(f), args(std::move(a)), real(f->real1 && args.size() == 1 && IsNumeric(args[0]->StaticType()))
{
    depth = DepthUnder(args);
    if (real)
        realArg = TRealOperand::Of(*args[0]);
}

double THostCallExpr::EvalReal(TScriptRun& run) const
{
    if (!real)
        return TExpr::EvalReal(run);
    // The function is called directly. A non-finite result is an error, as Checked makes it on the
    // general path, so Sqrt(-1) raises here too.
    const double r = function->real1(realArg.Eval(*args[0], run));
    if (!std::isfinite(r))
        ScriptFail(QStringLiteral("Invalid floating point operation"), pos);
    return r;
}

TScriptValue THostCallExpr::Eval(TScriptRun& run) const
{
    if (real)
        return EvalReal(run);
    // The call has no instance and no class.
    return CallHost(run, function->signature, args, pos, [&](std::vector<TScriptValue>& params) {
        TScriptCall call{&run.engine, nullptr, nullptr, function->signature.name, params};
        return function->handler(call);
    });
}

TScriptValue TMemberExpr::Eval(TScriptRun& run) const
{
    const TScriptValue target = object->Eval(run);
    const TScriptObjectRef& ref = AtPos(pos, [&]() -> const TScriptObjectRef& { return LiveObject(target); });
    const TScriptClass* cls = ref.cls;
    // Properties are looked up first, then methods, then the built-in Free.
    if (const TScriptProperty* prop = cls->FindProperty(name)) {
        // Indexed properties need indexes. Plain ones take none.
        if (prop->indexed != indexed || (!indexed && !args.empty()))
            ScriptFail(QStringLiteral("Wrong use of property '%1'").arg(prop->name), pos);
        std::vector<TScriptValue> index = EvalAll(run, args);
        run.StartClock();
        return AtPos(pos, [&] {
            TScriptCall call{&run.engine, ref.instance, cls, prop->name, index};
            return prop->getter(call).ConvertTo(prop->type);
        });
    }
    // Methods cannot be called with square-bracket indexes.
    if (const TScriptFunction* method = indexed ? nullptr : cls->FindMethod(name)) {
        return CallHost(run, method->signature, args, pos, [&](std::vector<TScriptValue>& params) {
            // The call's own arguments may have freed the object.
            void* instance = LiveObject(target).instance;
            TScriptCall call{&run.engine, instance, cls, method->signature.name, params};
            return method->handler(call);
        });
    }
    // Free, in any case and with no arguments, is understood for every class. The engine frees the
    // object, and later uses of it fail in LiveObject.
    if (!indexed && args.empty() && name.compare(QLatin1String("Free"), Qt::CaseInsensitive) == 0) {
        run.StartClock();
        AtPos(pos, [&] { run.engine.FreeObject(ref); });
        return TScriptValue();
    }
    ScriptFail(QStringLiteral("Unknown property or method: '%1.%2'").arg(cls->Name(), name), pos);
}

void TMemberExpr::Assign(TScriptRun& run, const TScriptValue& value) const
{
    const TScriptValue target = object->Eval(run);
    // The target and the indexes are evaluated before the property is looked up, so their errors
    // come first.
    std::vector<TScriptValue> index = EvalAll(run, args);
    run.StartClock();
    AtPos(pos, [&] {
        const TScriptObjectRef& ref = LiveObject(target);
        const TScriptProperty* prop = ref.cls->FindProperty(name);
        if (!prop || prop->indexed != indexed)
            throw EScriptError(QStringLiteral("Unknown property: '%1.%2'").arg(ref.cls->Name(), name));
        if (!prop->setter)
            throw EScriptError(QStringLiteral("Property '%1' is read-only").arg(prop->name));
        // The value is converted to the property's type before the setter sees it.
        const TScriptValue converted = value.ConvertTo(prop->type);
        TScriptCall call{&run.engine, ref.instance, ref.cls, prop->name, index};
        prop->setter(call, converted);
    });
}

namespace {

qsizetype CharIndex(const QString& s, const std::vector<TScriptValue>& index)
{
    if (index.size() != 1)
        throw EScriptError(QStringLiteral("Wrong number of indexes"));
    const qint64 i = index[0].ToInteger();
    // Characters count from 1, so index 0 of 'abc' and index 4 both raise.
    if (i < 1 || i > s.size())
        throw EScriptError(QStringLiteral("String index out of range (%1)").arg(i));
    return qsizetype(i - 1);
}

const TScriptProperty& DefaultOf(const TScriptObjectRef& ref)
{
    // Indexing an object with brackets goes through its default property.
    const TScriptProperty* prop = ref.cls->DefaultProperty();
    if (!prop)
        throw EScriptError(QStringLiteral("Class '%1' has no default property").arg(ref.cls->Name()));
    return *prop;
}

}  // namespace

TScriptType TIndexExpr::StaticType() const
{
    TScriptType t = base->StaticType();
    for (size_t i = 0; i < args.size(); ++i) {
        // A string takes the type only when the whole expression has exactly one index. Each
        // further index steps into the array's element type.
        if (t.kind == TScriptType::String && args.size() == 1)
            return t;
        if (t.kind != TScriptType::Array)
            return {};
        t = t.array->element;
    }
    return t;
}

namespace {

TScriptValue& ArrayElement(TScriptValue& array, const TScriptValue& index)
{
    TScriptArray& a = array.MutableArray();
    const qint64 i = index.ToInteger();
    // The offset is computed in unsigned arithmetic, so i - low cannot overflow. With low 1 and
    // three items, index 0 fails the first test and index 4 gives offset 3 ≥ 3.
    if (i < a.low || quint64(i) - quint64(a.low) >= a.items.size())
        throw EScriptError(QStringLiteral("Array index out of bounds (%1)").arg(i));
    return a.items[size_t(quint64(i) - quint64(a.low))];
}

const TScriptValue& ArrayElement(const TScriptValue& array, const TScriptValue& index)
{
    // Read-only twin of the function above, with the same bounds rule.
    const TScriptArray& a = array.ToArrayData();
    const qint64 i = index.ToInteger();
    if (i < a.low || quint64(i) - quint64(a.low) >= a.items.size())
        throw EScriptError(QStringLiteral("Array index out of bounds (%1)").arg(i));
    return a.items[size_t(quint64(i) - quint64(a.low))];
}

// Applies f to the element that the indexes from `from` on select inside `v`.
void UpdateElement(TScriptRun& run, TScriptValue& v, const std::vector<TScriptValue>& index, size_t from,
                   const std::function<void(TScriptValue&)>& f)
{
    // All indexes have been used, so `v` is the element to change.
    if (from == index.size()) {
        f(v);
        return;
    }
    switch (v.GetKind()) {
    // Each array index descends one level and changes the element where it is stored.
    case TScriptValue::Kind::Array: UpdateElement(run, ArrayElement(v, index[from]), index, from + 1, f); return;
    case TScriptValue::Kind::String: {
        // A string must take the last index, since a character cannot be indexed again.
        if (from + 1 != index.size())
            throw EScriptError(QStringLiteral("Wrong number of indexes"));
        QString s = v.ToString();
        const qsizetype i = CharIndex(s, {index[from]});
        // f works on the one-character string. If the result has any other length, nothing is
        // written back.
        TScriptValue c = QString(s[i]);
        f(c);
        const QString text = c.ToString();
        if (text.size() != 1)
            throw EScriptError(QStringLiteral("Incompatible types: 'Char' and 'String'"));
        s[i] = text[0];
        v = s;
        return;
    }
    default: break;
    }
    const TScriptObjectRef& ref = LiveObject(v);
    const TScriptProperty& prop = DefaultOf(ref);
    // An object passes all the indexes it has left to its default property's getter, then to its
    // setter.
    std::vector<TScriptValue> rest(index.begin() + qsizetype(from), index.end());
    run.StartClock();
    TScriptCall get{&run.engine, ref.instance, ref.cls, prop.name, rest};
    TScriptValue item = prop.getter(get).ConvertTo(prop.type);
    f(item);
    // The getter and f have already run before a missing setter is reported.
    if (!prop.setter)
        throw EScriptError(QStringLiteral("Property '%1' is read-only").arg(prop.name));
    TScriptCall set{&run.engine, ref.instance, ref.cls, prop.name, rest};
    prop.setter(set, item.ConvertTo(prop.type));
}

}  // namespace

TScriptValue TIndexExpr::Eval(TScriptRun& run) const
{
    const TScriptValue target = base->Eval(run);
    std::vector<TScriptValue> index = EvalAll(run, args);
    return AtPos(pos, [&]() -> TScriptValue {
        TScriptValue v = target;
        for (size_t k = 0; k < index.size(); ++k) {
            // Array elements are copied out level by level.
            if (v.GetKind() == TScriptValue::Kind::Array) {
                v = TScriptValue(ArrayElement(std::as_const(v), index[k]));
                continue;
            }
            // A string must take the last index, and yields a one-character string.
            if (v.GetKind() == TScriptValue::Kind::String && k + 1 == index.size()) {
                const QString s = v.ToString();
                return QString(s[CharIndex(s, {index[k]})]);
            }
            // An object ends the walk. Its default property receives every index left, and its
            // value is the result.
            const TScriptObjectRef& ref = LiveObject(v);
            const TScriptProperty& prop = DefaultOf(ref);
            std::vector<TScriptValue> rest(index.begin() + qsizetype(k), index.end());
            run.StartClock();
            TScriptCall call{&run.engine, ref.instance, ref.cls, prop.name, rest};
            return prop.getter(call).ConvertTo(prop.type);
        }
        return v;
    });
}

void TIndexExpr::Update(TScriptRun& run, const std::function<void(TScriptValue&)>& f) const
{
    // The indexes are evaluated before the base is read. The base is then changed where it is
    // stored, so A[i][j] := x rewrites the variable through every level.
    const std::vector<TScriptValue> index = EvalAll(run, args);
    base->Update(run, [&](TScriptValue& v) { AtPos(pos, [&] { UpdateElement(run, v, index, 0, f); }); });
}

void TIndexExpr::Assign(TScriptRun& run, const TScriptValue& value) const
{
    // The value is converted to the element's static type, or to no type when none is known.
    const TScriptType type = StaticType();
    Update(run, [&](TScriptValue& element) { element = value.ConvertTo(type); });
}

TScriptValue TFieldExpr::Eval(TScriptRun& run) const
{
    const TScriptValue record = base->Eval(run);
    // A record is stored as an array of fields, and `index` is the field's position in it.
    return AtPos(pos, [&] { return record.ToArray().at(index); });
}

void TFieldExpr::Assign(TScriptRun& run, const TScriptValue& value) const
{
    Update(run, [&](TScriptValue& field) { field = value.ConvertTo(type); });
}

void TFieldExpr::Update(TScriptRun& run, const std::function<void(TScriptValue&)>& f) const
{
    // Changes the field inside the record where the record is stored, as TIndexExpr::Update does.
    base->Update(run, [&](TScriptValue& record) { AtPos(pos, [&] { f(record.MutableArray().items.at(index)); }); });
}

TScriptValue TAssignExpr::Eval(TScriptRun& run) const
{
    target->Assign(run, value->Eval(run));
    // Reads the target back, so the expression's value is the value as stored, after conversion.
    return target->Eval(run);
}

TScriptValue TTypecastExpr::Eval(TScriptRun& run) const
{
    const TScriptValue v = operand->Eval(run);
    // nil passes any class typecast.
    if (v.IsNil())
        return v;
    AtPos(pos, [&] {
        const TScriptObjectRef& ref = LiveObject(v);
        // The value is returned unchanged once its class is known to inherit from `cls`.
        if (!ref.cls || !ref.cls->InheritsFrom(cls))
            throw EScriptError(QStringLiteral("Invalid class typecast"));
    });
    return v;
}

TScriptValue TClassRefExpr::Eval(TScriptRun&) const
{
    // A class name used as a value raises when it runs.
    ScriptFail(QStringLiteral("Class '%1' is not a value").arg(cls->Name()), pos);
}

TScriptValue TConstructExpr::Eval(TScriptRun& run) const
{
    return CallHost(run, constructor->signature, args, pos, [&](std::vector<TScriptValue>& params) {
        TScriptCall call{&run.engine, nullptr, cls, constructor->signature.name, params};
        // The constructor's object goes to the engine. The value keeps only the weak pointer that
        // Adopt returns.
        std::shared_ptr<void> object = constructor->handler(call);
        void* instance = object.get();
        std::weak_ptr<const void> life = run.engine.Adopt(std::move(object), cls);
        return TScriptValue::Object(instance, cls, std::move(life));
    });
}

namespace {

// The largest number of elements a range in a set may produce.
constexpr qint64 kMaxSetRange = 256;

// The values from lo to hi: integers, or characters by their code.
void AppendRange(TScriptValue::TArray& out, const TScriptValue& lo, const TScriptValue& hi)
{
    // The kind of `lo` decides whether both bounds are read as integers or as characters.
    const bool chars = lo.GetKind() == TScriptValue::Kind::String;
    auto ordinal = [&](const TScriptValue& v) -> qint64 {
        if (!chars)
            return v.ToInteger();
        const QString s = v.ToString();
        if (s.size() != 1)
            throw EScriptError(QStringLiteral("Ordinal type required"));
        return s[0].unicode();
    };
    const qint64 first = ordinal(lo), last = ordinal(hi);
    // A range running backwards adds nothing. 0..255 is accepted, while 0..256 has 257 elements
    // and raises. The unsigned difference cannot overflow.
    if (last >= first && quint64(last) - quint64(first) >= quint64(kMaxSetRange))
        throw EScriptError(QStringLiteral("Sets may have at most %1 elements").arg(kMaxSetRange));
    for (qint64 i = first; i <= last; ++i)
        out.push_back(chars ? TScriptValue(QString(QChar(char16_t(i)))) : TScriptValue(i));
}

bool Contains(const TScriptValue::TArray& items, const TScriptValue& v)
{
    // Uses Equal, so an item that cannot be compared with an element raises.
    return std::any_of(items.begin(), items.end(), [&](const TScriptValue& x) { return Equal(x, v); });
}

// Sets: + union, - difference, * intersection.
TScriptValue SetOp(TScriptOp op, const TScriptValue& a, const TScriptValue& b)
{
    const TScriptValue::TArray& x = a.ToArray();
    const TScriptValue::TArray& y = b.ToArray();
    TScriptValue::TArray out;
    for (const TScriptValue& v : x)
        if ((op == TScriptOp::Add || (op == TScriptOp::Sub) != Contains(y, v)) && !Contains(out, v))
            out.push_back(v);
    // The union then appends B's new elements, so [1,2] + [2,3] gives [1,2,3].
    if (op == TScriptOp::Add)
        for (const TScriptValue& v : y)
            if (!Contains(out, v))
                out.push_back(v);
    return TScriptValue::Array(std::move(out));
}

}  // namespace

TScriptValue TArrayExpr::Eval(TScriptRun& run) const
{
    TScriptValue::TArray values;
    values.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        TScriptValue v = items[i]->Eval(run);
        // An item with no upper bound is a single element. One with a bound expands its range, so
        // [1, 3..5] gives [1,3,4,5].
        if (!highs[i]) {
            values.push_back(std::move(v));
            continue;
        }
        const TScriptValue hi = highs[i]->Eval(run);
        AtPos(items[i]->pos, [&] { AppendRange(values, v, hi); });
    }
    return TScriptValue::Array(std::move(values));
}

bool TArrayExpr::IsConstant() const
{
    // Constant only when every element and every range bound is constant.
    for (size_t i = 0; i < items.size(); ++i)
        if (!items[i]->IsConstant() || (highs[i] && !highs[i]->IsConstant()))
            return false;
    return true;
}

TScriptValue TInExpr::Eval(TScriptRun& run) const
{
    // The item is evaluated before the set.
    const TScriptValue v = item->Eval(run);
    const TScriptValue s = set->Eval(run);
    return AtPos(pos, [&] { return TScriptValue(Contains(s.ToArray(), v)); });
}

TScriptValue TIsExpr::Eval(TScriptRun& run) const
{
    const TScriptValue v = operand->Eval(run);
    // nil is never an instance of any class. A freed object raises.
    if (v.IsNil())
        return false;
    return AtPos(pos, [&] { return TScriptValue(LiveObject(v).cls->InheritsFrom(cls)); });
}

TScriptValue TCondExpr::Eval(TScriptRun& run) const
{
    const TScriptValue c = cond->Eval(run);
    // Only the chosen branch is evaluated.
    return AtPos(cond->pos, [&] { return c.IsTrue(); }) ? then->Eval(run) : otherwise->Eval(run);
}

TScriptValue TIncExpr::Eval(TScriptRun& run) const
{
    const TScriptValue old = target->Eval(run);
    // Adds `delta` and converts to the target's type. Postfix forms give the old value, prefix
    // forms the new one.
    const TScriptValue changed =
        AtPos(pos, [&] { return ApplyScriptOp(TScriptOp::Add, old, delta).ConvertTo(target->StaticType()); });
    target->Assign(run, changed);
    return postfix ? old : changed;
}

namespace {

TScriptValue CastValue(const TScriptValue& v, const TScriptType& type)
{
    using K = TScriptValue::Kind;
    switch (type.kind) {
    case TScriptType::Integer:
        // Integer(True) gives 1. Integer(3.9) truncates to 3 and is wrapped to the type's width.
        // Integer('A') gives 65.
        if (v.GetKind() == K::Boolean)
            return qint64(v.ToBoolean());
        if (v.GetKind() == K::Real) {
            const double r = std::trunc(v.ToReal());
            if (!(r >= -9.2e18 && r <= 9.2e18))
                throw EScriptError(QStringLiteral("Invalid floating point operation"));
            return WrapInteger(qint64(r), type.width);
        }
        if (v.GetKind() == K::String && v.ToString().size() == 1)
            return qint64(v.ToString()[0].unicode());
        return v.ConvertTo(type);
    case TScriptType::Boolean:
        // Any integer other than zero is True.
        if (v.GetKind() == K::Integer)
            return v.ToInteger() != 0;
        return v.ConvertTo(type);
    case TScriptType::String:
        // String(65) gives 'A'. Codes outside one UTF-16 unit raise.
        if (v.GetKind() == K::Integer) {
            const qint64 code = v.ToInteger();
            if (code < 0 || code > 0xFFFF)
                throw EScriptError(QStringLiteral("Invalid character code"));
            return QString(QChar(char16_t(code)));
        }
        return v.ConvertTo(type);
    case TScriptType::Real:
        // Real(True) gives 1.0. Every other case is left to ConvertTo.
        if (v.GetKind() == K::Boolean)
            return double(v.ToBoolean());
        return v.ConvertTo(type);
    default: return v.ConvertTo(type);
    }
}

}  // namespace

TScriptValue TValueCastExpr::Eval(TScriptRun& run) const
{
    const TScriptValue v = operand->Eval(run);
    return AtPos(pos, [&] { return CastValue(v, type); });
}

TScriptType TMemberExpr::StaticType() const
{
    const TScriptType t = object->StaticType();
    if (t.kind != TScriptType::Object || !t.cls)
        return {};
    // A property's type comes first, then a method's result. Any other name has no static type.
    if (const TScriptProperty* prop = t.cls->FindProperty(name))
        return prop->type;
    if (const TScriptFunction* method = t.cls->FindMethod(name))
        return method->signature.result;
    return {};
}

TFlow TTryStmt::Exec(TScriptRun& run) const
{
    if (finally) {
        TFlow flow;
        try {
            // With a finally part, errors are not caught here, only passed on after cleanup.
            flow = body->Exec(run);
        } catch (const EScriptError& e) {
            // A non-fatal error runs the finally part and is then rethrown. If the finally part
            // raises, its error replaces the first one. Fatal errors skip it.
            if (!e.IsFatal())
                finally->Exec(run);
            throw;
        }
        const TFlow after = finally->Exec(run);
        // A finally part that exits or breaks overrides the body's flow.
        return after != TFlow::Normal ? after : flow;
    }
    std::optional<EScriptError> error;
    try {
        return body->Exec(run);
    } catch (const EScriptError& e) {
        // Fatal errors cannot be handled and go on up.
        if (e.IsFatal())
            throw;
        error = e;
    }
    // The error stays pushed while the handler runs, so a bare raise inside it can rethrow it. The
    // guard pops it even when the handler raises.
    run.handling.push_back(&*error);
    const auto handled = qScopeGuard([&run] { run.handling.pop_back(); });
    if (errorVar) {
        // The handler's variable receives a new Exception carrying only the message, whatever
        // object was raised.
        auto object = std::make_shared<TScriptException>(TScriptException{error->Message()});
        void* instance = object.get();
        std::weak_ptr<const void> life = run.engine.Adopt(std::move(object));
        errorVar->Assign(run, TScriptValue::Object(instance, run.engine.FindClass(QStringLiteral("Exception")), life));
    }
    return handler->Exec(run);
}

TFlow TRaiseStmt::Exec(TScriptRun& run) const
{
    if (!value) {
        if (run.handling.empty())
            ScriptFail(QStringLiteral("Re-raising outside of an exception handler"), pos);
        // Rethrows the innermost error being handled, with its original position.
        throw *run.handling.back();
    }
    const TScriptValue v = value->Eval(run);
    const QString message = AtPos(pos, [&] {
        const TScriptObjectRef& ref = LiveObject(v);
        const TScriptProperty* prop = ref.cls->FindProperty(QStringLiteral("Message"));
        // Any object with a plain Message property can be raised. Only its text goes on, in a new
        // error placed at the raise.
        if (!prop || prop->indexed)
            throw EScriptError(QStringLiteral("Exception object expected"));
        std::vector<TScriptValue> none;
        run.StartClock();
        TScriptCall call{&run.engine, ref.instance, ref.cls, prop->name, none};
        return prop->getter(call).ToString();
    });
    ScriptFail(message, pos);
}

TFlow TBlockStmt::Exec(TScriptRun& run) const
{
    for (const TStmtPtr& s : body) {
        // Step is called before every statement, and AtPos gives unplaced errors that statement's
        // position.
        run.Step(s->pos);
        const TFlow flow = AtPos(s->pos, [&] { return s->Exec(run); });
        // Exit and Break leave the block at once.
        if (flow != TFlow::Normal)
            return flow;
    }
    return TFlow::Normal;
}

TFlow TExprStmt::Exec(TScriptRun& run) const
{
    expr->Eval(run);
    return TFlow::Normal;
}

TAssignStmt::TAssignStmt(TExprPtr t, TExprPtr v)
    : target(std::move(t)), value(std::move(v)),
      real(dynamic_cast<const TVarExpr*>(target.get()) && target->StaticType().kind == TScriptType::Real &&
           IsNumeric(value->StaticType()))
{
    // `var` is read only after `real` is known to be true, and `real` needs the dynamic_cast to
    // have succeeded. Globals cache their index.
    if (const auto* var = dynamic_cast<const TVarExpr*>(target.get()); real && var->where == TVarExpr::Global)
        realGlobal = var->index;
}

TFlow TAssignStmt::Exec(TScriptRun& run) const
{
    if (real) {
        // The double is written straight into the slot, skipping Assign and its conversion.
        const double v = value->EvalReal(run);
        (realGlobal >= 0 ? &run.globals[realGlobal] : target->Ref(run))->SetReal(v);
        return TFlow::Normal;
    }
    target->Assign(run, value->Eval(run));
    return TFlow::Normal;
}

TFlow TCompoundAssignStmt::Exec(TScriptRun& run) const
{
    // The target is read before the value is evaluated. The result then goes through Assign, which
    // converts it to the target's type.
    const TScriptValue a = target->Eval(run);
    const TScriptValue b = value->Eval(run);
    target->Assign(run, AtPos(pos, [&] { return ApplyScriptOp(op, a, b); }));
    return TFlow::Normal;
}

namespace {

bool Condition(TScriptRun& run, const TExpr& cond)
{
    const TScriptValue v = cond.Eval(run);
    // Errors raised while testing the condition take the condition's position.
    return AtPos(cond.pos, [&] { return v.IsTrue(); });
}

// Runs a loop body; true when the loop must stop, with the flow to hand on in `out`.
bool LoopBody(TScriptRun& run, const TStmt& body, const TScriptPos& pos, TFlow& out)
{
    run.Step(pos);
    const TFlow flow = body.Exec(run);
    // Exit is handed on. Break ends only this loop, and any other flow lets the loop go on.
    out = flow == TFlow::Exit ? TFlow::Exit : TFlow::Normal;
    return flow == TFlow::Break || flow == TFlow::Exit;
}

}  // namespace

TFlow TIfStmt::Exec(TScriptRun& run) const
{
    if (Condition(run, *cond))
        return then ? then->Exec(run) : TFlow::Normal;
    return otherwise ? otherwise->Exec(run) : TFlow::Normal;
}

TFlow TWhileStmt::Exec(TScriptRun& run) const
{
    TFlow out = TFlow::Normal;
    // The condition is checked before each pass.
    while (Condition(run, *cond))
        if (LoopBody(run, *body, pos, out))
            break;
    return out;
}

TFlow TRepeatStmt::Exec(TScriptRun& run) const
{
    TFlow out = TFlow::Normal;
    // The body runs at least once. The loop goes on while the condition differs from `untilTrue`,
    // which gives both repeat..until and do..while.
    do {
        if (LoopBody(run, *body, pos, out))
            break;
    } while (Condition(run, *cond) != untilTrue);
    return out;
}

TFlow TForToStmt::Exec(TScriptRun& run) const
{
    // Both bounds are evaluated once, before the loop starts.
    const qint64 first = AtPos(from->pos, [&] { return from->Eval(run).ToInteger(); });
    const qint64 last = AtPos(to->pos, [&] { return to->Eval(run).ToInteger(); });
    // An empty range, such as 3 to 1 counting up, skips the body.
    if (down ? first < last : first > last)
        return TFlow::Normal;
    TFlow out = TFlow::Normal;
    // The variable is set again on every pass, so changes made in the body do not steer the loop.
    for (qint64 i = first;; down ? --i : ++i) {
        var->Assign(run, i);
        // The loop stops after the pass for `last` and does not step past it, so a bound at the
        // Int64 maximum cannot overflow.
        if (LoopBody(run, *body, pos, out) || i == last)
            break;
    }
    return out;
}

TFlow TForCStmt::Exec(TScriptRun& run) const
{
    // An Exit raised while initialising ends the loop at once.
    if (init && init->Exec(run) == TFlow::Exit)
        return TFlow::Exit;
    TFlow out = TFlow::Normal;
    // With no condition the loop runs until Break or Exit.
    while (!cond || Condition(run, *cond)) {
        if (LoopBody(run, *body, pos, out))
            break;
        // The step runs after every pass that does not stop the loop.
        if (step)
            step->Exec(run);
    }
    return out;
}

TFlow TCaseStmt::Exec(TScriptRun& run) const
{
    const TScriptValue v = selector->Eval(run);
    // Each range is tested with >= and <=, and the first match wins. Without one, the else part
    // runs.
    for (const TBranch& b : branches)
        for (const auto& range : b.ranges) {
            const bool hit = AtPos(selector->pos, [&] {
                return ApplyScriptOp(TScriptOp::Ge, v, range.first).ToBoolean() &&
                       ApplyScriptOp(TScriptOp::Le, v, range.second).ToBoolean();
            });
            if (hit)
                return b.body ? b.body->Exec(run) : TFlow::Normal;
        }
    return otherwise ? otherwise->Exec(run) : TFlow::Normal;
}

TFlow TSwitchStmt::Exec(TScriptRun& run) const
{
    const TScriptValue v = selector->Eval(run);
    std::optional<size_t> start = defaultAt;
    // The first label equal to the selector picks the starting statement. If none matches, the
    // default does.
    for (const auto& label : labels)
        if (AtPos(selector->pos, [&] { return Equal(v, label.first); })) {
            start = label.second;
            break;
        }
    if (!start)
        return TFlow::Normal;
    // Runs on through all later statements, so cases fall through until a Break, which ends the
    // switch normally.
    for (size_t i = *start; i < body.size(); ++i) {
        run.Step(body[i]->pos);
        const TFlow flow = AtPos(body[i]->pos, [&] { return body[i]->Exec(run); });
        if (flow == TFlow::Break)
            return TFlow::Normal;
        if (flow != TFlow::Normal)
            return flow;
    }
    return TFlow::Normal;
}

TFlow TExitStmt::Exec(TScriptRun& run) const
{
    // The value goes through the result's Assign, so it is converted to the result type.
    if (value)
        result->Assign(run, value->Eval(run));
    return TFlow::Exit;
}

namespace {

// A nested routine is called from its parent (one level out) or from deeper inside it: the
// parent's call is that many links out from the caller. Kept out of CallScriptRoutine, whose
// frame every script call nests on the native stack.
[[gnu::noinline]] void EnterNested(TScriptFrame& frame, const TScriptRun& run, const TScriptRoutine& routine)
{
    // Going `run.frame->level - routine.level + 1` links out reaches the parent. A level 2 routine
    // called from level 3 goes 2 links out to level 1; called from its level 1 parent it goes 0
    // links.
    frame.level = routine.level;
    frame.outer = run.frame;
    for (int i = run.frame->level - routine.level + 1; i > 0; --i)
        frame.outer = frame.outer->outer;
}

// The frame's slots: the arguments (var parameters bound to the caller's variables), the
// defaults of missing ones, then the result and locals at their types' defaults.
[[gnu::noinline]] void BindArguments(TScriptFrame& frame, TScriptRun& run, const TScriptRoutine& routine,
                                     const TExprList& args)
{
    const TScriptSignature& sig = routine.signature;
    const size_t slotCount = routine.slotTypes.size();
    // Both vectors are sized before any address is taken, and `values` is never resized
    // afterwards, so the pointers in `refs` stay valid.
    frame.values.resize(slotCount);
    frame.refs.resize(slotCount);
    for (size_t i = 0; i < slotCount; ++i) {
        // Each slot first points at its own value. Bound var parameters point at the caller's
        // storage instead.
        frame.refs[i] = &frame.values[i];
        // Slots past the parameters are the result and the locals, set to their types' defaults.
        if (i >= sig.params.size())
            frame.values[i] = TScriptValue::DefaultOf(routine.slotTypes[i]);
        else if (i >= args.size())
            frame.values[i] = *sig.params[i].defaultValue;
        else if (sig.params[i].mode == TScriptParam::Var) {
            // Var arguments with storage of their own are bound directly, so writes show in the
            // caller at once.
            if (TScriptValue* ref = args[i]->Ref(run))
                frame.refs[i] = ref;
            else
                frame.values[i] = args[i]->Eval(run);  // an array element: copied in, and out after the call
        } else {
            // Value parameters are converted to the declared type, and errors get the argument's
            // position.
            const TScriptValue v = args[i]->Eval(run);
            frame.values[i] = AtPos(args[i]->pos, [&] { return v.ConvertTo(sig.params[i].type); });
        }
    }
}

// Var parameters that could not be bound (array elements) are written back after the call.
[[gnu::noinline]] void CopyBack(TScriptFrame& frame, TScriptRun& run, const TScriptRoutine& routine,
                                const TExprList& args)
{
    const TScriptSignature& sig = routine.signature;
    // A var parameter whose ref still points into this frame was copied in, and is written back
    // now.
    for (size_t i = 0; i < args.size() && i < sig.params.size(); ++i)
        if (sig.params[i].mode == TScriptParam::Var && frame.refs[i] == &frame.values[i])
            args[i]->Assign(run, frame.values[i]);
}

}  // namespace

TScriptValue CallScriptRoutine(TScriptRun& run, const TScriptRoutine& routine, const TExprList& args,
                               const TScriptPos& pos)
{
    // The depth limit is fatal, so a try block cannot catch runaway recursion.
    if (run.callDepth >= run.maxCallDepth)
        ScriptFailFatal(ScriptCallDepthText(), pos);
    TScriptFrame frame;
    // Only nested routines need the frame of their enclosing routine.
    if (routine.level > 0)
        EnterNested(frame, run, routine);
    // Arguments are bound before the frame becomes current, so argument expressions see the
    // caller's variables.
    BindArguments(frame, run, routine, args);
    // A small struct rather than a scope guard: every script call nests one of these frames on
    // the native stack, and in unoptimised builds the guard's larger frame cuts the recursion
    // depth that the stack check allows.
    struct TEnter {
        // The destructor restores the caller's frame and depth, even when the body raises.
        TScriptRun& run;
        TScriptFrame* saved;
        TEnter(TScriptRun& r, TScriptFrame* f) : run(r), saved(r.frame)
        {
            f->caller = saved;
            run.frame = f;
            ++run.callDepth;
        }
        ~TEnter()
        {
            run.frame = saved;
            --run.callDepth;
        }
    } enter(run, &frame);
    // The stack is checked after entering, so the destructor still unwinds if it fails.
    CheckScriptStack(pos);
    // The body's flow is not needed. An Exit ends the body, and the result slot holds the value.
    routine.body->Exec(run);
    // Var parameters that were copied in are written back only when the body finishes without
    // raising.
    CopyBack(frame, run, routine, args);
    // The result is read through `refs` like every other slot. Procedures give nil.
    return routine.resultSlot >= 0 ? *frame.refs[size_t(routine.resultSlot)] : TScriptValue();
}

void CheckScriptStack(const TScriptPos& pos)
{
    // Compares the address of this call's frame with the floor for the thread, which grows
    // downward with deeper calls.
    if (static_cast<const char*>(__builtin_frame_address(0)) < StackFloor())
        ScriptFailFatal(ScriptCallDepthText(), pos);
}
