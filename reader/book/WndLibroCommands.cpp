/*
 * Keeps the book window's command table: each command code has a handler, an optional enabled test
 * and a list of keys. RegisterCommands fills the table and then RegisterKeys appends keys through
 * BindKeys, which needs the code registered first. HandleCommand sends each command through the
 * table and falls back to TWndBase for unknown codes. Keys reach the table through HandleKey and
 * HandleHookKey, which look them up with FindKey and send the bound command. The handlers drive
 * navigation, history, zoom, the panes and the bars.
 */
#include "reader/book/WndLibro.h"

#include "controls/dialogs/WndInputDialog.h"
#include "controls/dialogs/WndPopup.h"
#include "controls/dialogs/WndToolBar.h"
#include "controls/widgets/CtrlButton.h"
#include "objects/BaseDatos.h"
#include "objects/MsgUtils.h"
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
#include <optional>
#include <vector>

namespace {

// A handler that does nothing, for codes that must be in the table for their keys or enabled test.
void Ignore(TWndCommand&) {}

void OpenSettingsForm()
{
    TFormConfigLibro form;
    form.exec();
}

}  // namespace

// ---- Command table ----

void TWndLibro::RegisterCommands()
{
    // Turns a member function pointer into a handler that calls it on this window.
    const auto on = [this](void (TWndLibro::*handler)(TWndCommand&)) {
        return [this, handler](TWndCommand& command) { (this->*handler)(command); };
    };
    // Shared test: the zoom steps are disabled while the magnifier is active.
    const auto noMagnifier = [this] { return !IsZoomActive(); };
    // Posted rather than sent, so the window closes after the current command has returned.
    RegisterCommand(cmClose, [this](TWndCommand&) { PostMessageW(GetHandle(), WM_CLOSE, 0, 0); });
    RegisterCommand(cmMinimize, [this](TWndCommand&) { ShowWindow(GetHandle(), SW_MINIMIZE); });
    RegisterCommand(cmHome, [this](TWndCommand&) { GoHome(); });
    RegisterCommand(
        cmMail,
        [](TWndCommand&) {
            // The address is mailto: followed by the setting; the enabled test keeps the command
            // off while MailTo is empty.
            const QString address = QStringLiteral("mailto:") + ReaderSettings.MailTo;
            OpenOnDesktop(address, address);
        },
        [] { return !ReaderSettings.MailTo.isEmpty(); });
    RegisterCommand(cmGoToBlock, on(&TWndLibro::HandleGoToBlock));
    RegisterCommand(cmOpenElement, [this](TWndCommand& command) { OpenElement(command); });
    RegisterCommand(cmGoToAlias, on(&TWndLibro::HandleGoToAlias));
    RegisterCommand(cmElementByAlias, on(&TWndLibro::HandleElementByAlias));
    // The four codes share one handler, which tells them apart by command.Code.
    for (const int code : {cmNextPage, cmPreviousPage, cmNextTopic, cmPreviousTopic})
        RegisterCommand(code, on(&TWndLibro::HandleNavigation));
    RegisterCommand(
        cmHistoryForward, [this](TWndCommand&) { HandleHistoryStep(true); },
        [this] { return history_->Position < history_->Count() - 1; });
    RegisterCommand(
        cmHistoryBack, [this](TWndCommand&) { HandleHistoryStep(false); }, [this] { return history_->Position > 0; });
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
    RegisterCommand(cmGoToPageNumber, on(&TWndLibro::HandleGoToPageDialog));
    RegisterCommand(cmToolTip, on(&TWndLibro::HandleToolTip));
    // The outside plug-in answers the shown page; the command then goes on like any other.
    RegisterCommand(cmResultPlugin, [this](TWndCommand& command) {
        // Without Pomerant or a page view only the base handling runs.
        if (ReaderSettings.Pomerant && pageView_)
            ApplyResultPlugin(*pageView_, OwnerForm);
        TWndBase::HandleCommand(command);
    });
    RegisterCommand(cmReserved, Ignore);
    RegisterCommand(
        cmHelp, [this](TWndCommand&) { ShowHelp(FormHandle(), 100); }, [] { return QFile::exists(GetHelpFilePath()); });
    // The test is always false, so find-text stays disabled.
    RegisterCommand(cmFindText, Ignore, [] { return false; });
    RegisterCommand(cmSettingsForm, [](TWndCommand&) { OpenSettingsForm(); });
    // Keys come after every command is registered, because BindKeys looks codes up with at.
    RegisterKeys();
}

