#include "reader/book/WndLibro.h"

#include "controls/dialogs/WndInputDialog.h"
#include "controls/dialogs/WndPopup.h"
#include "controls/dialogs/WndToolBar.h"
#include "controls/widgets/CtrlButton.h"
#include "media/module/MediaModule.h"
#include "objects/BaseDatos.h"
#include "platform/win32/WinUser.h"
#include "reader/settings/ReaderConfig.h"
#include "reader/book/CtrlContent.h"
#include "reader/book/History.h"
#include "reader/book/ResultPlugin.h"
#include "reader/forms/FormConfigLibro.h"
#include "reader/indexes/BookPanes.h"
#include "reader/indexes/WndIdxMateria.h"
#include "reader/page/BookNavigator.h"
#include "reader/page/LstPagina.h"
#include "reader/page/WndContent.h"
#include "windows/Language.h"
#include "windows/MainStyleList.h"
#include "windows/ModalDialog.h"
#include "windows/StyleList.h"
#include "windows/WndPanel.h"

#include <QFile>
#include <QScopeGuard>
#include <vector>

namespace {

void Ignore(TWndCommand&) {}

enum class TShift { Any, Down, Up };

// A key of the book window: the command it sends, or a form it opens.
struct TBookKey {
    UINT Key;
    TShift Ctrl;
    TShift Alt;
    int Code;
    bool Consume = true;
    void (*Open)() = nullptr;
};

void OpenSettingsForm()
{
    TFormConfigLibro form;
    form.exec();
}

// Alt+F4 is left alone, so that it closes the form; F11 goes on to the form after its command.
const TBookKey kBookKeys[] = {
    {VK_ESCAPE, TShift::Any, TShift::Any, cmBarsOn},
    {VK_PRIOR, TShift::Down, TShift::Any, cmPreviousTopic},
    {VK_PRIOR, TShift::Up, TShift::Any, cmPreviousPage},
    {VK_NEXT, TShift::Down, TShift::Any, cmNextTopic},
    {VK_NEXT, TShift::Up, TShift::Any, cmNextPage},
    {VK_ADD, TShift::Any, TShift::Any, cmZoomIn},
    {VK_F8, TShift::Any, TShift::Any, cmZoomIn},
    {VK_SUBTRACT, TShift::Any, TShift::Any, cmZoomOut},
    {VK_F7, TShift::Any, TShift::Any, cmZoomOut},
    {VK_F1, TShift::Any, TShift::Any, cmHelp},
    {VK_F3, TShift::Any, TShift::Any, cmStretchMode},
    {VK_F4, TShift::Any, TShift::Up, cmIndexesToggle},
    {VK_F5, TShift::Any, TShift::Any, cmBarsToggle},
    {VK_F6, TShift::Any, TShift::Any, cmZoomStep},
    {VK_F9, TShift::Any, TShift::Any, cmMagnifier},
    {VK_F11, TShift::Any, TShift::Any, cmResultPlugin, false},
    {VK_F12, TShift::Down, TShift::Any, 0, false, OpenSettingsForm},
    {VK_BROWSER_BACK, TShift::Any, TShift::Any, cmPreviousPage},
    {VK_BROWSER_FORWARD, TShift::Any, TShift::Any, cmNextPage},
};

bool ShiftMatches(TShift shift, bool down) { return shift == TShift::Any || (shift == TShift::Down) == down; }

}  // namespace

// ---- Command table ----

