/*
 * Turns one script source into tokens for the Pascal or the C++ dialect, reading it once from
 * start to end and tracking the line and column of the current character. Each token's text
 * (identifier, symbol or string value) is interned in a TScriptTexts, so tokens hold pointers into
 * one table of distinct texts. TokenizeScript runs a lexer up to the End token into a vector,
 * while TScriptTokenReader owns a lexer and pulls tokens only as asked. Errors are EScriptError
 * placed where the offending construct starts. The lexer keeps references to the source and the
 * table, so both must outlive it.
 */
#include "platform/script/ScriptLexer.h"
#include "platform/script/ScriptError.h"
#include <array>
#include <cmath>

class TScriptLexer {
public:
    TScriptLexer(const QString& source, TScriptDialect dialect, int unit, TScriptTexts& texts)
        : src_(source), dialect_(dialect), unit_(unit), texts_(texts)
    {
    }

    // The list ends with exactly one End token, pushed by the last Read.
    void Run(std::vector<TScriptToken>& tokens)
    {
        // Sources average more than three characters a token: one allocation, no copying as
        // the list grows.
        tokens.reserve(size_t(src_.size() / 3) + 1);
        do
            tokens.push_back(Read());
        while (tokens.back().kind != TScriptToken::End);
    }

    // The position is taken after blanks and comments, so it points at the token's first
    // character. At the end of the source the default End token comes back, on every later call
    // too.
    TScriptToken Read()
    {
        SkipBlanksAndComments();
        TScriptToken t;
        t.pos = Pos();
        if (!AtEnd())
            Scan(t);
        return t;
    }

private:
    bool AtEnd() const { return i_ >= src_.size(); }
    QChar Peek(qsizetype ahead = 0) const { return i_ + ahead < src_.size() ? src_[i_ + ahead] : QChar(); }
    // Lines and columns count from 1; columns count UTF-16 units from lineStart_.
    TScriptPos Pos() const { return TScriptPos{line_, int(i_ - lineStart_) + 1, unit_}; }
    [[noreturn]] void Fail(const QString& message, TScriptPos pos) const
    {
        throw EScriptError(message, pos.line, pos.column, pos.unit);
    }

    // Every move goes through here so that line_ and lineStart_ stay in step with i_. It needs a
    // character at i_, which each caller checks first.
    void Advance()
    {
        if (src_[i_] == QLatin1Char('\n')) {
            ++line_;
            lineStart_ = i_ + 1;
        }
        ++i_;
    }

    // Peek gives a null QChar past the end, so a marker running off the source simply fails to
    // match.
    bool StartsWith(const char* s) const
    {
        for (qsizetype k = 0; s[k]; ++k)
            if (Peek(k) != QLatin1Char(s[k]))
                return false;
        return true;
    }

    // An unterminated comment is reported where it began. The first closing marker ends it, so
    // comments do not nest.
    void SkipUntil(const char* close, TScriptPos start)
    {
        while (!AtEnd() && !StartsWith(close))
            Advance();
        if (AtEnd())
            Fail(QStringLiteral("Unterminated comment"), start);
        for (qsizetype k = 0; close[k]; ++k)
            Advance();
    }

    void SkipBlanksAndComments()
    {
        while (!AtEnd()) {
            const TScriptPos start = Pos();
            if (Peek().isSpace()) {
                Advance();
            } else if (StartsWith("//")) {
                while (!AtEnd() && Peek() != QLatin1Char('\n'))
                    Advance();
            } else if (dialect_ == TScriptDialect::Pascal && Peek() == QLatin1Char('{')) {
                SkipUntil("}", start);
            } else if (dialect_ == TScriptDialect::Pascal && StartsWith("(*")) {
                Advance();
                SkipUntil("*)", start);
            } else if (dialect_ == TScriptDialect::Cpp && StartsWith("/*")) {
                Advance();
                Advance();
                SkipUntil("*/", start);
            } else {
                return;
            }
        }
    }

