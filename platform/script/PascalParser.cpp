/*
 * Parses Pascal-style script source into statement and expression trees, handing every
 * declaration, scope and name lookup to the compiler object c_. ParseProgram reads an optional
 * "program" header, "uses" clauses, any mix of declaration sections and then an optional main
 * "begin ... end." block. Routines are read recursively through ParseDeclarations, and their local
 * variable initializers are collected and moved to the front of the routine body. Statements are
 * chosen by their leading keyword. Expressions follow Pascal precedence in three levels:
 * relational in ParseExpr, additive in ParseSimple and multiplicative in ParseTerm, with
 * ParseFactor and ParseDesignator below them; the counter loops_ is raised around loop bodies so
 * that break and continue can be rejected outside them.
 */
#include "platform/script/PascalParser.h"

namespace {

// ExpectIdent and the section loops use this list to refuse reserved words as names. Words such as
// "break", "continue", "exit", "on", "record", "forward", "out" and "as" are not listed; they pass
// as identifiers and are recognised with IsWord only where a construct expects them.
bool IsPascalReserved(const QString& word)
{
    // Built once, on the first call, as a function-local static; contains() is a linear search.
    static const QStringList words = {
        QStringLiteral("and"),   QStringLiteral("begin"),     QStringLiteral("case"),     QStringLiteral("const"),
        QStringLiteral("div"),   QStringLiteral("do"),        QStringLiteral("downto"),   QStringLiteral("else"),
        QStringLiteral("end"),   QStringLiteral("for"),       QStringLiteral("function"), QStringLiteral("if"),
        QStringLiteral("mod"),   QStringLiteral("nil"),       QStringLiteral("not"),      QStringLiteral("of"),
        QStringLiteral("or"),    QStringLiteral("procedure"), QStringLiteral("program"),  QStringLiteral("repeat"),
        QStringLiteral("shl"),   QStringLiteral("shr"),       QStringLiteral("then"),     QStringLiteral("to"),
        QStringLiteral("until"), QStringLiteral("uses"),      QStringLiteral("var"),      QStringLiteral("while"),
        QStringLiteral("xor"),   QStringLiteral("array"),     QStringLiteral("set"),      QStringLiteral("type"),
        QStringLiteral("try"),   QStringLiteral("except"),    QStringLiteral("finally"),  QStringLiteral("raise"),
        QStringLiteral("with"),  QStringLiteral("is"),        QStringLiteral("in"),
    };
    return words.contains(word);
}

}  // namespace

QString TPascalParser::ExpectIdent()
{
    // Peeks before consuming, so a failure is reported at the offending token rather than after
    // it.
    const TScriptToken t = Peek();
    if (t.kind != TScriptToken::Ident || IsPascalReserved(t.Key()))
        Fail(QStringLiteral("Identifier expected"));
    return Next().Text();
}

void TPascalParser::ParseProgram()
{
    // The program name is read and checked but not kept.
    if (AcceptWord("program")) {
        ExpectIdent();
        Expect(";");
    }
    if (Peek().IsWord("uses"))
        ParseUses();
    ParseDeclarations(nullptr);
    // Source with no "begin" is accepted only if nothing follows the declarations, which gives a
    // program without a main block.
    if (Peek().IsWord("begin")) {
        TScriptRoutine* main = c_.BeginMain(Peek().pos);
        TStmtPtr body = ParseCompound();
        c_.EndRoutine(main, std::move(body));
        Expect(".");
    } else if (Peek().kind != TScriptToken::End) {
        Fail(QStringLiteral("'BEGIN' expected"));
    }
}

void TPascalParser::ParseUses()
{
    // Consumes "uses"; names may be written as strings or identifiers and each goes to UseUnit
    // with its own position.
    Next();
    do {
        const TScriptToken t = Peek();
        if (t.kind != TScriptToken::String && t.kind != TScriptToken::Ident)
            Fail(QStringLiteral("Unit name expected"));
        Next();
        c_.UseUnit(t.Text(), t.pos);
    } while (Accept(","));
    Expect(";");
}

