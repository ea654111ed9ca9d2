/*
 * Carries the engine's side of scripting: registrations pass straight to the registry, Compile
 * picks a dialect from the syntax name and fills a fresh program through a temporary
 * TScriptCompiler, and Execute runs that program's init statements and then its main routines
 * under a TScriptRun that carries the step, call-depth, time, reader-wait and memory limits.
 * Errors from either phase are stored as message, line, column and unit instead of escaping, so
 * both calls just return false. running_ and the per-thread run depth stop re-entry, and Clear
 * refuses while a run is on. Objects scripts create stay in owned_, keyed by address, with their
 * class in ownedClass_, until FreeObject or Clear.
 */
#include "platform/script/ScriptEngine.h"
#include "platform/script/ScriptCompiler.h"
#include "platform/script/ScriptStringList.h"
#include <QScopeGuard>
#include <QThread>

namespace {

// Counts runs nested on this thread across all engines; the limit below is one value shared by
// every engine and thread, set through the static setter.
thread_local int runDepth = 0;
int maxRunDepth = 8;
// The empty argument list passed when a main routine is called with a frame.
const TExprList kNoArgs;

}  // namespace

TScriptEngine::TScriptEngine() : registry_(&ScriptGlobalUnit()) {}

TScriptEngine::TScriptEngine(const TScriptRegistry& globalUnit) : registry_(&globalUnit) {}

TScriptEngine::~TScriptEngine() = default;

TScriptClass* TScriptEngine::AddClass(const QString& name, const QString& ancestorName)
{
    return registry_.AddClass(name, ancestorName);
}

void TScriptEngine::AddConstant(const QString& name, const QString& typeName, const TScriptValue& value)
{
    registry_.AddConstant(name, typeName, value);
}

void TScriptEngine::AddVariable(const QString& name, const QString& typeName, const TScriptValue& value)
{
    registry_.AddVariable(name, typeName, value);
}

void TScriptEngine::SetVariable(const QString& name, const TScriptValue& value)
{
    // Reaches only the host's registered variables, not the compiled program's globals; the value
    // is converted to the variable's declared type.
    const TScriptSymbol* s = registry_.Find(name);
    if (!s || s->kind != TScriptSymbol::Variable)
        throw Exception(QStringLiteral("Unknown variable: '%1'").arg(name));
    *s->storage = value.ConvertTo(s->type);
}

void TScriptEngine::AddFunction(const QString& declaration, TScriptHandler handler)
{
    registry_.AddFunction(declaration, std::move(handler));
}

void TScriptEngine::SetUnitHandler(std::function<QString(const QString&)> handler)
{
    unitHandler_ = std::move(handler);
}

void TScriptEngine::Clear()
{
    if (running_)
        throw Exception(QStringLiteral("The script is running"));
    // The program goes first, then the objects its runs created; the memory count is no longer
    // trusted once the values are gone.
    program_.reset();
    owned_.clear();
    ownedClass_.clear();
    ForgetMemoryMeasure();
    ClearError();
}

void TScriptEngine::ForgetMemoryMeasure() { memoryMeasured_ = false; }

bool TScriptEngine::Compile()
{
    if (running_) {
        SetError(EScriptError(QStringLiteral("The script is running")));
        return false;
    }
    // A compilation starts from nothing: the old program, its objects and the last error are
    // dropped, and the count grows even when this compilation fails.
    Clear();
    ++compileCount_;
    TScriptDialect dialect;
    // Compared without regard to case, so "pascalscript" selects Pascal; any other name fails
    // before a program is allocated.
    if (syntax_.compare(QLatin1String("PascalScript"), Qt::CaseInsensitive) == 0)
        dialect = TScriptDialect::Pascal;
    else if (syntax_.compare(QLatin1String("C++Script"), Qt::CaseInsensitive) == 0)
        dialect = TScriptDialect::Cpp;
    else {
        SetError(EScriptError(QStringLiteral("Unsupported script language: '%1'").arg(syntax_)));
        return false;
    }
    program_ = std::make_unique<TScriptProgram>();
    try {
        // On any error the partly filled program is discarded below, so after a failed compilation
        // Execute reports "not compiled".
        TScriptCompiler(*this, *program_, dialect, unitHandler_).Compile(source_);
        return true;
    } catch (const EScriptError& e) {
        SetError(e);
    } catch (const Exception& e) {
        SetError(EScriptError(e.Message()));
    }
    program_.reset();
    return false;
}

