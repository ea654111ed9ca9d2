/*
 * Two dialogs for reading points. The finder fills its list from the reader's reading points and
 * keeps Codes in the same order. On each selection it reads that point's place into Block, X and
 * Y, and it enables Find and Delete only when Block is above 0. It ends with result 1 for find or
 * 2 for close, and the caller then reads the place. Deleting asks the reader, hands cmDeletePoint
 * to the owner, and removes the row from the list and from Codes together. The edit dialog asks
 * for a name, keeps Accept disabled while the name is empty, and ends with kDeletePointResult from
 * its delete button.
 */
#include "reader/page/WndPoint.h"

#include "controls/dialogs/WndDialogBox.h"
#include "windows/CommandCodes.h"
#include "controls/widgets/CtrlButton.h"
#include "controls/widgets/CtrlEdit.h"
#include "controls/widgets/CtrlListBox.h"
#include "controls/widgets/CtrlText.h"
#include "objects/UserRows.h"
#include "platform/win32/WinUser.h"
#include "windows/Language.h"
#include "windows/MainStyleList.h"
#include "windows/StyleWindow.h"
#include "windows/TextFont.h"

namespace {

constexpr int kFindWidth = 400, kFindHeight = 300;
constexpr int kEditWidth = 430, kEditHeight = 140;
constexpr int kNameLimit = 128;
// Close and Cancel share kBtnClose, so both end the finder with result 2.
enum : int { kBtnClose = 100, kBtnDelete = 101, kBtnFind = 102, kBtnEditDelete = 200 };

}  // namespace

// ---- TWndFindPoint ----

TWndFindPoint::TWndFindPoint()
{
    Width = kFindWidth;
    Height = kFindHeight;
    PlaceCentred(*this);
    TitleLabel = AddLabel(0, 0);
    ListBox = new TCtrlListBox;
    ListBox->OnDblClick = [this](int) { ListDblClick(); };
    // A change of selection rereads the place; a double-click acts as Find.
    ListBox->OnChange = [this](int index) { SelectPoint(index); };
    ListBox->SetOwnerWindow(this);
    CloseButton = AddButton(kBtnClose, QStringLiteral("DlgCerrar.png"));
    FindButton = AddButton(kBtnFind, QStringLiteral("DlgFind.png"));
    CancelButton = AddButton(kBtnClose, QStringLiteral("DlgCancelar.png"));
    DeleteButton = AddButton(kBtnDelete, QStringLiteral("DlgDelete.png"));
}

void TWndFindPoint::ApplyStyle(const TStyleInputDialog& style)
{
    Background->SetBackInfo(style.BackInfo);
    Background->SetImage(StylePackage, style.BackgImage);
    Background->SetBackMode(bmNineGrid);
    Background->SetSize(Width, Height);
    const RECT& cl = Background->BackInfo.ClRect;
    // All three bottom buttons share the row y0 above the client bottom, with Find 8 pixels left
    // of Cancel. The list runs from the client top to 8 pixels above that row.
    const int y0 = Height - cl.bottom - CancelButton->Height;
    CancelButton->MoveTo(Width - cl.right - CancelButton->Width, y0);
    FindButton->MoveTo(CancelButton->Left - 8 - FindButton->Width, y0);
    DeleteButton->MoveTo(cl.left, y0);
    CloseButton->MoveTo(Width - CloseButton->Width - 12, style.TitlePos.y);
    TitleLabel->SetAutoSize(false);
    TitleLabel->SetSingleLine(true);
    TitleLabel->SetAntiAlias(true);
    TitleLabel->SetFont(style.TitleFont);
    TitleLabel->MoveTo(style.TitlePos.x, style.TitlePos.y);
    TitleLabel->SetSize(CloseButton->Left - TitleLabel->Left - 4, 16);
    TitleLabel->SetText(LanguageText(QStringLiteral("BtnFindPoint")));
    ListBox->BrdSize = 1;
    TTextFont listFont(QStringLiteral("Tahoma"), 10);
    listFont.SetBold(true);
    ListBox->SetFont(listFont);
    ListBox->MoveTo(cl.left, cl.top);
    ListBox->SetSize(Width - cl.left - cl.right - 16, y0 - ListBox->Top - 8);
}

void TWndFindPoint::HandleCreated()
{
    SetControlText(Handle, TitleLabel->Text);  // its title is its name on the desktop
    TWndDialog::HandleCreated();
    // The list is filled once the handle exists; both buttons start disabled because Block is
    // still 0.
    FillList();
    UpdateButtons();
}

void TWndFindPoint::FillList()
{
    QStringList names;
    Codes.clear();
    for (const TMarkRow& row : ReadReadingPointNames(User)) {
        names << row.Name;
        Codes.push_back(row.Code);
    }
    ListBox->SetItems(names);
}

void TWndFindPoint::SelectPoint(int index)
{
    // An index outside the list, such as -1 after the last row is deleted, leaves Block at 0. So
    // does a stored point whose block is 0, and either way Find and Delete are disabled.
    Block = X = Y = 0;
    if (index >= 0 && index < int(Codes.size())) {
        const TMarkPlace place = ReadReadingPointPlace(Codes[size_t(index)]);
        Block = place.Block;
        X = place.X;
        Y = place.Y;
    }
    UpdateButtons();
}

void TWndFindPoint::UpdateButtons()
{
    FindButton->SetEnabled(Block > 0);
    DeleteButton->SetEnabled(Block > 0);
    Invalidate(false);
}

