#pragma once
// The interpreter core shared by both dialects: expression and statement nodes that the front
// ends build and that execute themselves against a run.
#include "platform/script/ScriptArena.h"
#include "platform/script/ScriptEngine.h"
#include "platform/script/ScriptError.h"
#include "platform/script/ScriptLexer.h"
#include <cmath>

struct TScriptRoutine;

[[noreturn]] void ScriptFail(const QString& message, const TScriptPos& pos);
// Limits that scripts cannot catch (steps, stack).
[[noreturn]] void ScriptFailFatal(const QString& message, const TScriptPos& pos);

// Milliseconds of the coarse monotonic clock: a few nanoseconds to read, a few milliseconds
// of grain, which is plenty for budgets of seconds.
qint64 ScriptClock();

struct TScriptFrame {
    std::vector<TScriptValue> values;
    std::vector<TScriptValue*> refs;  // each slot's storage: its own value or the caller's variable
    // The frame of the call of the enclosing routine, for a nested routine's frame: the one
    // whose variables the nested routine's body reaches.
    TScriptFrame* outer = nullptr;
    TScriptFrame* caller = nullptr;  // the frame below on the call stack
    int level = 0;                   // of its routine: 0 at the top, 1 nested once, ...
};

// The state of one Execute: the program's globals, the current frame and the limits.
struct TScriptRun {
    // Members are set one by one: zeroing the whole struct at once costs a formula's run more
    // than its arithmetic.
    explicit TScriptRun(TScriptEngine& e) : engine(e) {}

    TScriptEngine& engine;
    TScriptValue* globals = nullptr;
    TScriptFrame* frame = nullptr;
    qint64 steps = 0;
    qint64 maxSteps = 0;
    int callDepth = 0;
    int maxCallDepth = 0;
    std::vector<const EScriptError*> handling{};  // errors whose handlers are running, innermost last
    size_t globalCount = 0;
    // Time: the run's own, host calls included, the reader's waits in message boxes left out,
    // in milliseconds of ScriptClock. The clock starts when time can first count: before the
    // run's first call into the host, or at its first check of time (after 1024 steps), so a
    // short run such as a formula's never reads it; before then the run has only interpreted
    // a few statements.
    qint64 started = -1;  // not yet
    qint64 maxTime = 0;   // 0: none
    qint64 waited = 0;
    int readerWaits = 0;
    int maxReaderWaits = 0;
    // Memory: the engine's count, carried from run to run so that a run costs no measuring of
    // its own; a run of no engine's program (folding constants) counts by itself.
    qint64 maxMemory = 0;  // bytes; 0: none
    TScriptMemoryCount ownMemory{};
    TScriptMemoryCount* memory = &ownMemory;

    void Step(const TScriptPos& pos)
    {
        if (++steps > maxSteps)
            ScriptFailFatal(ScriptStepLimitText(), pos);
        if ((steps & 1023) == 0)
            CheckTime(pos);
    }
    void StartClock()
    {
        if (started < 0)
            started = ScriptClock();
    }
    void CheckTime(const TScriptPos& pos);
    // Raises when bytes more would not fit in what is left of the budget; what was measured
    // may since have been let go of, so it is measured again before refusing.
    void CheckAllocation(qint64 bytes);
    // Counts an allocation; once enough has been allocated, measures what the variables hold.
    void Charge(qint64 bytes);
    void Measure();
    // The bytes of the strings and arrays that the globals, the frames on the stack and the
    // string lists the scripts made hold, each shared string or array once.
    qint64 Held() const;
};

// The run executing on this thread (the innermost, when runs nest), or none; the standard
// library and the values reach the run's memory budget through it.
class TCurrentScriptRun {
public:
    explicit TCurrentScriptRun(TScriptRun* run) : saved_(current_) { current_ = run; }
    ~TCurrentScriptRun() { current_ = saved_; }
    TCurrentScriptRun(const TCurrentScriptRun&) = delete;
    TCurrentScriptRun& operator=(const TCurrentScriptRun&) = delete;
    static TScriptRun* Get() { return current_; }

private:
    static inline thread_local TScriptRun* current_ = nullptr;
    TScriptRun* saved_;
};
inline TScriptRun* CurrentScriptRun() { return TCurrentScriptRun::Get(); }