void TWndLibro::RegisterCommands()
{
    const auto on = [this](void (TWndLibro::*handler)(TWndCommand&)) {
        return [this, handler](TWndCommand& command) { (this->*handler)(command); };
    };
    const auto noMagnifier = [this] { return !IsZoomActive(); };
    RegisterCommand(cmClose, [this](TWndCommand&) { PostMessageW(GetHandle(), WM_CLOSE, 0, 0); });
    RegisterCommand(cmMinimize, [this](TWndCommand&) { ShowWindow(GetHandle(), SW_MINIMIZE); });
    RegisterCommand(cmHome, [this](TWndCommand&) { GoHome(); });
    RegisterCommand(
        cmMail,
        [](TWndCommand&) {
            const QString address = QStringLiteral("mailto:") + ReaderSettings.MailTo;
            OpenOnDesktop(address, address);
        },
        [] { return !ReaderSettings.MailTo.isEmpty(); });
    RegisterCommand(cmGoToBlock, on(&TWndLibro::HandleGoToBlock));
    RegisterCommand(cmOpenElement, [this](TWndCommand& command) { OpenElement(command); });
    RegisterCommand(cmGoToAlias, on(&TWndLibro::HandleGoToAlias));
    RegisterCommand(cmElementByAlias, on(&TWndLibro::HandleElementByAlias));
    for (const int code : {cmNextPage, cmPreviousPage, cmNextTopic, cmPreviousTopic})
        RegisterCommand(code, on(&TWndLibro::HandleNavigation));
    RegisterCommand(
        cmHistoryForward, [this](TWndCommand&) { HandleHistoryStep(true); },
        [this] { return History->Position < History->Count() - 1; });
    RegisterCommand(
        cmHistoryBack, [this](TWndCommand&) { HandleHistoryStep(false); }, [this] { return History->Position > 0; });
    RegisterCommand(cmBlockShown, on(&TWndLibro::HandleBlockShown));
    for (const TBookPaneClass& pane : BookPaneClasses())
        RegisterCommand(pane.ToggleCode, [this, code = pane.ToggleCode](TWndCommand&) { ToggleIndex(Pane(code)); });
    RegisterCommand(cmIndexesToggle, [this](TWndCommand&) { HandleIndexesToggle(); });
    RegisterCommand(cmRunScript, on(&TWndLibro::HandleRunScript));
    RegisterCommand(cmSelectStyle, on(&TWndLibro::HandleSelectStyle));
    RegisterCommand(cmOpenTopicBar, on(&TWndLibro::HandleTopicBar));
    RegisterCommand(cmCloseTopicBar, on(&TWndLibro::HandleTopicBar));
    RegisterCommand(cmMagnifier, [this](TWndCommand& command) { HandleZoom(command.Code); });
    RegisterCommand(
        cmZoomStep, [this](TWndCommand& command) { HandleZoom(command.Code); }, noMagnifier);
    RegisterCommand(
        cmZoomIn, [this](TWndCommand& command) { HandleZoom(command.Code); }, noMagnifier);
    RegisterCommand(
        cmZoomOut, [this](TWndCommand& command) { HandleZoom(command.Code); },
        [this] { return !IsZoomActive() && GetZoom() > 0.5f; });
    RegisterCommand(cmBarsToggle, [this](TWndCommand&) { HandleBars(true); });
    RegisterCommand(cmBarsOn, [this](TWndCommand&) { HandleBars(false); });
    RegisterCommand(cmStretchMode, [this](TWndCommand&) { HandleStretchMode(); });
    RegisterTool(cmFindTool, [] { return new TWndToolBuscar; });
    RegisterTool(cmInsertTool, [] { return new TWndToolInsert; });
    RegisterTool(cmZoomTool, [] { return new TWndToolZoom; });
    RegisterTool(cmSoundTool, [] { return Media().NewToolSound(); });
    RegisterCommand(cmGoToPageNumber, on(&TWndLibro::HandleGoToPageDialog));
    RegisterCommand(cmToolTip, on(&TWndLibro::HandleToolTip));
    // The outside plug-in answers the shown page; the command then goes on like any other.
    RegisterCommand(cmResultPlugin, [this](TWndCommand& command) {
        if (ReaderSettings.Pomerant && PageView)
            ApplyResultPlugin(*PageView, OwnerForm);
        TWndBase::HandleCommand(command);
    });
    RegisterCommand(cmReserved, Ignore);
    RegisterCommand(
        cmHelp, [this](TWndCommand&) { ShowHelp(FormHandle(), 100); }, [] { return QFile::exists(GetHelpFilePath()); });
    RegisterCommand(cmFindText, Ignore, [] { return false; });
}

void TWndLibro::HandleCommand(TWndCommand& command)
{
    const auto entry = Commands.find(command.Code);
    if (entry == Commands.end())
        TWndBase::HandleCommand(command);
    else
        entry->second.Handler(command);
}

// ---- Commands ----

void TWndLibro::HandleGoToBlock(TWndCommand& command)
{
    if (GoToBlock(std::int32_t(command.Value), int(command.TextValue)))
        AddHistory(std::int32_t(command.Value));
}

void TWndLibro::HandleGoToAlias(TWndCommand& command)
{
    if (command.Text)
        if (const std::int32_t block = GoToAlias(*command.Text, 0))
            AddHistory(block);
}

void TWndLibro::HandleElementByAlias(TWndCommand& command)
{
    if (command.Text && PageView) {
        command.Code = cmOpenElement;
        command.Value = PageView->FindElementByAlias(*command.Text);
        OpenElement(command);
    }
}

void TWndLibro::HandleRunScript(TWndCommand& command)
{
    if (command.Text)
        RunNamedScript(QString(*command.Text));
}

void TWndLibro::HandleSelectStyle(TWndCommand& command)
{
    if (MainStyles && MainStyles->SelectStyle(int(command.Value))) {
        BuildTopPanel();
        UpdateTopicBar();
    }
}

void TWndLibro::HandleTopicBar(TWndCommand& command)
{
    if (TopicBar) {
        if (command.Code == cmOpenTopicBar)
            TopicBar->Expand();
        else
            TopicBar->Collapse();
    }
    RepaintBottomBar();
}

