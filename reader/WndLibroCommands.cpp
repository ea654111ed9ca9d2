/*
 * Routes the book window's command codes to the reader's actions and maps its keys to those codes.
 * HandleKey turns a key into one of these codes and hands it to SendCommand. Some handlers rewrite
 * the command's Code and Value and call HandleCommand again, so going to the last page read or to
 * a typed page number takes the cmGoToBlock path and is recorded in the history. Codes the switch
 * does not name go on to TWndBase::HandleCommand.
 */
#include "reader/WndLibro.h"

#include "controls/dialogs/WndInputDialog.h"
#include "controls/dialogs/WndPopup.h"
#include "controls/dialogs/WndToolBar.h"
#include "controls/widgets/CtrlButton.h"
#include "objects/BaseDatos.h"
#include "platform/shell/Shell.h"
#include "platform/win32/WinUser.h"
#include "reader/CtrlContent.h"
#include "reader/FormConfigLibro.h"
#include "reader/History.h"
#include "reader/LstPagina.h"
#include "reader/ReaderConfig.h"
#include "reader/WndContent.h"
#include "reader/WndIdxMateria.h"
#include "windows/Language.h"
#include "windows/MainStyleList.h"
#include "windows/StyleList.h"
#include "windows/WndPanel.h"

#include <QScopeGuard>

// ---- Commands ----

void TWndLibro::HandleNavigation(TWndCommand& command)
{
    PlayClick();
    // Without a subjects index, the call only plays the click and, for page steps, refreshes the
    // topic bar.
    if (SubjectsIndex) {
        if (command.Code == cmNextPage)
            SubjectsIndex->GoNextPage();
        else if (command.Code == cmPreviousPage)
            SubjectsIndex->GoPreviousPage();
        else if (command.Code == cmNextTopic)
            SubjectsIndex->GoNextTopic();
        else
            SubjectsIndex->GoPreviousTopic();
    }
    // Only page steps refresh the topic bar here; topic steps do not.
    if (command.Code == cmNextPage || command.Code == cmPreviousPage)
        UpdateTopicBar();
}

void TWndLibro::HandleHistoryStep(bool forward)
{
    PlayClick();
    THistoryItem* item = forward ? History->Forward() : History->Back();
    // A null item or a failed jump leaves the topic bar and the history buttons as they were.
    if (item && GoToBlock(item->Block, 0)) {
        UpdateTopicBar();
        UpdateHistoryButtons();
    }
}

void TWndLibro::HandleBlockShown(TWndCommand& command)
{
    // A cmBlockShown that arrives while this one is still being handed to the index and bars
    // returns at once, so those handlers are not re-entered.
    if (CommandBusy)
        return;
    CommandBusy = true;
    // The guard clears the flag on every way out, including an exception.
    const auto done = qScopeGuard([this] { CommandBusy = false; });
    if (SubjectsIndex)
        SubjectsIndex->HandleCommand(command);
    BottomBar->HandleCommand(command);
    RightBar->HandleCommand(command);
    UpdateTopicBar();
}

void TWndLibro::HandleZoom(int code)
{
    // The magnifier first resets the zoom to 1.0, then turns the content window's magnifier on or
    // off.
    if (code == cmMagnifier) {
        SetZoom(1.0f);
        if (ContentWindow)
            ContentWindow->ShowZoom(!ContentWindow->IsZoomActive());
        return;
    }
    // Zoom steps are ignored while the magnifier is on, which matches the buttons the zoom tool
    // disables.
    if (IsZoomActive())
        return;
    const float zoom = GetZoom();
    // The step toggles between two values: 1.0 goes to 1.3, and any other zoom goes back to 1.0.
    // In and out move by 0.01, computed in double. Out stops at 0.5, so 0.505 gives 0.495, which
    // is clamped to 0.5. In has no upper limit.
    if (code == cmZoomStep)
        SetZoom(zoom == 1.0f ? 1.3f : 1.0f);
    else if (code == cmZoomIn)
        SetZoom(float(double(zoom) + 0.01));
    else if (code == cmZoomOut)
        SetZoom(std::max(float(double(zoom) - 0.01), 0.5f));
}

