/*
 * Post-it windows. A finder lists the reader's post-its by title and opens one viewer beside it.
 * The viewer shows a note's title and justified text, with a scroll bar when needed, and steps
 * through all the reader's post-its in a ring. The edit dialog holds native edit fields for the
 * title and text. Each TPostitWindow is listed in OpenWindows while it lives, so
 * RefreshPostitWindows can make each one reread its rows. The viewer changes no rows itself: its
 * owner runs edit at once, while go-to and delete are posted to the owner as cmGoToPostit and
 * cmDeletePostit with the current code.
 */
#include "reader/page/WndPostit.h"

#include "controls/dialogs/WndDialogBox.h"
#include "controls/widgets/CtrlButton.h"
#include "controls/widgets/CtrlListBox.h"
#include "controls/widgets/CtrlScrollBar.h"
#include "controls/widgets/CtrlText.h"
#include "objects/UserRows.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusText.h"
#include "platform/win32/WinGdi.h"
#include "platform/win32/WinUser.h"
#include "windows/CommandCodes.h"
#include "windows/Language.h"
#include "windows/MainStyleList.h"
#include "windows/Paragraph.h"
#include "windows/StyleList.h"
#include "windows/StyleWindow.h"
#include "windows/TextFont.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The finder and the viewer share one size.
constexpr int kPostitWidth = 320, kPostitHeight = 300;
constexpr int kEditWidth = 390, kEditHeight = 300;
constexpr int kTitleLimit = 128;
// Horizontal gap between the finder and the viewer it opens at its right.
constexpr int kFinderGap = 12;

enum : int { kBtnClose = 100, kBtnNext = 101, kBtnPrev = 102, kBtnEdit = 103, kBtnGoTo = 104, kBtnDelete = 105 };

// The open post-it windows, oldest first.
std::vector<TPostitWindow*> OpenWindows;

void SetNineGrid(TBackground& background, const TStyleInputDialog& style, int width, int height)
{
    background.SetBackInfo(style.BackInfo);
    background.SetImage(StylePackage, style.BackgImage);
    background.SetBackMode(bmNineGrid);
    background.SetSize(width, height);
}

// The running number right-aligned to end 28 pixels into the row, the title from 39 pixels.
void DrawPostitItem(Gdiplus::Graphics* graphics, const TListBoxDrawItem& item)
{
    Gdiplus::StringFormat right;
    right.SetAlignment(Gdiplus::StringAlignmentFar);
    // Index counts from 0, so the first row shows 1; the title's width never drops below 0 on a
    // row narrower than 39 pixels.
    const QString number = QString::number(item.Index + 1);
    Gdiplus::DrawString(graphics, number, item.Font, Gdiplus::RectF(item.Rect.X, item.Rect.Y, 28, item.Rect.Height),
                        &right, item.TextBrush);
    Gdiplus::DrawString(
        graphics, item.Text, item.Font,
        Gdiplus::RectF(item.Rect.X + 39, item.Rect.Y, std::max(0.0f, item.Rect.Width - 39), item.Rect.Height), nullptr,
        item.TextBrush);
}

}  // namespace

void FillPostitList(QStringList& titles, std::vector<int>& codes, int user)
{
    // Both lists are cleared and filled in step: the title at i belongs to codes[i].
    titles.clear();
    codes.clear();
    for (const TMarkRow& row : ReadPostitTitles(user)) {
        titles << row.Name;
        codes.push_back(row.Code);
    }
}

void RefreshPostitWindows()
{
    // A refresh may close a window: walk a copy, newest first.
    const std::vector<TPostitWindow*> windows = OpenWindows;
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (std::find(OpenWindows.begin(), OpenWindows.end(), *it) != OpenWindows.end())
            (*it)->RereadRows();
}

TPostitWindow::TPostitWindow() { OpenWindows.push_back(this); }

TPostitWindow::~TPostitWindow() { std::erase(OpenWindows, this); }

// ---- TWndFindPostit ----

TWndFindPostit::TWndFindPostit()
{
    Width = kPostitWidth;
    Height = kPostitHeight;
    // The finder sits centred in the left half of the screen and centred vertically: on 1920x1080
    // it lands at (320,390).
    Left = (GetSystemMetrics(SM_CXSCREEN) / 2 - Width) / 2;
    Top = (GetSystemMetrics(SM_CYSCREEN) - Height) / 2;
    CloseButton = AddButton(kBtnClose, QStringLiteral("PostitBtnCer.png"));
    ListBox = new TCtrlListBox;
    ListBox->OnDrawItem = DrawPostitItem;
    ListBox->OnChange = [this](int index) { ShowPostit(index); };
    ListBox->SetOwnerWindow(this);
}