bool TScriptEngine::Execute()
{
    // Reset first so a run that cannot start reports 0 steps.
    lastRunSteps_ = 0;
    if (!program_) {
        SetError(EScriptError(QStringLiteral("The script is not compiled")));
        return false;
    }
    if (running_) {
        SetError(EScriptError(QStringLiteral("The script is already running")));
        return false;
    }
    // With the default of 8, the ninth Execute nested on one thread fails here.
    if (runDepth >= maxRunDepth) {
        SetError(EScriptError(ScriptRunDepthText()));
        return false;
    }
    if (errorLine_ != 0 || !errorMessage_.isEmpty() || !errorUnit_.isEmpty())
        ClearError();
    running_ = true;
    sleptThisRun_ = 0;
    ++runDepth;
    // Runs on every way out of Execute, exceptions included, so the engine can run again.
    const auto stopped = qScopeGuard([this] {
        running_ = false;
        --runDepth;
    });
    TScriptRun run(*this);
    run.globals = program_->globals.data();
    run.maxSteps = maxSteps_;
    run.maxCallDepth = maxCallDepth_;
    run.globalCount = program_->globals.size();
    run.maxTime = maxRunTime_;
    run.maxReaderWaits = maxReaderWaits_;
    run.maxMemory = maxMemory_;
    const TCurrentScriptRun current(&run);
    run_ = &run;
    run.memory = &memory_;
    // Measured only when a budget is set and the count is not trusted; later runs carry the count
    // in memory_ instead of measuring again.
    if (!memoryMeasured_ && maxMemory_ > 0) {
        run.Measure();  // what the host or a compilation left in the variables
        memoryMeasured_ = true;
    }
    // Declared after run, so it runs before run is destroyed. The steps are capped: 5,000,001
    // steps under a limit of 5,000,000 report 5,000,000.
    const auto done = qScopeGuard([this, &run] {
        run_ = nullptr;
        lastRunSteps_ = std::min(run.steps, run.maxSteps);
    });
    try {
        for (const TStmtPtr& s : program_->inits) {
            // Each init statement counts as a step; an error without a position gets the
            // statement's, so the report points at it.
            run.Step(s->pos);
            try {
                s->Exec(run);
            } catch (EScriptError& e) {
                if (!e.HasPosition())
                    e.SetPosition(s->pos.line, s->pos.column, s->pos.unit);
                throw;
            }
        }
        for (const TScriptRoutine* main : program_->mains) {
            if (main->slotTypes.empty())
                main->body->Exec(run);  // no frame to build (a formula's main block)
            else
                CallScriptRoutine(run, *main, kNoArgs, main->pos);
        }
        return true;
    } catch (const EScriptError& e) {
        SetError(e);
    } catch (const Exception& e) {
        SetError(EScriptError(e.Message()));
    } catch (const std::exception& e) {
        // Other exceptions' messages are decoded with the local 8-bit encoding.
        SetError(EScriptError(QString::fromLocal8Bit(e.what())));
    }
    return false;
}

TScriptVariable TScriptEngine::FindVariable(const QString& name)
{
    if (program_) {
        // Program globals are looked up in lower case and come before host variables of the same
        // name; their handle carries this engine so storing a non-number forces a new measure.
        auto it = program_->globalIndex.find(name.toLower());
        if (it != program_->globalIndex.end())
            return TScriptVariable(&program_->globals[size_t(it->second)], program_->globalTypes[size_t(it->second)],
                                   this);
    }
    const TScriptSymbol* s = registry_.Find(name);
    if (s && s->kind == TScriptSymbol::Variable)
        return TScriptVariable(s->storage.get(), s->type);
    return TScriptVariable();
}

void TScriptVariable::Store(const TScriptValue& value)
{
    *slot_ = value.ConvertTo(type_);
    if (program_ && !value.IsNumber())
        program_->ForgetMemoryMeasure();  // a text or an array the next run must count
}

QString TScriptEngine::ErrorPos() const
{
    return errorLine_ > 0 ? QStringLiteral("%1:%2").arg(errorLine_).arg(errorColumn_) : QString();
}