// A null localInits means top level, where "uses" may also appear; otherwise the reader is inside
// a routine and var initializers are gathered for it. Sections may repeat in any order, and the
// loop returns at the first token that opens none of them.
void TPascalParser::ParseDeclarations(TStmtList* localInits)
{
    for (;;) {
        if (Peek().IsWord("const"))
            ParseConstSection();
        else if (Peek().IsWord("type"))
            ParseTypeSection();
        else if (Peek().IsWord("var"))
            ParseVarSection(localInits);
        else if (Peek().IsWord("procedure") || Peek().IsWord("function"))
            ParseRoutine();  // nested in the routine being read when there is one
        else if (!localInits && Peek().IsWord("uses"))
            ParseUses();
        else
            return;
    }
}

void TPascalParser::ParseConstSection()
{
    Next();
    do {
        const TScriptPos pos = Peek().pos;
        const QString name = ExpectIdent();
        TScriptType type;
        // Without ": Type" the type stays default-constructed, so ParseConstValue takes its
        // non-array path.
        if (Accept(":"))
            type = ParseType();
        Expect("=");
        c_.DeclareConstant(name, ParseConstValue(type), pos);
        Expect(";");
    } while (Peek().kind == TScriptToken::Ident && !IsPascalReserved(Peek().Key()));
}

// A constant of the type: arrays are written "(A, B, C)", one level of parentheses per dimension.
TScriptValue TPascalParser::ParseConstValue(const TScriptType& type)
{
    const TScriptPos pos = Peek().pos;
    // Non-array constants are read as expressions and converted to the declared type; a conversion
    // error is given the position of the constant's start before being rethrown.
    if (type.kind != TScriptType::Array) {
        TExprPtr e = ParseExpr();
        const TScriptValue v = c_.ConstantValue(*e);
        try {
            return v.ConvertTo(type);
        } catch (EScriptError& error) {
            error.SetPosition(pos.line, pos.column, pos.unit);
            throw;
        }
    }
    TScriptValue::TArray items;
    Expect("(");
    do
        items.push_back(ParseConstValue(type.array->element));
    while (Accept(","));
    Expect(")");
    const TScriptArrayType& a = *type.array;
    // A static array needs exactly a.count items, while a dynamic one takes any number.
    if (!a.dynamic && qint64(items.size()) != a.count)
        ScriptFail(QStringLiteral("Number of elements differs from declaration"), pos);
    // The array is created with lower bound a.low and no items, then the parsed items replace its
    // contents.
    TScriptValue v = TScriptValue::NewArray(a.low, TScriptValue::DefaultOf(a.element), 0);
    v.MutableArray().items = std::move(items);
    return v;
}

void TPascalParser::ParseTypeSection()
{
    Next();
    do {
        const TScriptPos pos = Peek().pos;
        const QString name = ExpectIdent();
        Expect("=");
        c_.DeclareType(name, ParseType(), pos);
        Expect(";");
    } while (Peek().kind == TScriptToken::Ident && !IsPascalReserved(Peek().Key()));
}

qint64 TPascalParser::ParseConstInteger()
{
    const TScriptPos pos = Peek().pos;
    // ParseSimple rather than ParseExpr, so a following "..", "]" or "," ends the constant;
    // "1..10" reads 1 and then stops at "..".
    TExprPtr e = ParseSimple();
    const TScriptValue v = c_.ConstantValue(*e);
    // Non-integer constants such as 1.5 or a string are rejected at the constant's position.
    if (v.GetKind() != TScriptValue::Kind::Integer)
        ScriptFail(QStringLiteral("Integer constant expected"), pos);
    return v.ToInteger();
}