TWndFindPostit::~TWndFindPostit()
{
    if (Viewer) {
        // The viewer's destroy callback is cleared first, so deleting it does not write back into
        // this finder.
        Viewer->OnDestroy = nullptr;
        delete Viewer;
    }
}

void TWndFindPostit::ApplyStyle(const TStyleFindPostit& style)
{
    SetNineGrid(*Background, style, Width, Height);
    const RECT& cl = Background->BackInfo.ClRect;
    CloseButton->MoveTo(Width - CloseButton->Width - 12, style.TitlePos.y);
    ListBox->BrdSize = 0;
    ListBox->SetFont(style.EditFont);
    ListBox->MoveTo(cl.left, cl.top);
    ListBox->SetSize(Width - cl.left - cl.right - 16, Height - cl.top - cl.bottom);
}

void TWndFindPostit::HandleCreated()
{
    TWndDialog::HandleCreated();
    FillList();
}

void TWndFindPostit::HandleCommand(TWndCommand& command)
{
    if (command.Code == kBtnClose)
        PostMessageW(GetHandle(), WM_CLOSE, 0, 0);
    else
        TWndBase::HandleCommand(command);
}

// The list keeps the keys while its viewer shows a post-it over the book: Escape closes the
// viewer first, one window at a time, and the list with the next Escape.
bool TWndFindPostit::Cancel()
{
    if (Viewer && Viewer->Handle && IsWindowVisible(Viewer->Handle))
        return Viewer->Cancel();
    PostMessageW(GetHandle(), WM_CLOSE, 0, 0);
    return true;
}

void TWndFindPostit::KeyDown(UINT& key)
{
    WORD listKey = WORD(key);
    // Unlike the reading-point finder, the list gets each key first; the dialog keys get only what
    // it left.
    ListBox->KeyDown(listKey);
    if (listKey == 0) {
        key = 0;
        Invalidate(false);
        return;
    }
    AnswerKey(key);
}

void TWndFindPostit::FillList()
{
    QStringList titles;
    FillPostitList(titles, Codes, User);
    ListBox->SetItems(titles);
}

void TWndFindPostit::RereadRows()
{
    FillList();
    Invalidate(false);
}

void TWndFindPostit::ShowPostit(int index)
{
    if (index < 0 || index >= int(Codes.size()))
        return;
    // One viewer per finder, placed 12 pixels to its right, level with the finder's client top.
    // OnDestroy clears the pointer, so the next selection makes a new viewer, and the viewer sends
    // its commands to the finder's owner.
    if (!Viewer) {
        Viewer = new TWndToolPostit;
        if (CurrentStyle)
            Viewer->ApplyStyle(CurrentStyle->ShowPostit);
        Viewer->SetPosition(Left + Width + kFinderGap, Top + Background->BackInfo.ClRect.top);
        Viewer->User = User;
        Viewer->OnDestroy = [this] { Viewer = nullptr; };
        Viewer->SetOwner(Owner);
    }
    Viewer->SetCurrentCode(Codes[size_t(index)]);
    // A viewer that already has a window is refreshed and raised; a new one refreshes itself in
    // HandleCreated.
    if (Viewer->Handle) {
        Viewer->Refresh();
        Viewer->BringToFront();
    } else {
        Viewer->Show(true);
    }
    // Activation goes back to the finder, so its list keeps the keys.
    SetActiveWindow(GetHandle());
}

// ---- TWndToolPostit ----

TWndToolPostit::TWndToolPostit() : Paragraph(std::make_unique<TParagraph>())
{
    Width = kPostitWidth;
    Height = kPostitHeight;
    ScrollBar = new TCtrlScrollBar;
    ScrollBar->SetOwnerWindow(this);
    CaptionLabel = AddLabel(0, 0);
    TitleLabel = AddLabel(0, 0);
    NumberLabel = AddLabel(0, 0);
    CloseButton = AddButton(kBtnClose, QStringLiteral("PostitBtnCer.png"));
    NextButton = AddButton(kBtnNext, QStringLiteral("PostitBtnSig.png"));
    PrevButton = AddButton(kBtnPrev, QStringLiteral("PostitBtnAnt.png"));
    EditButton = AddButton(kBtnEdit, QStringLiteral("PostitBtnMod.png"));
    GoToButton = AddButton(kBtnGoTo, QStringLiteral("PostitBtnIrA.png"));
    DeleteButton = AddButton(kBtnDelete, QStringLiteral("PostitBtnBor.png"));
}

