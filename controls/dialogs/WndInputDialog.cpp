#include "controls/dialogs/WndInputDialog.h"

#include "controls/widgets/CtrlButton.h"
#include "controls/widgets/CtrlEdit.h"
#include "controls/widgets/CtrlText.h"
#include "platform/win32/WinGdi.h"
#include "platform/win32/WinUser.h"
#include "windows/Language.h"
#include "windows/MainStyleList.h"
#include "windows/StyleWindow.h"
#include "windows/TextFont.h"

namespace {

constexpr TColor kEditBack = 0xE6E6E6;
constexpr int kPageDigits = 5;

void CentreOnScreen(TWndBase& window)
{
    window.SetPosition((GetSystemMetrics(SM_CXSCREEN) - window.Width) / 2,
                       (GetSystemMetrics(SM_CYSCREEN) - window.Height) / 2);
}

void ApplyBackground(TBackground& background, const TStyleInputDialog& style)
{
    background.SetBackInfo(style.BackInfo);
    background.SetImage(StylePackage, style.BackgImage);
    background.SetBackMode(bmNineGrid);
}

}  // namespace

// ---- TWndInputDialog ----

TWndInputDialog::TWndInputDialog()
{
    Movable = true;
    TitleLabel = AddLabel(0, 0);
    AcceptButton = AddButton(kDialogAccept, QStringLiteral("DlgAceptar.png"));
    CancelButton = AddButton(kDialogCancel, QStringLiteral("DlgCancelar.png"));
    CloseButton = AddButton(kDialogClose, QStringLiteral("DlgCerrar.png"));
}

void TWndInputDialog::ApplyStyle(const TStyleInputDialog& style)
{
    ApplyBackground(*Background, style);
    Background->SetSize(Width, Height);
    const RECT& cl = Background->BackInfo.ClRect;
    TitleLabel->SetFont(style.TitleFont);
    TitleLabel->MoveTo(style.TitlePos.x, style.TitlePos.y);
    CancelButton->MoveTo(Width - cl.right - CancelButton->Width, Height - cl.bottom - CancelButton->Height);
    AcceptButton->MoveTo(CancelButton->Left - AcceptButton->Width - 8, CancelButton->Top);
    CloseButton->MoveTo(Width - cl.right - CloseButton->Width, style.TitlePos.y);
}

// The window is moved, not only told where it is: it exists by now.
void TWndInputDialog::HandleCreated()
{
    CentreOnScreen(*this);
    SetControlText(Handle, TitleLabel->Text);  // its title is its name on the desktop
    TWndDialog::HandleCreated();
}

void TWndInputDialog::HandleCommand(TWndCommand& command)
{
    switch (command.Code) {
    case kDialogClose:
    case kDialogCancel:
        if (CancelButton->Enabled && CloseButton->Enabled)
            ModalResult = IDCANCEL;
        break;
    case kDialogAccept:
        if (AcceptButton->Enabled)
            ModalResult = IDOK;
        break;
    default: break;
    }
}

bool TWndInputDialog::Accept()
{
    ExecuteCommand(this, std::make_unique<TWndCommand>(this, kDialogAccept));
    return true;
}

bool TWndInputDialog::Cancel()
{
    ExecuteCommand(this, std::make_unique<TWndCommand>(this, kDialogCancel));
    return true;
}

// ---- TWndSelectPage ----

TWndSelectPage::TWndSelectPage()
{
    Width = 250;
    Height = 132;
    PageLabel = AddLabel(0, 0);
    PageLabel->SetAutoSize(false);
    PageLabel->SetSingleLine(true);
    PageLabel->SetHorzAlign(kAlignFar);
    PageEdit = new TCtrlEdit;
    PageEdit->Width = 64;
    PageEdit->SetVisible(true);
    PageEdit->SetMaxLength(kPageDigits);
    PageEdit->ReplacesSelection = true;
    PageEdit->OnChange = [this](TCtrlEdit*) { PageChanged(); };
    PageEdit->SetOwnerWindow(this);
}

void TWndSelectPage::ApplyStyle(const TStyleInputDialog& style)
{
    TWndInputDialog::ApplyStyle(style);
    const RECT& cl = Background->BackInfo.ClRect;
    PageLabel->MoveTo(cl.left, cl.top + 12);
    PageLabel->SetWidth((Width - cl.left - cl.right) / 2);
    PageLabel->SetFont(style.LabelFont);
    PageLabel->SetText(LanguageText(QStringLiteral("PrintPageText")));
    TitleLabel->SetText(LanguageText(QStringLiteral("BtnFindPage")));
    PageEdit->SetFont(style.EditFont);
    PageEdit->MoveTo(PageLabel->Left + PageLabel->Width + 4, PageLabel->Top);
}

void TWndSelectPage::HandleCreated()
{
    TWndInputDialog::HandleCreated();
    if (PageNumber != 0)
        PageEdit->SetText(QString::number(PageNumber));
    // Accept starts as the text allows, also when no change has come yet.
    PageChanged();
    SetFocusedControl(PageEdit);
}

void TWndSelectPage::HandleCommand(TWndCommand& command)
{
    if (command.Code == kDialogAccept && (!IsPageNumber(PageEdit->GetText()) || !PageTaken()))
        return;
    TWndInputDialog::HandleCommand(command);
}

// The check may show a box, whose loop may end the dialog: one that went is not touched again.
bool TWndSelectPage::PageTaken()
{
    if (!CheckPage)
        return true;
    const std::weak_ptr<const bool> alive = Liveness();
    const bool taken = CheckPage(GetPageNumber());
    if (!IsAlive(alive))
        return false;
    if (!taken) {
        PageEdit->SetText(PageEdit->GetText());
        SetFocusedControl(PageEdit);
        Update();
    }
    return taken;
}

