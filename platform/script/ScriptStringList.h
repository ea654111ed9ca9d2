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
    int IndexOf(const QString& s) const;  // without regard to case
    void Sort();
    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);

    // Every line followed by CR LF; set from CR LF, LF or CR separated lines.
    QString Text() const;
    void SetText(const QString& text);
    // Items separated by commas, quoted with '"' when they hold blanks, commas or quotes.
    QString CommaText() const;
    void SetCommaText(const QString& text);

    // Registers TStrings and TStringList on the standard library.
    static void Register(TScriptRegistry& registry);

private:
    void CheckIndex(qint64 index, qint64 limit) const;
    void CheckUnsorted() const;

    QStringList items_;
    bool sorted_ = false;
};