// clang-format off
enum class TScriptOp : quint8 {
    Add, Sub, Mul, Div, IntDiv, Mod, Shl, Shr,
    CDiv,                // C++ /: integer division of two integers, else real division
    Sar,                 // C++ >>: arithmetic shift
    Shr32,               // Pascal shr on a 32-bit integer: logical shift of its 32 bits
    Eq, Ne, Lt, Gt, Le, Ge,
    And, Or, Xor,        // Pascal: logical on booleans (and, or short-circuit), bitwise on integers
    LogAnd, LogOr,       // C++ && ||
    BitAnd, BitOr,       // C++ & |
    Neg, Plus, Not, LogNot, BitNot
};
// clang-format on

TScriptValue ApplyScriptOp(TScriptOp op, const TScriptValue& a, const TScriptValue& b);

struct TExpr : TScriptArenaNode {
    TScriptPos pos;
    int depth = 1;  // of the tree under it: evaluating and freeing it recurse this deep
    virtual ~TExpr() = default;
    virtual TScriptValue Eval(TScriptRun& run) const = 0;
    // The value as a real: numeric expressions of known type compute in doubles without
    // building values (formulas run this way once per mesh node).
    virtual double EvalReal(TScriptRun& run) const;
    virtual bool IsConstant() const { return false; }
    // Variables (not properties) can be passed to var parameters and have a declared type.
    virtual bool IsVariable() const { return false; }
    virtual TScriptValue* Ref(TScriptRun&) const { return nullptr; }
    virtual TScriptType StaticType() const { return {}; }
    virtual bool IsAssignable() const { return false; }
    virtual void Assign(TScriptRun& run, const TScriptValue& value) const;
    // Changes the stored value in place (an element of an array, a character of a string): f
    // gets the storage and runs no script code, so the storage stays valid while it runs.
    virtual void Update(TScriptRun& run, const std::function<void(TScriptValue&)>& f) const;
};
using TExprPtr = std::unique_ptr<TExpr>;
using TExprList = std::vector<TExprPtr>;

inline int DepthOf(const TExprPtr& e) { return e ? e->depth : 0; }
inline int DepthOf(const TExprList& list)
{
    int d = 0;
    for (const TExprPtr& e : list)
        d = std::max(d, DepthOf(e));
    return d;
}
template <typename... T>
int DepthUnder(const T&... children)
{
    return std::max({DepthOf(children)...}) + 1;
}

// An operand of real arithmetic: a number literal, a global variable and a library function
// of one global variable ("Sin(X)") are computed in place, the rest through their node (a
// formula computes its terms this way once per mesh node). Whatever fails is computed again
// through the node, which reports it at its place.
struct TRealOperand {
    enum Kind : quint8 { Node, Global, Literal, Function };
    Kind kind = Node;
    int index = 0;  // Global and Function: the variable
    double literal = 0;
    double (*function)(double) = nullptr;

    static TRealOperand Of(const TExpr& e);
    double Eval(const TExpr& e, TScriptRun& run) const
    {
        if (kind == Literal)
            return literal;
        if (kind != Node) {
            const TScriptValue& v = run.globals[index];
            if (v.GetKind() == TScriptValue::Kind::Real) {
                if (kind == Global)
                    return v.ToReal();
                const double r = function(v.ToReal());
                if (std::isfinite(r))
                    return r;
            }
        }
        return e.EvalReal(run);
    }
};

struct TLiteralExpr : TExpr {
    TScriptValue value;
    double real;  // numbers only
    explicit TLiteralExpr(TScriptValue v) : value(std::move(v)), real(value.IsNumber() ? value.ToReal() : 0) {}
    TScriptValue Eval(TScriptRun&) const override { return value; }
    double EvalReal(TScriptRun& run) const override { return value.IsNumber() ? real : TExpr::EvalReal(run); }
    bool IsConstant() const override { return true; }
    TScriptType StaticType() const override;
};

