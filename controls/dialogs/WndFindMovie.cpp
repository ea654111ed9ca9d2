/*
 * Runs a modal movie picker. HandleCreated loads the movies into Elements and fills the list
 * through ApplyFilter. Each edit of the find box runs ApplyFilter again, which rebuilds Listed and
 * the list's rows and clears the selection. Picking a row calls SelectElement, which fills the
 * result fields. Enter, a double click or Accept end the dialog with 1; Escape, Cancel and the
 * close button end it with 2. ApplyStyle places everything from Width and Height.
 */
#include "controls/dialogs/WndFindMovie.h"

#include "controls/widgets/CtrlButton.h"
#include "controls/widgets/CtrlEdit.h"
#include "controls/widgets/CtrlListBox.h"
#include "controls/widgets/CtrlText.h"
#include "objects/BookRows.h"
#include "objects/ElementType.h"
#include "platform/vcl/Classes.h"
#include "platform/win32/WinUser.h"
#include "windows/Language.h"
#include "windows/MainStyleList.h"
#include "windows/StyleWindow.h"
#include "windows/TextFont.h"

#include <algorithm>

// Matches text without regard to case or the common acute accent: "Cómo" folds to "como". Lowering
// by adding 32 holds only for ASCII A to Z.
QString FoldSearchText(const QString& text)
{
    QString folded = text;
    for (QChar& c : folded) {
        switch (c.unicode()) {
        case u'á': c = u'a'; break;
        case u'é': c = u'e'; break;
        case u'í': c = u'i'; break;
        case u'ó': c = u'o'; break;
        case u'ú': c = u'u'; break;
        default:
            if (c >= u'A' && c <= u'Z')
                c = QChar(c.unicode() + 32);
        }
    }
    return folded;
}

TWndFindMovie::TWndFindMovie()
{
    Width = 480;
    Height = 320;
    PlaceCentred(*this);
    ElementList = new TCtrlListBox;
    // A change of selection fills the result, and a double click accepts as Enter does.
    ElementList->OnChange = [this](int index) { SelectElement(index); };
    ElementList->OnDblClick = [this](int) { AcceptOnDoubleClick(); };
    ElementList->SetOwnerWindow(this);
    CaptionLabel = AddLabel(0, 0);
    FindLabel = AddLabel(0, 0);
    FindLabel->SetAutoSize(false);
    FindLabel->SetHorzAlign(kAlignFar);
    AcceptButton = AddButton(kFindMovieAccept, QStringLiteral("DlgAceptar.png"));
    // The close button and Cancel carry the same cancel command, so either one ends the dialog
    // with 2.
    CloseButton = AddButton(kFindMovieCancel, QStringLiteral("DlgCerrar.png"));
    CancelButton = AddButton(kFindMovieCancel, QStringLiteral("DlgCancelar.png"));
    FindEdit = new TCtrlEdit;
    FindEdit->SetVisible(true);
    FindEdit->OnChange = [this](TCtrlEdit*) { ApplyFilter(); };
    FindEdit->SetOwnerWindow(this);
    // The find box has the keys from the start, so typing narrows the list at once.
    SetFocusedControl(FindEdit);
}

QString TWndFindMovie::GetTypeName() const { return QStringLiteral("TWndFindMovie"); }

bool TWndFindMovie::Accept()
{
    // With no selection Enter leaves the dialog open, but it still reports true.
    if (AcceptButton->Enabled)
        ModalResult = 1;
    return true;
}

bool TWndFindMovie::Cancel()
{
    ModalResult = 2;
    return true;
}

void TWndFindMovie::KeyDown(UINT& key)
{
    if (AnswerKey(key))
        return;
    TWndDialog::KeyDown(key);
    // A key that the base cleared to 0 was handled, so the dialog is repainted.
    if (key == 0)
        Invalidate(false);
}

void TWndFindMovie::HandleCreated()
{
    SetControlText(Handle, CaptionLabel->Text);  // its caption is its name on the desktop
    TWndDialog::HandleCreated();
    LoadElements(Elements);
    // The empty find box lists every movie, and UpdateAccept then leaves Accept disabled because
    // no row is selected.
    ApplyFilter();
    UpdateAccept();
}

void TWndFindMovie::DblClick(int x, int y) { ElementList->DblClick(x, y); }

void TWndFindMovie::HandleCommand(TWndCommand& command)
{
    if (command.Code == kFindMovieCancel)
        ModalResult = 2;
    else if (command.Code == kFindMovieAccept)
        ModalResult = 1;
    else
        TWndDialog::HandleCommand(command);
}