TWndToolPostit::~TWndToolPostit() = default;

void TWndToolPostit::ApplyStyle(const TStyleShowPostit& style)
{
    SetNineGrid(*Background, style, Width, Height);
    const RECT& cl = Background->BackInfo.ClRect;
    const int W = Width, H = Height;
    DeleteButton->SetHint(LanguageText(QStringLiteral("PostitBtnDelete")));
    EditButton->SetHint(LanguageText(QStringLiteral("PostitBtnEdit")));

    ScrollBar->LoadImage(StylePackage, QStringLiteral("VertBar11.bmp"));
    ScrollBar->SetHorizontal(false);
    // The bar is inset 12 pixels at top and bottom, and its page is its own height.
    ScrollBar->MoveTo(W - cl.right - ScrollBar->Width - 1, cl.top + 12);
    ScrollBar->SetSize(ScrollBar->Width, H - ScrollBar->Top - cl.bottom - 12);
    ScrollBar->SetPageSize(ScrollBar->Height);

    CaptionLabel->SetAutoSize(false);
    CaptionLabel->SetSingleLine(true);
    CaptionLabel->SetAntiAlias(true);
    CaptionLabel->SetFont(style.LabelFont);
    CaptionLabel->MoveTo(0, style.TitlePos.y);
    // The caption ends 6 pixels before the title's x and is right-aligned, so its text ends just
    // before the title.
    CaptionLabel->SetSize(style.TitlePos.x - 6, 32);
    CaptionLabel->SetHorzAlign(kAlignFar);
    CaptionLabel->SetText(LanguageText(QStringLiteral("DialogTitle")) + QStringLiteral(":"));

    TitleLabel->SetAutoSize(false);
    TitleLabel->SetSingleLine(false);
    TitleLabel->SetAntiAlias(true);
    TitleLabel->SetFont(style.TitleFont);
    TitleLabel->MoveTo(style.TitlePos.x, CaptionLabel->Top);
    TitleLabel->SetSize(W - TitleLabel->Left - 8, CaptionLabel->Height);

    TTextFont numberFont(QStringLiteral("Arial"), 12);
    numberFont.SetBold(true);
    numberFont.SetColor(style.LabelFont.GetColor());
    NumberLabel->SetAutoSize(false);
    NumberLabel->SetAntiAlias(true);
    NumberLabel->SetHorzAlign(kAlignCentre);
    NumberLabel->SetVertAlign(kAlignCentre);
    NumberLabel->SetFont(numberFont);
    NumberLabel->SetSize(40, PrevButton->Height);
    // The number is centred across the client width, 6 pixels below the client area, with Prev and
    // Next on either side of it.
    NumberLabel->MoveTo(cl.left + (W - cl.right - cl.left - NumberLabel->Width) / 2, H - cl.bottom + 6);

    TextLeft = cl.left + 16;
    // The text runs from TextLeft (cl.left+16) to 3 pixels before the scroll bar.
    Paragraph->SetWidth(ScrollBar->Left - cl.left - 19);
    Paragraph->SetAlignment(paJustify);
    Paragraph->SetFont(style.EditFont);
    Paragraph->SetAntiAlias(true);
    // The edit dialog keeps the Enter keys typed into a note as line ends: they end its lines
    // here too, instead of running the words on both sides together.
    Paragraph->LFBreaks = true;
    // One line of the text and the gap below it.
    TTextFont lineFont(style.EditFont);
    // Points are turned into pixels at 96 per inch, plus one: a 12-point font gives 16+1 = 17
    // pixels per step.
    ScrollBar->SetSmallChange(int(std::lround(lineFont.GetEmSize() * 96.0f / 72.0f + 1)));

    DeleteButton->MoveTo(W - DeleteButton->Width - cl.right, H - cl.bottom + 3);
    EditButton->MoveTo(DeleteButton->Left - EditButton->Width, DeleteButton->Top);
    GoToButton->MoveTo(cl.left, EditButton->Top);
    CloseButton->MoveTo(W - CloseButton->Width - 8, 3);
    PrevButton->MoveTo(NumberLabel->Left - PrevButton->Width, NumberLabel->Top);
    NextButton->MoveTo(NumberLabel->Left + NumberLabel->Width, NumberLabel->Top);
}

void TWndToolPostit::SetCurrentCode(int code)
{
    Code = code;
    SyncIndex();
}