struct TVarExpr : TExpr {
    enum Where : quint8 { Global, Local, Host };
    Where where;
    int index = 0;                 // Global and Local
    TScriptValue* host = nullptr;  // Host
    TScriptType type;
    int up = 0;  // Local: how many routines out the variable is declared (nested routines)
    TVarExpr(Where w, int i, TScriptValue* h, TScriptType t, int u = 0) : where(w), index(i), host(h), type(t), up(u) {}
    TScriptValue* Ref(TScriptRun& run) const override
    {
        switch (where) {
        case Global: return &run.globals[index];
        case Local: {
            TScriptFrame* frame = run.frame;
            for (int i = 0; i < up; ++i)
                frame = frame->outer;
            return frame->refs[index];
        }
        case Host: break;
        }
        return host;
    }
    TScriptValue Eval(TScriptRun& run) const override { return *Ref(run); }
    double EvalReal(TScriptRun& run) const override;
    bool IsVariable() const override { return true; }
    TScriptType StaticType() const override { return type; }
    bool IsAssignable() const override { return true; }
    void Assign(TScriptRun& run, const TScriptValue& value) const override;
    void Update(TScriptRun& run, const std::function<void(TScriptValue&)>& f) const override { f(*Ref(run)); }
};

// Operators on two 32-bit integers (Integer, int and narrower) give a 32-bit result that
// wraps around, as the dialects' integers do; wider or untyped operands compute in 64 bits.
struct TUnaryExpr : TExpr {
    TScriptOp op;
    TExprPtr operand;
    bool narrow;
    bool real;  // a real negated or kept
    TUnaryExpr(TScriptOp o, TExprPtr e);
    TScriptValue Eval(TScriptRun& run) const override;
    double EvalReal(TScriptRun& run) const override;
    bool IsConstant() const override { return operand->IsConstant(); }
    TScriptType StaticType() const override;
};

struct TBinaryExpr : TExpr {
    TScriptOp op;
    TExprPtr left, right;
    bool narrow;
    bool real;  // arithmetic on numbers of known type whose result is real: see NewBinaryExpr
    TBinaryExpr(TScriptOp o, TExprPtr l, TExprPtr r);
    TScriptValue Eval(TScriptRun& run) const override;
    bool IsConstant() const override { return constant; }
    bool constant;  // both operands are: kept, as asking again would walk the whole chain
    TScriptType StaticType() const override;
};

// The node for "left op right": real arithmetic gets a node of its own per operator.
TExprPtr NewBinaryExpr(TScriptOp op, TExprPtr left, TExprPtr right, const TScriptPos& pos);

// A node a front end just made, at the place of the source it came from.
template <typename T>
std::unique_ptr<T> At(std::unique_ptr<T> node, const TScriptPos& pos)
{
    node->pos = pos;
    return node;
}

struct TCallExpr : TExpr {
    const TScriptRoutine* routine;
    TExprList args;
    TCallExpr(const TScriptRoutine* r, TExprList a) : routine(r), args(std::move(a)) { depth = DepthUnder(args); }
    TScriptValue Eval(TScriptRun& run) const override;
    TScriptType StaticType() const override;
};

struct THostCallExpr : TExpr {
    const TScriptFunction* function;
    TExprList args;
    bool real;  // a library function of one real, called directly
    TRealOperand realArg;
    THostCallExpr(const TScriptFunction* f, TExprList a);
    TScriptValue Eval(TScriptRun& run) const override;
    double EvalReal(TScriptRun& run) const override;
    TScriptType StaticType() const override { return function->signature.result; }
};

