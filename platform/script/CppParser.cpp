/*
 * Parses a C-like script syntax by recursive descent. ParseProgram reads top-level includes,
 * constants, variables, functions and bare blocks. Statements are dispatched by their first
 * keyword, and expressions go from ParseExpr (assignment and ?:) through ten binary precedence
 * levels down to unary, primary and designator forms. Each construct becomes a tree node or is
 * passed on through calls on c_, and every scope push is paired with a pop around blocks, for
 * loops, switches and catch clauses. The counters loops_ and breakable_ rise around loop bodies
 * and switches, so break and continue can be checked where they appear.
 */
#include "platform/script/CppParser.h"

namespace {

// Lists words that cannot name a variable or function. null and nil are listed so ParsePrimary
// reads them as literals, while type names such as int are absent so they can begin declarations.
bool IsCppReserved(const QString& word)
{
    static const QStringList words = {
        QStringLiteral("if"),     QStringLiteral("else"),     QStringLiteral("while"),   QStringLiteral("do"),
        QStringLiteral("for"),    QStringLiteral("switch"),   QStringLiteral("case"),    QStringLiteral("default"),
        QStringLiteral("break"),  QStringLiteral("continue"), QStringLiteral("return"),  QStringLiteral("new"),
        QStringLiteral("delete"), QStringLiteral("void"),     QStringLiteral("null"),    QStringLiteral("nil"),
        QStringLiteral("try"),    QStringLiteral("catch"),    QStringLiteral("finally"), QStringLiteral("throw"),
        QStringLiteral("const"),
    };
    return words.contains(word);
}

// One precedence level: the operator spellings it accepts and the operation each one builds.
struct TBinaryLevel {
    std::vector<std::pair<const char*, TScriptOp>> ops;
};

// From the loosest binding to the tightest.
const std::vector<TBinaryLevel>& BinaryLevels()
{
    // ParseBinary uses the index as its level: level 0 is ||, level 9 holds the multiplicative
    // operators, and anything past the last level falls to ParseUnary.
    static const std::vector<TBinaryLevel> levels = {
        {{{"||", TScriptOp::LogOr}}},
        {{{"&&", TScriptOp::LogAnd}}},
        {{{"|", TScriptOp::BitOr}}},
        {{{"^", TScriptOp::Xor}}},
        {{{"&", TScriptOp::BitAnd}}},
        {{{"==", TScriptOp::Eq}, {"!=", TScriptOp::Ne}}},
        {{{"<", TScriptOp::Lt}, {">", TScriptOp::Gt}, {"<=", TScriptOp::Le}, {">=", TScriptOp::Ge}}},
        {{{"<<", TScriptOp::Shl}, {">>", TScriptOp::Sar}}},
        {{{"+", TScriptOp::Add}, {"-", TScriptOp::Sub}}},
        {{{"*", TScriptOp::Mul}, {"/", TScriptOp::CDiv}, {"%", TScriptOp::Mod}}},
    };
    return levels;
}

}  // namespace

// Accepts only a non-reserved identifier token, so "int if" fails here.
QString TCppParser::ExpectIdent()
{
    const TScriptToken t = Peek();
    if (t.kind != TScriptToken::Ident || IsCppReserved(t.Key()))
        Fail(QStringLiteral("Identifier expected"));
    return Next().Text();
}

// A declaration starts with two identifiers in a row, the first void or a type name and the second
// not reserved. "int x" and "void f" qualify; "x = 1" fails on its second token.
bool TCppParser::AtDeclaration() const
{
    const TScriptToken t = Peek();
    return t.kind == TScriptToken::Ident && Peek(1).kind == TScriptToken::Ident && !IsCppReserved(Peek(1).Key()) &&
           (t.IsWord("void") || c_.IsTypeName(t.Text()));
}