void TWndToolPostit::SyncIndex()
{
    // Codes are reread on each call, and the last row matching Code gives Index. If Code is gone,
    // Index keeps its old value and Refresh clamps it: at index 4 with four rows left, it becomes
    // 3.
    Codes = ReadPostitCodes(User);
    for (int i = int(Codes.size()) - 1; i >= 0; --i)
        if (Codes[size_t(i)] == Code) {
            Index = i;
            return;
        }
}

bool TWndToolPostit::ValidIndex() const { return Index >= 0 && Index < int(Codes.size()); }

void TWndToolPostit::RereadRows()
{
    SyncIndex();
    Refresh();
    Invalidate(false);
}

void TWndToolPostit::Refresh()
{
    QString title, text, number;
    const int count = int(Codes.size());
    // An empty list gives Index -1 and blank labels and text. Code follows Index, and a missing
    // row leaves the title and text blank while the number still shows.
    if (Index >= count)
        Index = count - 1;
    if (ValidIndex()) {
        Code = Codes[size_t(Index)];
        if (const std::optional<TPostitText> note = ReadPostitText(Code)) {
            title = note->Title;
            text = note->Text;
        }
        number = QString::number(Index + 1);
    }
    NumberLabel->SetText(number);
    TitleLabel->SetText(title);
    if (Handle)
        SetControlText(Handle, title);  // the note's name on the desktop
    Paragraph->SetText(text);
    Paragraph->LayoutOnScreen();
    // The bar shows only when the text is taller than it, and each refresh starts at the top.
    if (Paragraph->GetHeight() > ScrollBar->Height) {
        ScrollBar->SetVisible(true);
        ScrollBar->SetPosition(0);
        ScrollBar->SetMax(Paragraph->GetHeight());
    } else {
        ScrollBar->SetVisible(false);
    }
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    // Moves the window back so its right and bottom edges stay on the screen; a negative Left or
    // Top is not changed.
    SetPosition(std::min(Left, screenW - Width), std::min(Top, screenH - Height));
}

void TWndToolPostit::HandleCreated()
{
    TWndDialog::HandleCreated();
    // Refreshes once the handle exists, so the title reaches the window's name.
    Refresh();
}

// The background goes first: painted after the text, it would cover it.
void TWndToolPostit::PaintWindow(Gdiplus::Graphics* graphics)
{
    PaintBackground(graphics);
    const RECT& cl = Background->BackInfo.ClRect;
    // Clips to the text column and the client height, so scrolled lines do not draw over the
    // header or the buttons.
    graphics->SetClip(Gdiplus::Rect(TextLeft, cl.top, Paragraph->GetWidth(), Height - cl.top - cl.bottom));
    // With the bar shown, the text starts at the bar's top minus its position: at position 50 it
    // begins 50 pixels above the bar's top. Hidden, it starts where the bar's top would be.
    const int y = ScrollBar->Visible ? ScrollBar->Top - ScrollBar->Position : cl.top + 12;
    Paragraph->Paint(graphics, TextLeft, y);
    graphics->ResetClip();
    PaintControls(graphics);
}

void TWndToolPostit::SendForCurrent(int code, bool post)
{
    // post queues the command for the owner; otherwise this window runs it now.
    auto record = std::make_unique<TWndCommand>(this, code, Code);
    if (post)
        PostCommand(Owner, std::move(record));
    else
        ExecuteCommand(this, std::move(record));
}

bool TWndToolPostit::Cancel()
{
    PostMessageW(GetHandle(), WM_CLOSE, 0, 0);
    return true;
}

void TWndToolPostit::HandleCommand(TWndCommand& command)
{
    const int count = int(Codes.size());
    switch (command.Code) {
    case kBtnClose: Cancel(); return;
    case kBtnNext:
        if (count > 0)
            Index = Index + 1 >= count ? 0 : Index + 1;
        Refresh();
        Invalidate(false);
        return;
    case kBtnPrev:
        if (count > 0)
            Index = Index - 1 < 0 ? count - 1 : Index - 1;
        Refresh();
        Invalidate(false);
        return;
    case kBtnEdit:
        if (!ValidIndex() || !Owner)
            return;
        {
            // The owner runs the edit now, and this viewer may be destroyed meanwhile; if it still
            // lives, it rereads the codes and shows the edited note.
            const std::weak_ptr<const bool> alive = Liveness();
            ExecuteCommand(Owner, std::make_unique<TWndCommand>(this, cmEditPostit, Code));
            if (!IsAlive(alive))
                return;
        }
        SyncIndex();
        Refresh();
        Invalidate(false);
        return;
    case kBtnGoTo:
        if (ValidIndex() && Owner)
            PostCommand(Owner, std::make_unique<TWndCommand>(this, cmGoToPostit, Code));
        return;
    case kBtnDelete:
        if (!ValidIndex() || !Owner)
            return;
        {
            const QString question = LanguageText(QStringLiteral("DialogDelete"));
            if (ShowMessageBox(GetHandle(), question, question, 0, MB_YESNO | MB_ICONQUESTION) == IDYES)
                PostCommand(Owner, std::make_unique<TWndCommand>(this, cmDeletePostit, Code));
        }
        return;
    case cmScrollVert:
    // Bar scrolls are kept from the base handler; PaintWindow reads the bar's position on each
    // paint.
    case cmScrollHorz: return;
    default: TWndBase::HandleCommand(command);
    }
}