// "Obj.Name", "Obj.Name(Args)" and "Obj.Name[Index]": a property or a method of the object's class.
struct TMemberExpr : TExpr {
    TExprPtr object;
    QString name;
    TExprList args;
    bool indexed = false;  // args are a property index in brackets, else method arguments
    TMemberExpr(TExprPtr o, QString n, TExprList a) : object(std::move(o)), name(std::move(n)), args(std::move(a))
    {
        depth = DepthUnder(object, args);
    }
    TScriptValue Eval(TScriptRun& run) const override;
    TScriptType StaticType() const override;
    bool IsAssignable() const override { return true; }
    void Assign(TScriptRun& run, const TScriptValue& value) const override;
};

// "Base[Index]": a character of a string (from 1) or the default property of an object.
// "Base[I]", "Base[I, J]": an element of an array (from its low bound), a character of a
// string (from 1) or the default property of an object.
struct TIndexExpr : TExpr {
    TExprPtr base;
    TExprList args;
    TIndexExpr(TExprPtr b, TExprList a) : base(std::move(b)), args(std::move(a)) { depth = DepthUnder(base, args); }
    TScriptValue Eval(TScriptRun& run) const override;
    bool IsVariable() const override { return base->IsVariable() && base->StaticType().kind == TScriptType::Array; }
    TScriptType StaticType() const override;
    bool IsAssignable() const override { return base->IsAssignable(); }
    void Assign(TScriptRun& run, const TScriptValue& value) const override;
    void Update(TScriptRun& run, const std::function<void(TScriptValue&)>& f) const override;
};

// "Rec.Field": a field of a record value, by its place.
struct TFieldExpr : TExpr {
    TExprPtr base;
    size_t index;
    TScriptType type;
    TFieldExpr(TExprPtr b, size_t i, TScriptType t) : base(std::move(b)), index(i), type(std::move(t))
    {
        depth = DepthUnder(base);
    }
    TScriptValue Eval(TScriptRun& run) const override;
    bool IsVariable() const override { return base->IsVariable(); }
    TScriptType StaticType() const override { return type; }
    bool IsAssignable() const override { return base->IsAssignable(); }
    void Assign(TScriptRun& run, const TScriptValue& value) const override;
    void Update(TScriptRun& run, const std::function<void(TScriptValue&)>& f) const override;
};

struct TTypecastExpr : TExpr {
    const TScriptClass* cls;
    TExprPtr operand;
    TTypecastExpr(const TScriptClass* c, TExprPtr e) : cls(c), operand(std::move(e)) { depth = DepthUnder(operand); }
    TScriptValue Eval(TScriptRun& run) const override;
    TScriptType StaticType() const override { return TScriptType{TScriptType::Object, cls}; }
};

// "Integer(True)", "Char(65)", C's "(int)x": a value as another simple type.
struct TValueCastExpr : TExpr {
    TScriptType type;
    TExprPtr operand;
    TValueCastExpr(const TScriptType& t, TExprPtr e) : type(t), operand(std::move(e)) { depth = DepthUnder(operand); }
    TScriptValue Eval(TScriptRun& run) const override;
    bool IsConstant() const override { return operand->IsConstant(); }
    TScriptType StaticType() const override { return type; }
};

// "Obj is TClass": false for nil.
struct TIsExpr : TExpr {
    const TScriptClass* cls;
    TExprPtr operand;
    TIsExpr(const TScriptClass* c, TExprPtr e) : cls(c), operand(std::move(e)) { depth = DepthUnder(operand); }
    TScriptValue Eval(TScriptRun& run) const override;
    TScriptType StaticType() const override { return TScriptType{TScriptType::Boolean}; }
};

// "X in [A, B..C]".
struct TInExpr : TExpr {
    TExprPtr item, set;
    TInExpr(TExprPtr i, TExprPtr s) : item(std::move(i)), set(std::move(s)) { depth = DepthUnder(item, set); }
    TScriptValue Eval(TScriptRun& run) const override;
    bool IsConstant() const override { return item->IsConstant() && set->IsConstant(); }
    TScriptType StaticType() const override { return TScriptType{TScriptType::Boolean}; }
};

