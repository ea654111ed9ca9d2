// The book window's marking of the shown page: the page's mark on the scale of 0 to 10 in the
// styled message box, and, when the settings ask for it, the result document written for the
// student who answered.
#include "reader/WndLibro.h"

#include "controls/dialogs/WndDialogBox.h"
#include "objects/ValueText.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win32/WinUser.h"
#include "reader/DatosAlumno.h"
#include "reader/FolderMacros.h"
#include "reader/LstPagina.h"
#include "reader/ReaderConfig.h"
#include "reader/WndContent.h"
#include "reader/WndIdxMateria.h"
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
    if (ReaderSettings.ExamSavePDF) {
        TFormDatosAlumno student;
        if (student.exec() != QDialog::Accepted)
            return;
        const TIndexRow* book = SubjectsIndex ? SubjectsIndex->GetBookRow() : nullptr;
        QString folder;
        // The user's folder the macro names is made with the result's folders when it is not
        // there yet. A macro that names no folder must not send the result to the working folder.
        if (!ExpandFolderMacros(ReaderSettings.ExamSaveFolder, folder, SpecialFolderLocation))
            throw EFCreateError(QStringLiteral("No existe la carpeta %1").arg(ReaderSettings.ExamSaveFolder));
        UpdateWindow(form);
        PageView->WriteExamPdf(book ? book->Caption : QString(), student.GetStudentName(), mark, folder);
        if (ContentWindow)
            ::InvalidateRect(ContentWindow->GetHandle(), nullptr, 0);
    }
    ShowMessageBox(form, LanguageText(QStringLiteral("TestResultNote")) + QStringLiteral(" <B>") + MarkText(mark),
                   LanguageText(QStringLiteral("TestResultTitle")), 0, 0);
}
