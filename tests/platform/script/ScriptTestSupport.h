#pragma once
// An engine with a "Print" procedure that collects what scripts print, joined with "|"; the
// messages it shows are collected as "box:" and their text.
#include "platform/script/ScriptEngine.h"
#include <QStringList>
#include <ostream>

namespace scripttest {

inline QString Text(const TScriptValue& v)
{
    switch (v.GetKind()) {
    case TScriptValue::Kind::Nil: return QStringLiteral("nil");
    case TScriptValue::Kind::Integer: return QString::number(v.ToInteger());
    case TScriptValue::Kind::Real: return ScriptFloatToStr(v.ToReal());
    case TScriptValue::Kind::Boolean: return v.ToBoolean() ? QStringLiteral("True") : QStringLiteral("False");
    case TScriptValue::Kind::String: return v.ToString();
    default: return v.TypeName();
    }
}

struct TPrintingEngine {
    TScriptEngine engine;
    QStringList printed;

    TPrintingEngine()
    {
        engine.AddFunction(QStringLiteral("procedure Print(const V: Variant)"), [this](TScriptCall& c) {
            printed << Text(c.Params[0]);
            return TScriptValue();
        });
        engine.SetMessageHandler([this](const QString& text) { printed << QStringLiteral("box:") + text; });
    }

    // What the script printed, or "error: message @ line:column" when it failed.
    QString Run(const QString& syntax, const QString& source)
    {
        printed.clear();
        engine.SetSyntaxType(syntax);
        engine.SetSource(source);
        if (!engine.Run())
            return QStringLiteral("error: %1 @ %2").arg(engine.ErrorMessage(), engine.ErrorPos());
        return printed.join(QLatin1Char('|'));
    }
};

// A program in one dialect and what it prints (or the error it stops with).
struct TProgramCase {
    const char* name;
    const char* syntax;
    const char* source;
    const char* expected;
};

inline void PrintTo(const TProgramCase& c, std::ostream* os) { *os << c.name; }

inline const char* const P = "PascalScript";
inline const char* const C = "C++Script";

}  // namespace scripttest