void TWndLibro::HandleStretchMode()
{
    // Cycles through the four stretch modes: 0, 1, 2, 3, then back to 0.
    const int mode = (GetStretchMode() + 1) % 4;
    if (ContentWindow)
        ContentWindow->SetStretchMode(mode);
    POINT cursor;
    GetCursorPos(&cursor);
    // Names the new mode in a tooltip at the cursor; the popup is given a 20-pixel square centred
    // on the cursor as its area.
    TWndToolTip* tip = ShowToolTip(this, cursor.x, cursor.y, nullptr, LanguageText(StretchModeKey(mode)));
    ShowPopup(tip, RECT{cursor.x - 10, cursor.y - 10, cursor.x + 10, cursor.y + 10});
}

// A bar button that opens a drop-down sends itself as the command's value. The value is only
// taken for a button when the sending window holds that very control: any other sender's number
// is never read as an address.
TCtrlObject* TWndLibro::OpenerButton(TWndBase* sender, std::intptr_t value)
{
    if (!sender || !sender->GetControls())
        return nullptr;
    // Only TCtrlButton controls are compared. A value that matches no button gives null, and
    // ShowToolButton then gets no opener.
    for (int i = 0; i < sender->GetControls()->Count(); ++i) {
        auto* control = dynamic_cast<TCtrlButton*>(sender->GetControl(i));
        if (control && std::intptr_t(control) == value)
            return control;
    }
    return nullptr;
}

void TWndLibro::HandleToolWindow(TWndCommand& command)
{
    // With read-only user data, the tool buttons that find or place the reader's own marks are
    // disabled.
    const bool readOnly = DataSettings.UsersReadOnly;
    TWndToolButton* tool = nullptr;
    if (command.Code == cmFindTool) {
        tool = new TWndToolBuscar;
        for (int code : {cmFindReadingPoint, cmFindPostit, cmLastPageRead})
            tool->EnableButton(code, !readOnly);
        // cmNone301 is always disabled in the find tool.
        tool->EnableButton(cmNone301, false);
    } else if (command.Code == cmInsertTool) {
        tool = new TWndToolInsert;
        tool->EnableButton(cmPrint, ReaderSettings.PrintPages);
        tool->EnableButton(cmPlaceReadingPoint, !readOnly);
        tool->EnableButton(cmPlacePostit, !readOnly);
    } else {
        tool = new TWndToolZoom;
        const bool magnifier = IsZoomActive();
        tool->EnableButton(cmZoomStep, !magnifier);
        tool->EnableButton(cmZoomIn, !magnifier);
        // Zoom out is disabled at the 0.5 floor that HandleZoom keeps.
        tool->EnableButton(cmZoomOut, !magnifier && GetZoom() > 0.5f);
    }
    auto* sender = dynamic_cast<TWndBase*>(command.Sender);
    ShowToolButton(sender, OpenerButton(sender, command.Value), tool);
    tool->Invalidate(false);
}

void TWndLibro::HandleGoToPageDialog(TWndCommand& command)
{
    auto* dialog = new TWndSelectPage;
    // The dialog can be destroyed while its modal loop runs. The alive pointer tells whether it
    // still exists, so it is read and deleted only in that case.
    const std::weak_ptr<const bool> alive = dialog->Liveness();
    if (CurrentStyle)
        dialog->ApplyStyle(CurrentStyle->InputDialog);
    dialog->SetOwner(ContentWindow);
    const int result = dialog->ShowModal();
    // A cancelled or destroyed dialog gives 0, and a 0 ends the handler with no jump.
    const int number = IsAlive(alive) && result == 1 ? dialog->GetPageNumber() : 0;
    if (IsAlive(alive))
        delete dialog;
    const std::int32_t code = number && SubjectsIndex ? SubjectsIndex->FindCodeByNumber(number) : 0;
    if (code == 0)
        return;
    // The command is dispatched again as cmGoToBlock, so the jump is recorded in the history.
    // TextValue is left as it came and becomes GoToBlock's second argument.
    command.Code = cmGoToBlock;
    command.Value = code;
    HandleCommand(command);
}