// A type name, "array[L..H, ...] of T", "array of T" or "set of T".
TScriptType TPascalParser::ParseType()
{
    TDepth depth(*this);
    const TScriptPos pos = Peek().pos;
    // The element type or range after "set of" is checked for syntax and then discarded; every set
    // becomes a dynamic array type with a default element type.
    if (AcceptWord("set")) {
        ExpectWord("of");
        // The elements' type or range: sets hold any values.
        if (Peek().kind == TScriptToken::Ident && c_.IsTypeName(Peek().Text())) {
            Next();
        } else {
            ParseConstInteger();
            Expect("..");
            ParseConstInteger();
        }
        return c_.ArrayType(TScriptType{}, true, 0, 0, pos);
    }
    if (AcceptWord("record"))
        return ParseRecord(pos);
    if (!AcceptWord("array"))
        return c_.ResolveType(ExpectIdent(), pos);
    // Bounds are collected outermost first and wrapped starting from the innermost: "array[1..2,
    // 0..4] of Integer" becomes array[1..2] of array[0..4] of Integer.
    std::vector<std::pair<qint64, qint64>> bounds;
    if (Accept("[")) {
        do {
            const qint64 low = ParseConstInteger();
            Expect("..");
            bounds.emplace_back(low, ParseConstInteger());
        } while (Accept(","));
        Expect("]");
    }
    ExpectWord("of");
    TScriptType type = ParseType();
    // With no brackets the result is a dynamic array with bounds 0 and 0.
    if (bounds.empty())
        return c_.ArrayType(type, true, 0, 0, pos);
    for (auto it = bounds.rbegin(); it != bounds.rend(); ++it)
        type = c_.ArrayType(type, false, it->first, it->second, pos);
    return type;
}

// After "record": "A, B: Type; C: Type; end", the last ";" optional.
TScriptType TPascalParser::ParseRecord(const TScriptPos& pos)
{
    std::vector<std::pair<QString, TScriptType>> fields;
    // "A, B: Integer" gives two fields sharing one type, in source order; the loop goes on while
    // ";" is followed by something other than "end", which is what makes the last ";" optional. An
    // empty "record end" fails at the first ExpectIdent.
    do {
        std::vector<QString> names{ExpectIdent()};
        while (Accept(","))
            names.push_back(ExpectIdent());
        Expect(":");
        const TScriptType type = ParseType();
        for (QString& name : names)
            fields.emplace_back(std::move(name), type);
    } while (Accept(";") && !Peek().IsWord("end"));
    ExpectWord("end");
    return c_.RecordType(std::move(fields), pos);
}

void TPascalParser::ParseVarSection(TStmtList* localInits)
{
    Next();
    do {
        std::vector<std::pair<QString, TScriptPos>> names;
        do {
            const TScriptPos pos = Peek().pos;
            names.emplace_back(ExpectIdent(), pos);
        } while (Accept(","));
        Expect(":");
        const TScriptType type = ParseType();
        TExprPtr init;
        // Only "=" introduces an initializer, and only for a single name: "var A, B: Integer = 1"
        // fails at the "=".
        if (Peek().Is("=")) {
            const TScriptPos pos = Next().pos;
            if (names.size() != 1)
                ScriptFail(QStringLiteral("Only one variable can be initialized"), pos);
            init = ParseExpr();
            // The folded value is not kept; the expression itself becomes the source of the
            // assignment.
            c_.ConstantValue(*init);
        }
        // Because an initializer forces a single name, init is moved into at most one assignment.
        for (const auto& [name, pos] : names) {
            TExprPtr access = c_.DeclareVariable(name, type, pos);
            if (!init)
                continue;
            auto assign = At(std::make_unique<TAssignStmt>(std::move(access), std::move(init)), pos);
            // Local initializers are later placed at the start of the routine body; global ones go
            // to AddInit.
            if (localInits)
                localInits->push_back(std::move(assign));
            else
                c_.AddInit(std::move(assign));
        }
        Expect(";");
    } while (Peek().kind == TScriptToken::Ident && !IsPascalReserved(Peek().Key()));
}