// C++ "C ? A : B".
struct TCondExpr : TExpr {
    TExprPtr cond, then, otherwise;
    TCondExpr(TExprPtr c, TExprPtr t, TExprPtr o) : cond(std::move(c)), then(std::move(t)), otherwise(std::move(o))
    {
        depth = DepthUnder(cond, then, otherwise);
    }
    TScriptValue Eval(TScriptRun& run) const override;
    bool IsConstant() const override { return cond->IsConstant() && then->IsConstant() && otherwise->IsConstant(); }
};

// C++ "++i", "i--" inside an expression: the variable changes, the value is the new one
// (prefix) or the old one (postfix).
struct TIncExpr : TExpr {
    TExprPtr target;
    qint64 delta;
    bool postfix;
    TIncExpr(TExprPtr t, qint64 d, bool post) : target(std::move(t)), delta(d), postfix(post)
    {
        depth = DepthUnder(target);
    }
    TScriptValue Eval(TScriptRun& run) const override;
};

// C++ "(X = E)" inside an expression: X is set, the value is X's as stored.
struct TAssignExpr : TExpr {
    TExprPtr target, value;
    TAssignExpr(TExprPtr t, TExprPtr v) : target(std::move(t)), value(std::move(v))
    {
        depth = DepthUnder(target, value);
    }
    TScriptValue Eval(TScriptRun& run) const override;
    TScriptType StaticType() const override { return target->StaticType(); }
};

struct TClassRefExpr : TExpr {
    const TScriptClass* cls;
    explicit TClassRefExpr(const TScriptClass* c) : cls(c) {}
    TScriptValue Eval(TScriptRun& run) const override;
};

struct TConstructExpr : TExpr {
    const TScriptClass* cls;
    const TScriptConstructorEntry* constructor;
    TExprList args;
    TConstructExpr(const TScriptClass* c, const TScriptConstructorEntry* k, TExprList a)
        : cls(c), constructor(k), args(std::move(a))
    {
        depth = DepthUnder(args);
    }
    TScriptValue Eval(TScriptRun& run) const override;
    TScriptType StaticType() const override { return TScriptType{TScriptType::Object, cls}; }
};

// "[A, B, C]": the open array of Format, an array's value, or a set ("[1, 3..5]", ranges
// of integers or characters written out).
struct TArrayExpr : TExpr {
    TExprList items;
    std::vector<TExprPtr> highs;  // per item: the end of its range, or none
    TArrayExpr(TExprList i, TExprList h) : items(std::move(i)), highs(std::move(h))
    {
        depth = DepthUnder(items, highs);
    }
    TScriptValue Eval(TScriptRun& run) const override;
    bool IsConstant() const override;
};

enum class TFlow : quint8 { Normal, Break, Continue, Exit };

struct TStmt : TScriptArenaNode {
    TScriptPos pos;
    virtual ~TStmt() = default;
    virtual TFlow Exec(TScriptRun& run) const = 0;
};
using TStmtPtr = std::unique_ptr<TStmt>;
using TStmtList = std::vector<TStmtPtr>;

struct TBlockStmt : TStmt {
    TStmtList body;
    TFlow Exec(TScriptRun& run) const override;
};

struct TExprStmt : TStmt {
    TExprPtr expr;
    explicit TExprStmt(TExprPtr e) : expr(std::move(e)) {}
    TFlow Exec(TScriptRun& run) const override;
};

struct TAssignStmt : TStmt {
    TExprPtr target, value;
    bool real;            // a number into a real variable
    int realGlobal = -1;  // and that variable a global: its index
    TAssignStmt(TExprPtr t, TExprPtr v);
    TFlow Exec(TScriptRun& run) const override;
};

// "X += E", "X++": the target read, combined and written back.
struct TCompoundAssignStmt : TStmt {
    TExprPtr target, value;
    TScriptOp op;
    TCompoundAssignStmt(TExprPtr t, TScriptOp o, TExprPtr v) : target(std::move(t)), value(std::move(v)), op(o) {}
    TFlow Exec(TScriptRun& run) const override;
};

struct TIfStmt : TStmt {
    TExprPtr cond;
    TStmtPtr then, otherwise;
    TFlow Exec(TScriptRun& run) const override;
};

