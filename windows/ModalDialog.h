#pragma once
// A dialog of the reader's own windows shown modally over an owner. It lives on the heap: a
// window frees itself when its native window goes, and the owner may close (taking the dialog
// along) while the dialog waits.
#include "windows/MainStyleList.h"
#include "windows/StyleList.h"
#include "windows/WndBase.h"

#include <QScopeGuard>

// Styles the dialog as an input dialog, shows it and hands it to read with its modal result
// before it is freed, also when read throws. A dialog that went during its loop is not read and
// gives 0.
template <class TDialog, class TRead>
int RunModalDialog(TDialog* dialog, TWndBase* owner, TRead read)
{
    const std::weak_ptr<const bool> alive = dialog->Liveness();
    const auto free = qScopeGuard([&] {
        if (IsAlive(alive))
            delete dialog;
    });
    if (CurrentStyle)
        dialog->ApplyStyle(CurrentStyle->InputDialog);
    dialog->SetOwner(owner);
    const int result = dialog->ShowModal();
    if (!IsAlive(alive))
        return 0;
    read(*dialog, result);
    return result;
}
