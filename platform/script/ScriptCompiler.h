#pragma once
// What both front ends share while they read a source: scopes, declarations, name lookup
// (locals, the program's globals and routines, the host's registrations, the standard library),
// units and the final checks of calls.
#include "platform/script/ScriptNodes.h"
#include <unordered_map>

class TScriptCompiler {
public:
    using TUnitHandler = std::function<QString(const QString&)>;
    TScriptCompiler(TScriptEngine& engine, TScriptProgram& program, TScriptDialect dialect, TUnitHandler units);

    // Reads the script (unit 0), its units, and checks the calls; raises EScriptError.
    void Compile(const QString& source);
    void UseUnit(const QString& name, const TScriptPos& pos);

    // Types and declarations.
    bool IsTypeName(const QString& name) const;
    // A variable, constant or routine of the script.
    bool IsValueName(const QString& name) const { return FindName(name.toLower()) != nullptr; }
    TScriptType ResolveType(const QString& name, const TScriptPos& pos) const;
    void DeclareType(const QString& name, const TScriptType& type, const TScriptPos& pos);
    // "array[Low..High] of Element" (static) or "array of Element" (dynamic).
    TScriptType ArrayType(const TScriptType& element, bool dynamic, qint64 low, qint64 high,
                          const TScriptPos& pos) const;
    TExprPtr DeclareVariable(const QString& name, const TScriptType& type, const TScriptPos& pos);
    void DeclareConstant(const QString& name, const TScriptValue& value, const TScriptPos& pos);
    TScriptRoutine* BeginRoutine(TScriptSignature signature, const TScriptPos& pos, bool namedResult);
    TScriptRoutine* BeginMain(const TScriptPos& pos);
    // A null body leaves the routine declared only (a forward heading or prototype).
    void EndRoutine(TScriptRoutine* routine, TStmtPtr body);
    void PushScope();
    void PopScope();
    void AddInit(TStmtPtr statement) { program_.inits.push_back(std::move(statement)); }

    // Names in expressions.
    TExprPtr Identifier(const QString& name, const TScriptPos& pos);
    TExprPtr Call(const QString& name, TExprList args, const TScriptPos& pos);
    TExprPtr Member(TExprPtr object, const QString& name, TExprList args, const TScriptPos& pos);
    TExprPtr Index(TExprPtr base, TExprList args, const TScriptPos& pos);
    TExprPtr New(const QString& className, TExprList args, const TScriptPos& pos);
    // "Type(X)" or C's "(Type)X": a class typecast or a value cast.
    TExprPtr Cast(const QString& typeName, TExprPtr operand, const TScriptPos& pos);
    TExprPtr Is(TExprPtr operand, const QString& className, const TScriptPos& pos);
    // "Obj as TClass": the object, checked to be of the class when it runs.
    TExprPtr As(TExprPtr operand, const QString& className, const TScriptPos& pos);
    // "record Name: Type; ... end".
    TScriptType RecordType(std::vector<std::pair<QString, TScriptType>> fields, const TScriptPos& pos) const;
    // "with Object do": inside, names that are members of the object's class mean those members.
    void BeginWith(TExprPtr object, const TScriptPos& pos, TStmtList& setup);
    void EndWith() { withs_.pop_back(); }
    // A variable of the statement being read that no name reaches.
    TExprPtr DeclareLocal(const QString& name, const TScriptType& type, const TScriptPos& pos);
    // The left side of an assignment; an unknown name is reported as such.
    void CheckAssignable(const TExpr& target, const TScriptPos& pos) const;
    // Pascal: the function's own name on the left of ":=" is its result.
    TExprPtr FunctionResultTarget(const QString& name, const TScriptPos& pos) const;
    TExprPtr ResultVariable(const TScriptPos& pos) const;
    bool CurrentIsFunction() const { return current_ && current_->resultSlot >= 0; }

    // Constant expressions: folded to a literal when possible, or required.
    TExprPtr Fold(TExprPtr expr) const;
    TScriptValue ConstantValue(const TExpr& expr) const;

private:
    struct TName {
        enum Kind : quint8 { Variable, Constant, Routine } kind;
        bool local = false;  // a slot of the routine's frame, else a global
        int index = 0;       // variable slot or global index
        TScriptType type;
        TScriptValue value;
        TScriptRoutine* routine = nullptr;
    };
    using TScope = std::unordered_map<QString, TName>;

