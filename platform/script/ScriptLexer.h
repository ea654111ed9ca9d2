#pragma once
// Splits a script source into tokens for one of the two dialects.
#include <QString>
#include <vector>

enum class TScriptDialect : quint8 { Pascal, Cpp };

struct TScriptPos {
    int line = 0;
    int column = 0;
    int unit = 0;
};

struct TScriptToken {
    enum Kind : quint8 { Ident, Integer, Real, String, Symbol, End };
    Kind kind = End;
    QString text;   // identifier as written, symbol, or the string's value
    QString key;    // identifiers as keywords are matched: lower case in Pascal, as written in C++
    qint64 intValue = 0;
    double realValue = 0;
    TScriptPos pos;

    bool Is(const char* symbol) const { return kind == Symbol && text == QLatin1String(symbol); }
    bool IsWord(const char* word) const { return kind == Ident && key == QLatin1String(word); }
};

// Raises EScriptError at the offending place for unterminated strings and comments and for
// characters outside the dialect.
std::vector<TScriptToken> TokenizeScript(const QString& source, TScriptDialect dialect, int unit);
