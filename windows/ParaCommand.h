#pragma once
// The command records that the active nodes of a paragraph raise: a link to an address, a tool
// image and an inline button. Each field has its own type: the address is an owned text, the
// numbers are numbers. Links to a block use a plain TWndCommand, tool tips and dictionary words
// a TWndTipCommand.
#include "windows/WndCommand.h"

#include <QString>

constexpr int kCmdLinkBlock = 111;
constexpr int kCmdDictionary = 116;
constexpr int kCmdToolTip = 132;
constexpr int kCmdToolImage = 133;
constexpr int kCmdParaButton = 134;
constexpr int kCmdLinkUrl = 145;

// Command 145: the address is the tip text, so readers of either record find it there.
struct TWndUrlCommand : TWndTipCommand {
    TWndUrlCommand(TBaseObject* sender, const QString& url) : TWndTipCommand(sender, kCmdLinkUrl)
    {
        TipText = url;
    }
    const QString& Url() const { return TipText; }
};

// Command 133: the image element; its width in Value, its height in TextValue.
struct TWndToolImgCommand : TWndTipCommand {
    TWndToolImgCommand(TBaseObject* sender, int element, int number2, int number3)
        : TWndTipCommand(sender, kCmdToolImage), Element(element)
    {
        Value = number2;
        TextValue = number3;
    }
    int Element;
};

// Command 134: the element of an inline button; its two numbers in Value and TextValue.
struct TWndButtonCommand : TWndCommand {
    TWndButtonCommand(TBaseObject* sender, int element, int number2, int number3, bool flag, RECT rect)
        : TWndCommand(sender, kCmdParaButton, number2), Element(element), Flag(flag), Rect(rect)
    {
        TextValue = number3;
    }
    int Element;
    bool Flag;
    RECT Rect;
};