// Runs until the end token and picks each form by its first token; a lone ";" is skipped. A
// top-level "{" block becomes the main routine.
void TCppParser::ParseProgram()
{
    for (;;) {
        const TScriptToken t = Peek();
        if (t.kind == TScriptToken::End)
            return;
        if (t.Is("#")) {
            ParseInclude();
        } else if (t.Is("{")) {
            TScriptRoutine* main = c_.BeginMain(t.pos);
            TStmtPtr body = ParseBlock();
            c_.EndRoutine(main, std::move(body));
        } else if (t.Is(";")) {
            Next();
        } else if (t.IsWord("const")) {
            ParseConstants();
        } else if (AtDeclaration()) {
            ParseTopDeclaration();
        } else {
            Fail(QStringLiteral("Declaration expected"));
        }
    }
}

// "#include "a", "b"": the # and the word are consumed, then one or more string unit names
// separated by commas.
void TCppParser::ParseInclude()
{
    Next();
    if (!Peek().IsWord("include"))
        Fail(QStringLiteral("'include' expected"));
    Next();
    do {
        const TScriptToken t = Peek();
        if (t.kind != TScriptToken::String)
            Fail(QStringLiteral("Unit name expected"));
        Next();
        c_.UseUnit(t.Text(), t.pos);
    } while (Accept(","));
}

void TCppParser::ParseTopDeclaration()
{
    // After the type and the name, a "(" as the third token means a function: "int f(" versus "int
    // x;".
    if (Peek(2).Is("(")) {
        const TScriptToken type = Next();
        const TScriptToken name = Next();
        ParseFunction(type, name);
        return;
    }
    ParseVariables(true);
    Expect(";");
}

void TCppParser::ParseFunction(const TScriptToken& typeToken, const TScriptToken& nameToken)
{
    TScriptSignature sig;
    sig.name = nameToken.Text();
    if (!typeToken.IsWord("void")) {
        sig.hasResult = true;
        sig.result = c_.ResolveType(typeToken.Text(), typeToken.pos);
    }
    Expect("(");
    // "(void)" is read as an empty list.
    if (Peek().IsWord("void") && Peek(1).Is(")"))
        Next();
    if (!Accept(")")) {
        do {
            const TScriptToken t = Peek();
            TScriptParam p;
            // Each parameter is a type, an optional & for by-reference mode, a name and any array
            // dimensions. An optional default follows, which must be a constant and is converted
            // to the parameter's type.
            p.type = c_.ResolveType(ExpectIdent(), t.pos);
            if (Accept("&"))
                p.mode = TScriptParam::Var;
            p.name = ExpectIdent();
            p.type = ParseDimensions(p.type);
            if (Accept("=")) {
                TExprPtr e = ParseExpr();
                p.defaultValue = c_.ConstantValue(*e).ConvertTo(p.type);
            }
            sig.params.push_back(std::move(p));
        } while (Accept(","));
        Expect(")");
    }
    TScriptRoutine* routine = c_.BeginRoutine(std::move(sig), nameToken.pos, false);
    // A ";" after the parameter list declares the routine with no body, and EndRoutine gets null.
    if (Accept(";")) {
        c_.EndRoutine(routine, nullptr);
        return;
    }
    TStmtPtr body = ParseBlock();
    c_.EndRoutine(routine, std::move(body));
}

// "int a = 1, b;": declares each name after reading its initializer; locals get a statement that
// sets them (to their default without one), globals only where an initializer is given.
TStmtPtr TCppParser::ParseVariables(bool global)
{
    const TScriptToken typeToken = Next();
    const TScriptType type = c_.ResolveType(typeToken.Text(), typeToken.pos);
    auto block = At(std::make_unique<TBlockStmt>(), typeToken.pos);
    do {
        const TScriptPos pos = Peek().pos;
        const QString name = ExpectIdent();
        // Dimensions are read per name, so "int a[3], b" makes only a an array.
        const TScriptType declared = ParseDimensions(type);
        TExprPtr init;
        if (Accept("="))
            init = ParseExpr();
        else if (!global)
            init = At(std::make_unique<TLiteralExpr>(TScriptValue::DefaultOf(declared)), pos);
        TExprPtr access = c_.DeclareVariable(name, declared, pos);
        if (!init)
            continue;
        auto assign = At(std::make_unique<TAssignStmt>(std::move(access), std::move(init)), pos);
        if (global)
            c_.AddInit(std::move(assign));
        else
            block->body.push_back(std::move(assign));
    } while (Accept(","));
    // For globals the block stays empty, since their assignments went to AddInit.
    return block;
}

