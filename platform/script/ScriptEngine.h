#pragma once
// The script engine: one interpreter core with the "PascalScript" and "C++Script" dialects.
// The host registers what scripts may reach (nothing else is reachable: no files, processes,
// network or libraries); the registrations stay while sources are compiled and run again.
// A compiled program runs as often as wanted; its variables keep their values between runs,
// so a caller can set inputs, execute and read outputs without compiling again.
#include "platform/script/ScriptError.h"
#include "platform/script/ScriptRegistry.h"
#include <concepts>

class TScriptProgram;
struct TScriptRun;

// The memory budget's count: what a program's values held when last measured, and what its runs
// allocated since.
struct TScriptMemoryCount {
    qint64 held = 0;
    qint64 allocatedSinceMeasure = 0;
};

// A handle of a variable of the compiled program or of the host, valid until the next
// compilation or Clear.
class TScriptVariable {
public:
    TScriptVariable() = default;
    // program: the engine whose compiled program holds the variable; none for the host's own.
    TScriptVariable(TScriptValue* slot, const TScriptType& type, TScriptEngine* program = nullptr)
        : slot_(slot), type_(type), program_(program)
    {
    }
    explicit operator bool() const { return slot_ != nullptr; }
    const TScriptValue& Value() const { return *slot_; }
    void SetValue(const TScriptValue& value)
    {
        if (type_.kind == TScriptType::Real && value.IsNumber())
            slot_->SetReal(value.ToReal());
        else
            Store(value);
    }
    // The formula evaluator's inputs, set per mesh node without building a value (only for
    // doubles: integers and booleans keep their kind through the overload above).
    template <typename T>
    requires std::same_as<T, double>
    void SetValue(T value)
    {
        if (type_.kind == TScriptType::Real)
            slot_->SetReal(value);
        else
            Store(value);
    }

private:
    void Store(const TScriptValue& value);

    TScriptValue* slot_ = nullptr;
    TScriptType type_;
    TScriptEngine* program_ = nullptr;
};

class TScriptEngine {
public:
    // The engine's scripts see the global unit's names under the host's own; the standard
    // library unless another unit is given.
    TScriptEngine();
    explicit TScriptEngine(const TScriptRegistry& globalUnit);
    ~TScriptEngine();
    TScriptEngine(const TScriptEngine&) = delete;
    TScriptEngine& operator=(const TScriptEngine&) = delete;

    // Registrations (kept by Clear and by every compilation). Names are compared without regard
    // to case; a name already registered raises Exception. Functions are declared by their
    // Pascal heading; their handler gets the parameters by position, defaults filled in.
    TScriptClass* AddClass(const QString& name, const QString& ancestorName);
    void AddConstant(const QString& name, const QString& typeName, const TScriptValue& value);
    void AddVariable(const QString& name, const QString& typeName, const TScriptValue& value = {});
    void SetVariable(const QString& name, const TScriptValue& value);
    void AddFunction(const QString& declaration, TScriptHandler handler);
    // A host class, to add members to it later; nullptr when the host has not registered it.
    TScriptClass* HostClass(const QString& name) { return registry_.FindOwnClass(name); }
    // Host classes and the standard ones (TObject, TStrings, TStringList), for building values.
    const TScriptClass* FindClass(const QString& name) const { return registry_.FindClass(name); }
    // Sources of units that scripts name in "uses" or "#include"; an empty text is a missing unit.
    void SetUnitHandler(std::function<QString(const QString& name)> handler);

    // The dialect by its name, "PascalScript" (the default) or "C++Script".
    void SetSyntaxType(const QString& name) { syntax_ = name; }
    const QString& SyntaxType() const { return syntax_; }
    void SetSource(const QString& source) { source_ = source; }
    const QString& Source() const { return source_; }

    // Discards the compiled program, the objects its runs created and the last error.
    void Clear();
    bool Compile();
    bool Execute();
    bool Run() { return Compile() && Execute(); }
    bool IsRunning() const { return running_; }
    int CompileCount() const { return compileCount_; }

    // The compiled program's global variables, then the host's.
    TScriptVariable FindVariable(const QString& name);

    // The last compile or run error: message, "line:column" and its parts, and the unit it is in
    // (empty for the script itself).
    const QString& ErrorMessage() const { return errorMessage_; }
    QString ErrorPos() const;
    int ErrorLine() const { return errorLine_; }
    int ErrorColumn() const { return errorColumn_; }
    const QString& ErrorUnit() const { return errorUnit_; }

