#include "platform/script/ScriptStringList.h"
#include "platform/script/ScriptError.h"
#include "platform/script/ScriptRegistry.h"
#include <algorithm>

namespace {

bool LessText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

}  // namespace

void TScriptStringList::CheckIndex(qint64 index, qint64 limit) const
{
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
    if (!sorted_) {
        items_.append(s);
        return int(items_.size() - 1);
    }
    // A sorted list keeps one copy of each text.
    auto it = std::lower_bound(items_.begin(), items_.end(), s, LessText);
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

void TScriptStringList::Delete(qint64 index)
{
    CheckIndex(index, items_.size());
    items_.removeAt(qsizetype(index));
}

int TScriptStringList::IndexOf(const QString& s) const
{
    for (qsizetype i = 0; i < items_.size(); ++i)
        if (items_[i].compare(s, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void TScriptStringList::Sort()
{
    std::stable_sort(items_.begin(), items_.end(), LessText);
}

void TScriptStringList::SetSorted(bool sorted)
{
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
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = normal.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    items_.clear();
    for (const QString& line : lines)
        Add(line);
}

QString TScriptStringList::CommaText() const
{
    QStringList parts;
    for (const QString& s : items_) {
        const bool quote = s.isEmpty() || std::any_of(s.begin(), s.end(), [](QChar c) {
                               return c <= QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char('"');
                           });
        if (!quote) {
            parts << s;
            continue;
        }
        QString q = s;
        parts << QLatin1Char('"') + q.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
    }
    return parts.join(QLatin1Char(','));
}

void TScriptStringList::SetCommaText(const QString& text)
{
    items_.clear();
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (i < n && text[i] <= QLatin1Char(' '))
            ++i;
    };
    skipBlanks();
    while (i < n) {
        QString item;
        if (text[i] == QLatin1Char('"')) {
            for (++i; i < n; ++i) {
                if (text[i] == QLatin1Char('"')) {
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
            while (i < n && text[i] > QLatin1Char(' ') && text[i] != QLatin1Char(','))
                item += text[i++];
        }
        Add(item);
        skipBlanks();
        if (i < n && text[i] == QLatin1Char(',')) {
            ++i;
            skipBlanks();
        }
    }
}

void TScriptStringList::Register(TScriptRegistry& registry)
{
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
        if (c.Params.size() != 1)
            throw EScriptError(QStringLiteral("Wrong number of indexes"));
        return c.Params[0].ToInteger();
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

    TScriptClass* list = registry.AddClass(QStringLiteral("TStringList"), QStringLiteral("TStrings"));
    list->AddConstructor(QStringLiteral("constructor Create"),
                         [](TScriptCall&) { return std::make_shared<TScriptStringList>(); });
    list->AddProperty(
        QStringLiteral("Sorted"), QStringLiteral("Boolean"),
        [=](TScriptCall& c) { return TScriptValue(self(c)->Sorted()); },
        [=](TScriptCall& c, const TScriptValue& v) { self(c)->SetSorted(v.ToBoolean()); });
    list->AddMethod(QStringLiteral("procedure Sort"), [=](TScriptCall& c) {
        self(c)->Sort();
        return TScriptValue();
    });
}
