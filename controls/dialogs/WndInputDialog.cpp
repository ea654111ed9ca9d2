/*
 * Builds the reader's input dialogs on two bases. TWndInputDialog and its go-to-page subclass turn
 * Enter and Escape into the Accept and Cancel commands, and set a modal result only while the
 * matching buttons are enabled. TWndEditDialog is a plain pop-up over native edit fields. It
 * answers the keys itself, moves a keys mark round fields and buttons with Tab, and turns Enter,
 * Space and Escape into button commands. Each ApplyStyle reads Width and Height, so those must be
 * set first.
 */
#include "controls/dialogs/WndInputDialog.h"

#include "controls/widgets/CtrlButton.h"
#include "controls/widgets/CtrlEdit.h"
#include "controls/widgets/CtrlText.h"
#include "objects/GdiHelpers.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/win32/WinGdi.h"
#include "platform/win32/WinUser.h"
#include "windows/Language.h"
#include "windows/MainStyleList.h"
#include "windows/StyleWindow.h"
#include "windows/TextFont.h"

#include <algorithm>

namespace {

// This grey is used both as the fields' text background and as the colour of EditBrush, so the two
// match.
constexpr TColor kEditBack = 0xE6E6E6;
// It serves as the edit's length limit and as IsPageNumber's length test, so pages run up to
// 99999.
constexpr int kPageDigits = 5;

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
    // Cancel sits in the bottom-right corner inside the margins, and Accept goes 8 pixels to its
    // left on the same row.
    CancelButton->MoveTo(Width - cl.right - CancelButton->Width, Height - cl.bottom - CancelButton->Height);
    AcceptButton->MoveTo(CancelButton->Left - AcceptButton->Width - 8, CancelButton->Top);
    CloseButton->MoveTo(Width - cl.right - CloseButton->Width, style.TitlePos.y);
}

// The window is moved, not only told where it is: it exists by now.
void TWndInputDialog::HandleCreated()
{
    PlaceCentred(*this);
    SetControlText(Handle, TitleLabel->Text);  // its title is its name on the desktop
    TWndDialog::HandleCreated();
}