    void Scan(TScriptToken& t)
    {
        const QChar c = Peek();
        // In C++ single quotes also make String tokens, so a character literal becomes a
        // one-character string.
        if (c.isLetter() || c == QLatin1Char('_'))
            ScanIdent(t);
        else if (c.isDigit() || (dialect_ == TScriptDialect::Pascal && c == QLatin1Char('$')))
            ScanNumber(t);
        else if (dialect_ == TScriptDialect::Pascal && (c == QLatin1Char('\'') || c == QLatin1Char('#')))
            ScanPascalString(t);
        else if (dialect_ == TScriptDialect::Cpp && (c == QLatin1Char('"') || c == QLatin1Char('\'')))
            ScanCppString(t);
        else
            ScanSymbol(t);
    }

    void ScanIdent(TScriptToken& t)
    {
        const qsizetype start = i_;
        while (!AtEnd() && (Peek().isLetterOrNumber() || Peek() == QLatin1Char('_')))
            Advance();
        t.kind = TScriptToken::Ident;
        t.text = texts_.Intern(QStringView(src_).mid(start, i_ - start));
        // In Pascal the key is the lower-case form, so "Begin" and "BEGIN" both match begin while
        // text keeps the spelling. An all lower-case name reuses its own pointer.
        t.key = dialect_ == TScriptDialect::Cpp || t.text->isLower() ? t.text : texts_.Intern(t.text->toLower());
    }

    static int DigitValue(QChar c)
    {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            return c.unicode() - '0';
        const QChar l = c.toLower();
        if (l >= QLatin1Char('a') && l <= QLatin1Char('f'))
            return l.unicode() - 'a' + 10;
        return -1;
    }

    qint64 ScanHexDigits(TScriptPos start)
    {
        quint64 value = 0;
        int digits = 0;
        while (!AtEnd() && DigitValue(Peek()) >= 0) {
            // With any of the top four bits set another digit would pass 64 bits, so a 17th
            // significant digit fails. A value with the top bit set comes out negative:
            // $FFFFFFFFFFFFFFFF is -1.
            if (value >> 60)
                Fail(QStringLiteral("Integer constant too large"), start);
            value = value * 16 + quint64(DigitValue(Peek()));
            ++digits;
            Advance();
        }
        if (digits == 0)
            Fail(QStringLiteral("Invalid number"), start);
        return qint64(value);
    }

    void ScanNumber(TScriptToken& t)
    {
        const TScriptPos start = Pos();
        t.kind = TScriptToken::Integer;
        if (Peek() == QLatin1Char('$') ||
            (dialect_ == TScriptDialect::Cpp && Peek() == QLatin1Char('0') && Peek(1).toLower() == QLatin1Char('x'))) {
            // The first step skips the '$' or the '0' of "0x", the second skips the 'x'.
            Advance();
            if (Peek().toLower() == QLatin1Char('x'))
                Advance();
            t.intValue = ScanHexDigits(start);
            return;
        }
        const qsizetype begin = i_;
        while (!AtEnd() && Peek().isDigit())
            Advance();
        bool real = false;
        // A dot is a decimal point only when a digit follows, so Pascal "1..5" lexes as 1, "..",
        // 5.
        if (Peek() == QLatin1Char('.') && Peek(1).isDigit()) {
            real = true;
            Advance();
            while (!AtEnd() && Peek().isDigit())
                Advance();
        }
        // An e counts only with a digit after it or after its sign, so "2e" is the integer 2
        // followed by the identifier e. The two steps take the e and its sign or first digit.
        if (Peek().toLower() == QLatin1Char('e') &&
            (Peek(1).isDigit() ||
             ((Peek(1) == QLatin1Char('+') || Peek(1) == QLatin1Char('-')) && Peek(2).isDigit()))) {
            real = true;
            Advance();
            Advance();
            while (!AtEnd() && Peek().isDigit())
                Advance();
        }
        const QString text = src_.mid(begin, i_ - begin);
        bool ok = false;
        if (!real) {
            t.intValue = text.toLongLong(&ok);
            if (ok)
                return;
        }
        // Integers beyond 64 bits are read as reals, as Pascal does with large constants.
        t.kind = TScriptToken::Real;
        t.realValue = text.toDouble(&ok);
        // An overflowing constant such as 1e400 is rejected here.
        if (!ok || !std::isfinite(t.realValue))
            Fail(QStringLiteral("Invalid number"), start);
    }

