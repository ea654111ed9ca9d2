/*
 * Declares the Pascal reader built on TScriptParserBase. The constructor fixes the dialect to
 * Pascal and passes the source and unit number to the base, and ParseProgram is the only public
 * entry point. Every other reader is private and returns an owned statement or expression node, or
 * a type or constant value, for the compiler behind the base. ParseDeclarations and
 * ParseVarSection take a statement list, localInits, to collect statements.
 */
#pragma once
// The "PascalScript" front end: program, uses, const, var, procedures and functions, the
// main block "begin ... end.", Pascal statements and expressions.
#include "platform/script/ScriptCompiler.h"

class TPascalParser : public TScriptParserBase {
public:
    // unit is handed through unchanged: TScriptCompiler::CompileSource passes 0 for the main
    // source and UseUnit passes the unit's index in program_.units.
    TPascalParser(TScriptCompiler& compiler, const QString& source, int unit)
        : TScriptParserBase(compiler, source, TScriptDialect::Pascal, unit)
    {
    }
    void ParseProgram();

private:
    QString ExpectIdent();
    void ParseUses();
    void ParseDeclarations(TStmtList* localInits);
    void ParseConstSection();
    void ParseTypeSection();
    TScriptType ParseType();
    TScriptType ParseRecord(const TScriptPos& pos);
    TScriptValue ParseConstValue(const TScriptType& type);
    qint64 ParseConstInteger();
    void ParseVarSection(TStmtList* localInits);
    void ParseRoutine();
    std::vector<TScriptParam> ParseParams();
    TStmtPtr ParseCompound();
    std::unique_ptr<TBlockStmt> ParseStatementList(std::initializer_list<const char*> terminators);
    bool AtWord(std::initializer_list<const char*> words) const;
    TStmtPtr ParseStatement();
    TStmtPtr ParseIf();
    TStmtPtr ParseCase();
    TStmtPtr ParseFor();
    TStmtPtr ParseWhile();
    TStmtPtr ParseRepeat();
    TStmtPtr ParseTry();
    TStmtPtr ParseRaise();
    TStmtPtr ParseWith();
    TExprPtr ParseSetOrArray(const TScriptPos& pos);
    TStmtPtr ParseLoopBody();
    TStmtPtr ParseSimpleStatement();
    TExprPtr ParseExpr();
    TExprPtr ParseSimple();
    TExprPtr ParseTerm();
    TExprPtr ParseFactor();
    TExprPtr ParseDesignator();
    TExprPtr Binary(TScriptOp op, TExprPtr l, TExprPtr r, const TScriptPos& pos);

    int loops_ = 0;
};