    // Safety limits. Steps are statements and loop turns of one run; script calls nest up to
    // the call depth (1024 by default), a count that is the same in every build (the native
    // stack is checked too, as a last guard); runs started from inside a run (on any engine)
    // nest up to the run depth; Sleep waits at most the sleep budget in total per run.
    void SetMaxSteps(qint64 steps) { maxSteps_ = steps; }
    qint64 MaxSteps() const { return maxSteps_; }
    // The steps the last run took, up to its limit (0 when it could not start).
    qint64 LastRunSteps() const { return lastRunSteps_; }
    void SetMaxCallDepth(int depth) { maxCallDepth_ = depth; }
    static void SetMaxRunDepth(int depth);
    static int MaxRunDepth();
    void SetMaxSleepPerRun(int ms) { maxSleepPerRun_ = ms; }
    // Blocks the calling thread for ms milliseconds, cut to what is left of the run's budget.
    void Sleep(int ms);
    // A run stops with ScriptTimeLimitText after this many milliseconds (0: never), the time
    // of host calls included, the time the reader spends in message boxes left out.
    void SetMaxRunTime(int ms) { maxRunTime_ = ms; }
    int MaxRunTime() const { return maxRunTime_; }
    // A run stops with ScriptMemoryLimitText when its variables' strings and arrays would take more
    // than this many bytes (0: no budget); so does a compilation whose variables would.
    void SetMaxMemory(qint64 bytes)
    {
        maxMemory_ = bytes;
        ForgetMemoryMeasure();
    }
    qint64 MaxMemory() const { return maxMemory_; }
    // A run stops with "Too many message boxes" when it would wait for the reader more often.
    void SetMaxReaderWaits(int count) { maxReaderWaits_ = count; }

    // Runs a host call that waits for the reader (a message box): a run's time does not count
    // the wait, its box budget does. Outside a run the call just runs.
    void WaitForReader(const std::function<void()>& wait);
    // What ShowMessage shows the reader; without a handler the message is not shown.
    void SetMessageHandler(std::function<void(const QString& text)> handler) { messageHandler_ = std::move(handler); }
    void ShowMessage(const QString& text);

    // Objects that scripts create through constructors belong to the engine until the script
    // frees them or the compiled program is discarded. Freeing any other object is a script error.
    std::weak_ptr<const void> Adopt(std::shared_ptr<void> object, const TScriptClass* cls = nullptr);
    // The bytes of the texts that string lists the scripts created hold, each shared text once
    // (part of a run's memory budget).
    qint64 OwnedTextBytes(std::unordered_set<const void*>& seen) const;
    void FreeObject(const TScriptObjectRef& ref);

    const TScriptRegistry& Registry() const { return registry_; }

private:
    friend struct TScriptRun;
    friend class TScriptVariable;
    void SetError(const EScriptError& error);
    void ClearError();
    // The next run measures what the program's values hold before it counts on it.
    void ForgetMemoryMeasure();

    TScriptRegistry registry_;
    std::function<QString(const QString&)> unitHandler_;
    QString syntax_ = QStringLiteral("PascalScript");
    QString source_;
    std::unique_ptr<TScriptProgram> program_;
    std::unordered_map<const void*, std::shared_ptr<void>> owned_;
    std::unordered_map<const void*, const TScriptClass*> ownedClass_;
    bool running_ = false;
    int compileCount_ = 0;
    qint64 maxSteps_ = 5'000'000;
    qint64 lastRunSteps_ = 0;
    int maxCallDepth_ = 1024;
    int maxSleepPerRun_ = 5000;
    int sleptThisRun_ = 0;
    int maxRunTime_ = 10'000;
    qint64 maxMemory_ = 256 * 1024 * 1024;
    int maxReaderWaits_ = 100;
    std::function<void(const QString&)> messageHandler_;
    TScriptRun* run_ = nullptr;  // while running
    // The memory budget's count, carried from run to run (see TScriptRun): a run measures what
    // the values hold only when the count may be wrong, not each time it starts.
    TScriptMemoryCount memory_;
    bool memoryMeasured_ = false;
    QString errorMessage_;
    int errorLine_ = 0;
    int errorColumn_ = 0;
    QString errorUnit_;
};