void TScriptEngine::SetError(const EScriptError& error)
{
    errorMessage_ = error.Message();
    errorLine_ = error.Line();
    errorColumn_ = error.Column();
    errorUnit_.clear();
    // Unit 0 is the script itself and leaves the unit empty; SetError runs before a failed
    // compilation discards the program, so unit names are still there.
    if (program_ && error.Unit() > 0 && size_t(error.Unit()) < program_->units.size())
        errorUnit_ = program_->units[size_t(error.Unit())];
}

void TScriptEngine::ClearError()
{
    errorMessage_.clear();
    errorLine_ = errorColumn_ = 0;
    errorUnit_.clear();
}

void TScriptEngine::WaitForReader(const std::function<void()>& wait)
{
    if (!run_) {
        wait();
        return;
    }
    // Counted before the check: with a budget of 100, the 101st wait fails with an error marked
    // fatal.
    if (++run_->readerWaits > run_->maxReaderWaits) {
        EScriptError error(QStringLiteral("Too many message boxes"));
        error.SetFatal();
        throw error;
    }
    const qint64 start = ScriptClock();
    TScriptRun* run = run_;
    // The wait's time is added even if the wait throws.
    const auto counted = qScopeGuard([&] { run->waited += ScriptClock() - start; });
    wait();
}

void TScriptEngine::ShowMessage(const QString& text)
{
    if (messageHandler_)
        WaitForReader([&] { messageHandler_(text); });
}

void TScriptEngine::SetMaxRunDepth(int depth) { maxRunDepth = depth; }
int TScriptEngine::MaxRunDepth() { return maxRunDepth; }

void TScriptEngine::Sleep(int ms)
{
    // With a budget of 5000 ms and 4800 already slept, a request of 500 sleeps 200; negative
    // requests and an exhausted budget sleep nothing.
    const int allowed = std::clamp(ms, 0, std::max(0, maxSleepPerRun_ - sleptThisRun_));
    sleptThisRun_ += allowed;
    if (allowed > 0)
        QThread::msleep(ulong(allowed));
}

std::weak_ptr<const void> TScriptEngine::Adopt(std::shared_ptr<void> object, const TScriptClass* cls)
{
    if (!object)
        throw Exception(QStringLiteral("The object could not be created"));
    // The engine keeps the only strong reference; the weak one returned lets script references
    // tell when the object is gone.
    std::weak_ptr<const void> life = object;
    const void* key = object.get();
    owned_[key] = std::move(object);
    ownedClass_[key] = cls;
    return life;
}

qint64 TScriptEngine::OwnedTextBytes(std::unordered_set<const void*>& seen) const
{
    // Only the standard class's objects are known to be string lists.
    static const TScriptClass* const stringList = ScriptGlobalUnit().FindClass(QStringLiteral("TStringList"));
    qint64 bytes = 0;
    for (const auto& [key, cls] : ownedClass_) {
        if (cls != stringList)
            continue;
        const QStringList& lines = static_cast<const TScriptStringList*>(key)->Lines();
        // Each line's QString costs its header, and each text buffer is counted once through seen,
        // keyed by its data address, so shared copies count once.
        bytes += qint64(lines.size()) * qint64(sizeof(QString));
        for (const QString& line : lines)
            if (!line.isEmpty() && seen.insert(line.constData()).second)
                bytes += qint64(line.capacity()) * qint64(sizeof(QChar));
    }
    return bytes;
}

void TScriptEngine::FreeObject(const TScriptObjectRef& ref)
{
    auto it = owned_.find(ref.instance);
    // Owner equivalence checks that the reference shares the stored pointer's control block, so a
    // new object at a freed object's address is not mistaken for it; it is evaluated only after
    // the find succeeded.
    const auto sameOwner = [&] { return !ref.life.owner_before(it->second) && !it->second.owner_before(ref.life); };
    if (it == owned_.end() || ref.life.expired() || !sameOwner())
        throw EScriptError(QStringLiteral("Only objects that the script created can be freed"));
    // Moved out first: the object's destructor must not run while the table is being changed.
    std::shared_ptr<void> object = std::move(it->second);
    // The object is destroyed when the local goes out of scope, after both tables are updated.
    owned_.erase(it);
    ownedClass_.erase(ref.instance);
}
