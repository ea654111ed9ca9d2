#pragma once
// Splits a script source into tokens for one of the two dialects.
#include <QHash>
#include <QString>
#include <QStringView>
#include <memory>
#include <unordered_set>
#include <vector>

enum class TScriptDialect : quint8 { Pascal, Cpp };

struct TScriptPos {
    int line = 0;
    int column = 0;
    int unit = 0;
};

// Each distinct text of a source once: tokens point into it, so a long script makes no text
// per token (the table's texts keep their place while it grows).
class TScriptTexts {
public:
    const QString* Intern(QStringView text);
    static const QString* None();

private:
    struct THash {
        using is_transparent = void;
        size_t operator()(QStringView s) const { return qHash(s); }
    };
    struct TEqual {
        using is_transparent = void;
        bool operator()(QStringView a, QStringView b) const { return a == b; }
    };
    std::unordered_set<QString, THash, TEqual> texts_;
};

struct TScriptToken {
    enum Kind : quint8 { Ident, Integer, Real, String, Symbol, End };
    Kind kind = End;
    TScriptPos pos;
    const QString* text = TScriptTexts::None();  // identifier as written, symbol, or the string's value
    // Identifiers as keywords are matched: lower case in Pascal, as written in C++.
    const QString* key = TScriptTexts::None();
    union {
        qint64 intValue = 0;
        double realValue;
    };

    const QString& Text() const { return *text; }
    const QString& Key() const { return *key; }
    bool Is(const char* symbol) const { return kind == Symbol && *text == QLatin1String(symbol); }
    bool IsWord(const char* word) const { return kind == Ident && *key == QLatin1String(word); }
};

// The tokens of one source, the last one End, and the texts they point to.
struct TScriptTokens {
    std::vector<TScriptToken> items;
    TScriptTexts texts;

    const TScriptToken& operator[](size_t i) const { return items[i]; }
    size_t size() const { return items.size(); }
};

// Raises EScriptError at the offending place for unterminated strings and comments and for
// characters outside the dialect.
TScriptTokens TokenizeScript(const QString& source, TScriptDialect dialect, int unit);

class TScriptLexer;

// Reads the tokens of one source one after another, so that the reader of a long script holds
// only the few it looks at rather than a list of them all (which for a 10 MB script is larger
// than everything compiled from it). The source must outlive the reader; the texts the tokens
// point to live as long as the reader. Errors as TokenizeScript, raised when the reading
// reaches them.
class TScriptTokenReader {
public:
    TScriptTokenReader(const QString& source, TScriptDialect dialect, int unit);
    ~TScriptTokenReader();
    TScriptTokenReader(const TScriptTokenReader&) = delete;
    TScriptTokenReader& operator=(const TScriptTokenReader&) = delete;

    // Up to `count` next tokens into `out`, the last of them End at the end of the source (and
    // End again after it); how many were read.
    size_t Read(TScriptToken* out, size_t count);

private:
    TScriptTexts texts_;
    std::unique_ptr<TScriptLexer> lexer_;
};