// Page Up, Page Down and Home are taken before any window sees them, so that a text field never
// keeps them; Alt+F4 is left alone, so that it closes the form.
void TWndLibro::RegisterKeys()
{
    const auto down = TKeyShift::Down;
    const auto up = TKeyShift::Up;
    // Escape only turns the bars on; F5 toggles them.
    BindKeys(cmBarsOn, {{VK_ESCAPE}});
    // Ctrl held gives the topic step and Ctrl released the page step on the same key.
    BindKeys(cmPreviousTopic, {{.Key = VK_PRIOR, .Ctrl = down, .Hook = true}});
    BindKeys(cmPreviousPage, {{.Key = VK_PRIOR, .Ctrl = up, .Hook = true}, {VK_BROWSER_BACK}});
    BindKeys(cmNextTopic, {{.Key = VK_NEXT, .Ctrl = down, .Hook = true}});
    BindKeys(cmNextPage, {{.Key = VK_NEXT, .Ctrl = up, .Hook = true}, {VK_BROWSER_FORWARD}});
    BindKeys(cmHome, {{.Key = VK_HOME, .Hook = true, .Form = false}});
    BindKeys(cmZoomIn, {{VK_ADD}, {VK_F8}});
    BindKeys(cmZoomOut, {{VK_SUBTRACT}, {VK_F7}});
    BindKeys(cmHelp, {{VK_F1}});
    BindKeys(cmStretchMode, {{VK_F3}});
    BindKeys(cmIndexesToggle, {{.Key = VK_F4, .Alt = up}});
    BindKeys(cmBarsToggle, {{VK_F5}});
    BindKeys(cmZoomStep, {{VK_F6}});
    BindKeys(cmMagnifier, {{VK_F9}});
    // The plug-in's command and the settings form leave the key to the form.
    BindKeys(cmResultPlugin, {{.Key = VK_F11, .Consume = false}});
    BindKeys(cmSettingsForm, {{.Key = VK_F12, .Ctrl = down, .Consume = false}});
}

void TWndLibro::BindKeys(int code, std::initializer_list<TCommandKey> keys)
{
    // at throws std::out_of_range for a code that was never registered.
    std::vector<TCommandKey>& bound = Commands.at(code).Keys;
    // Keys are appended, so a second call for a code adds to its earlier keys.
    bound.insert(bound.end(), keys);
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
    // History grows only when GoToBlock reports success.
    if (GoToBlock(std::int32_t(command.Value), int(command.TextValue)))
        AddHistory(std::int32_t(command.Value));
}

void TWndLibro::HandleGoToAlias(TWndCommand& command)
{
    // GoToAlias gives 0 when it finds nothing, and then no history entry is added.
    if (command.Text)
        if (const std::int32_t block = GoToAlias(*command.Text, 0))
            AddHistory(block);
}