// "[N]" per dimension after a variable's name (from 0 to N - 1), "[]" for a dynamic array.
TScriptType TCppParser::ParseDimensions(TScriptType element)
{
    // One entry per bracket pair, left empty for "[]".
    std::vector<std::optional<qint64>> dims;
    while (Peek().Is("[")) {
        const TScriptPos pos = Next().pos;
        if (Accept("]")) {
            dims.emplace_back();
            continue;
        }
        TExprPtr e = ParseExpr();
        const TScriptValue n = c_.ConstantValue(*e);
        // A fixed size must be a constant integer of at least 1.
        if (n.GetKind() != TScriptValue::Kind::Integer || n.ToInteger() < 1)
            ScriptFail(QStringLiteral("Array size expected"), pos);
        dims.emplace_back(n.ToInteger());
        Expect("]");
    }
    const TScriptPos pos = Peek().pos;
    // Types are built from the last bracket outward, so "int a[2][3]" is an array 0..1 of arrays
    // 0..2 of int.
    for (auto it = dims.rbegin(); it != dims.rend(); ++it)
        element = *it ? c_.ArrayType(element, false, 0, **it - 1, pos) : c_.ArrayType(element, true, 0, 0, pos);
    return element;
}

// "const int N = 5, M = N * 2;".
void TCppParser::ParseConstants()
{
    // Skips "const" and reads the type. Every name needs an initializer that evaluates to a
    // constant, which is converted to that type.
    Next();
    const TScriptToken typeToken = Next();
    const TScriptType type = c_.ResolveType(typeToken.Text(), typeToken.pos);
    do {
        const TScriptPos pos = Peek().pos;
        const QString name = ExpectIdent();
        Expect("=");
        TExprPtr e = ParseExpr();
        c_.DeclareConstant(name, c_.ConstantValue(*e).ConvertTo(type), pos);
    } while (Accept(","));
    Expect(";");
}

TStmtPtr TCppParser::ParseTry()
{
    auto s = At(std::make_unique<TTryStmt>(), Next().pos);
    s->body = ParseBlock();
    // A finally clause ends the statement, so one try takes either finally or catch, never both.
    if (AcceptWord("finally")) {
        s->finally = ParseBlock();
        return s;
    }
    const TScriptPos catchPos = Peek().pos;
    ExpectWord("catch");
    // The scope opened here holds the catch variable and closes after the handler.
    c_.PushScope();
    // "catch (Exception e)", "catch (...)" or a bare "catch".
    if (Accept("(")) {
        if (!Accept("...")) {
            const TScriptType type = c_.ResolveType(ExpectIdent(), catchPos);
            // The named type must be an object class that Exception's class inherits from, as
            // InheritsFrom decides; the variable name after it may be left out.
            if (type.kind != TScriptType::Object ||
                !c_.ResolveType(QStringLiteral("Exception"), catchPos).cls->InheritsFrom(type.cls))
                ScriptFail(QStringLiteral("Exception class expected"), catchPos);
            if (Peek().kind == TScriptToken::Ident)
                s->errorVar = c_.DeclareVariable(ExpectIdent(), type, catchPos);
        }
        Expect(")");
    }
    s->handler = ParseBlock();
    c_.PopScope();
    return s;
}

TStmtPtr TCppParser::ParseThrow()
{
    auto s = At(std::make_unique<TRaiseStmt>(), Next().pos);
    // A bare "throw;" leaves value empty.
    if (!Peek().Is(";"))
        s->value = ParseExpr();
    Expect(";");
    return s;
}

TExprPtr TCppParser::ParseSetOrArray(const TScriptPos& pos)
{
    TExprList items = ParseList("]", [this] { return ParseExpr(); });
    // One empty high entry per item.
    TExprList highs(items.size());
    return c_.Fold(At(std::make_unique<TArrayExpr>(std::move(items), std::move(highs)), pos));
}

