/*
 * Implements script values as a variant of nil, integer, real, boolean, string, object reference
 * or shared array. The readers are strict: one kind is never coerced into another, except that
 * ToReal widens integers. ConvertTo is where a value meets a declared type: it wraps integers to
 * the type's width, rounds or truncates reals, and turns nil into an array's default. Arrays are
 * shared between copies until MutableArray copies one on its first write, charging that copy to
 * the run's memory budget. Footprint and ShallowBytes measure bytes for that budget, and
 * ScriptFloatToStr formats reals as FloatToStr does.
 */
#include "platform/script/ScriptValue.h"
#include "platform/script/ScriptClass.h"
#include "platform/script/ScriptError.h"
#include <QLocale>
#include <cmath>

namespace {

[[noreturn]] void Incompatible(const QString& from, const QString& to)
{
    // The target type is named first: reading a string as an integer reports 'Integer' and
    // 'String'.
    throw EScriptError(QStringLiteral("Incompatible types: '%1' and '%2'").arg(to, from));
}

}  // namespace

qint64 WrapInteger(qint64 value, TScriptType::Width width)
{
    // Keeps the low bits and, for signed widths, sign-extends them. For example, 300 stored as
    // UInt8 gives 44, 200 as Int8 gives -56, and -1 as UInt32 gives 4294967295.
    const quint64 bits = quint64(value);
    switch (width) {
    case TScriptType::Int64: break;
    case TScriptType::Int32: return qint32(quint32(bits));
    case TScriptType::UInt32: return quint32(bits);
    case TScriptType::Int16: return qint16(quint16(bits));
    case TScriptType::UInt16: return quint16(bits);
    case TScriptType::Int8: return qint8(quint8(bits));
    case TScriptType::UInt8: return quint8(bits);
    }
    return value;
}

QString TScriptType::Name() const
{
    switch (kind) {
    // Every width other than Int64 is named Integer.
    case Integer: return width == Int64 ? QStringLiteral("Int64") : QStringLiteral("Integer");
    case Real: return QStringLiteral("Double");
    case Boolean: return QStringLiteral("Boolean");
    case String: return QStringLiteral("String");
    case Object: return cls ? cls->Name() : QStringLiteral("TObject");
    case Array: return QStringLiteral("Array");
    case Variant: break;
    }
    return QStringLiteral("Variant");
}

TScriptValue TScriptValue::Object(void* instance, const TScriptClass* cls, std::weak_ptr<const void> life)
{
    TScriptValue v;
    // A null instance gives nil, never an object reference holding null.
    if (instance)
        v.data_ = TScriptObjectRef{instance, cls, std::move(life)};
    return v;
}

TScriptValue TScriptValue::Array(TArray items)
{
    TScriptValue v;
    auto a = std::make_shared<TScriptArray>();
    a->items = std::move(items);
    v.data_ = std::move(a);
    return v;
}

TScriptValue TScriptValue::NewArray(qint64 low, const TScriptValue& fill, qint64 count)
{
    // Checking the count first keeps count * sizeof from overflowing.
    if (count < 0 || count > kScriptMaxArrayItems)
        throw EScriptError(QStringLiteral("Array too large (%1 elements)").arg(count));
    CheckScriptAllocation(count * qint64(sizeof(TScriptValue)));
    ChargeScriptMemory(count * qint64(sizeof(TScriptValue)));
    TScriptValue v;
    auto a = std::make_shared<TScriptArray>();
    a->low = low;
    a->fill = fill;
    // Each element is a copy of fill. When fill is an array, the copies share its storage until
    // one of them is written.
    a->items.assign(size_t(count), fill);
    v.data_ = std::move(a);
    return v;
}

qint64 TScriptValue::ToInteger() const
{
    if (auto p = std::get_if<qint64>(&data_))
        return *p;
    Incompatible(TypeName(), QStringLiteral("Integer"));
}

