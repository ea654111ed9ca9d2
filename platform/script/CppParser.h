#pragma once
// The "C++Script" front end: #include, global declarations, functions, the main block "{ ... }"
// at the top level, C statements and expressions.
#include "platform/script/ScriptCompiler.h"

class TCppParser : public TScriptParserBase {
public:
    TCppParser(TScriptCompiler& compiler, const QString& source, int unit)
        : TScriptParserBase(compiler, source, TScriptDialect::Cpp, unit)
    {
    }
    void ParseProgram();

private:
    QString ExpectIdent();
    bool AtDeclaration() const;
    void ParseInclude();
    void ParseTopDeclaration();
    void ParseFunction(const TScriptToken& typeToken, const TScriptToken& nameToken);
    TStmtPtr ParseVariables(bool global);
    void ParseConstants();
    TScriptType ParseDimensions(TScriptType element);
    TStmtPtr ParseBlock();
    TStmtPtr ParseStatement();
    TStmtPtr ParseIf();
    TStmtPtr ParseWhile();
    TStmtPtr ParseDo();
    TStmtPtr ParseFor();
    TStmtPtr ParseSwitch();
    TStmtPtr ParseReturn();
    TStmtPtr ParseTry();
    TStmtPtr ParseThrow();
    TExprPtr ParseSetOrArray(const TScriptPos& pos);
    bool AtCast() const;
    TStmtPtr ParseLoopBody();
    TStmtPtr ParseSimpleStatements();
    TStmtPtr ParseSimpleStatement();
    TExprPtr ParseExpr();
    TExprPtr ParseBinary(int level);
    TExprPtr ParseUnary();
    TExprPtr ParsePrimary();
    TExprPtr ParseDesignator();

    int loops_ = 0;      // loops around the statement being read
    int breakable_ = 0;  // loops and switches
};