std::vector<TScriptParam> TPascalParser::ParseParams()
{
    std::vector<TScriptParam> params;
    // No parentheses and "()" both give an empty list.
    if (!Accept("("))
        return params;
    if (Accept(")"))
        return params;
    do {
        TScriptParam::Mode mode = TScriptParam::Value;
        // "out" is treated exactly like "var".
        if (AcceptWord("const"))
            mode = TScriptParam::Const;
        else if (AcceptWord("var") || AcceptWord("out"))
            mode = TScriptParam::Var;
        std::vector<QString> names{ExpectIdent()};
        while (Accept(","))
            names.push_back(ExpectIdent());
        TScriptType type;
        if (Accept(":"))
            type = ParseType();
        std::optional<TScriptValue> def;
        // The default is folded, converted to the group's type and copied to every name in the
        // group: "const A, B: Integer = 0" yields two parameters that both default to 0.
        if (Accept("=")) {
            TExprPtr e = ParseExpr();
            def = c_.ConstantValue(*e).ConvertTo(type);
        }
        for (const QString& n : names)
            params.push_back(TScriptParam{n, type, mode, def});
    } while (Accept(";"));
    Expect(")");
    return params;
}

void TPascalParser::ParseRoutine()
{
    TDepth depth(*this);
    // Next() consumes "procedure" or "function", and the routine's position is that of its name.
    const bool isFunction = Next().IsWord("function");
    const TScriptPos pos = Peek().pos;
    TScriptSignature sig;
    sig.name = ExpectIdent();
    sig.params = ParseParams();
    if (isFunction) {
        Expect(":");
        sig.hasResult = true;
        sig.result = ParseType();
    }
    Expect(";");
    TScriptRoutine* routine = c_.BeginRoutine(std::move(sig), pos, true);
    // A "forward" declaration ends the routine with a null body.
    if (AcceptWord("forward")) {
        Expect(";");
        c_.EndRoutine(routine, nullptr);
        return;
    }
    TStmtList inits;
    // Nested declarations come before the body; their var initializers land in inits.
    ParseDeclarations(&inits);
    TStmtPtr body = ParseCompound();
    Expect(";");
    // The cast holds because ParseCompound always returns the TBlockStmt built by
    // ParseStatementList.
    auto* block = static_cast<TBlockStmt*>(body.get());
    // Initializers go in before the first statement, in declaration order, so they run before the
    // body.
    block->body.insert(block->body.begin(), std::make_move_iterator(inits.begin()),
                       std::make_move_iterator(inits.end()));
    c_.EndRoutine(routine, std::move(body));
}

TStmtPtr TPascalParser::ParseCompound()
{
    TDepth depth(*this);
    const TScriptPos pos = Peek().pos;
    ExpectWord("begin");
    auto block = ParseStatementList({"end"});
    ExpectWord("end");
    // The block's position becomes that of "begin" instead of the first statement.
    block->pos = pos;
    return block;
}

bool TPascalParser::AtWord(std::initializer_list<const char*> words) const
{
    for (const char* w : words)
        if (Peek().IsWord(w))
            return true;
    return false;
}

// Empty statements come back null and are not stored, so "begin ; ; end" gives an empty block.
// After each statement either ";" or a terminator must follow; the terminator is left for the
// caller to consume.
std::unique_ptr<TBlockStmt> TPascalParser::ParseStatementList(std::initializer_list<const char*> terminators)
{
    auto block = std::make_unique<TBlockStmt>();
    block->pos = Peek().pos;
    for (;;) {
        // At the end of the source the caller reports the missing terminator.
        if (AtWord(terminators) || Peek().kind == TScriptToken::End)
            return block;
        if (TStmtPtr s = ParseStatement())
            block->body.push_back(std::move(s));
        if (Accept(";"))
            continue;
        if (!AtWord(terminators) && Peek().kind != TScriptToken::End)
            Fail(QStringLiteral("';' expected"));
    }
}

