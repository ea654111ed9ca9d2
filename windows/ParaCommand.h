#pragma once
// The command records that the active nodes of a paragraph raise: a link to an address, a tool
// image and an inline button. Each field has its own type: the address is an owned text, the
// numbers are numbers. Links to a block use a plain TWndCommand, tool tips and dictionary words
// a TWndTipCommand.
#include "windows/CommandCodes.h"
#include "windows/WndCommand.h"

#include <QString>

// cmLinkUrl: the address is the tip text, so readers of either record find it there.
struct TWndUrlCommand : TWndTipCommand {
    TWndUrlCommand(TBaseObject* sender, const QString& url) : TWndTipCommand(sender, cmLinkUrl) { TipText = url; }
    const QString& Url() const { return TipText; }
};

// cmToolImage: the image element; its width in Value, its height in TextValue.
struct TWndToolImgCommand : TWndTipCommand {
    TWndToolImgCommand(TBaseObject* sender, int element, int number2, int number3)
        : TWndTipCommand(sender, cmToolImage), Element(element)
    {
        Value = number2;
        TextValue = number3;
    }
    int Element;
};

// cmInlineButton: the element of an inline button; its two numbers in Value and TextValue.
struct TWndButtonCommand : TWndCommand {
    TWndButtonCommand(TBaseObject* sender, int element, int number2, int number3, bool flag, RECT rect)
        : TWndCommand(sender, cmInlineButton, number2), Element(element), Flag(flag), Rect(rect)
    {
        TextValue = number3;
    }
    int Element;
    bool Flag;
    RECT Rect;
};