void TWndLibro::HandleNavigation(TWndCommand& command)
{
    PlayClick();
    if (command.Code == cmNextPage)
        GoToNavigated(Navigator->NextPage());
    else if (command.Code == cmPreviousPage)
        GoToNavigated(Navigator->PreviousPage());
    else if (command.Code == cmNextTopic)
        GoToNavigated(Navigator->NextTopic());
    else
        GoToNavigated(Navigator->PreviousTopic());
    if (command.Code == cmNextPage || command.Code == cmPreviousPage)
        UpdateTopicBar();
}

void TWndLibro::HandleHistoryStep(bool forward)
{
    PlayClick();
    THistoryItem* item = forward ? History->Forward() : History->Back();
    if (item && GoToBlock(item->Block, 0)) {
        UpdateTopicBar();
        UpdateHistoryButtons();
    }
}

void TWndLibro::HandleBlockShown(TWndCommand& command)
{
    if (CommandBusy)
        return;
    CommandBusy = true;
    const auto done = qScopeGuard([this] { CommandBusy = false; });
    Navigator->BlockShown(std::int32_t(command.Value));
    for (const TPane& pane : Panes)
        pane.Window->HandleCommand(command);
    std::erase_if(ShownPageFollowers, [](const TFollower& follower) { return !IsAlive(follower.Alive); });
    for (const TFollower& follower : std::vector<TFollower>(ShownPageFollowers))
        if (IsAlive(follower.Alive))
            follower.Window->HandleCommand(command);
    UpdateTopicBar();
}

void TWndLibro::HandleZoom(int code)
{
    if (code == cmMagnifier) {
        SetZoom(1.0f);
        if (ContentWindow)
            ContentWindow->ShowZoom(!ContentWindow->IsZoomActive());
        return;
    }
    if (IsZoomActive())
        return;
    const float zoom = GetZoom();
    if (code == cmZoomStep)
        SetZoom(zoom == 1.0f ? 1.3f : 1.0f);
    else if (code == cmZoomIn)
        SetZoom(float(double(zoom) + 0.01));
    else if (code == cmZoomOut)
        SetZoom(std::max(float(double(zoom) - 0.01), 0.5f));
}

void TWndLibro::HandleStretchMode()
{
    const int mode = (GetStretchMode() + 1) % 4;
    if (ContentWindow)
        ContentWindow->SetStretchMode(mode);
    POINT cursor;
    GetCursorPos(&cursor);
    CloseCurrentPopup();  // the new tip takes its place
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
    for (int i = 0; i < sender->GetControls()->Count(); ++i) {
        auto* control = dynamic_cast<TCtrlButton*>(sender->GetControl(i));
        if (control && std::intptr_t(control) == value)
            return control;
    }
    return nullptr;
}

void TWndLibro::ShowTool(TWndCommand& command, TWndToolButton* tool)
{
    EnableButtons(tool);
    auto* sender = dynamic_cast<TWndBase*>(command.Sender);
    ShowToolButton(sender, OpenerButton(sender, command.Value), tool);
    tool->Invalidate(false);
}

void TWndLibro::HandleGoToPageDialog(TWndCommand& command)
{
    int number = 0;
    RunModalDialog(new TWndSelectPage, ContentWindow, [&number](TWndSelectPage& dialog, int result) {
        number = result == 1 ? dialog.GetPageNumber() : 0;
    });
    const std::int32_t code = number ? Navigator->PageOfNumber(number) : 0;
    if (code == 0)
        return;
    command.Code = cmGoToBlock;
    command.Value = code;
    HandleCommand(command);
}

void TWndLibro::HandleIndexesToggle()
{
    bool anyVisible = false;
    for (const TPane& pane : Panes)
        anyVisible = anyVisible || pane.Window->Visible;
    for (const TPane& pane : Panes)
        pane.Window->SetVisible(!anyVisible && pane.Window == SubjectsIndex);
    AlignChildren();
}

void TWndLibro::HandleBars(bool toggle)
{
    for (TWndPanel* bar : {BottomBar, RightBar})
        if (bar)
            bar->SetVisible(toggle ? !bar->Visible : true);
    AlignChildren();
}

// ---- Keyboard ----

void TWndLibro::HandleKey(UINT& key)
{
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const bool alt = GetKeyState(VK_MENU) < 0;
    for (const TBookKey& binding : kBookKeys) {
        if (binding.Key != key || !ShiftMatches(binding.Ctrl, ctrl) || !ShiftMatches(binding.Alt, alt))
            continue;
        if (binding.Open) {
            binding.Open();
            return;
        }
        SendCommand(binding.Code, 0);
        if (binding.Consume)
            key = 0;
        return;
    }
}