TStmtPtr TPascalParser::ParseStatement()
{
    TDepth depth(*this);
    const TScriptToken t = Peek();
    // A null result marks an empty statement, before ";" or a word that closes an enclosing
    // construct; "if X then else Y" therefore has a null then-branch.
    if (t.Is(";") || AtWord({"end", "until", "else", "except", "finally"}))
        return nullptr;
    if (t.IsWord("begin"))
        return ParseCompound();
    if (t.IsWord("if"))
        return ParseIf();
    if (t.IsWord("case"))
        return ParseCase();
    if (t.IsWord("for"))
        return ParseFor();
    if (t.IsWord("while"))
        return ParseWhile();
    if (t.IsWord("repeat"))
        return ParseRepeat();
    if (t.IsWord("try"))
        return ParseTry();
    if (t.IsWord("raise"))
        return ParseRaise();
    if (t.IsWord("with"))
        return ParseWith();
    if (t.IsWord("break") || t.IsWord("continue")) {
        // loops_ counts the loop bodies being read, so break or continue at zero depth fails.
        if (loops_ == 0)
            Fail(QStringLiteral("BREAK or CONTINUE outside of loop"));
        Next();
        return At(std::make_unique<TJumpStmt>(t.IsWord("break") ? TFlow::Break : TFlow::Continue), t.pos);
    }
    if (t.IsWord("exit")) {
        Next();
        auto s = At(std::make_unique<TExitStmt>(), t.pos);
        // "Exit(Value)" is allowed only inside a function and stores both the value and the
        // function's result variable; a bare "Exit" has neither.
        if (Accept("(")) {
            if (!c_.CurrentIsFunction())
                ScriptFail(QStringLiteral("Exit with a value outside a function"), t.pos);
            s->value = ParseExpr();
            s->result = c_.ResultVariable(t.pos);
            Expect(")");
        }
        return s;
    }
    // A statement may start with "(" so that "(Obj as TClass).Run" reads as a designator.
    if ((t.kind == TScriptToken::Ident && !IsPascalReserved(t.Key())) || t.Is("("))
        return ParseSimpleStatement();
    Fail(QStringLiteral("Statement expected"));
}

TStmtPtr TPascalParser::ParseSimpleStatement()
{
    const TScriptToken t = Peek();
    TExprPtr target;
    // Only when ":=" follows the first token does FunctionResultTarget get a chance to supply the
    // target; if it supplies one, the name is consumed here instead of by ParseDesignator.
    if (Peek(1).Is(":=")) {
        target = c_.FunctionResultTarget(t.Text(), t.pos);
        if (target)
            Next();
    }
    if (!target)
        target = ParseDesignator();
    // With no ":=" the designator stands alone as an expression statement, such as a procedure
    // call.
    if (!Peek().Is(":="))
        return At(std::make_unique<TExprStmt>(std::move(target)), t.pos);
    Next();
    // Assignability is checked at the statement's first token.
    c_.CheckAssignable(*target, t.pos);
    return At(std::make_unique<TAssignStmt>(std::move(target), ParseExpr()), t.pos);
}

TStmtPtr TPascalParser::ParseIf()
{
    auto s = At(std::make_unique<TIfStmt>(), Next().pos);
    s->cond = ParseExpr();
    ExpectWord("then");
    s->then = ParseStatement();
    // The innermost ParseStatement sees "else" first, so a dangling else binds to the nearest
    // "if"; either branch may be null.
    if (AcceptWord("else"))
        s->otherwise = ParseStatement();
    return s;
}

TStmtPtr TPascalParser::ParseCase()
{
    auto s = At(std::make_unique<TCaseStmt>(), Next().pos);
    s->selector = ParseExpr();
    ExpectWord("of");
    while (!AtWord({"end", "else"})) {
        TCaseStmt::TBranch branch;
        do {
            // Labels must be constant; a single value gives equal bounds, so "1, 3..5:" stores the
            // ranges (1,1) and (3,5).
            TExprPtr lo = ParseExpr();
            const TScriptValue low = c_.ConstantValue(*lo);
            TScriptValue high = low;
            if (Accept("..")) {
                TExprPtr hi = ParseExpr();
                high = c_.ConstantValue(*hi);
            }
            branch.ranges.emplace_back(low, high);
        } while (Accept(","));
        Expect(":");
        branch.body = ParseStatement();
        s->branches.push_back(std::move(branch));
        if (!Accept(";") && !AtWord({"end", "else"}))
            Fail(QStringLiteral("';' expected"));
    }
    // The else part is a statement list running up to "end", so it needs no begin.
    if (AcceptWord("else"))
        s->otherwise = ParseStatementList({"end"});
    ExpectWord("end");
    return s;
}

