#include "reader/book/EvaluationFeature.h"

#include "controls/dialogs/WndDialogBox.h"
#include "objects/ListIndex.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win32/WinUser.h"
#include "reader/settings/FolderMacros.h"
#include "reader/settings/ReaderConfig.h"
#include "reader/forms/DatosAlumno.h"
#include "reader/forms/FormExamenPrincipal.h"
#include "reader/page/ExamPdf.h"
#include "reader/page/ExamResult.h"
#include "reader/page/LstPagina.h"
#include "reader/page/WndContent.h"
#include "windows/CommandCodes.h"
#include "windows/Language.h"

#include <QScopeGuard>

void TEvaluationFeature::Register(TBookHost& host)
{
    Host = &host;
    host.RegisterCommand(cmEvaluatePage, [this](TWndCommand&) { EvaluatePage(); });
    host.RegisterCommand(cmExam, [this](TWndCommand& command) { OpenExam(int(command.Value)); });
}

void TEvaluationFeature::EvaluatePage()
{
    // Nothing on the page changes while it is marked. The message box hands the activation back
    // only to an enabled window: the reader's window takes it again once enabled, so that its
    // keys work at once.
    const HWND form = Host->HostWindow()->GetHandle();
    EnableWindow(form, 0);
    const auto enable = qScopeGuard([form] {
        EnableWindow(form, 1);
        if (!GetActiveWindow())
            SetActiveWindow(form);
    });
    TLstPagina* view = Host->PageView();
    double mark = 0;
    if (!view || !view->GetMark(mark))
        return;
    if (ReaderSettings.ExamSavePDF) {
        TFormDatosAlumno student;
        if (student.exec() != QDialog::Accepted)
            return;
        const TIndexRow* book = Host->BookRow();
        QString folder;
        // The user's folder the macro names is made with the result's folders when it is not
        // there yet. A macro that names no folder must not send the result to the working folder.
        if (!ExpandFolderMacros(ReaderSettings.ExamSaveFolder, folder, SpecialFolderLocation))
            throw EFCreateError(QStringLiteral("No existe la carpeta %1").arg(ReaderSettings.ExamSaveFolder));
        UpdateWindow(form);
        TExamResult(*view).Write(book ? book->Caption : QString(), student.GetStudentName(), mark, folder);
        if (TWndContent* content = Host->ContentWindow())
            ::InvalidateRect(content->GetHandle(), nullptr, 0);
    }
    ShowMessageBox(form, LanguageText(QStringLiteral("TestResultNote")) + QStringLiteral(" <B>") + MarkText(mark),
                   LanguageText(QStringLiteral("TestResultTitle")), 0, 0);
}

// The exam form over the main form, modal: the reader's window waits until it closes.
void TEvaluationFeature::OpenExam(int examCode)
{
    const HWND main = Host->FormHandle();
    TFormExamenPrincipal form(main);
    form.ExamCode = examCode;
    RECT bounds{};
    GetWindowRect(main, &bounds);
    form.SetBounds(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
    EnableWindow(main, 0);
    const auto enable = qScopeGuard([main] {
        EnableWindow(main, 1);
        SetActiveWindow(main);
    });
    form.ShowModal();
}