double TScriptValue::IntegerToReal() const
{
    if (auto p = std::get_if<qint64>(&data_))
        return double(*p);
    Incompatible(TypeName(), QStringLiteral("Double"));
}

bool TScriptValue::ToBoolean() const
{
    if (auto p = std::get_if<bool>(&data_))
        return *p;
    Incompatible(TypeName(), QStringLiteral("Boolean"));
}

QString TScriptValue::ToString() const
{
    if (auto p = std::get_if<QString>(&data_))
        return *p;
    Incompatible(TypeName(), QStringLiteral("String"));
}

const TScriptValue::TArray& TScriptValue::ToArray() const { return ToArrayData().items; }

const TScriptArray& TScriptValue::ToArrayData() const
{
    if (auto p = std::get_if<std::shared_ptr<TScriptArray>>(&data_))
        return **p;
    Incompatible(TypeName(), QStringLiteral("Array"));
}

TScriptArray& TScriptValue::MutableArray()
{
    auto p = std::get_if<std::shared_ptr<TScriptArray>>(&data_);
    if (!p)
        Incompatible(TypeName(), QStringLiteral("Array"));
    // A copy is made only when another value shares the array. Its cost is charged by element
    // count. The nested arrays inside are still shared and are copied later, on their own writes.
    if (p->use_count() > 1) {
        ChargeScriptMemory(qint64((*p)->items.size() * sizeof(TScriptValue)));
        *p = std::make_shared<TScriptArray>(**p);
    }
    return **p;
}

qint64 TScriptValue::Footprint(std::unordered_set<const void*>& seen, std::vector<const TScriptValue*>& pending) const
{
    if (auto p = std::get_if<QString>(&data_)) {
        // Storage is identified by its data pointer, so a text shared by several values counts
        // once, and an empty text counts nothing.
        if (p->isEmpty() || !seen.insert(p->constData()).second)
            return 0;
        // Capacity rather than size, so reserved space counts as well.
        return qint64(p->capacity()) * qint64(sizeof(QChar));
    }
    if (auto p = std::get_if<std::shared_ptr<TScriptArray>>(&data_)) {
        if (!seen.insert(p->get()).second)
            return 0;
        for (const TScriptValue& item : (*p)->items)
            if (item.GetKind() == Kind::String || item.GetKind() == Kind::Array)
                pending.push_back(&item);
        return qint64(sizeof(TScriptArray) + (*p)->items.capacity() * sizeof(TScriptValue));
    }
    return 0;
}

qint64 TScriptValue::ShallowBytes() const
{
    if (auto p = std::get_if<QString>(&data_))
        return qint64(p->size()) * qint64(sizeof(QChar));
    if (auto p = std::get_if<std::shared_ptr<TScriptArray>>(&data_))
        return qint64((*p)->items.size() * sizeof(TScriptValue));
    return 0;
}

void* TScriptValue::Instance() const
{
    const TScriptObjectRef* ref = ObjectRef();
    if (!ref) {
        // Nil gives nullptr; any other kind that is not an object throws.
        if (IsNil())
            return nullptr;
        Incompatible(TypeName(), QStringLiteral("TObject"));
    }
    if (!ref->IsAlive())
        throw EScriptError(QStringLiteral("The object no longer exists"));
    return ref->instance;
}

bool TScriptValue::IsTrue() const
{
    // Only booleans and integers count as conditions; reals and strings throw.
    if (auto p = std::get_if<bool>(&data_))
        return *p;
    if (auto p = std::get_if<qint64>(&data_))
        return *p != 0;
    Incompatible(TypeName(), QStringLiteral("Boolean"));
}

QString TScriptValue::TypeName() const
{
    switch (GetKind()) {
    case Kind::Nil: return QStringLiteral("nil");
    case Kind::Integer: return QStringLiteral("Integer");
    case Kind::Real: return QStringLiteral("Double");
    case Kind::Boolean: return QStringLiteral("Boolean");
    case Kind::String: return QStringLiteral("String");
    case Kind::Array: return QStringLiteral("Array");
    case Kind::Object: break;
    }
    // Reached only for the Object kind, so ObjectRef is not null here.
    const TScriptClass* cls = ObjectRef()->cls;
    return cls ? cls->Name() : QStringLiteral("TObject");
}

