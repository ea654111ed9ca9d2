#pragma once
// A compile or run error of a script, with the place in the source where it arose.
// Host handlers may throw any Exception; the engine turns it into a run error at the call.
#include "platform/vcl/SysUtils.h"

class EScriptError : public Exception {
public:
    explicit EScriptError(const QString& message, int line = 0, int column = 0, int unit = 0)
        : Exception(message), line_(line), column_(column), unit_(unit)
    {
    }
    int Line() const { return line_; }
    int Column() const { return column_; }
    // Index of the source: 0 is the script itself, then the units in the order they were loaded.
    int Unit() const { return unit_; }
    bool HasPosition() const { return line_ > 0; }
    void SetPosition(int line, int column, int unit)
    {
        line_ = line;
        column_ = column;
        unit_ = unit;
    }
    // A limit (steps, stack, nested runs) that the script's own try cannot catch.
    bool IsFatal() const { return fatal_; }
    void SetFatal() { fatal_ = true; }

private:
    bool fatal_ = false;
    int line_;
    int column_;
    int unit_;
};

// What a script stopped at one of its bounds says; the reader shows it to the user.
inline QString ScriptStepLimitText() { return QStringLiteral("El script ha superado su límite de pasos"); }
inline QString ScriptTimeLimitText() { return QStringLiteral("El script ha superado su límite de tiempo"); }
inline QString ScriptMemoryLimitText() { return QStringLiteral("El script ha superado su límite de memoria"); }
inline QString ScriptCallDepthText() { return QStringLiteral("El script ha superado su límite de llamadas anidadas"); }
inline QString ScriptRunDepthText()
{
    return QStringLiteral("El script ha superado su límite de ejecuciones anidadas");
}