    struct TWith {
        const TScriptClass* cls;
        int slot;
    };
    // A routine whose body is being read while a routine nested in it is.
    struct TOuter {
        TScriptRoutine* routine;
        std::vector<TScope> scopes;
    };
    // A name found, and how many routines out from the current one it is declared.
    struct TFound {
        const TName* name = nullptr;
        int up = 0;
    };

    void CompileSource(const QString& source, int unit);
    TExprPtr WithMember(const QString& name, TExprList* args, const TScriptPos& pos);
    const TName* FindName(const QString& key) const { return Find(key).name; }
    TFound Find(const QString& key) const;
    TExprPtr HighLowOf(const QString& key, const TExprList& args, const TScriptPos& pos) const;
    void Declare(TScope& scope, const QString& name, TName entry, const TScriptPos& pos);
    TExprPtr NameExpr(const TName& name, const TScriptPos& pos, int up = 0);
    TExprPtr RoutineCall(TScriptRoutine* routine, TExprList args, const TScriptPos& pos);
    TExprPtr HostCall(const TScriptFunction* function, TExprList args, const TScriptPos& pos);
    TScriptRoutine* Pending(const QString& name, const TScriptPos& pos);
    void CheckArgs(const TScriptSignature& sig, const TExprList& args, const TScriptPos& pos) const;
    void CheckCalls() const;

    TScriptEngine& engine_;
    const TScriptRegistry& registry_;
    TScriptProgram& program_;
    TScriptDialect dialect_;
    TUnitHandler units_;
    TScope globals_;
    std::vector<TScope> scopes_;  // of the routine being read
    std::vector<TOuter> outers_;  // the routines it is nested in, outermost first
    TScriptRoutine* current_ = nullptr;
    std::unordered_map<QString, TScriptRoutine*> pending_;
    std::vector<const TCallExpr*> calls_;
    std::unordered_map<QString, TScriptType> types_;  // the script's own type names, lower case
    std::vector<TWith> withs_;
    std::vector<QString> loadedUnits_;
    int unitDepth_ = 0;
};

// The token stream of one source, with the helpers both front ends read it with.
class TScriptParserBase {
protected:
    TScriptParserBase(TScriptCompiler& compiler, const QString& source, TScriptDialect dialect, int unit)
        : c_(compiler), reader_(source, dialect, unit)
    {
    }

    // A token stays where it is until long after it has been passed: a reference to one is
    // good for a statement, a copy for longer.
    const TScriptToken& Peek(size_t ahead = 0) const
    {
        const size_t at = pos_ + ahead;
        if (at >= read_)
            ReadUpTo(at);
        return ring_[std::min(at, end_) % kRing];
    }
    const TScriptToken& Next()
    {
        const TScriptToken& t = Peek();
        if (t.kind != TScriptToken::End)
            ++pos_;
        return t;
    }
    bool Accept(const char* symbol);
    bool AcceptWord(const char* word);
    void Expect(const char* symbol);
    void ExpectWord(const char* word);
    [[noreturn]] void Fail(const QString& message) const { ScriptFail(message, Peek().pos); }
    TExprList ParseList(const char* close, const std::function<TExprPtr()>& item);
    // After ".": any word, reserved ones too, since the class decides ("Marco.Type").
    QString ExpectMemberName();

    // Bounds the recursion of the reader on deeply nested input.
    class TDepth {
    public:
        explicit TDepth(TScriptParserBase& p);
        ~TDepth() { --p_.depth_; }

    private:
        TScriptParserBase& p_;
    };

    TScriptCompiler& c_;
    int depth_ = 0;

private:
    void ReadUpTo(size_t at) const;

    // Tokens are read a batch at a time as the parser looks ahead, into a ring whose slots are
    // used again once the parser is far past them.
    static constexpr size_t kRing = 1024, kBatch = 128;
    mutable TScriptTokenReader reader_;
    mutable std::vector<TScriptToken> ring_ = std::vector<TScriptToken>(kRing);
    mutable size_t read_ = 0;          // tokens read so far
    mutable size_t end_ = size_t(-1);  // the End token's number, once read
    size_t pos_ = 0;
};
