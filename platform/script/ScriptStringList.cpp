/*
 * Stores a script string list as a QStringList plus a sorted flag and a delimiter, and registers
 * TStrings and TStringList on a registry. While the list is sorted, Add places each text by binary
 * search and drops duplicates that differ only in case. Put, Insert and Exchange throw on a sorted
 * list, because they could break its order. Text and delimited text are turned into lines by
 * routing each line through Add, so a sorted list stays in order as it is filled. The "Name=Value"
 * helpers work on the text before and after the first '='. Register exposes each member through
 * lambdas that treat the call's Instance as a TScriptStringList.
 */
#include "platform/script/ScriptStringList.h"
#include "platform/script/ScriptError.h"
#include "platform/script/ScriptRegistry.h"
#include <algorithm>

namespace {

// The single case-insensitive order used by Sort, Add and Find. Binary search only finds what this
// same order placed.
bool LessText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; }

}  // namespace

void TScriptStringList::CheckIndex(qint64 index, qint64 limit) const
{
    // The limit is exclusive. Insert passes size + 1 so that appending at the end is allowed: with
    // 3 items, Insert(3) works but Get(3) throws.
    if (index < 0 || index >= limit)
        throw EScriptError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

void TScriptStringList::CheckUnsorted() const
{
    if (sorted_)
        throw EScriptError(QStringLiteral("Operation not allowed on sorted list"));
}

const QString& TScriptStringList::Get(qint64 index) const
{
    CheckIndex(index, items_.size());
    return items_[qsizetype(index)];
}

void TScriptStringList::Put(qint64 index, const QString& s)
{
    CheckUnsorted();
    CheckIndex(index, items_.size());
    items_[qsizetype(index)] = s;
}

int TScriptStringList::Add(const QString& s)
{
    // An unsorted list appends even duplicates and returns the new last index.
    if (!sorted_) {
        items_.append(s);
        return int(items_.size() - 1);
    }
    // A sorted list keeps one copy of each text.
    auto it = std::lower_bound(items_.begin(), items_.end(), s, LessText);
    // A text equal to an existing one, ignoring case, returns that index and inserts nothing. For
    // example, with ["apple", "Pear"], Add("PEAR") returns 1 and leaves the list unchanged.
    if (it != items_.end() && it->compare(s, Qt::CaseInsensitive) == 0)
        return int(it - items_.begin());
    const qsizetype index = it - items_.begin();
    items_.insert(index, s);
    return int(index);
}

void TScriptStringList::Insert(qint64 index, const QString& s)
{
    CheckUnsorted();
    CheckIndex(index, items_.size() + 1);
    items_.insert(qsizetype(index), s);
}

// Deleting is allowed on a sorted list, since removing a line keeps the order.
void TScriptStringList::Delete(qint64 index)
{
    CheckIndex(index, items_.size());
    items_.removeAt(qsizetype(index));
}

// A linear scan, so it works whether or not the list is sorted.
int TScriptStringList::IndexOf(const QString& s) const
{
    for (qsizetype i = 0; i < items_.size(); ++i)
        if (items_[i].compare(s, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// A stable sort keeps lines that are equal ignoring case in their current order. It does not
// remove duplicates, unlike a sorted Add.
void TScriptStringList::Sort() { std::stable_sort(items_.begin(), items_.end(), LessText); }

void TScriptStringList::SetSorted(bool sorted)
{
    // The list is sorted only when Sorted turns on. Turning it off keeps the current order.
    if (sorted && !sorted_)
        Sort();
    sorted_ = sorted;
}

QString TScriptStringList::Text() const
{
    QString text;
    for (const QString& s : items_)
        text += s + QLatin1String("\r\n");
    return text;
}

void TScriptStringList::SetText(const QString& text)
{
    QString normal = text;
    // CR LF must be replaced first, or each pair would become two line breaks.
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = normal.split(QLatin1Char('\n'));
    // Drops the one empty piece a final line break leaves, so "a\r\nb\r\n" reads back as two
    // lines, matching Text. Text ending "a\n\n" still keeps one empty line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    items_.clear();
    // Goes through Add, so a sorted list sorts the lines and drops duplicates.
    for (const QString& line : lines)
        Add(line);
}

QString TScriptStringList::DelimitedText(QChar delimiter) const
{
    QStringList parts;
    for (const QString& s : items_) {
        // Quoted when empty, or when any character is a blank or control character (code at or
        // below space), the delimiter, or a quote.
        const bool quote = s.isEmpty() || std::any_of(s.begin(), s.end(), [&](QChar c) {
                               return c <= QLatin1Char(' ') || c == delimiter || c == QLatin1Char('"');
                           });
        if (!quote) {
            parts << s;
            continue;
        }
        QString q = s;
        // Inner quotes are doubled: x"y is written as "x""y".
        parts << QLatin1Char('"') + q.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
    }
    return parts.join(delimiter);
}

void TScriptStringList::SetDelimitedText(const QString& text, QChar delimiter)
{
    // Items are added through Add, so sorting and dropping duplicates apply here as well.
    items_.clear();
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        // Stops at the delimiter even when it is a blank character such as a tab, so that it still
        // separates items.
        while (i < n && text[i] <= QLatin1Char(' ') && text[i] != delimiter)
            ++i;
    };
    skipBlanks();
    while (i < n) {
        QString item;
        if (text[i] == QLatin1Char('"')) {
            for (++i; i < n; ++i) {
                if (text[i] == QLatin1Char('"')) {
                    // A doubled quote adds one quote to the item; a single quote closes it. A
                    // quote that is never closed takes the rest of the text.
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"'))
                        ++i;
                    else {
                        ++i;
                        break;
                    }
                }
                item += text[i];
            }
        } else {
            // An unquoted item also ends at a blank, so "a b,c" gives the three items a, b and c.
            while (i < n && text[i] > QLatin1Char(' ') && text[i] != delimiter)
                item += text[i++];
        }
        Add(item);
        skipBlanks();
        // Only one delimiter is consumed, so "a,,b" yields an empty middle item. A trailing
        // delimiter, as in "a,", adds nothing more.
        if (i < n && text[i] == delimiter) {
            ++i;
            skipBlanks();
        }
    }
}

bool TScriptStringList::Find(const QString& s, qint64& index) const
{
    // Gives a correct answer only when the items are in LessText order. The index is where the
    // text is or would go: with ["a", "c"], Find("b") gives false and index 1.
    auto it = std::lower_bound(items_.begin(), items_.end(), s, LessText);
    index = it - items_.begin();
    return it != items_.end() && it->compare(s, Qt::CaseInsensitive) == 0;
}

void TScriptStringList::Exchange(qint64 a, qint64 b)
{
    CheckUnsorted();
    CheckIndex(a, items_.size());
    CheckIndex(b, items_.size());
    items_.swapItemsAt(qsizetype(a), qsizetype(b));
}

QString TScriptStringList::Name(qint64 index) const
{
    const QString& line = Get(index);
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // A line without '=' has no name and gives an empty string.
    return eq < 0 ? QString() : line.left(eq);
}

int TScriptStringList::IndexOfName(const QString& name) const
{
    for (qsizetype i = 0; i < items_.size(); ++i) {
        const qsizetype eq = items_[i].indexOf(QLatin1Char('='));
        // Lines without '=' are skipped. The first line whose name matches, ignoring case, wins.
        if (eq >= 0 && QStringView(items_[i]).left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

QString TScriptStringList::Value(const QString& name) const
{
    const int i = IndexOfName(name);
    // Everything after the first '=': "k=a=b" gives "a=b". A missing name gives an empty string.
    return i < 0 ? QString() : items_[i].mid(items_[i].indexOf(QLatin1Char('=')) + 1);
}

void TScriptStringList::SetValue(const QString& name, const QString& value)
{
    const int i = IndexOfName(name);
    if (value.isEmpty()) {
        // Removing a line is allowed even on a sorted list.
        if (i >= 0)
            items_.removeAt(i);
        return;
    }
    // The line is written with the name as passed, so its case replaces the old one.
    const QString line = name + QLatin1Char('=') + value;
    if (i < 0)
        Add(line);
    else if (sorted_) {
        // On a sorted list, the line is removed and added again, so the new text lands in its
        // place in the order.
        items_.removeAt(i);
        Add(line);
    } else
        items_[i] = line;
}

void TScriptStringList::SetLines(const QStringList& lines)
{
    // Taken as they are. A sorted list is then sorted but keeps any duplicates, unlike SetText.
    items_ = lines;
    if (sorted_)
        Sort();
}

void TScriptStringList::Register(TScriptRegistry& registry)
{
    // Every accessor reaches the list through the call's Instance, so each object exposed as
    // TStrings must be a TScriptStringList.
    auto self = [](TScriptCall& c) { return static_cast<TScriptStringList*>(c.Instance); };
    TScriptClass* strings = registry.AddClass(QStringLiteral("TStrings"), QStringLiteral("TObject"));
    strings->AddProperty(QStringLiteral("Count"), QStringLiteral("Integer"),
                         [=](TScriptCall& c) { return TScriptValue(self(c)->Count()); });
    strings->AddProperty(
        QStringLiteral("Text"), QStringLiteral("string"), [=](TScriptCall& c) { return TScriptValue(self(c)->Text()); },
        [=](TScriptCall& c, const TScriptValue& v) { self(c)->SetText(v.ToString()); });
    strings->AddProperty(
        QStringLiteral("CommaText"), QStringLiteral("string"),
        [=](TScriptCall& c) { return TScriptValue(self(c)->CommaText()); },
        [=](TScriptCall& c, const TScriptValue& v) { self(c)->SetCommaText(v.ToString()); });
    auto index = [](TScriptCall& c) {
        // An indexed property takes exactly one index. ToInteger then rejects an index that is not
        // an integer.
        if (c.Params.size() != 1)
            throw EScriptError(QStringLiteral("Wrong number of indexes"));
        return c.Params[0].ToInteger();
    };
    auto name = [](TScriptCall& c) {
        if (c.Params.size() != 1)
            throw EScriptError(QStringLiteral("Wrong number of indexes"));
        return c.Params[0].ToString();
    };
    strings->AddIndexedProperty(
        QStringLiteral("Strings"), QStringLiteral("string"),
        [=](TScriptCall& c) { return TScriptValue(self(c)->Get(index(c))); },
        [=](TScriptCall& c, const TScriptValue& v) { self(c)->Put(index(c), v.ToString()); }, true);
    strings->AddMethod(QStringLiteral("function Add(const S: string): Integer"),
                       [=](TScriptCall& c) { return TScriptValue(self(c)->Add(c.Params[0].ToString())); });
    strings->AddMethod(QStringLiteral("procedure Insert(Index: Integer; const S: string)"), [=](TScriptCall& c) {
        self(c)->Insert(c.Params[0].ToInteger(), c.Params[1].ToString());
        return TScriptValue();
    });
    strings->AddMethod(QStringLiteral("procedure Delete(Index: Integer)"), [=](TScriptCall& c) {
        self(c)->Delete(c.Params[0].ToInteger());
        return TScriptValue();
    });
    strings->AddMethod(QStringLiteral("procedure Clear"), [=](TScriptCall& c) {
        self(c)->Clear();
        return TScriptValue();
    });
    strings->AddMethod(QStringLiteral("function IndexOf(const S: string): Integer"),
                       [=](TScriptCall& c) { return TScriptValue(self(c)->IndexOf(c.Params[0].ToString())); });
    strings->AddMethod(QStringLiteral("function IndexOfName(const Name: string): Integer"),
                       [=](TScriptCall& c) { return TScriptValue(self(c)->IndexOfName(c.Params[0].ToString())); });
    strings->AddMethod(QStringLiteral("procedure Exchange(Index1, Index2: Integer)"), [=](TScriptCall& c) {
        self(c)->Exchange(c.Params[0].ToInteger(), c.Params[1].ToInteger());
        return TScriptValue();
    });
    strings->AddIndexedProperty(
        QStringLiteral("Values"), QStringLiteral("string"),
        [=](TScriptCall& c) { return TScriptValue(self(c)->Value(name(c))); },
        [=](TScriptCall& c, const TScriptValue& v) { self(c)->SetValue(name(c), v.ToString()); });
    strings->AddIndexedProperty(QStringLiteral("Names"), QStringLiteral("string"),
                                [=](TScriptCall& c) { return TScriptValue(self(c)->Name(index(c))); });
    strings->AddProperty(
        QStringLiteral("Delimiter"), QStringLiteral("Char"),
        [=](TScriptCall& c) { return TScriptValue(QString(self(c)->Delimiter())); },
        [=](TScriptCall& c, const TScriptValue& v) {
            const QString d = v.ToString();
            // The Char property accepts only a one-character string.
            if (d.size() != 1)
                throw EScriptError(QStringLiteral("Incompatible types: 'Char' and 'String'"));
            self(c)->SetDelimiter(d[0]);
        });
    strings->AddProperty(
        QStringLiteral("DelimitedText"), QStringLiteral("string"),
        [=](TScriptCall& c) { return TScriptValue(self(c)->DelimitedText(self(c)->Delimiter())); },
        [=](TScriptCall& c, const TScriptValue& v) { self(c)->SetDelimitedText(v.ToString(), self(c)->Delimiter()); });

    TScriptClass* list = registry.AddClass(QStringLiteral("TStringList"), QStringLiteral("TStrings"));
    list->AddConstructor(QStringLiteral("constructor Create"),
                         [](TScriptCall&) { return std::make_shared<TScriptStringList>(); });
    // Sorted is exposed only on TStringList, even though every TStrings value stores the flag.
    list->AddProperty(
        QStringLiteral("Sorted"), QStringLiteral("Boolean"),
        [=](TScriptCall& c) { return TScriptValue(self(c)->Sorted()); },
        [=](TScriptCall& c, const TScriptValue& v) { self(c)->SetSorted(v.ToBoolean()); });
    list->AddMethod(QStringLiteral("function Find(const S: string; var Index: Integer): Boolean"), [=](TScriptCall& c) {
        qint64 at = 0;
        const bool found = self(c)->Find(c.Params[0].ToString(), at);
        // Writes the position back into the var parameter, so the caller's variable receives the
        // index where the text is or would go.
        c.Params[1] = at;
        return TScriptValue(found);
    });
    list->AddMethod(QStringLiteral("procedure Sort"), [=](TScriptCall& c) {
        self(c)->Sort();
        return TScriptValue();
    });
}