TStmtPtr TCppParser::ParseBlock()
{
    TDepth depth(*this);
    auto block = At(std::make_unique<TBlockStmt>(), Peek().pos);
    Expect("{");
    c_.PushScope();
    // A statement that comes back null, such as ";" or a const declaration, is not stored.
    // Reaching the end of input before "}" fails.
    while (!Accept("}")) {
        if (Peek().kind == TScriptToken::End)
            Fail(QStringLiteral("'}' expected"));
        if (TStmtPtr s = ParseStatement())
            block->body.push_back(std::move(s));
    }
    c_.PopScope();
    return block;
}

TStmtPtr TCppParser::ParseStatement()
{
    TDepth depth(*this);
    const TScriptToken t = Peek();
    // Order matters: keywords are tested before AtDeclaration, and anything left over is read as a
    // simple statement, so calls and assignments end up there.
    if (t.Is("{"))
        return ParseBlock();
    if (Accept(";"))
        return nullptr;
    if (t.IsWord("if"))
        return ParseIf();
    if (t.IsWord("while"))
        return ParseWhile();
    if (t.IsWord("do"))
        return ParseDo();
    if (t.IsWord("for"))
        return ParseFor();
    if (t.IsWord("switch"))
        return ParseSwitch();
    if (t.IsWord("return"))
        return ParseReturn();
    if (t.IsWord("try"))
        return ParseTry();
    if (t.IsWord("throw"))
        return ParseThrow();
    if (t.IsWord("const")) {
        ParseConstants();
        return nullptr;
    }
    if (t.IsWord("break") || t.IsWord("continue")) {
        const bool isBreak = t.IsWord("break");
        // break needs a loop or switch around it; continue needs a loop.
        if ((isBreak ? breakable_ : loops_) == 0)
            Fail(QStringLiteral("BREAK or CONTINUE outside of loop"));
        Next();
        Expect(";");
        return At(std::make_unique<TJumpStmt>(isBreak ? TFlow::Break : TFlow::Continue), t.pos);
    }
    if (t.IsWord("delete")) {
        Next();
        TExprPtr object = ParseExpr();
        Expect(";");
        // "delete x;" becomes a call of x's Free member.
        TExprPtr free = c_.Member(std::move(object), QStringLiteral("Free"), {}, t.pos);
        return At(std::make_unique<TExprStmt>(std::move(free)), t.pos);
    }
    if (AtDeclaration()) {
        TStmtPtr s = ParseVariables(false);
        Expect(";");
        return s;
    }
    TStmtPtr s = ParseSimpleStatements();
    Expect(";");
    return s;
}

TStmtPtr TCppParser::ParseIf()
{
    // else goes to the innermost if, since the nested ParseStatement consumes it first.
    auto s = At(std::make_unique<TIfStmt>(), Next().pos);
    Expect("(");
    s->cond = ParseExpr();
    Expect(")");
    s->then = ParseStatement();
    if (AcceptWord("else"))
        s->otherwise = ParseStatement();
    return s;
}

TStmtPtr TCppParser::ParseLoopBody()
{
    // Both counters rise only while the body is parsed. A body of just ";" comes back null and is
    // replaced by an empty block, so every loop node has a body.
    ++loops_;
    ++breakable_;
    TStmtPtr body = ParseStatement();
    --loops_;
    --breakable_;
    if (!body)
        body = std::make_unique<TBlockStmt>();
    return body;
}

TStmtPtr TCppParser::ParseWhile()
{
    auto s = At(std::make_unique<TWhileStmt>(), Next().pos);
    Expect("(");
    s->cond = ParseExpr();
    Expect(")");
    s->body = ParseLoopBody();
    return s;
}

TStmtPtr TCppParser::ParseDo()
{
    auto s = At(std::make_unique<TRepeatStmt>(), Next().pos);
    // C's do-while reuses the repeat node with untilTrue off.
    s->untilTrue = false;
    s->body = ParseLoopBody();
    ExpectWord("while");
    Expect("(");
    s->cond = ParseExpr();
    Expect(")");
    Expect(";");
    return s;
}

