#pragma once
// Values that scripts compute with, and the declared types of variables and parameters.
// Object values are weak: they watch a lifetime token of the host object, so a script that
// keeps a reference to an object that is gone gets a script error instead of a dangling pointer.
#include <QHash>  // std::hash<QString> for the name tables
#include <QString>
#include <memory>
#include <unordered_set>
#include <variant>
#include <vector>

class TScriptClass;
struct TScriptArrayType;
struct TScriptArray;

// The type a variable, parameter or result is declared with. Variant takes any value;
// the other kinds convert what is assigned to them (see TScriptValue::ConvertTo).
struct TScriptType {
    enum Kind : quint8 { Variant, Integer, Real, Boolean, String, Object, Array };
    // Integer only: what a value stored in the variable wraps around to.
    enum Width : quint8 { Int64, Int32, UInt32, Int16, UInt16, Int8, UInt8 };
    TScriptType() = default;
    TScriptType(Kind k, const TScriptClass* c = nullptr, Width w = Int64) : kind(k), cls(c), width(w) {}

    Kind kind = Variant;
    const TScriptClass* cls = nullptr;  // Object only: the declared class
    Width width = Int64;
    bool truncates = false;  // Integer only: a real stored here drops its fraction (C++Script), else rounds
    std::shared_ptr<const TScriptArrayType> array;  // Array only: bounds and elements

    QString Name() const;
    // Integers that arithmetic keeps in 32 bits, as the dialects' int and Integer are.
    bool IsNarrowInteger() const { return kind == Integer && width != Int64 && width != UInt32; }
};

// Arrays: static ones have fixed bounds, dynamic ones start empty and from 0 and are sized by
// SetLength. A multi-dimensional array is an array of arrays. Sets are dynamic arrays too.
// A record is stored as a static array from 0 with one element per field, in their order: it
// is a value like the arrays, copied when assigned or passed by value.
struct TScriptArrayType {
    TScriptType element;
    bool dynamic = true;
    qint64 low = 0;
    qint64 count = 0;
    std::vector<std::pair<QString, TScriptType>> fields;  // a record's names and types

    bool IsRecord() const { return !fields.empty(); }
};

// The integer as a variable of that width holds it (two's complement wrap-around).
qint64 WrapInteger(qint64 value, TScriptType::Width width);

// A reference to a host or script-created object. The instance pointer is only handed out
// while the lifetime token it watches is alive.
struct TScriptObjectRef {
    void* instance = nullptr;
    const TScriptClass* cls = nullptr;  // the object's most derived registered class
    std::weak_ptr<const void> life;

    bool IsAlive() const { return !life.expired(); }
};

// A lifetime token for host objects that scripts may see: embed one in the object and hand
// Watch() to TScriptValue::Object. When the object goes, every script reference to it goes stale.
class TScriptLifetime {
public:
    TScriptLifetime() : token_(std::make_shared<char>(0)) {}
    TScriptLifetime(const TScriptLifetime&) : TScriptLifetime() {}
    TScriptLifetime& operator=(const TScriptLifetime&) { return *this; }
    std::weak_ptr<const void> Watch() const { return token_; }

private:
    std::shared_ptr<char> token_;
};

class TScriptValue {
public:
    enum class Kind : quint8 { Nil, Integer, Real, Boolean, String, Object, Array };
    using TArray = std::vector<TScriptValue>;

    TScriptValue() = default;
    TScriptValue(int v) : data_(qint64(v)) {}
    TScriptValue(qint64 v) : data_(v) {}
    TScriptValue(double v) : data_(v) {}
    TScriptValue(bool v) : data_(v) {}
    TScriptValue(const QString& v) : data_(v) {}
    TScriptValue(const char* v) : data_(QString::fromUtf8(v)) {}
    static TScriptValue Object(void* instance, const TScriptClass* cls, std::weak_ptr<const void> life);
    static TScriptValue Array(TArray items);  // from 0, without a declared element
    // An array of count copies of fill (the element's default, also for SetLength) from low.
    static TScriptValue NewArray(qint64 low, const TScriptValue& fill, qint64 count);

    Kind GetKind() const { return Kind(data_.index()); }
    bool IsNil() const { return GetKind() == Kind::Nil; }
    bool IsNumber() const { return GetKind() == Kind::Integer || GetKind() == Kind::Real; }

    // Strict readers: a value of another kind raises EScriptError ("Incompatible types").
    qint64 ToInteger() const;
    double ToReal() const  // integers widen
    {
        if (auto p = std::get_if<double>(&data_))
            return *p;
        return IntegerToReal();
    }
    // Stores a real, keeping the storage when the value holds one already.
    void SetReal(double v)
    {
        if (auto p = std::get_if<double>(&data_))
            *p = v;
        else
            data_ = v;
    }
    bool ToBoolean() const;
    QString ToString() const;
    const TArray& ToArray() const;
    const TScriptArray& ToArrayData() const;
    // The array for writing: arrays are values, copied when shared (on their first change).
    TScriptArray& MutableArray();
    // The object reference (nil gives nullptr); does not check that the object still lives.
    const TScriptObjectRef* ObjectRef() const { return std::get_if<TScriptObjectRef>(&data_); }
    // The live instance of an object value, nullptr for nil; a stale reference raises EScriptError.
    void* Instance() const;
    // True for booleans that are true and for non-zero integers (conditions of both dialects).
    bool IsTrue() const;

    QString TypeName() const;
    // The value as the declared type holds it; raises EScriptError when it cannot.
    TScriptValue ConvertTo(const TScriptType& type) const;
    static TScriptValue DefaultOf(const TScriptType& type);
    // The bytes of this value's text or elements, not counting what it shares with values
    // already in `seen`; the arrays inside are added to `pending` for the caller to measure.
    qint64 Footprint(std::unordered_set<const void*>& seen, std::vector<const TScriptValue*>& pending) const;
    // The bytes of its own storage (not the elements' texts), as a measure of what making it took.
    qint64 ShallowBytes() const;

private:
    double IntegerToReal() const;

    std::variant<std::monostate, qint64, double, bool, QString, TScriptObjectRef, std::shared_ptr<TScriptArray>> data_;
};

struct TScriptArray {
    qint64 low = 0;
    TScriptValue fill;  // the value new elements start with
    TScriptValue::TArray items;
};

// Arrays larger than this are refused where they are declared or sized.
constexpr qint64 kScriptMaxArrayItems = 1'000'000;

// The memory budget of the run executing on this thread (none outside a run): the first
// raises ScriptMemoryLimitText (ScriptError.h) when bytes more would not fit, the second counts bytes allocated.
void CheckScriptAllocation(qint64 bytes);
void ChargeScriptMemory(qint64 bytes);

// Text of a real number as the scripts' FloatToStr writes it: 15 significant digits, the
// locale's decimal separator, "E" exponents.
QString ScriptFloatToStr(double value);
