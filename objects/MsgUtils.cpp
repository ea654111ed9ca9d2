#include "objects/MsgUtils.h"

#include <QMessageBox>
#include <cerrno>
#include <cstring>

TMessageBoxFunc MessageBoxHook = DefaultMessageBox;

int DefaultMessageBox(HWND, const QString& text, const QString& caption, int, UINT flags)
{
    QMessageBox box;
    box.setText(text);
    box.setWindowTitle(caption);
    switch (flags & 0xF0u) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    switch (flags & 0x0Fu) {
    case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MB_YESNOCANCEL: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
    case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    switch (box.exec()) {
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return IDOK;
    }
}

void ShowSystemError(HWND owner, int errorCode)
{
    const int code = errorCode == 0 ? errno : errorCode;
    MessageBoxHook(owner, QString::fromLocal8Bit(std::strerror(code)), QStringLiteral("Error"), 0, MB_ICONERROR);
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
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}