TStmtPtr TPascalParser::ParseLoopBody()
{
    // Only the body counts as inside the loop; the header expressions are read outside it.
    ++loops_;
    TStmtPtr body = ParseStatement();
    --loops_;
    // An empty body such as "while X do ;" becomes an empty block, so loop bodies are never null.
    if (!body)
        body = std::make_unique<TBlockStmt>();
    return body;
}

TStmtPtr TPascalParser::ParseFor()
{
    auto s = At(std::make_unique<TForToStmt>(), Next().pos);
    const TScriptToken t = Peek();
    // The loop variable must be a single identifier that names a variable.
    s->var = c_.Identifier(ExpectIdent(), t.pos);
    if (!s->var->IsVariable())
        ScriptFail(QStringLiteral("Variable required"), t.pos);
    Expect(":=");
    s->from = ParseExpr();
    if (AcceptWord("downto"))
        s->down = true;
    else
        ExpectWord("to");
    s->to = ParseExpr();
    ExpectWord("do");
    s->body = ParseLoopBody();
    return s;
}

TStmtPtr TPascalParser::ParseWhile()
{
    auto s = At(std::make_unique<TWhileStmt>(), Next().pos);
    s->cond = ParseExpr();
    ExpectWord("do");
    s->body = ParseLoopBody();
    return s;
}

TStmtPtr TPascalParser::ParseRepeat()
{
    auto s = At(std::make_unique<TRepeatStmt>(), Next().pos);
    // The repeat body is a statement list up to "until", and the depth is restored before the
    // condition is read.
    ++loops_;
    s->body = ParseStatementList({"until"});
    --loops_;
    ExpectWord("until");
    s->cond = ParseExpr();
    return s;
}

TStmtPtr TPascalParser::ParseTry()
{
    auto s = At(std::make_unique<TTryStmt>(), Next().pos);
    // The body runs up to "except" or "finally", and the word found decides the form.
    s->body = ParseStatementList({"except", "finally"});
    if (AcceptWord("finally")) {
        s->finally = ParseStatementList({"end"});
        ExpectWord("end");
        return s;
    }
    ExpectWord("except");
    // Without "on", the whole except part is one handler for every error.
    if (!Peek().IsWord("on")) {
        s->handler = ParseStatementList({"end"});
        ExpectWord("end");
        return s;
    }
    // "on [E:] Class do Statement; ...; else Statements": the first clause whose class the
    // error's (Exception) inherits from handles it; without one the error goes on.
    while (AcceptWord("on")) {
        const TScriptToken first = Peek();
        QString varName, className = ExpectIdent();
        if (Accept(":")) {
            varName = className;
            className = ExpectIdent();
        }
        // The clause's class name must resolve to a class type.
        const TScriptClass* cls = c_.ResolveType(className, first.pos).cls;
        if (!cls)
            ScriptFail(QStringLiteral("Exception class expected"), first.pos);
        // The match is decided at parse time, and only the first matching clause is kept; later
        // clauses are still parsed and then dropped.
        const bool matches = c_.ResolveType(QStringLiteral("Exception"), first.pos).cls->InheritsFrom(cls);
        ExpectWord("do");
        // The scope makes the clause's variable visible only inside its own statement.
        c_.PushScope();
        TExprPtr var =
            varName.isEmpty() ? nullptr : c_.DeclareVariable(varName, TScriptType{TScriptType::Object, cls}, first.pos);
        TStmtPtr body = ParseStatement();
        c_.PopScope();
        if (matches && !s->handler) {
            s->handler = body ? std::move(body) : std::make_unique<TBlockStmt>();
            s->errorVar = std::move(var);
        }
        if (!Accept(";"))
            break;
    }
    TStmtPtr otherwise;
    if (AcceptWord("else"))
        otherwise = ParseStatementList({"end"});
    ExpectWord("end");
    // With no matching clause and no else part, a bare raise passes the error on.
    if (!s->handler)
        s->handler = otherwise ? std::move(otherwise) : At(std::make_unique<TRaiseStmt>(), s->pos);
    return s;
}

