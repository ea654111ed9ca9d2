// libFuzzer target: arbitrary sources in both dialects must compile or fail cleanly, and
// what compiles must run or stop within its limits. The first byte picks the dialect (odd:
// "C++Script", so the seeds start with "P" or "C").
//
// Seeds also check values: a seed that ends with the line "// expect HHHHHHHH TEXT" must print
// TEXT (what Print printed, joined with "|", or "error: MESSAGE" when it stops). HHHHHHHH is
// the FNV-1a hash (32 bits, hexadecimal) of the whole input with those eight digits left out,
// so a mutated seed no longer claims the expectation and only unchanged seeds are checked.
#include "platform/script/ScriptEngine.h"
#include <QLocale>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

const char kMarker[] = "\n// expect ";
constexpr size_t kMarkerSize = sizeof(kMarker) - 1;
constexpr size_t kHashSize = 8;

quint32 Fnv1a(const uint8_t* data, size_t size, quint32 hash = 2166136261u)
{
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 16777619u;
    return hash;
}

// The expected text when the input carries an expectation that belongs to it.
std::optional<QString> Expectation(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const size_t at = text.rfind(kMarker);
    if (at == std::string_view::npos || at + kMarkerSize + kHashSize + 1 > size)
        return std::nullopt;
    const size_t hashAt = at + kMarkerSize;
    bool ok = false;
    const quint32 claimed = QByteArray(text.data() + hashAt, kHashSize).toUInt(&ok, 16);
    const quint32 actual = Fnv1a(data + hashAt + kHashSize, size - hashAt - kHashSize, Fnv1a(data, hashAt));
    if (!ok || claimed != actual || text[hashAt + kHashSize] != ' ')
        return std::nullopt;
    QString expected =
        QString::fromUtf8(text.data() + hashAt + kHashSize + 1, qsizetype(size - hashAt - kHashSize - 1));
    while (expected.endsWith(QLatin1Char('\n')) || expected.endsWith(QLatin1Char('\r')))
        expected.chop(1);
    return expected;
}

QString Text(const TScriptValue& v)
{
    switch (v.GetKind()) {
    case TScriptValue::Kind::Integer: return QString::number(v.ToInteger());
    case TScriptValue::Kind::Real: return ScriptFloatToStr(v.ToReal());
    case TScriptValue::Kind::Boolean: return v.ToBoolean() ? QStringLiteral("True") : QStringLiteral("False");
    case TScriptValue::Kind::String: return v.ToString();
    default: return v.TypeName();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    QLocale::setDefault(QLocale::c());
    QStringList printed;
    TScriptEngine engine;
    engine.SetMaxSteps(2000);
    engine.SetMaxSleepPerRun(0);
    engine.SetMaxMemory(16 * 1024 * 1024);  // keeps each input fast; the budget's own paths get fuzzed too
    engine.SetMessageHandler([&](const QString& text) { printed << text; });
    engine.AddFunction(QStringLiteral("procedure Print(const V: Variant)"), [&](TScriptCall& c) {
        printed << Text(c.Params[0]);
        return TScriptValue();
    });
    engine.SetSyntaxType(data[0] & 1 ? QStringLiteral("C++Script") : QStringLiteral("PascalScript"));
    engine.SetUnitHandler(
        [](const QString& name) { return name.size() < 3 ? QStringLiteral("const U = 1;") : QString(); });
    engine.SetSource(QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));
    const bool ok = engine.Compile() && engine.Execute();
    if (const std::optional<QString> expected = Expectation(data, size)) {
        const QString got = ok ? printed.join(QLatin1Char('|')) : QStringLiteral("error: ") + engine.ErrorMessage();
        if (got != *expected) {
            std::fprintf(stderr, "seed printed \"%s\", expected \"%s\"\n", qPrintable(got), qPrintable(*expected));
            std::abort();
        }
    }
    return 0;
}
