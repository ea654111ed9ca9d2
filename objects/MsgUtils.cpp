/*
 * Sends error messages through the replaceable MessageBoxHook, and provides small text helpers:
 * real numbers shown with a decimal comma, accented vowels folded to plain ones, and a check for
 * digit-only text.
 */
#include "objects/MsgUtils.h"

#include "platform/win32/WinDialogs.h"

#include <cerrno>
#include <cstring>

TMessageBoxFunc MessageBoxHook = DefaultMessageBox;

int DefaultMessageBox(HWND owner, const QString& text, const QString& caption, int, UINT flags)
{
    // The width argument is not used; only the owner, text, caption and flags reach the system
    // box.
    return MessageBox(owner, text, caption, flags);
}

void ShowSystemError(HWND owner, int errorCode)
{
    const int code = errorCode == 0 ? errno : errorCode;
    MessageBoxHook(owner, QString::fromLocal8Bit(std::strerror(code)), QStringLiteral("Error"), 0, MB_ICONERROR);
}

QString ShownReal(double value, int decimals)
{
    // number() with 'f' always writes a point, so swapping it gives the comma: 3.14159 with 2
    // decimals becomes "3.14", then "3,14".
    QString text = QString::number(value, 'f', decimals);
    return text.replace(u'.', u',');
}

void FoldAccentChar(QChar& c)
{
    static constexpr char16_t kFrom[] = u"áéíóúÁÉÍÓÚ";
    static constexpr char16_t kTo[] = u"aeiouAEIOU";
    for (int i = 0; i < 10; ++i)
        if (c.unicode() == kFrom[i]) {
            c = QChar(kTo[i]);
            return;
        }
}

void FoldAccents(QString& text)
{
    for (QChar& c : text)
        FoldAccentChar(c);
}

bool IsDigitString(const QString& text)
{
    // An empty text is not a number, and only ASCII 0 to 9 pass.
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}