TStmtPtr TCppParser::ParseFor()
{
    auto s = At(std::make_unique<TForCStmt>(), Next().pos);
    Expect("(");
    // One scope spans init to body, so "for (int i = 0; ...)" keeps i local to the loop. Any of
    // the three clauses may be empty.
    c_.PushScope();
    if (AtDeclaration())
        s->init = ParseVariables(false);
    else if (!Peek().Is(";"))
        s->init = ParseSimpleStatements();
    Expect(";");
    if (!Peek().Is(";"))
        s->cond = ParseExpr();
    Expect(";");
    if (!Peek().Is(")"))
        s->step = ParseSimpleStatements();
    Expect(")");
    s->body = ParseLoopBody();
    c_.PopScope();
    return s;
}

TStmtPtr TCppParser::ParseSwitch()
{
    auto s = At(std::make_unique<TSwitchStmt>(), Next().pos);
    Expect("(");
    s->selector = ParseExpr();
    Expect(")");
    Expect("{");
    c_.PushScope();
    // breakable_ rises but loops_ does not, so break ends the switch while continue still needs an
    // enclosing loop.
    ++breakable_;
    while (!Accept("}")) {
        const TScriptToken t = Peek();
        if (AcceptWord("case")) {
            TExprPtr label = ParseExpr();
            // Each label stores the index of the body statement it precedes. "case 1: a; case 2:
            // b;" gives (1, 0) and (2, 1), so a case without break runs on into the next.
            s->labels.emplace_back(c_.ConstantValue(*label), s->body.size());
            Expect(":");
        } else if (AcceptWord("default")) {
            if (s->defaultAt)
                ScriptFail(QStringLiteral("Duplicate default label"), t.pos);
            s->defaultAt = s->body.size();
            Expect(":");
        } else if (t.kind == TScriptToken::End) {
            Fail(QStringLiteral("'}' expected"));
        } else if (TStmtPtr stmt = ParseStatement()) {
            s->body.push_back(std::move(stmt));
        }
    }
    --breakable_;
    c_.PopScope();
    return s;
}

TStmtPtr TCppParser::ParseReturn()
{
    auto s = At(std::make_unique<TExitStmt>(), Next().pos);
    // A bare "return;" is allowed anywhere. With a value, it must be inside a function, and the
    // node also takes the result variable.
    if (!Accept(";")) {
        if (!c_.CurrentIsFunction())
            ScriptFail(QStringLiteral("Return with a value outside a function"), s->pos);
        s->value = ParseExpr();
        s->result = c_.ResultVariable(s->pos);
        Expect(";");
    }
    return s;
}

TStmtPtr TCppParser::ParseSimpleStatements()
{
    // "i++, j--" becomes a block of both statements; a single statement is returned as it is.
    TStmtPtr first = ParseSimpleStatement();
    if (!Peek().Is(","))
        return first;
    auto block = At(std::make_unique<TBlockStmt>(), first->pos);
    block->body.push_back(std::move(first));
    while (Accept(","))
        block->body.push_back(ParseSimpleStatement());
    return block;
}

