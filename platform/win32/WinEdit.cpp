// The built-in "EDIT" class: a single-line text field shown by a QLineEdit, which reads its
// own keys and mouse; the window procedure answers the text and selection messages.
#include "platform/win32/WinState.h"

#include <QLineEdit>

namespace winlayer {
namespace {

class TEditWidget : public QLineEdit {
public:
    TEditWidget(HWND hwnd, QWidget* parent) : QLineEdit(parent), hwnd_(hwnd) {}

protected:
    // A click into the field gives it the layer's focus as well.
    void focusInEvent(QFocusEvent* e) override
    {
        QLineEdit::focusInEvent(e);
        if (GetFocus() != hwnd_)
            Guarded([&] { SetFocus(hwnd_); });
    }

private:
    HWND hwnd_;
};

QLineEdit* EditOf(HWND hwnd)
{
    const TWindowRecord* rec = Find(hwnd);
    return rec ? qobject_cast<QLineEdit*>(rec->widget.data()) : nullptr;
}

LRESULT EditWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    QLineEdit* edit = EditOf(hwnd);
    if (!edit)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_SETTEXT:
        edit->setText(lParam ? QString::fromUtf16(reinterpret_cast<LPCWSTR>(lParam)) : QString());
        return 1;
    case WM_GETTEXTLENGTH:
        return LRESULT(edit->text().size());
    case WM_GETTEXT:
        return CopyTextOut(edit->text(), wParam, lParam);
    case EM_SETSEL: {
        const int length = int(edit->text().size());
        const int start = int(LONG(wParam));
        int end = int(LONG(lParam));
        if (start < 0) {
            edit->deselect();
            return 0;
        }
        if (end < 0 || end > length)
            end = length;
        const int from = std::min(start, length);
        edit->setSelection(from, std::max(0, end - from));
        return 0;
    }
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace

std::shared_ptr<const TWindowClass> EditClass()
{
    static const auto cls = std::make_shared<const TWindowClass>(
        TWindowClass{QStringLiteral("EDIT"), EditWindowProc, CS_DBLCLKS, LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_IBEAM)), nullptr});
    return cls;
}

QWidget* CreateEditWidget(TWindowRecord& rec, QWidget* parent)
{
    auto* edit = new TEditWidget(rec.handle, parent);
    edit->setFrame((rec.style & WS_BORDER) != 0);
    edit->setText(rec.text);
    edit->setEnabled(rec.IsEnabled());
    return edit;
}

}  // namespace winlayer