int TWndSelectPage::GetPageNumber()
{
    if (PageEdit && IsPageNumber(PageEdit->GetText()))
        PageNumber = PageEdit->GetText().toInt();
    return PageNumber;
}

bool TWndSelectPage::IsPageNumber(const QString& text)
{
    if (text.isEmpty() || text.size() > kPageDigits)
        return false;
    for (QChar ch : text)
        if (ch < u'0' || ch > u'9')
            return false;
    return true;
}

void TWndSelectPage::PageChanged()
{
    AcceptButton->SetEnabled(IsPageNumber(PageEdit->GetText()));
    Update();
}

// ---- TWndEditDialog ----

TWndEditDialog::TWndEditDialog() : EditBrush(CreateSolidBrush(kEditBack))
{
    Movable = true;
    TitleLabel = AddLabel(0, 0);
    CloseButton = AddButton(kDialogClose, QStringLiteral("DlgCerrar.png"));
    CancelButton = AddButton(kDialogCancel, QStringLiteral("DlgCancelar.png"));
    AcceptButton = AddButton(kDialogAccept, QStringLiteral("DlgAceptar.png"));
}

TWndEditDialog::~TWndEditDialog() { DeleteObject(EditBrush); }

void TWndEditDialog::CreateParams(DWORD& style, DWORD& exStyle)
{
    style = WS_POPUP | WS_CLIPCHILDREN;
    exStyle = 0;
}

void TWndEditDialog::ApplyStyle(const TStyleInputDialog& style)
{
    ApplyBackground(*Background, style);
    Background->SetSize(Width, Height);
    const RECT& cl = Background->BackInfo.ClRect;
    CloseButton->MoveTo(Width - CloseButton->Width - 12, style.TitlePos.y);
    CancelButton->MoveTo(Width - cl.right - CancelButton->Width, Height - cl.bottom - CancelButton->Height);
    AcceptButton->MoveTo(Width - cl.right - AcceptButton->Width - CancelButton->Width - 12,
                         Height - cl.bottom - AcceptButton->Height);
    TitleLabel->SetAutoSize(false);
    TitleLabel->SetAntiAlias(true);
    TitleLabel->SetSingleLine(true);
    TitleLabel->SetFont(style.TitleFont);
    TitleLabel->MoveTo(style.TitlePos.x, style.TitlePos.y);
    TitleLabel->SetSize(CloseButton->Left - TitleLabel->Left - 4, 16);
}

TCtrlButton* TWndEditDialog::AddButton(int code, const QString& imageName)
{
    auto* button = new TCtrlButton;
    button->SetImageName(imageName);
    button->SetAction(code);
    button->SetOwnerWindow(this);
    return button;
}

TCtrlLabel* TWndEditDialog::AddLabel(int x, int y)
{
    auto* label = new TCtrlLabel;
    label->SetTransparent(true);
    label->SetAutoSize(true);
    label->SetAntiAlias(true);
    label->SetSingleLine(true);
    label->SetFont(TTextFont(QStringLiteral("Arial"), 10));
    label->MoveTo(x, y);
    label->SetOwnerWindow(this);
    return label;
}

void TWndEditDialog::SetEditText(HWND edit, const QString& text)
{
    if (!edit)
        return;
    SetWindowTextW(edit, reinterpret_cast<LPCWSTR>(text.utf16()));
    SendMessageW(edit, EM_SETSEL, 0, LPARAM(text.size() + 1));
}

void TWndEditDialog::HandleCreated()
{
    CentreOnScreen(*this);
    SetControlText(Handle, TitleLabel->Text);  // its title is its name on the desktop
    TWndContainer::HandleCreated();
}

void TWndEditDialog::Show(bool value)
{
    TWndContainer::Show(value);
    if (Visible)
        FocusNextControl();
}

void TWndEditDialog::HandleCommand(TWndCommand& command)
{
    if (command.Code == kDialogClose || command.Code == kDialogCancel)
        ModalResult = IDCANCEL;
    else if (command.Code == kDialogAccept)
        ModalResult = IDOK;
}

// Only keys that reach the dialog window itself accept or cancel: Enter and Escape typed into
// a native field stay there.
LRESULT TWndEditDialog::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KEYDOWN:
        if (wParam == VK_RETURN)
            ExecuteCommand(this, std::make_unique<TWndCommand>(this, kDialogAccept));
        else if (wParam == VK_ESCAPE)
            ExecuteCommand(this, std::make_unique<TWndCommand>(this, kDialogCancel));
        return 0;
    case WM_CTLCOLOREDIT: SetBkColor(reinterpret_cast<HDC>(wParam), kEditBack); return LRESULT(EditBrush);
    // As a dialog does, the field that had the keys when another window took them gets them back,
    // with what is selected there, when the dialog is active again (pulled by its strip, brought
    // to the front).
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            LastField = IsChild(hwnd, GetFocus()) ? GetFocus() : nullptr;
        } else if (IsChild(hwnd, LastField) && IsWindowVisible(LastField) && IsWindowEnabled(LastField)) {
            Activate(true);
            SetFocus(LastField);
            return DefWindowProcW(hwnd, message, wParam, lParam);
        }
        return TWndContainer::WndProc(hwnd, message, wParam, lParam);
    default: return TWndContainer::WndProc(hwnd, message, wParam, lParam);
    }
}