TStmtPtr TCppParser::ParseSimpleStatement()
{
    static const std::pair<const char*, TScriptOp> compound[] = {
        {"+=", TScriptOp::Add},  {"-=", TScriptOp::Sub},    {"*=", TScriptOp::Mul},   {"/=", TScriptOp::CDiv},
        {"%=", TScriptOp::Mod},  {"&=", TScriptOp::BitAnd}, {"|=", TScriptOp::BitOr}, {"^=", TScriptOp::Xor},
        {"<<=", TScriptOp::Shl}, {">>=", TScriptOp::Sar},
    };
    const TScriptToken t = Peek();
    // one() builds the literal 1 used by ++ and --.
    auto one = [&] { return At(std::make_unique<TLiteralExpr>(qint64(1)), t.pos); };
    auto assignable = [&](const TExprPtr& target) { c_.CheckAssignable(*target, t.pos); };
    if (t.Is("++") || t.Is("--")) {
        Next();
        TExprPtr target = ParseDesignator();
        assignable(target);
        const TScriptOp op = t.Is("++") ? TScriptOp::Add : TScriptOp::Sub;
        return At(std::make_unique<TCompoundAssignStmt>(std::move(target), op, one()), t.pos);
    }
    // After the designator, the next token decides: "=", a postfix ++ or --, a compound operator,
    // or none. With none, the designator (usually a call) stands as an expression statement. "x +=
    // 2" gives a compound Add of x and 2.
    TExprPtr target = ParseDesignator();
    const TScriptToken op = Peek();
    if (op.Is("=")) {
        Next();
        assignable(target);
        return At(std::make_unique<TAssignStmt>(std::move(target), ParseExpr()), t.pos);
    }
    if (op.Is("++") || op.Is("--")) {
        Next();
        assignable(target);
        const TScriptOp o = op.Is("++") ? TScriptOp::Add : TScriptOp::Sub;
        return At(std::make_unique<TCompoundAssignStmt>(std::move(target), o, one()), t.pos);
    }
    for (const auto& [sym, o] : compound)
        if (op.Is(sym)) {
            Next();
            assignable(target);
            return At(std::make_unique<TCompoundAssignStmt>(std::move(target), o, ParseExpr()), t.pos);
        }
    return At(std::make_unique<TExprStmt>(std::move(target)), t.pos);
}

TExprPtr TCppParser::ParseExpr()
{
    TDepth depth(*this);
    // The binary parse runs first, and the right side is read by recursion, so "a = b = 1" groups
    // as a = (b = 1). The else branch of "?:" is also a full ParseExpr, so conditionals nest to
    // the right as well.
    TExprPtr cond = ParseBinary(0);
    const TScriptPos pos = Peek().pos;
    if (Accept("=")) {
        // An assignment inside an expression ("while ((n = n + 1) < 3)"); statements that
        // begin with one are read as assignment statements.
        c_.CheckAssignable(*cond, pos);
        return At(std::make_unique<TAssignExpr>(std::move(cond), ParseExpr()), pos);
    }
    if (!Accept("?"))
        return cond;
    TExprPtr then = ParseExpr();
    Expect(":");
    return c_.Fold(At(std::make_unique<TCondExpr>(std::move(cond), std::move(then), ParseExpr()), pos));
}

// "(Type)": a C cast, told from a parenthesized expression by the type name.
bool TCppParser::AtCast() const
{
    // "(double)n" is a cast; "(x)" is not when x also names a value.
    return Peek().Is("(") && Peek(1).kind == TScriptToken::Ident && Peek(2).Is(")") && c_.IsTypeName(Peek(1).Text()) &&
           !c_.IsValueName(Peek(1).Text());
}

TExprPtr TCppParser::ParseBinary(int level)
{
    const auto& levels = BinaryLevels();
    if (level >= int(levels.size()))
        return ParseUnary();
    // Each level parses the tighter level for its operands and then loops, so "a - b - c" groups
    // as (a - b) - c, with Fold applied to each new node.
    TExprPtr left = ParseBinary(level + 1);
    for (;;) {
        const TScriptToken t = Peek();
        const auto& ops = levels[size_t(level)].ops;
        auto it = std::find_if(ops.begin(), ops.end(), [&](const auto& o) { return t.Is(o.first); });
        if (it == ops.end())
            return left;
        Next();
        TExprPtr right = ParseBinary(level + 1);
        left = c_.Fold(NewBinaryExpr(it->second, std::move(left), std::move(right), t.pos));
    }
}