void TWndFindMovie::ApplyStyle(const TStyleInputDialog& style)
{
    Background->SetBackInfo(style.BackInfo);
    Background->SetImage(StylePackage, style.BackgImage);
    Background->SetBackMode(bmNineGrid);
    Background->SetSize(Width, Height);
    const RECT& cl = Background->BackInfo.ClRect;
    // bottomY is the row the bottom buttons, the find label and the find box share. With Height
    // 320, a bottom margin of 20 and 30-pixel buttons, it is 270.
    const int bottomY = Height - cl.bottom - CancelButton->Height;
    CloseButton->MoveTo(Width - CloseButton->Width - 12, style.TitlePos.y);
    CancelButton->MoveTo(Width - cl.right - CancelButton->Width, bottomY);
    AcceptButton->MoveTo(CancelButton->Left - AcceptButton->Width - 8, bottomY);
    FindLabel->SetFont(style.LabelFont);
    FindLabel->SetText(LanguageText(QStringLiteral("BtnFind")));
    FindLabel->MoveTo(cl.left, bottomY + 2);
    FindLabel->SetWidth(64);
    FindEdit->SetFont(style.EditFont);
    FindEdit->MoveTo(FindLabel->Left + FindLabel->Width + 4, bottomY);
    FindEdit->SetWidth(AcceptButton->Left - FindEdit->Left - 16);
    FindEdit->SetBackground(clInfoBk);
    CaptionLabel->SetAutoSize(false);
    CaptionLabel->SetAntiAlias(true);
    CaptionLabel->SetSingleLine(true);
    CaptionLabel->SetFont(style.TitleFont);
    CaptionLabel->MoveTo(style.TitlePos.x, style.TitlePos.y);
    CaptionLabel->SetSize(CloseButton->Left - CaptionLabel->Left - 4, 16);
    CaptionLabel->SetText(LanguageText(QStringLiteral("IndexMovie")));
    ElementList->SetBrdSize(1);
    TTextFont font(QStringLiteral("Tahoma"), 10);
    font.SetBold(true);
    ElementList->SetFont(font);
    ElementList->MoveTo(cl.left, cl.top);
    // The list fills the margins above the bottom row with 8 pixels to spare. With Width 480 and
    // side margins of 20, it is 480 - 40 - 16 = 424 wide.
    ElementList->SetSize(Width - cl.left - cl.right - 16, bottomY - ElementList->Top - 8);
}

void TWndFindMovie::LoadElements(std::vector<TEntry>& list)
{
    for (const TMediaElementRow& row : ReadElementsOfType(etMovie))
        if (row.Options & 1)
            list.push_back({row.Name, row.Code});
}

// A vanished element leaves the path and name empty and the code as it was.
void TWndFindMovie::SelectElement(int index)
{
    ElementPath.clear();
    ElementName.clear();
    // An index of -1, as after a new filter, clears the path and name in the same way.
    if (index >= 0 && index < int(Listed.size())) {
        if (const std::optional<QString> path = ReadElementPath(Listed[index].Code)) {
            ElementCode = Listed[index].Code;
            ElementPath = *path;
            ElementName = Listed[index].Name;
            HasResult = true;
        }
    }
    UpdateAccept();
}

void TWndFindMovie::AcceptOnDoubleClick()
{
    if (AcceptButton->Enabled)
        ModalResult = 1;
}

void TWndFindMovie::UpdateAccept() { AcceptButton->SetEnabled(ElementList->ItemIndex >= 0); }

void TWndFindMovie::ApplyFilter()
{
    // Words are split on spaces with empty pieces dropped, so a run of spaces counts as one.
    QStringList search = FindEdit->GetText().trimmed().split(u' ', Qt::SkipEmptyParts);
    for (QString& word : search)
        word = FoldSearchText(word);
    Listed.clear();
    QStringList names;
    for (const TEntry& entry : Elements) {
        const QString name = FoldSearchText(entry.Name);
        // A name is kept when it contains every word, in any order and as any substring, so "rio
        // az" keeps "El Río Azul". With no words, all_of is true and every movie is listed.
        if (std::all_of(search.begin(), search.end(), [&name](const QString& word) { return name.contains(word); })) {
            Listed.push_back(entry);
            names << entry.Name;
        }
    }
    ElementList->SetItems(names);
    ElementList->SetItemIndex(-1);  // a new list has no selection
    UpdateAccept();
    Update();
}