struct TWhileStmt : TStmt {
    TExprPtr cond;
    TStmtPtr body;
    TFlow Exec(TScriptRun& run) const override;
};

// Pascal "repeat ... until C" (stops when C holds) and C++ "do ... while (C)" (goes on while C holds).
struct TRepeatStmt : TStmt {
    TStmtPtr body;
    TExprPtr cond;
    bool untilTrue = true;
    TFlow Exec(TScriptRun& run) const override;
};

struct TForToStmt : TStmt {
    TExprPtr var, from, to;
    bool down = false;
    TStmtPtr body;
    TFlow Exec(TScriptRun& run) const override;
};

struct TForCStmt : TStmt {
    TStmtPtr init, step, body;
    TExprPtr cond;  // none: endless
    TFlow Exec(TScriptRun& run) const override;
};

struct TCaseStmt : TStmt {
    struct TBranch {
        std::vector<std::pair<TScriptValue, TScriptValue>> ranges;  // single labels have lo == hi
        TStmtPtr body;
    };
    TExprPtr selector;
    std::vector<TBranch> branches;
    TStmtPtr otherwise;
    TFlow Exec(TScriptRun& run) const override;
};

struct TSwitchStmt : TStmt {
    TExprPtr selector;
    std::vector<std::pair<TScriptValue, size_t>> labels;  // value, first statement
    std::optional<size_t> defaultAt;
    TStmtList body;
    TFlow Exec(TScriptRun& run) const override;
};

struct TJumpStmt : TStmt {
    TFlow flow;
    explicit TJumpStmt(TFlow f) : flow(f) {}
    TFlow Exec(TScriptRun&) const override { return flow; }
};

// "Exit", "Exit(V)", "return", "return V".
struct TExitStmt : TStmt {
    TExprPtr value;
    TExprPtr result;  // the routine's result variable when a value is given
    TFlow Exec(TScriptRun& run) const override;
};

// "try ... except ... end" and C++ "try { } catch { }": run errors inside the body run the
// handler; "on E: Exception do" binds the error to a variable as an Exception object.
struct TTryStmt : TStmt {
    TStmtPtr body;
    TStmtPtr handler;   // except part, or none
    TExprPtr errorVar;  // the "on E" variable, or none
    TStmtPtr finally;   // finally part, or none
    TFlow Exec(TScriptRun& run) const override;
};

// "raise E", "raise" (again the error being handled), C++ "throw".
struct TRaiseStmt : TStmt {
    TExprPtr value;  // none: raise again
    TFlow Exec(TScriptRun& run) const override;
};

struct TScriptRoutine {
    TScriptSignature signature;
    TScriptPos pos;
    bool defined = false;                // its body has been read
    bool declared = false;               // its heading has been read (forward or body)
    std::vector<TScriptType> slotTypes;  // parameters first, then the result, then locals
    int resultSlot = -1;
    int level = 0;  // 0 for routines of the script or a unit, 1 nested in one of them, ...
    TStmtPtr body;
};

// The last guard of script calls, behind the engine's call depth (which a run reaches first
// unless the depth is set very high or runs nest): a call stops with "Stack overflow" while a
// reserve of the thread's native stack is still free for the host's own calls and error handling.
void CheckScriptStack(const TScriptPos& pos);

TScriptValue CallScriptRoutine(TScriptRun& run, const TScriptRoutine& routine, const TExprList& args,
                               const TScriptPos& pos);

// What a compilation produced; discarded whole by the next one.
class TScriptProgram {
public:
    TScriptNodeArena nodes;  // first: the nodes outlive everything that refers to them
    std::vector<TScriptType> globalTypes;
    std::vector<TScriptValue> globals;
    std::unordered_map<QString, int> globalIndex;  // lower-case name
    std::vector<std::unique_ptr<TScriptRoutine>> routines;
    TStmtList inits;                           // initialized global declarations, in order
    std::vector<const TScriptRoutine*> mains;  // main blocks of the units, then of the script
    std::vector<QString> units{QString()};     // index 0 is the script itself
};
