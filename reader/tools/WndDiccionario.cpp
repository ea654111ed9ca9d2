/*
 * Shows one dictionary entry in a dialog: the word as a single-line title, the definition as
 * wrapped text, and link buttons to a page and an element. ShowEntry reads the entry by code,
 * fills the controls and calls LayoutButtons, which sizes the definition and sets the window's
 * height. The code is stored first, so an entry set before the window exists is shown by
 * HandleCreated. The link buttons' commands carry the entry's link in their value before the base
 * dialog handles them.
 */
#include "reader/tools/WndDiccionario.h"

#include "controls/widgets/CtrlButton.h"
#include "controls/widgets/CtrlText.h"
#include "objects/BookRows.h"
#include "platform/win32/WinUser.h"
#include "windows/CommandCodes.h"
#include "windows/MainStyleList.h"
#include "windows/StyleWindow.h"
#include "windows/TextFont.h"

#include <algorithm>

TWndDiccion::TWndDiccion()
{
    Width = 420;
    Height = 128;
    WordLabel = AddLabel(0, 0);
    DefinitionText = new TCtrlText;
    DefinitionText->SetOwnerWindow(this);
    CloseButton = AddButton(kDictionaryClose, QStringLiteral("DicCerrar.png"));
    PageButton = AddButton(cmGoToBlock, QStringLiteral("DicBloque.png"));
    ElementButton = AddButton(cmOpenElement, QStringLiteral("DicElemento.png"));
}

QString TWndDiccion::GetTypeName() const { return QStringLiteral("TWndDiccion"); }

void TWndDiccion::ApplyStyle(const TStyleInputDialog& style)
{
    Background->SetBackInfo(style.BackInfo);
    Background->SetImage(StylePackage, style.BackgImage);
    Background->SetBackMode(bmNineGrid);
    // The background is sized to the constructor's width and height here; LayoutButtons resizes it
    // once the height is known.
    Background->SetSize(Width, Height);
    const RECT& cl = Background->BackInfo.ClRect;
    WordLabel->SetAutoSize(false);
    WordLabel->SetAntiAlias(true);
    WordLabel->SetSingleLine(true);
    WordLabel->SetFont(style.TitleFont);
    WordLabel->MoveTo(style.TitlePos.x, style.TitlePos.y);
    TTextFont font(style.LabelFont);
    font.SetBold(false);
    DefinitionText->SetFont(font);
    DefinitionText->SetAntiAlias(true);
    DefinitionText->SetHorzAlign(3);
    DefinitionText->MoveTo(cl.left, cl.top);
    // A height of 0 here; the definition's real height comes from RecalcNow in LayoutButtons.
    DefinitionText->SetSize(Width - cl.left - cl.right, 0);
    CloseButton->MoveTo(Width - CloseButton->Width - 12, style.TitlePos.y);
    // The title ends 4 pixels before the close button, so a long word never runs under it.
    WordLabel->SetSize(CloseButton->Left - WordLabel->Left - 4, 16);
}

void TWndDiccion::ShowEntry(std::int32_t code)
{
    // Stored before any check, so HandleCreated can show it even if the window did not exist yet.
    EntryCode = code;
    if (!DefinitionText || !WordLabel)
        return;
    const std::optional<TDictionaryEntry> entry = ReadDictionaryEntry(code);
    if (!entry)
        return;
    WordLabel->SetText(entry->Word);
    if (Handle)
        SetControlText(Handle, entry->Word);  // the entry's name on the desktop
    DefinitionText->SetText(entry->Definition);
    LinkedPage = entry->LinkedPage;
    LinkedElement = entry->LinkedElement;
    LayoutButtons();
    // Centres only a window still at 0,0, so one the user moved stays put for the next entry.
    if (Left == 0 && Top == 0)
        SetPosition((GetSystemMetrics(SM_CXSCREEN) - Width) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height) / 2);
    Invalidate(false);
}

// The link buttons stand in a column ending at the close button's right edge; the definition
// takes the width left of it and the window grows to the taller of the two.
void TWndDiccion::LayoutButtons()
{
    // A link of 0 or less has no button.
    PageButton->SetVisible(LinkedPage > 0);
    ElementButton->SetVisible(LinkedElement > 0);
    int stack = 0, widest = 0, elementTop = 0;
    if (PageButton->Visible) {
        stack = PageButton->Height;
        widest = PageButton->Width;
        // With only the element button visible elementTop stays 0, so it takes the top slot.
        elementTop = PageButton->Height + 4;
    }
    if (ElementButton->Visible) {
        stack += ElementButton->Height + 4;
        widest = std::max(widest, ElementButton->Width);
    }
    // Example: close button at 380 with width 28 and a widest button of 32 give a column at 376,
    // and the definition ends 8 pixels before it.
    const int column = CloseButton->Left + CloseButton->Width - widest;
    DefinitionText->SetWidth(column - DefinitionText->Left - 8);
    // Recalculated now, because the new width changes how many lines the definition takes and so
    // its height.
    DefinitionText->RecalcNow();
    PageButton->MoveTo(column, DefinitionText->Top);
    ElementButton->MoveTo(column, DefinitionText->Top + elementTop);
    const int height =
        std::max(stack, DefinitionText->Height) + DefinitionText->Top + Background->BackInfo.ClRect.bottom;
    SetHeight(height);
    Background->SetSize(Width, Height);
}

void TWndDiccion::HandleCreated()
{
    TWndDialog::HandleCreated();
    ShowEntry(EntryCode);
}

void TWndDiccion::HandleCommand(TWndCommand& command)
{
    if (command.Code == kDictionaryClose) {
        DestroyHandle();
        return;
    }
    // The command leaves with the entry's link in its value for the base dialog to pass on.
    if (command.Code == cmGoToBlock)
        command.Value = LinkedPage;
    else if (command.Code == cmOpenElement)
        command.Value = LinkedElement;
    TWndDialog::HandleCommand(command);
}

bool TWndDiccion::Cancel()
{
    PostMessageW(GetHandle(), WM_CLOSE, 0, 0);
    return true;
}