void TWndLibro::HandleIndexesToggle()
{
    bool anyVisible = false;
    // If any of the four indexes is shown, all of them are hidden; if none is shown, only the
    // subjects index appears. For example, a shown dictionary gives no index at all, and all
    // hidden gives the subjects index.
    for (TWndIndexer* index : {static_cast<TWndIndexer*>(SubjectsIndex), ExamsIndex, DictionaryIndex, AnimationsIndex})
        anyVisible = anyVisible || (index && index->Visible);
    for (TWndIndexer* index : {static_cast<TWndIndexer*>(SubjectsIndex), ExamsIndex, DictionaryIndex, AnimationsIndex})
        if (index)
            index->SetVisible(!anyVisible && index == SubjectsIndex);
    AlignChildren();
}

void TWndLibro::HandleBars(bool toggle)
{
    // Toggling flips each bar on its own; otherwise both bars are forced visible, as Escape asks.
    for (TWndPanel* bar : {BottomBar, RightBar})
        if (bar)
            bar->SetVisible(toggle ? !bar->Visible : true);
    AlignChildren();
}

void TWndLibro::HandleCommand(TWndCommand& command)
{
    switch (command.Code) {
    // Posting the message lets the close run after this handler returns.
    case cmClose: PostMessageW(GetHandle(), WM_CLOSE, 0, 0); break;
    case cmMinimize: ShowWindow(GetHandle(), SW_MINIMIZE); break;
    case cmHome: GoHome(); break;
    case cmMail: ShellOpenFile(QStringLiteral("mailto:") + ReaderSettings.MailTo); break;
    case cmGoToBlock:
        // Only a successful jump is recorded in the history.
        if (GoToBlock(std::int32_t(command.Value), int(command.TextValue)))
            AddHistory(std::int32_t(command.Value));
        break;
    case cmOpenElement: OpenElement(command); break;
    case cmGoToAlias:
        // GoToAlias returns the block it showed, or 0 when there is none, and only a nonzero block
        // is recorded.
        if (command.Text)
            if (const std::int32_t block = GoToAlias(*command.Text, 0))
                AddHistory(block);
        break;
    case cmElementByAlias:
        if (command.Text && PageView) {
            // The command is rewritten as cmOpenElement for the element the alias names and opened
            // directly, not dispatched again.
            command.Code = cmOpenElement;
            command.Value = PageView->FindElementByAlias(*command.Text);
            OpenElement(command);
        }
        break;
    case cmNextPage:
    case cmPreviousPage:
    case cmNextTopic:
    case cmPreviousTopic: HandleNavigation(command); break;
    case cmHistoryForward: HandleHistoryStep(true); break;
    case cmHistoryBack: HandleHistoryStep(false); break;
    case cmBlockShown: HandleBlockShown(command); break;
    case cmSubjectsIndex: ToggleIndex(SubjectsIndex); break;
    case cmDictionaryIndex: ToggleIndex(DictionaryIndex); break;
    case cmAnimationsIndex: ToggleIndex(AnimationsIndex); break;
    case cmExamsIndex: ToggleIndex(ExamsIndex); break;
    // These two codes are swallowed so that they never reach the base handler.
    case cmNone131:
    case cmNone301: break;
    case cmIndexesToggle: HandleIndexesToggle(); break;
    case cmRunScript:
        if (command.Text)
            RunNamedScript(QString(*command.Text));
        break;
    case cmSelectStyle:
        // The top panel is rebuilt only when the style was actually selected.
        if (MainStyles && MainStyles->SelectStyle(int(command.Value))) {
            BuildTopPanel();
            UpdateTopicBar();
        }
        break;
    case cmOpenTopicBar:
    case cmCloseTopicBar:
        if (TopicBar) {
            if (command.Code == cmOpenTopicBar)
                TopicBar->Expand();
            else
                TopicBar->Collapse();
        }
        // The bottom bar is repainted even when there is no topic bar.
        RepaintBottomBar();
        break;
    case cmLastPageRead:
        command.Code = cmGoToBlock;
        // The jump goes through cmGoToBlock, so the last visited block enters the history like any
        // other jump.
        command.Value = ContentWindow ? ContentWindow->GetLastVisited() : 0;
        HandleCommand(command);
        break;
    case cmPlacePostit:
    case cmPlaceReadingPoint:
        // The command code itself becomes the content window's cursor mode.
        if (ContentWindow)
            ContentWindow->SetCursorMode(command.Code);
        break;
    case cmMagnifier:
    case cmZoomStep:
    case cmZoomIn:
    case cmZoomOut: HandleZoom(command.Code); break;
    case cmBarsToggle: HandleBars(true); break;
    case cmBarsOn: HandleBars(false); break;
    case cmStretchMode: HandleStretchMode(); break;
    case cmFindTool:
    case cmInsertTool:
    case cmZoomTool: HandleToolWindow(command); break;
    case cmGoToPageNumber: HandleGoToPageDialog(command); break;
    // The sound tool, pop-ups of rich text, the clock, the dictionary, exams, printing, help and
    // media come with their own windows; until then these codes are accepted and do nothing.
    case cmSoundTool:
    case cmClock:
    case cmHelp:
    case cmDictionaryEntry:
    case cmExam:
    case cmDictionaryWord:
    case cmToolTip:
    case cmToolImage:
    case cmInlineButton:
    case cmEvaluatePage:
    case cmOpenAddress:
    case cmFindPostit:
    case cmFindReadingPoint:
    case cmPrint: break;
    default: TWndBase::HandleCommand(command);
    }
}