void TWndFindPoint::ListDblClick()
{
    // A double-click ends the dialog only when a point with a page is selected.
    if (FindButton->Enabled)
        ModalResult = 1;
}

void TWndFindPoint::DblClick(int x, int y) { ListBox->DblClick(x, y); }

bool TWndFindPoint::Accept()
{
    if (FindButton->Enabled)
        ModalResult = 1;
    return true;
}

bool TWndFindPoint::Cancel()
{
    ModalResult = 2;
    return true;
}

void TWndFindPoint::KeyDown(UINT& key)
{
    // Dialog keys come first; a key the list used comes back as 0 and is then marked handled.
    if (AnswerKey(key))
        return;
    WORD listKey = WORD(key);
    ListBox->KeyDown(listKey);
    if (listKey == 0) {
        key = 0;
        Invalidate(false);
    }
}

void TWndFindPoint::HandleCommand(TWndCommand& command)
{
    switch (command.Code) {
    case kBtnClose: ModalResult = 2; return;
    case kBtnFind:
        if (FindButton->Enabled)
            ModalResult = 1;
        return;
    case kBtnDelete: DeleteSelected(command); return;
    default: TWndBase::HandleCommand(command);
    }
}

void TWndFindPoint::DeleteSelected(TWndCommand& command)
{
    const int index = ListBox->ItemIndex;
    if (!Owner || !DeleteButton->Enabled || index < 0 || index >= int(Codes.size()))
        return;
    // A reading point is the reader's own work: it goes only when the reader says so, as a
    // post-it does.
    const std::weak_ptr<const bool> alive = Liveness();
    const QString question = LanguageText(QStringLiteral("DialogDelete"));
    const int answer = ShowMessageBox(GetHandle(), question, question, 0, MB_YESNO | MB_ICONQUESTION);
    if (!IsAlive(alive) || answer != IDYES)
        return;
    // The incoming command is reused as cmDeletePoint and handled by the owner before this
    // returns.
    command.Sender = Owner;
    command.Code = cmDeletePoint;
    command.Value = Codes[size_t(index)];
    Owner->HandleCommand(command);
    QStringList names = ListBox->GetItems();
    names.removeAt(index);
    Codes.erase(Codes.begin() + index);
    ListBox->SetItems(names);
    // The row at the same index becomes selected: deleting the third of three rows selects the new
    // last row (index 1), and deleting the only row gives -1, which clears Block.
    const int next = std::min(index, int(names.size()) - 1);
    ListBox->SetItemIndex(next);
    SelectPoint(next);
}

// ---- TWndEditPoint ----

TWndEditPoint::TWndEditPoint()
{
    Width = kEditWidth;
    Height = kEditHeight;
    DescLabel = AddLabel(0, 0);
    DeleteButton = AddButton(kBtnEditDelete, QStringLiteral("DlgDelete.png"));
    NameEdit = new TCtrlEdit;
    NameEdit->SetVisible(true);
    // A name has at most 128 characters.
    NameEdit->SetMaxLength(kNameLimit);
    // The proposed name shows selected, as a post-it's proposed title does, and what is typed
    // first takes its place.
    NameEdit->ReplacesSelection = true;
    NameEdit->OnChange = [this](TCtrlEdit*) { TextChanged(); };
    NameEdit->SetOwnerWindow(this);
}

void TWndEditPoint::ApplyStyle(const TStyleInputDialog& style)
{
    // The base lays out the standard parts first; the delete button takes CancelButton's row from
    // it.
    TWndInputDialog::ApplyStyle(style);
    const RECT& cl = Background->BackInfo.ClRect;
    DescLabel->SetFont(style.LabelFont);
    DescLabel->MoveTo(cl.left, cl.top);
    DescLabel->SetText(LanguageText(QStringLiteral("ReadingDesc")));
    TitleLabel->SetText(LanguageText(QStringLiteral("ReadingPoint")));
    NameEdit->SetFont(style.EditFont);
    // The sizes are recalculated before placing, since the edit goes right under the label's
    // height.
    NameEdit->RecalcNow();
    DescLabel->RecalcNow();
    NameEdit->MoveTo(DescLabel->Left, DescLabel->Top + DescLabel->Height);
    NameEdit->SetWidth(Width - cl.left - cl.right);
    DeleteButton->MoveTo(cl.left, CancelButton->Top);
}

void TWndEditPoint::HandleCreated()
{
    TWndInputDialog::HandleCreated();
    // Accept is set to match whatever text SetText gave before the window existed.
    TextChanged();
    SetFocusedControl(NameEdit);
}

void TWndEditPoint::HandleCommand(TWndCommand& command)
{
    // The delete button ends the modal loop with its own result instead of passing on to the input
    // dialog.
    if (command.Code == kBtnEditDelete)
        ModalResult = kDeletePointResult;
    else
        TWndInputDialog::HandleCommand(command);
}

void TWndEditPoint::ShowDelete(bool flag) { DeleteButton->SetVisible(flag); }

void TWndEditPoint::SetText(const QString& text)
{
    NameEdit->SetText(text);
    // TextChanged is called directly, so Accept follows text set from code.
    TextChanged();
}

QString TWndEditPoint::GetText() const { return NameEdit->GetText(); }

void TWndEditPoint::TextChanged()
{
    // An empty name disables Accept.
    AcceptButton->SetEnabled(!NameEdit->GetText().isEmpty());
    Update();
}