// ---- TWndEditPostit ----

TWndEditPostit::TWndEditPostit()
{
    Width = kEditWidth;
    Height = kEditHeight;
    TitleCaption = AddLabel(0, 0);
    TextCaption = AddLabel(0, 0);
}

TWndEditPostit::~TWndEditPostit()
{
    // The fields go with the window before the font they use; its destroy step runs first,
    // while they still hold what was typed.
    Detach();
    TWndBase::DestroyHandle();
    if (Font)
        DeleteObject(Font);
}

void TWndEditPostit::ApplyStyle(const TStyleInputDialog& style)
{
    TWndEditDialog::ApplyStyle(style);
    const RECT& cl = Background->BackInfo.ClRect;
    TitleCaption->MoveTo(cl.left, cl.top);
    TitleCaption->SetText(LanguageText(QStringLiteral("DialogTitle")));
    TextCaption->MoveTo(cl.left, cl.top + 48);
    TextCaption->SetText(LanguageText(QStringLiteral("DialogDescript")));
    TitleLabel->SetText(LanguageText(QStringLiteral("Postit")));
}

void TWndEditPostit::HandleCreated()
{
    TWndEditDialog::HandleCreated();
    const RECT& cl = Background->BackInfo.ClRect;
    const int width = Width - cl.left - cl.right;
    // One font is shared by both fields and freed in the destructor.
    Font = CreateFontW(18, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 4, 0, u"Arial");
    TitleEdit = AddField(cl.left, TitleCaption->Top + 18, width, 22, WS_BORDER | ES_AUTOHSCROLL);
    // A title has at most 128 characters.
    SendMessageW(TitleEdit, EM_LIMITTEXT, kTitleLimit, 0);
    TextEdit = AddField(cl.left, TextCaption->Top + 18, width, 145,
                        WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN);
    for (HWND edit : {TitleEdit, TextEdit})
        SendMessageW(edit, WM_SETFONT, WPARAM(Font), 0);
    // What SetTitle and SetText stored before the fields existed is put into them here.
    SetEditText(TitleEdit, Title);
    SetEditText(TextEdit, Text);
    UpdateAccept();
}

void TWndEditPostit::Command(WPARAM wParam, LPARAM lParam)
{
    const HWND from = reinterpret_cast<HWND>(lParam);
    // EN_CHANGE from either field rechecks Accept; any other notification goes to the base.
    if (HIWORD(wParam) == EN_CHANGE && from && (from == TitleEdit || from == TextEdit))
        UpdateAccept();
    else
        TWndEditDialog::Command(wParam, lParam);
}

void TWndEditPostit::HandleCommand(TWndCommand& command)
{
    // Accept is refused while either field is empty, even when it arrives other than through the
    // disabled button.
    if (command.Code == kDialogAccept && (GetTitle().isEmpty() || GetText().isEmpty()))
        return;
    TWndEditDialog::HandleCommand(command);
}

void TWndEditPostit::UpdateAccept()
{
    const bool enable = !GetTitle().isEmpty() && !GetText().isEmpty();
    // The window is repainted only when the button's state changes.
    if (AcceptButton->Enabled == enable)
        return;
    AcceptButton->SetEnabled(enable);
    Invalidate(false);
}

// Tab moves from the title to the text, and from anywhere else to the title.
void TWndEditPostit::FocusNextControl() { SetFocus(GetFocus() == TitleEdit && TextEdit ? TextEdit : TitleEdit); }

void TWndEditPostit::SetTitle(const QString& title)
{
    Title = title;
    SetEditText(TitleEdit, title);
}

void TWndEditPostit::SetText(const QString& text)
{
    Text = text;
    SetEditText(TextEdit, text);
}

// Without a field, the stored string is returned instead.
QString TWndEditPostit::GetTitle() const { return TitleEdit ? GetControlText(TitleEdit) : Title; }

QString TWndEditPostit::GetText() const { return TextEdit ? GetControlText(TextEdit) : Text; }