    void AppendCode(QString& out, qint64 code, TScriptPos start) const
    {
        if (code < 0 || code > 0x10FFFF)
            Fail(QStringLiteral("Invalid character code"), start);
        // fromUcs4 turns codes above 0xFFFF into two UTF-16 units.
        const char32_t c = char32_t(code);
        out += QString::fromUcs4(&c, 1);
    }

    void ScanPascalString(TScriptToken& t)
    {
        QString value;
        ScanPascalString(value);
        t.kind = TScriptToken::String;
        t.text = texts_.Intern(value);
    }

    // A Pascal string is a chain of quoted pieces and #codes with nothing between them, so
    // 'a'#13'b' is one three-character string.
    void ScanPascalString(QString& value)
    {
        const TScriptPos start = Pos();
        for (;;) {
            if (Peek() == QLatin1Char('\'')) {
                Advance();
                for (;;) {
                    if (AtEnd() || Peek() == QLatin1Char('\n') || Peek() == QLatin1Char('\r'))
                        Fail(QStringLiteral("Unterminated string"), start);
                    // Inside quotes a doubled quote stands for one quote and a single quote ends
                    // the piece, so '' is the empty string.
                    if (Peek() == QLatin1Char('\'')) {
                        Advance();
                        if (Peek() != QLatin1Char('\''))
                            break;
                    }
                    value += Peek();
                    Advance();
                }
            } else if (Peek() == QLatin1Char('#')) {
                Advance();
                const TScriptPos codePos = Pos();
                qint64 code = 0;
                if (Peek() == QLatin1Char('$')) {
                    Advance();
                    code = ScanHexDigits(codePos);
                } else {
                    if (!Peek().isDigit())
                        Fail(QStringLiteral("Invalid character code"), codePos);
                    // The code is checked after each digit, so a long run of digits fails before
                    // it can overflow.
                    while (!AtEnd() && Peek().isDigit()) {
                        code = code * 10 + (Peek().unicode() - '0');
                        if (code > 0x10FFFF)
                            Fail(QStringLiteral("Invalid character code"), codePos);
                        Advance();
                    }
                }
                AppendCode(value, code, codePos);
            } else {
                return;
            }
        }
    }

    void ScanCppString(TScriptToken& t)
    {
        QString value;
        ScanCppString(value);
        t.kind = TScriptToken::String;
        t.text = texts_.Intern(value);
    }

    // Only the quote that opened the string closes it; a line break or the end of the source
    // before that fails.
    void ScanCppString(QString& value)
    {
        const TScriptPos start = Pos();
        const QChar quote = Peek();
        Advance();
        for (;;) {
            if (AtEnd() || Peek() == QLatin1Char('\n'))
                Fail(QStringLiteral("Unterminated string"), start);
            QChar c = Peek();
            Advance();
            if (c == quote)
                return;
            // A backslash as the source's last character stays as itself, and the next pass
            // reports the string as unterminated.
            if (c == QLatin1Char('\\') && !AtEnd())
                c = Escape(start);
            value += c;
        }
    }

    QChar Escape(TScriptPos start)
    {
        const QChar c = Peek();
        Advance();
        switch (c.unicode()) {
        case 'n': return QLatin1Char('\n');
        case 'r': return QLatin1Char('\r');
        case 't': return QLatin1Char('\t');
        case '0': return QChar(0);
        case 'x': {
            // \x takes every hex digit that follows, not a fixed count, and its errors point at
            // the string's start.
            const qint64 code = ScanHexDigits(start);
            if (code > 0xFFFF)
                Fail(QStringLiteral("Invalid character code"), start);
            return QChar(char16_t(code));
        }
        default: return c;  // \\ \" \' and anything else stand for themselves
        }
    }