TScriptValue TScriptValue::ConvertTo(const TScriptType& type) const
{
    switch (type.kind) {
    case TScriptType::Variant: return *this;
    case TScriptType::Integer:
        // Reals round half to even when stored in an integer, as variants convert; C++Script
        // truncates as C does.
        if (auto p = std::get_if<double>(&data_)) {
            // Under the default rounding mode, nearbyint rounds half to even (2.5 gives 2, 3.5
            // gives 4). Truncation drops the fraction, so -2.7 gives -2.
            double r = type.truncates ? std::trunc(*p) : std::nearbyint(*p);
            // Written as a negation so that NaN is rejected too, since every comparison with NaN
            // is false. The bound stays inside the qint64 range, so the cast is defined.
            if (!(r >= -9.2e18 && r <= 9.2e18))
                throw EScriptError(QStringLiteral("Invalid floating point operation"));
            return TScriptValue(WrapInteger(qint64(r), type.width));
        }
        // Integers wrap to the width; booleans, strings and the other kinds throw in ToInteger.
        return WrapInteger(ToInteger(), type.width);
    case TScriptType::Real: return ToReal();
    case TScriptType::Boolean: return ToBoolean();
    case TScriptType::String: return ToString();
    case TScriptType::Object:
        if (GetKind() == Kind::Object || IsNil())
            return *this;
        // Incompatible never returns, so there is no fall-through into the Array case.
        Incompatible(TypeName(), type.Name());
    case TScriptType::Array:
        if (GetKind() == Kind::Array)
            return *this;
        if (IsNil())  // nil empties a dynamic array
            return DefaultOf(type);
        Incompatible(TypeName(), type.Name());
    }
    return *this;
}

TScriptValue TScriptValue::DefaultOf(const TScriptType& type)
{
    switch (type.kind) {
    case TScriptType::Integer: return TScriptValue(qint64(0));
    case TScriptType::Real: return TScriptValue(0.0);
    case TScriptType::Boolean: return TScriptValue(false);
    case TScriptType::String: return TScriptValue(QString());
    case TScriptType::Array: {
        const TScriptArrayType& a = *type.array;
        // A record holds one element per field, in field order, each one that field's default. The
        // array starts empty and unshared, so MutableArray makes no copy.
        if (a.IsRecord()) {
            TArray items;
            items.reserve(a.fields.size());
            for (const auto& field : a.fields)
                items.push_back(DefaultOf(field.second));
            TScriptValue v = NewArray(0, TScriptValue(), 0);
            v.MutableArray().items = std::move(items);
            return v;
        }
        // Dynamic arrays start empty. Static ones hold count defaults from low: array[1..3] of
        // Integer gives low 1 and three zeros.
        return NewArray(a.low, DefaultOf(a.element), a.dynamic ? 0 : a.count);
    }
    case TScriptType::Object:
    case TScriptType::Variant: break;
    }
    return TScriptValue();
}

QString ScriptFloatToStr(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Fifteen significant digits, with '.' as the decimal point: 1/3 gives "0.333333333333333".
    QString text = QString::number(value, 'g', 15);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        // "1.5e-05" becomes "1.5E-5", "1e+20" becomes "1E20".
        QString mantissa = text.left(e);
        // toInt drops the '+' sign and any leading zeros of the exponent.
        int exponent = text.mid(e + 1).toInt();
        text = mantissa + QLatin1Char('E') + QString::number(exponent);
    }
    // The default QLocale's separator replaces the '.' written by QString::number.
    const QString point = QLocale().decimalPoint();
    if (point != QLatin1String("."))
        text.replace(QLatin1Char('.'), point);
    return text;
}