// ---- Keyboard ----

void TWndLibro::HandleKey(UINT& key)
{
    // GetKeyState sets the high bit for a key that is down, which makes the returned short
    // negative.
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const bool alt = GetKeyState(VK_MENU) < 0;
    int code = 0;
    // A consumed key is zeroed so the caller does nothing more with it. F11 sends its command but
    // still passes the key on.
    bool consume = true;
    switch (key) {
    case VK_ESCAPE: code = cmBarsOn; break;
    // With Ctrl held, the page keys move by topic instead of by page.
    case VK_PRIOR: code = ctrl ? cmPreviousTopic : cmPreviousPage; break;
    case VK_NEXT: code = ctrl ? cmNextTopic : cmNextPage; break;
    case VK_ADD:
    case VK_F8: code = cmZoomIn; break;
    case VK_SUBTRACT:
    case VK_F7: code = cmZoomOut; break;
    case VK_F1: code = cmHelp; break;
    case VK_F3: code = cmStretchMode; break;
    case VK_F4:
        if (alt)
            return;  // Alt+F4 closes the form
        code = cmIndexesToggle;
        break;
    case VK_F5: code = cmBarsToggle; break;
    case VK_F6: code = cmZoomStep; break;
    case VK_F9: code = cmMagnifier; break;
    case VK_F11:
        code = cmResultPlugin;
        consume = false;
        break;
    case VK_F12:
        // Ctrl+F12 opens the book's settings form modally and sends no command; F12 alone does
        // nothing and the key is not consumed.
        if (ctrl) {
            TFormConfigLibro form;
            form.exec();
        }
        return;
    case VK_BROWSER_BACK: code = cmPreviousPage; break;
    case VK_BROWSER_FORWARD: code = cmNextPage; break;
    // Any other key is left untouched.
    default: return;
    }
    SendCommand(code, 0);
    if (consume)
        key = 0;
}
