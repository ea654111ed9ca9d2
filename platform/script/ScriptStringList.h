#pragma once
// The string list that scripts create with TStringList.Create (and that a host may hand to
// scripts as a TStrings value): lines with an optional sorted order, as text or comma text.
#include <QStringList>

class TScriptRegistry;

class TScriptStringList {
public:
    int Count() const { return int(items_.size()); }
    const QString& Get(qint64 index) const;
    void Put(qint64 index, const QString& s);
    int Add(const QString& s);
    void Insert(qint64 index, const QString& s);
    void Delete(qint64 index);
    void Clear() { items_.clear(); }
    // The lines as they are, for a host that keeps its own list in one of these.
    const QStringList& Lines() const { return items_; }
    void SetLines(const QStringList& lines);
    int IndexOf(const QString& s) const;  // without regard to case
    // Binary search of a sorted list: true when found; index is where s is or would go.
    bool Find(const QString& s, qint64& index) const;
    void Exchange(qint64 a, qint64 b);
    void Sort();

    // "Name=Value" lines.
    QString Name(qint64 index) const;
    QString Value(const QString& name) const;
    void SetValue(const QString& name, const QString& value);  // an empty value removes the line
    int IndexOfName(const QString& name) const;
    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);

    // Every line followed by CR LF; set from CR LF, LF or CR separated lines.
    QString Text() const;
    void SetText(const QString& text);
    // Items separated by the delimiter (a comma in CommaText), quoted with '"' when they hold
    // blanks, delimiters or quotes; reading also splits at blanks outside quotes.
    QString CommaText() const { return DelimitedText(QLatin1Char(',')); }
    void SetCommaText(const QString& text) { SetDelimitedText(text, QLatin1Char(',')); }
    QString DelimitedText(QChar delimiter) const;
    void SetDelimitedText(const QString& text, QChar delimiter);
    QChar Delimiter() const { return delimiter_; }
    void SetDelimiter(QChar delimiter) { delimiter_ = delimiter; }

    // Registers TStrings and TStringList on the standard library.
    static void Register(TScriptRegistry& registry);

private:
    void CheckIndex(qint64 index, qint64 limit) const;
    void CheckUnsorted() const;

    QStringList items_;
    bool sorted_ = false;
    QChar delimiter_ = QLatin1Char(',');
};