    void ScanSymbol(TScriptToken& t)
    {
        static const std::array<const char*, 5> pascal2 = {":=", "<=", ">=", "<>", ".."};
        static const std::array<const char*, 3> cpp3 = {"<<=", ">>=", "..."};
        static const std::array<const char*, 20> cpp2 = {"==", "!=", "<=", ">=", "&&", "||", "++", "--", "+=", "-=",
                                                         "*=", "/=", "%=", "<<", ">>", "->", "::", "&=", "|=", "^="};
        static const QString pascal1 = QStringLiteral("+-*/=<>()[],;:.@^");
        static const QString cpp1 = QStringLiteral("+-*/%=<>()[]{},;:.!~&|^?#");
        const TScriptPos start = Pos();
        t.kind = TScriptToken::Symbol;
        const bool pascal = dialect_ == TScriptDialect::Pascal;
        const qsizetype begin = i_;
        auto tryList = [&](const auto& list) {
            for (const char* s : list)
                if (StartsWith(s)) {
                    for (qsizetype k = 0; s[k]; ++k)
                        Advance();
                    return true;
                }
            return false;
        };
        // Longer symbols are tried first, C++ three-character ones before two-character ones, so
        // "<<=" is one token rather than "<<" and "=". A character in no list fails at its own
        // position.
        if (!(pascal ? tryList(pascal2) : tryList(cpp3) || tryList(cpp2))) {
            if (!(pascal ? pascal1 : cpp1).contains(Peek()))
                Fail(QStringLiteral("Illegal character '%1'").arg(Peek()), start);
            Advance();
        }
        t.text = texts_.Intern(QStringView(src_).mid(begin, i_ - begin));  // the symbol as the source has it
    }

    const QString& src_;
    TScriptDialect dialect_;
    int unit_;
    TScriptTexts& texts_;
    // i_ is the index of the next character, lineStart_ the index where its line begins, line_ its
    // line number from 1.
    qsizetype i_ = 0;
    qsizetype lineStart_ = 0;
    int line_ = 1;
};

// Looks up with the view and copies it into a QString only when it is new. A text seen before
// returns the same pointer, and pointers stay valid as the set grows because its nodes do not
// move.
const QString* TScriptTexts::Intern(QStringView text)
{
    auto it = texts_.find(text);
    if (it == texts_.end())
        it = texts_.insert(text.toString()).first;
    return &*it;
}

// A shared empty text for default tokens; it belongs to no table and lives as long as the program.
const QString* TScriptTexts::None()
{
    static const QString none;
    return &none;
}

// texts_ is declared before lexer_, so it exists when the lexer takes a reference to it and is
// destroyed after the lexer.
TScriptTokenReader::TScriptTokenReader(const QString& source, TScriptDialect dialect, int unit)
    : lexer_(std::make_unique<TScriptLexer>(source, dialect, unit, texts_))
{
}

// Defined here, where TScriptLexer is complete, so that unique_ptr can delete it.
TScriptTokenReader::~TScriptTokenReader() = default;

// Stops right after storing an End and counts it: with count 4 and a source of two tokens it
// writes them and End, then returns 3.
size_t TScriptTokenReader::Read(TScriptToken* out, size_t count)
{
    for (size_t n = 0; n < count;) {
        out[n] = lexer_->Read();
        if (out[n++].kind == TScriptToken::End)
            return n;
    }
    return count;
}

TScriptTokens TokenizeScript(const QString& source, TScriptDialect dialect, int unit)
{
    TScriptTokens tokens;
    // The temporary lexer fills tokens.items and interns into tokens.texts, and is destroyed at
    // the end of the statement.
    TScriptLexer(source, dialect, unit, tokens.texts).Run(tokens.items);
    return tokens;
}