void TWndInputDialog::HandleCommand(TWndCommand& command)
{
    switch (command.Code) {
    case kDialogClose:
    case kDialogCancel:
        // Cancel and the close button must both be enabled. Disabling either one blocks every way
        // of cancelling.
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
    // Enter goes through the Accept button's command code, so it meets the same checks as a click,
    // including a subclass's checks.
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
    // The label takes half the inner width, and the edit starts 4 pixels after it. With Width 250
    // and margins of 16, the label is 109 wide and the edit starts at 129.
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
    // The text is checked before CheckPage is called, so CheckPage only sees a number read from
    // valid text. Cancel and close commands pass straight on.
    if (command.Code == kDialogAccept && (!IsPageNumber(PageEdit->GetText()) || !PageTaken()))
        return;
    TWndInputDialog::HandleCommand(command);
}

// The check may show a box, whose loop may end the dialog: one that went is not touched again.
bool TWndSelectPage::PageTaken()
{
    if (!CheckPage)
        return true;
    // Taken before the call, so that after it the members are touched only if the dialog still
    // exists.
    const std::weak_ptr<const bool> alive = Liveness();
    const bool taken = CheckPage(GetPageNumber());
    if (!IsAlive(alive))
        return false;
    if (!taken) {
        // Setting the same text again leaves the number selected, so the next digits typed replace
        // it.
        PageEdit->SetText(PageEdit->GetText());
        SetFocusedControl(PageEdit);
        Update();
    }
    return taken;
}

int TWndSelectPage::GetPageNumber()
{
    // Invalid text leaves PageNumber as it was, so the initial or last valid number is returned.
    // Leading zeros are read through: "007" gives 7.
    if (PageEdit && IsPageNumber(PageEdit->GetText()))
        PageNumber = PageEdit->GetText().toInt();
    return PageNumber;
}

bool TWndSelectPage::IsPageNumber(const QString& text)
{
    // Accepts one to five ASCII digits with no sign: "", "12a" and "123456" fail, while "0" and
    // "00012" pass.
    if (text.isEmpty() || text.size() > kPageDigits)
        return false;
    for (QChar ch : text)
        if (ch < u'0' || ch > u'9')
            return false;
    return true;
}

void TWndSelectPage::PageChanged()
{
    // Runs on every edit, so Accept stays enabled exactly while the text is a page number.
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
    // A plain, non-layered pop-up. WS_CLIPCHILDREN keeps the dialog's own painting off its native
    // fields.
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
    // Accept stands 12 pixels left of Cancel on the bottom row, and the close button is 12 pixels
    // in from the right edge on the title row.
    AcceptButton->MoveTo(Width - cl.right - AcceptButton->Width - CancelButton->Width - 12,
                         Height - cl.bottom - AcceptButton->Height);
    TitleLabel->SetAutoSize(false);
    TitleLabel->SetAntiAlias(true);
    TitleLabel->SetSingleLine(true);
    TitleLabel->SetFont(style.TitleFont);
    TitleLabel->MoveTo(style.TitlePos.x, style.TitlePos.y);
    TitleLabel->SetSize(CloseButton->Left - TitleLabel->Left - 4, 16);
    // The labels' colour also draws the dotted frame round the button with the keys.
    FrameColor = style.LabelFont.GetColor();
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

HWND TWndEditDialog::AddField(int x, int y, int width, int height, DWORD style)
{
    const HWND field = CreateEditControl(GetHandle(), x, y, width, height, style);
    // Fields keeps the order in which they were added, and MoveKeys follows that order.
    Fields.push_back(field);
    return field;
}

void TWndEditDialog::SetEditText(HWND edit, const QString& text)
{
    if (!edit)
        return;
    SetWindowTextW(edit, reinterpret_cast<LPCWSTR>(text.utf16()));
    // EM_SETSEL from 0 to one past the length selects the whole text: for "abc", 0 to 4.
    SendMessageW(edit, EM_SETSEL, 0, LPARAM(text.size() + 1));
}

void TWndEditDialog::HandleCreated()
{
    PlaceCentred(*this);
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
    // Unlike TWndInputDialog, this does not check whether the buttons are enabled.
    if (command.Code == kDialogClose || command.Code == kDialogCancel)
        ModalResult = IDCANCEL;
    else if (command.Code == kDialogAccept)
        ModalResult = IDOK;
}

// The fields hand over Enter (Accept is the default button) and Escape, as a dialog's fields do.
void TWndEditDialog::Command(WPARAM wParam, LPARAM lParam)
{
    // Notifications from a control carry its handle in lParam and go to the base, as do other
    // notification codes.
    if (HIWORD(wParam) != BN_CLICKED || lParam != 0)
        TWndContainer::Command(wParam, lParam);
    else if (LOWORD(wParam) == IDOK)
        Execute(kDialogAccept);
    else if (LOWORD(wParam) == IDCANCEL)
        Execute(kDialogCancel);
}

void TWndEditDialog::Execute(int code) { ExecuteCommand(this, std::make_unique<TWndCommand>(this, code)); }

// Keys that reach the dialog window itself: Enter presses the button with the keys, else accepts;
// Space presses that button; Escape cancels; Tab takes the keys round.
void TWndEditDialog::AnswerKey(UINT key)
{
    switch (key) {
    case VK_RETURN: Execute(KeysButton ? KeysButton->Action : kDialogAccept); break;
    case VK_SPACE:
        if (KeysButton)
            Execute(KeysButton->Action);
        break;
    case VK_ESCAPE: Execute(kDialogCancel); break;
    // A negative GetKeyState means Shift is down, so Tab moves back.
    case VK_TAB: MoveKeys(GetKeyState(VK_SHIFT) < 0); break;
    default: break;
    }
}

// Round the fields, Accept and Cancel that take the keys now; from none, forward starts at the
// first and back at the last.
void TWndEditDialog::MoveKeys(bool back)
{
    struct TStop {
        HWND field;
        TCtrlButton* button;
    };
    std::vector<TStop> stops;
    for (HWND field : Fields)
        if (IsWindowVisible(field) && IsWindowEnabled(field))
            stops.push_back({field, nullptr});
    for (TCtrlButton* button : {AcceptButton, CancelButton})
        if (button->Visible && button->Enabled)
            stops.push_back({nullptr, button});
    if (stops.empty())
        return;
    const HWND focus = GetFocus();
    const auto at = std::find_if(stops.begin(), stops.end(), [&](const TStop& stop) {
        // A button stop matches the button with the keys, and a field stop matches the focused
        // field. While a button has the keys, the focus is on the dialog itself, so no field
        // matches.
        return stop.button ? stop.button == KeysButton : stop.field == focus;
    });
    const int count = int(stops.size());
    const int from = at != stops.end() ? int(at - stops.begin()) : back ? 0 : count - 1;
    // Adding count - 1 steps back without going negative. Take stops f1, f2, Accept, Cancel with
    // the focus in f2 (index 1): forward gives 2, Accept, and back gives (1 + 3) % 4 = 0, f1. From
    // none, forward starts at 3 and reaches 0, and back starts at 0 and reaches 3.
    const TStop& next = stops[size_t((from + (back ? count - 1 : 1)) % count)];
    SetKeysButton(next.button);
    // A button stop leaves the focus on the dialog window so that its keys reach AnswerKey. A
    // field stop clears KeysButton.
    SetFocus(next.field ? next.field : GetHandle());
}

void TWndEditDialog::SetKeysButton(TCtrlButton* button)
{
    if (button == KeysButton)
        return;
    KeysButton = button;
    Invalidate(false);
}

void TWndEditDialog::PaintControls(Gdiplus::Graphics* graphics)
{
    TWndContainer::PaintControls(graphics);
    if (!KeysButton)
        return;
    Gdiplus::Pen pen(Gdiplus::Color(ColorToGdiColor(FrameColor, 255)), 1.0f);
    pen.SetDashStyle(Gdiplus::DashStyleDot);
    // The dotted frame keeps 3 pixels clear on every side. For an 80 by 30 button at 100, 200, it
    // runs from 97, 197 to 182, 232.
    graphics->DrawRectangle(&pen, KeysButton->Left - 3, KeysButton->Top - 3, KeysButton->Width + 5,
                            KeysButton->Height + 5);
}

LRESULT TWndEditDialog::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Every key that reaches the dialog window goes to AnswerKey, and none goes to the base.
    case WM_KEYDOWN: AnswerKey(UINT(wParam)); return 0;
    // A non-zero wParam asks for the previous stop, as Shift+Tab does.
    case WM_NEXTDLGCTL: MoveKeys(wParam != 0); return 0;
    // Naming IDOK as the default button makes a field's Enter arrive as IDOK, which Command turns
    // into Accept.
    case DM_GETDEFID: return MAKELPARAM(IDOK, DC_HASDEFID);
    // A field that takes the keys (a click in it) takes them from the button.
    case WM_KILLFOCUS:
        // wParam is the window getting the focus, and only a child of the dialog clears the mark.
        if (IsChild(hwnd, reinterpret_cast<HWND>(wParam)))
            SetKeysButton(nullptr);
        return TWndContainer::WndProc(hwnd, message, wParam, lParam);
    // Returning EditBrush paints the field's empty parts the same grey as its text background.
    case WM_CTLCOLOREDIT: SetBkColor(reinterpret_cast<HDC>(wParam), kEditBack); return LRESULT(EditBrush);
    // As a dialog does, the field that had the keys when another window took them gets them back,
    // with what is selected there, when the dialog is active again (pulled by its strip, brought
    // to the front).
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            // Only a focused child of the dialog is remembered, and focus anywhere else clears
            // LastField.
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
