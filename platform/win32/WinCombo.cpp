// The built-in "COMBOBOX" class: a drop-down list shown by a QComboBox, chosen from without
// typing (the list style the program uses). The window procedure answers the item, selection
// and text messages; a choice the user makes reaches the parent as WM_COMMAND with
// CBN_SELCHANGE, a selection set by the program does not.
#include "platform/win32/WinState.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <optional>

namespace winlayer {
namespace {

class TComboWidget : public QComboBox {
public:
    TComboWidget(HWND hwnd, QWidget* parent) : QComboBox(parent), hwnd_(hwnd)
    {
        setEditable(false);
        connect(this, &QComboBox::activated, this, [hwnd] {
            const TWindowRecord* rec = Find(hwnd);
            if (!rec || !rec->IsChild() || rec->destroying)
                return;
            const HWND parent = rec->parent;
            Guarded([&] { SendMessageW(parent, WM_COMMAND, MAKEWPARAM(int(rec->id), CBN_SELCHANGE), LPARAM(hwnd)); });
        });
    }

    HFONT Font = nullptr;  // as given by WM_SETFONT; the caller owns it

    // Where the chosen item's text and the drop-down arrow show, as the style lays them out; the
    // label keeps one pixel off either side of its field.
    void Layout(COMBOBOXINFO& info) const
    {
        QStyleOptionComboBox option;
        initStyleOption(&option);
        const auto place = [&](QStyle::SubControl part) {
            return style()->subControlRect(QStyle::CC_ComboBox, &option, part, this);
        };
        const QRect item = place(QStyle::SC_ComboBoxEditField).adjusted(1, 0, -1, 0);
        const QRect arrow = place(QStyle::SC_ComboBoxArrow);
        info.rcItem = RECT{item.left(), item.top(), item.right() + 1, item.bottom() + 1};
        info.rcButton = RECT{arrow.left(), arrow.top(), arrow.right() + 1, arrow.bottom() + 1};
        info.stateButton = 0;
        info.hwndCombo = hwnd_;
        info.hwndItem = info.hwndList = nullptr;
    }

    void SetOwnColour(std::optional<TColor> colour)
    {
        QPalette palette = this->palette();
        const QColor base = colour ? QColor(*colour & 0xFF, (*colour >> 8) & 0xFF, (*colour >> 16) & 0xFF)
                                   : QPalette().color(QPalette::Button);
        palette.setColor(QPalette::Button, base);
        palette.setColor(QPalette::Base, base);
        setPalette(palette);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (HookTakesFieldKey(hwnd_, *e))
            e->accept();
        else
            QComboBox::keyPressEvent(e);
    }

private:
    HWND hwnd_;
};

TComboWidget* ComboOf(HWND hwnd)
{
    const TWindowRecord* rec = Find(hwnd);
    return rec ? dynamic_cast<TComboWidget*>(rec->widget.data()) : nullptr;
}

bool ValidIndex(const QComboBox* combo, WPARAM index) { return LONG(index) >= 0 && int(LONG(index)) < combo->count(); }

LRESULT ComboWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    TComboWidget* combo = ComboOf(hwnd);
    if (!combo)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    // Adding items selects none of them, as the system does (Qt would select the first).
    case CB_ADDSTRING: {
        const int selected = combo->currentIndex();
        combo->addItem(lParam ? QString::fromUtf16(reinterpret_cast<LPCWSTR>(lParam)) : QString());
        combo->setCurrentIndex(selected);
        return LRESULT(combo->count() - 1);
    }
    case CB_RESETCONTENT: combo->clear(); return 0;
    case CB_GETCOUNT: return LRESULT(combo->count());
    case CB_GETCURSEL: return LRESULT(combo->currentIndex());
    // An index outside the list clears the selection and fails, as the system does.
    case CB_SETCURSEL:
        if (!ValidIndex(combo, wParam)) {
            combo->setCurrentIndex(-1);
            return CB_ERR;
        }
        combo->setCurrentIndex(int(LONG(wParam)));
        return LRESULT(wParam);
    case CB_GETLBTEXTLEN: return ValidIndex(combo, wParam) ? LRESULT(combo->itemText(int(wParam)).size()) : CB_ERR;
    // The buffer must hold CB_GETLBTEXTLEN characters and the terminating zero.
    case CB_GETLBTEXT: {
        if (!ValidIndex(combo, wParam) || !lParam)
            return CB_ERR;
        const QString text = combo->itemText(int(wParam));
        return CopyTextOut(text, WPARAM(text.size() + 1), lParam);
    }
    case WM_GETTEXTLENGTH: return LRESULT(combo->currentText().size());
    case WM_GETTEXT: return CopyTextOut(combo->currentText(), wParam, lParam);
    case WM_SETFONT: {
        QFont font;
        if (FontOf(reinterpret_cast<HGDIOBJ>(wParam), &font)) {
            combo->Font = reinterpret_cast<HFONT>(wParam);
            combo->setFont(font);
        }
        return 0;
    }
    case WM_GETFONT: return LRESULT(combo->Font);
    case CB_GETCOMBOBOXINFO:
        if (auto* info = reinterpret_cast<COMBOBOXINFO*>(lParam)) {
            combo->Layout(*info);
            return 1;
        }
        return 0;
    case EM_SETBKGNDCOLOR: combo->SetOwnColour(wParam ? std::nullopt : std::optional<TColor>(TColor(lParam))); return 0;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace

std::shared_ptr<const TWindowClass> ComboClass()
{
    static const auto cls =
        std::make_shared<const TWindowClass>(TWindowClass{QStringLiteral("COMBOBOX"), ComboWindowProc, CS_DBLCLKS,
                                                          LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_ARROW)), nullptr});
    return cls;
}

QWidget* CreateComboWidget(TWindowRecord& rec, QWidget* parent)
{
    auto* combo = new TComboWidget(rec.handle, parent);
    combo->setEnabled(rec.IsEnabled());
    return combo;
}

bool IsFieldClass(const TWindowRecord& rec)
{
    return rec.windowClass == EditClass() || rec.windowClass == ComboClass();
}

}  // namespace winlayer
