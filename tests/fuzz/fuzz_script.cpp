// libFuzzer target: arbitrary sources in both dialects must compile or fail cleanly, and
// what compiles must run or stop within its limits.
#include "platform/script/ScriptEngine.h"
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    TScriptEngine engine;
    engine.SetMaxSteps(2000);
    engine.SetMaxSleepPerRun(0);
    engine.SetSyntaxType(data[0] & 1 ? QStringLiteral("C++Script") : QStringLiteral("PascalScript"));
    engine.SetUnitHandler([](const QString& name) { return name.size() < 3 ? QStringLiteral("const U = 1;") : QString(); });
    engine.SetSource(QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));
    if (engine.Compile())
        engine.Execute();
    return 0;
}