TExprPtr TCppParser::ParseUnary()
{
    TDepth depth(*this);
    const TScriptToken t = Peek();
    // Prefix operators recurse into ParseUnary, so "- -x" and "!~x" nest.
    TScriptOp op;
    if (t.Is("!"))
        op = TScriptOp::LogNot;
    else if (t.Is("-"))
        op = TScriptOp::Neg;
    else if (t.Is("+"))
        op = TScriptOp::Plus;
    else if (t.Is("~"))
        op = TScriptOp::BitNot;
    else if (t.Is("++") || t.Is("--")) {
        Next();
        TExprPtr target = ParseUnary();
        c_.CheckAssignable(*target, t.pos);
        // The false flag marks the prefix form; ParsePrimary builds the postfix form with true.
        return At(std::make_unique<TIncExpr>(std::move(target), t.Is("++") ? 1 : -1, false), t.pos);
    } else if (AtCast()) {
        Next();
        const QString type = Next().Text();
        Next();
        // The cast takes a unary operand, so "(int)a + b" casts only a.
        return c_.Cast(type, ParseUnary(), t.pos);
    } else if (t.IsWord("new")) {
        Next();
        const QString cls = ExpectIdent();
        TExprList args;
        // "new C" without parentheses passes no arguments.
        if (Accept("("))
            args = ParseList(")", [this] { return ParseExpr(); });
        return c_.New(cls, std::move(args), t.pos);
    } else {
        return ParsePrimary();
    }
    Next();
    return c_.Fold(At(std::make_unique<TUnaryExpr>(op, ParseUnary()), t.pos));
}

TExprPtr TCppParser::ParsePrimary()
{
    const TScriptToken t = Peek();
    switch (t.kind) {
    case TScriptToken::Integer: Next(); return At(std::make_unique<TLiteralExpr>(t.intValue), t.pos);
    case TScriptToken::Real: Next(); return At(std::make_unique<TLiteralExpr>(t.realValue), t.pos);
    case TScriptToken::String: Next(); return At(std::make_unique<TLiteralExpr>(t.Text()), t.pos);
    default: break;
    }
    if (t.IsWord("null") || t.IsWord("nil")) {
        Next();
        return At(std::make_unique<TLiteralExpr>(TScriptValue()), t.pos);
    }
    // Parentheses return the inner expression with no node of their own.
    if (Accept("(")) {
        TExprPtr e = ParseExpr();
        Expect(")");
        return e;
    }
    if (Accept("["))
        return ParseSetOrArray(t.pos);
    // C's functional casts "int(X)"; the library's Int stays a function.
    static const QStringList cTypes = {QStringLiteral("int"),   QStringLiteral("long"), QStringLiteral("double"),
                                       QStringLiteral("float"), QStringLiteral("char"), QStringLiteral("bool")};
    // Only these C type words followed directly by "(" become casts, as in "int(x)"; any other
    // identifier followed by "(" goes to ParseDesignator as a call.
    if (t.kind == TScriptToken::Ident && cTypes.contains(t.Key()) && Peek(1).Is("(")) {
        Next();
        Next();
        TExprPtr operand = ParseExpr();
        Expect(")");
        return c_.Cast(t.Text(), std::move(operand), t.pos);
    }
    if (t.kind == TScriptToken::Ident && !IsCppReserved(t.Key())) {
        TExprPtr e = ParseDesignator();
        const TScriptToken op = Peek();
        // A designator followed by ++ or -- becomes a postfix increment; otherwise it is returned
        // as it is.
        if (!op.Is("++") && !op.Is("--"))
            return e;
        Next();
        c_.CheckAssignable(*e, op.pos);
        return At(std::make_unique<TIncExpr>(std::move(e), op.Is("++") ? 1 : -1, true), op.pos);
    }
    Fail(QStringLiteral("Expression expected"));
}

TExprPtr TCppParser::ParseDesignator()
{
    const TScriptToken t = Peek();
    const QString name = ExpectIdent();
    auto argList = [this] { return ParseList(")", [this] { return ParseExpr(); }); };
    // A name followed by "(" is a call, otherwise an identifier. Member accesses, method calls and
    // indexing then chain left to right. "." and "->" are treated the same, and "a[1, 2]" passes
    // both indexes in one Index call.
    TExprPtr e = Accept("(") ? c_.Call(name, argList(), t.pos) : c_.Identifier(name, t.pos);
    for (;;) {
        const TScriptPos pos = Peek().pos;
        if (Accept(".") || Accept("->")) {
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
