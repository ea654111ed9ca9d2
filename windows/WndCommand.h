#pragma once
// Command records through which windows and controls ask each other for work. A record is
// executed at once (TWndBase::ExecuteCommand) or posted to a window as WM_WNDCOMMAND; either
// way the one who executes it frees it, also when the handler raises or the record is never
// delivered. Handlers neither free nor keep it: what they need later they copy.
#include "platform/win32/WinTypes.h"

#include <QString>
#include <cstdint>

class TBaseObject;

constexpr UINT WM_WNDCOMMAND = WM_USER + 50;

struct TWndCommand {
    TWndCommand(TBaseObject* sender, int code, std::intptr_t value = 0) : Sender(sender), Code(code), Value(value) {}
    // The text is borrowed: it must outlive the record.
    TWndCommand(TBaseObject* sender, int code, std::intptr_t value, const QString* text)
        : Sender(sender), Code(code), Value(value), Text(text)
    {
    }
    TWndCommand(const TWndCommand&) = delete;
    TWndCommand& operator=(const TWndCommand&) = delete;
    virtual ~TWndCommand() = default;

    TBaseObject* Sender;
    int Code;
    std::intptr_t Value;  // a number, or an object
    // A borrowed text, or a second number (TextValue) for the commands that carry two.
    union {
        const QString* Text = nullptr;
        std::intptr_t TextValue;
    };
};

// The commands that show something over an area: tool tip, dictionary word, tool image.
struct TWndTipCommand : TWndCommand {
    TWndTipCommand(TBaseObject* sender, int code) : TWndCommand(sender, code) {}

    QString TipText;
    RECT Rect;  // in the sender's coordinates
};