void TWndLibro::HandleElementByAlias(TWndCommand& command)
{
    if (command.Text && pageView_) {
        // The command is rewritten in place into an element command carrying the element found for
        // the alias.
        command.Code = cmOpenElement;
        command.Value = pageView_->FindElementByAlias(*command.Text);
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
    // The bars are rebuilt only when the style selection succeeds.
    if (MainStyles && MainStyles->SelectStyle(int(command.Value))) {
        BuildTopPanel();
        UpdateTopicBar();
    }
}

void TWndLibro::HandleTopicBar(TWndCommand& command)
{
    if (topicBar_) {
        if (command.Code == cmOpenTopicBar)
            topicBar_->Expand();
        else
            topicBar_->Collapse();
    }
    RepaintBottomBar();
}

void TWndLibro::HandleNavigation(TWndCommand& command)
{
    PlayClick();
    if (command.Code == cmNextPage)
        GoToNavigated(navigator_->NextPage());
    else if (command.Code == cmPreviousPage)
        GoToNavigated(navigator_->PreviousPage());
    else if (command.Code == cmNextTopic)
        GoToNavigated(navigator_->NextTopic());
    else
        GoToNavigated(navigator_->PreviousTopic());
    // Only the page steps update the topic bar here.
    if (command.Code == cmNextPage || command.Code == cmPreviousPage)
        UpdateTopicBar();
}

void TWndLibro::HandleHistoryStep(bool forward)
{
    PlayClick();
    // Forward and Back give null at either end; buttons are updated only when the block is shown.
    THistoryItem* item = forward ? history_->Forward() : history_->Back();
    if (item && GoToBlock(item->Block, 0)) {
        UpdateTopicBar();
        UpdateHistoryButtons();
    }
}

void TWndLibro::HandleBlockShown(TWndCommand& command)
{
    // A pane or follower that sends cmBlockShown back while being told is ignored; the scope guard
    // clears the flag on every exit, exceptions included.
    if (CommandBusy)
        return;
    CommandBusy = true;
    const auto done = qScopeGuard([this] { CommandBusy = false; });
    navigator_->BlockShown(std::int32_t(command.Value));
    for (const TPane& pane : Panes)
        pane.Window->HandleCommand(command);
    // Dead followers are dropped first; the loop runs over a copy and checks each one again, since
    // handling one follower may change the list or end another.
    std::erase_if(ShownPageFollowers, [](const TFollower& follower) { return !IsAlive(follower.Alive); });
    for (const TFollower& follower : std::vector<TFollower>(ShownPageFollowers))
        if (IsAlive(follower.Alive))
            follower.Window->HandleCommand(command);
    UpdateTopicBar();
}

void TWndLibro::HandleZoom(int code)
{
    if (code == cmMagnifier) {
        // The magnifier resets zoom to 1 and turns the content window's magnifier on or off.
        SetZoom(1.0f);
        if (contentWindow_)
            contentWindow_->ShowZoom(!contentWindow_->IsZoomActive());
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
    // The stretch mode cycles 0 to 3, and 3 wraps to 0.
    const int mode = (GetStretchMode() + 1) % 4;
    if (contentWindow_)
        contentWindow_->SetStretchMode(mode);
    POINT cursor;
    GetCursorPos(&cursor);
    CloseCurrentPopup();  // the new tip takes its place
    TWndToolTip* tip = ShowToolTip(this, cursor.x, cursor.y, nullptr, LanguageText(StretchModeKey(mode)));
    // The tip's area is a 20-pixel square around the cursor.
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
        // Only addresses are compared; value is never dereferenced.
        if (control && std::intptr_t(control) == value)
            return control;
    }
    return nullptr;
}

void TWndLibro::ShowTool(TWndCommand& command, TWndToolButton* tool)
{
    EnableButtons(tool);
    auto* sender = dynamic_cast<TWndBase*>(command.Sender);
    // A sender that is not a window, or a value matching none of its buttons, gives a null opener.
    ShowToolButton(sender, OpenerButton(sender, command.Value), tool);
    tool->Invalidate(false);
}

void TWndLibro::HandleGoToPageDialog(TWndCommand& command)
{
    // CheckPage writes the found page into this local, which is read once RunModalDialog returns.
    std::int32_t code = 0;
    auto* dialog = new TWndSelectPage;
    // A number the book does not have is said over the dialog, which stays open with the number
    // selected for the pupil to correct; the reader stays where it was.
    dialog->CheckPage = [this, dialog, &code](int number) {
        code = navigator_->PageOfNumber(number);
        if (code == 0)
            MessageBoxHook(dialog->GetHandle(), LanguageText(QStringLiteral("CantFindPage")).arg(number),
                           LanguageText(QStringLiteral("DialogWarning")), 0, MB_ICONWARNING);
        return code != 0;
    };
    // Goes on only when the dialog returned 1 and a page was found.
    if (RunModalDialog(dialog, contentWindow_, [](TWndSelectPage&, int) {}) != 1 || code == 0)
        return;
    // Reusing the command as cmGoToBlock sends it through HandleGoToBlock, which also adds
    // history.
    command.Code = cmGoToBlock;
    command.Value = code;
    HandleCommand(command);
}

void TWndLibro::HandleIndexesToggle()
{
    bool anyVisible = false;
    // If any pane is visible all are hidden; if none is, only the subjects index is shown.
    for (const TPane& pane : Panes)
        anyVisible = anyVisible || pane.Window->Visible;
    for (const TPane& pane : Panes)
        pane.Window->SetVisible(!anyVisible && pane.Window == subjectsIndex_);
    AlignChildren();
}

void TWndLibro::HandleBars(bool toggle)
{
    // Toggle flips each bar on its own; otherwise both are shown. A missing bar is skipped.
    for (TWndPanel* bar : {bottomBar_, rightBar_})
        if (bar)
            bar->SetVisible(toggle ? !bar->Visible : true);
    AlignChildren();
}

// ---- Keyboard ----

std::vector<TWndLibro::TKeyBinding> TWndLibro::KeyTable() const
{
    std::vector<TKeyBinding> table;
    // Flattens every command's keys into one list each time it is called; FindKey returns the
    // first match in this order.
    for (const auto& [code, entry] : Commands)
        for (const TCommandKey& bound : entry.Keys)
            table.push_back({code, bound});
    return table;
}

std::optional<TWndLibro::TKeyBinding> TWndLibro::FindKey(UINT key, bool ctrl, bool alt, TKeyStage stage) const
{
    for (const TKeyBinding& binding : KeyTable())
        if (binding.Key.Matches(key, ctrl, alt, stage))
            return binding;
    return std::nullopt;
}

void TWndLibro::HandleKey(UINT& key)
{
    // GetKeyState is negative while the key is down.
    const auto binding = FindKey(key, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_MENU) < 0, TKeyStage::Form);
    if (!binding)
        return;
    SendCommand(binding->Code, 0);
    // Setting key to 0 keeps the key from the form; bindings with Consume false let it through.
    if (binding->Key.Consume)
        key = 0;
}

bool TWndLibro::HandleHookKey(UINT key)
{
    const auto binding = FindKey(key, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_MENU) < 0, TKeyStage::Hook);
    if (binding)
        SendCommand(binding->Code, 0);
    // Returns whether a binding matched, whatever the command did.
    return binding.has_value();
}