TStmtPtr TPascalParser::ParseRaise()
{
    auto s = At(std::make_unique<TRaiseStmt>(), Next().pos);
    // "raise" with nothing before ";" or a closing word becomes a bare raise.
    if (!Peek().Is(";") && !AtWord({"end", "else", "until", "except", "finally"}))
        s->value = ParseExpr();
    return s;
}

TStmtPtr TPascalParser::ParseWith()
{
    auto block = At(std::make_unique<TBlockStmt>(), Next().pos);
    size_t count = 0;
    do {
        const TScriptPos pos = Peek().pos;
        // BeginWith receives the block's statement list, so whatever it adds comes before the
        // body.
        c_.BeginWith(ParseExpr(), pos, block->body);
        ++count;
    } while (Accept(","));
    ExpectWord("do");
    if (TStmtPtr body = ParseStatement())
        block->body.push_back(std::move(body));
    // EndWith runs once per with-expression, after the body has been read.
    while (count--)
        c_.EndWith();
    return block;
}

TExprPtr TPascalParser::ParseSetOrArray(const TScriptPos& pos)
{
    // The "[" was consumed by the caller. highs runs parallel to items and holds null where there
    // is no "..": "[1, 3..5]" gives items (1, 3) and highs (null, 5), and "[]" gives two empty
    // lists.
    TExprList items, highs;
    if (!Accept("]")) {
        do {
            items.push_back(ParseExpr());
            highs.push_back(Accept("..") ? ParseExpr() : nullptr);
        } while (Accept(","));
        Expect("]");
    }
    return c_.Fold(At(std::make_unique<TArrayExpr>(std::move(items), std::move(highs)), pos));
}

TExprPtr TPascalParser::Binary(TScriptOp op, TExprPtr l, TExprPtr r, const TScriptPos& pos)
{
    // Every binary node passes through Fold.
    return c_.Fold(NewBinaryExpr(op, std::move(l), std::move(r), pos));
}

TExprPtr TPascalParser::ParseExpr()
{
    static const std::pair<const char*, TScriptOp> ops[] = {
        {"=", TScriptOp::Eq}, {"<>", TScriptOp::Ne}, {"<", TScriptOp::Lt},
        {">", TScriptOp::Gt}, {"<=", TScriptOp::Le}, {">=", TScriptOp::Ge},
    };
    // Relational operators do not chain: after one of them the expression ends, so in "A < B < C"
    // parsing stops before the second "<". Operands are whole simple expressions, so "A = B or C"
    // reads as A = (B or C).
    TExprPtr left = ParseSimple();
    const TScriptToken& next = Peek();
    for (const auto& [sym, op] : ops)
        if (next.Is(sym)) {
            const TScriptPos pos = Next().pos;
            return Binary(op, std::move(left), ParseSimple(), pos);
        }
    const TScriptPos pos = Peek().pos;
    // "in" and "is" are tried only when no relational operator matched, at the same level.
    if (AcceptWord("in"))
        return c_.Fold(At(std::make_unique<TInExpr>(std::move(left), ParseSimple()), pos));
    if (AcceptWord("is"))
        return c_.Is(std::move(left), ExpectIdent(), pos);
    return left;
}

TExprPtr TPascalParser::ParseSimple()
{
    TExprPtr left = ParseTerm();
    // Left-associative: "A - B - C" builds (A - B) - C.
    for (;;) {
        const TScriptToken t = Peek();
        TScriptOp op;
        if (t.Is("+"))
            op = TScriptOp::Add;
        else if (t.Is("-"))
            op = TScriptOp::Sub;
        else if (t.IsWord("or"))
            op = TScriptOp::Or;
        else if (t.IsWord("xor"))
            op = TScriptOp::Xor;
        else
            return left;
        Next();
        left = Binary(op, std::move(left), ParseTerm(), t.pos);
    }
}

