// The book window's marking of the shown page: the page's mark on the scale of 0 to 10 in the
// styled message box.
#include "reader/WndLibro.h"

#include "controls/dialogs/WndDialogBox.h"
#include "objects/ValueText.h"
#include "platform/win32/WinUser.h"
#include "reader/LstPagina.h"
#include "windows/Language.h"

#include <QScopeGuard>

QString MarkText(double mark)
{
    QString text = QString::number(mark, 'f', 2);
    text.replace(u'.', DecimalSeparator());
    return text;
}

void TWndLibro::HandleEvaluatePage()
{
    // Nothing on the page changes while it is marked. The message box hands the activation back
    // only to an enabled window: the reader's window takes it again once enabled, so that its
    // keys work at once.
    const HWND form = GetHandle();
    EnableWindow(form, 0);
    const auto enable = qScopeGuard([form] {
        EnableWindow(form, 1);
        if (!GetActiveWindow())
            SetActiveWindow(form);
    });
    double mark = 0;
    if (!PageView || !PageView->GetMark(mark))
        return;
    ShowMessageBox(form, LanguageText(QStringLiteral("TestResultNote")) + QStringLiteral(" <B>") + MarkText(mark),
                   LanguageText(QStringLiteral("TestResultTitle")), 0, 0);
}