TExprPtr TPascalParser::ParseTerm()
{
    TExprPtr left = ParseFactor();
    for (;;) {
        const TScriptToken t = Peek();
        TScriptOp op;
        if (t.Is("*"))
            op = TScriptOp::Mul;
        else if (t.Is("/"))
            op = TScriptOp::Div;
        else if (t.IsWord("div"))
            op = TScriptOp::IntDiv;
        else if (t.IsWord("mod"))
            op = TScriptOp::Mod;
        else if (t.IsWord("and"))
            op = TScriptOp::And;
        else if (t.IsWord("shl"))
            op = TScriptOp::Shl;
        else if (t.IsWord("shr"))
            op = TScriptOp::Shr;
        else if (t.IsWord("as")) {
            Next();
            left = c_.As(std::move(left), ExpectIdent(), t.pos);
            continue;
        } else
            return left;
        Next();
        left = Binary(op, std::move(left), ParseFactor(), t.pos);
    }
}

TExprPtr TPascalParser::ParseFactor()
{
    TDepth depth(*this);
    const TScriptToken t = Peek();
    switch (t.kind) {
    // Literal tokens become literal nodes directly, with no folding.
    case TScriptToken::Integer: Next(); return At(std::make_unique<TLiteralExpr>(t.intValue), t.pos);
    case TScriptToken::Real: Next(); return At(std::make_unique<TLiteralExpr>(t.realValue), t.pos);
    case TScriptToken::String: Next(); return At(std::make_unique<TLiteralExpr>(t.Text()), t.pos);
    default: break;
    }
    // A unary operator applies to one factor only: "-A * B" is (-A) * B and "not A and B" is (not
    // A) and B.
    TScriptOp unary;
    if (t.IsWord("not"))
        unary = TScriptOp::Not;
    else if (t.Is("-"))
        unary = TScriptOp::Neg;
    else if (t.Is("+"))
        unary = TScriptOp::Plus;
    else if (t.IsWord("nil")) {
        Next();
        return At(std::make_unique<TLiteralExpr>(TScriptValue()), t.pos);
    } else if (t.Is("(")) {
        // A parenthesized expression goes through ParseDesignator so that selectors may follow the
        // ")".
        return ParseDesignator();
    } else if (t.Is("[")) {
        Next();
        return ParseSetOrArray(t.pos);
    } else if (t.kind == TScriptToken::Ident && !IsPascalReserved(t.Key())) {
        return ParseDesignator();
    } else {
        Fail(QStringLiteral("Expression expected"));
    }
    Next();
    return c_.Fold(At(std::make_unique<TUnaryExpr>(unary, ParseFactor()), t.pos));
}

// A name, or an expression in parentheses ("(Obj as TClass).Name"), then its selectors.
TExprPtr TPascalParser::ParseDesignator()
{
    const TScriptToken t = Peek();
    // The "(" is already consumed when argList runs; it reads comma-separated expressions up to
    // ")".
    auto argList = [this] { return ParseList(")", [this] { return ParseExpr(); }); };
    TExprPtr e;
    if (Accept("(")) {
        e = ParseExpr();
        Expect(")");
    } else {
        const QString name = ExpectIdent();
        // A name followed by "(" becomes a call; otherwise it goes to Identifier.
        e = Accept("(") ? c_.Call(name, argList(), t.pos) : c_.Identifier(name, t.pos);
    }
    for (;;) {
        const TScriptPos pos = Peek().pos;
        // ".Name" takes an optional argument list; "[i, j]" passes every index expression to a
        // single Index call. Each selector is positioned at its "." or "[" token.
        if (Accept(".")) {
            const QString member = ExpectMemberName();
            TExprList args = Accept("(") ? argList() : TExprList();
            e = c_.Member(std::move(e), member, std::move(args), pos);
        } else if (Accept("[")) {
            e = c_.Index(std::move(e), ParseList("]", [this] { return ParseExpr(); }), pos);
        } else {
            return e;
        }
    }
}
