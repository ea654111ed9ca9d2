/*
 * Builds the reading window's parts in the order the layout needs, and holds the command, opener
 * and pane tables. The constructor fills those tables, own commands first and features last,
 * before any part exists. Page moves mostly go through ExecuteCommand with cmGoToBlock, so the
 * table's handler shows the page. GoToBlock stops the background sound and closes the Flash form
 * before the content window moves.
 */
#include "reader/book/WndLibro.h"

#include "controls/dialogs/WndPopup.h"
#include "controls/dialogs/WndToolBar.h"
#include "controls/script/ScriptManager.h"
#include "controls/widgets/CtrlButton.h"
#include "media/core/BackgroundAudio.h"
#include "media/core/MediaModule.h"
#include "objects/BookRows.h"
#include "objects/FileUtils.h"
#include "platform/win32/WinUser.h"
#include "reader/settings/ReaderConfig.h"
#include "reader/book/CtrlContent.h"
#include "reader/book/ElementOpeners.h"
#include "reader/book/History.h"
#include "reader/forms/SelectContent.h"
#include "reader/indexes/BookPanes.h"
#include "reader/indexes/WndIdxMateria.h"
#include "reader/page/BookNavigator.h"
#include "reader/page/LstPagina.h"
#include "reader/page/WndContent.h"
#include "windows/WndPanel.h"

#include <QFile>
#include <cmath>
#include <limits>

QString StretchModeKey(int mode)
{
    static const char* const keys[] = {"PageStretch3", "PageStretch0", "PageStretch1", "PageStretch2"};
    // The mode wraps into 0 to 3, negative modes included: -1 gives ((-1 % 4) + 4) % 4 = 3, and so
    // "PageStretch2"; 0 gives "PageStretch3".
    return QLatin1String(keys[((mode % 4) + 4) % 4]);
}

TWndLibro::TWndLibro(TObject* form, HWND formWindow)
    : TWndBase(formWindow), navigator_(std::make_unique<TBookNavigator>()), history_(std::make_unique<THistoryList>()),
      OwnerForm(form), formWindow_(formWindow)
{
    RegisterCommands();
    RegisterElementOpeners(*this);
    // A feature that registers a code already in the table replaces that code's handler and state.
    Features = MakeBookFeatures();
    for (const auto& feature : Features)
        feature->Register(*this);
}

TWndLibro::~TWndLibro()
{
    ClearBackgroundAudio();
    flashTool_.Close();
    Features.clear();  // their windows speak to the content window, which goes with this window
    if (MediaStarted())
        Media().StopMemorySound();
    ClickSound.reset();
    history_.reset();
    scripts_.reset();
}

QString TWndLibro::GetTypeName() const { return QStringLiteral("TWndLibro"); }

// ---- Building ----

void TWndLibro::Build()
{
    // The index panes' width follows the screen's width in pixels.
    const int indexWidth = IndexWidthForScreen(GetSystemMetrics(SM_CXSCREEN));
    auto view = std::make_unique<TLstPagina>();
    view->SetCentred(true);
    view->SetStretchMode(ReaderSettings.PageStretch);
    pageView_ = view.get();
    // Ours until it joins the children, after the bars and the indexes (the layout follows the
    // children's order).
    auto content = std::make_unique<TWndContent>(view.release());
    contentWindow_ = content.get();
    pageView_->LoadLanguage(0);
    bottomBar_ = new TWndPanel;
    bottomBar_->SetOwner(this);
    bottomBar_->SetAlign(alBottom);
    rightBar_ = new TWndPanel;
    rightBar_->SetOwner(this);
    rightBar_->SetAlign(alRight);
    // Both bars join the windows told of each shown page; each is held together with its liveness
    // token.
    FollowShownPage(bottomBar_);
    FollowShownPage(rightBar_);
    CreatePanes(indexWidth);
    contentWindow_->SetAlign(alClient);
    contentWindow_->SetOwner(this);
    // Released only after SetOwner has run, so the content window belongs to this window from here
    // on, and an exception before this point still frees it.
    content.release();
    BuildTopPanel();
    FillPanes();
    UpdateHistoryButtons();
}

void TWndLibro::CreatePanes(int indexWidth)
{
    for (const TBookPaneClass& paneClass : BookPaneClasses()) {
        TWndIndexer* pane = paneClass.Create(indexWidth);
        // A pane class may make no pane; it is then skipped and gets no place in the pane table.
        if (!pane)
            continue;
        pane->SetOwner(this);
        Panes.push_back({&paneClass, pane});
    }
    // Null when no pane answers cmSubjectsIndex; GoToCurrentSubject, GoHome and UpdateTopicBar
    // then do nothing of their own.
    subjectsIndex_ = static_cast<TWndIdxMateria*>(Pane(cmSubjectsIndex));
}

void TWndLibro::FillPanes()
{
    for (const TPane& pane : Panes) {
        if (pane.Window == subjectsIndex_)
            FillSubjectsIndex();
        else
            pane.Window->Reload(-1);
    }
}

// The book tree is read once, by the navigator, and the subjects index displays a copy of it.
// With the content selection on, the index holds only what the reader ticks in the selection
// form, and the navigator takes exactly that order.
void TWndLibro::FillSubjectsIndex()
{
    if (ReaderSettings.SelectContent) {
        TFormSelectContent form;
        form.SetSubjectsIndex(subjectsIndex_);
        form.exec();
        // The navigator takes the rows, start code and return code that the form left in the
        // index.
        navigator_->SetOrder(*subjectsIndex_->Rows, subjectsIndex_->StartCode, subjectsIndex_->ReturnCode);
        return;
    }
    // Otherwise the navigator reads the tree. The index gets a copy of its rows and its stored
    // start and return codes, and only then updates.
    navigator_->Load();
    subjectsIndex_->ClearRows();
    navigator_->CopyRows(*subjectsIndex_->Rows);
    subjectsIndex_->StartCode = navigator_->StoredStartCode();
    subjectsIndex_->ReturnCode = navigator_->StoredReturnCode();
    subjectsIndex_->UpdateRows();
}

// ---- Tables ----

void TWndLibro::RegisterCommand(int code, TCommandHandler handler, TCommandState enabled)
{
    // A command registered again keeps its keys.
    TCommandEntry& entry = Commands[code];
    // operator[] adds an empty entry for a new code, so registering is always either an insert or
    // an overwrite.
    entry.Handler = std::move(handler);
    entry.Enabled = std::move(enabled);
}

void TWndLibro::RegisterTool(int code, std::function<TWndToolButton*()> create)
{
    // The drop-down is made anew on every command, by the create function the caller gave.
    RegisterCommand(code, [this, create = std::move(create)](TWndCommand& command) { ShowTool(command, create()); });
}

void TWndLibro::RegisterOpener(int elementType, TElementOpener opener) { Openers[elementType] = std::move(opener); }

bool TWndLibro::CommandEnabled(int code) const
{
    const auto entry = Commands.find(code);
    // A code with no entry, or with no state function, counts as enabled; only a state function
    // that returns false disables it.
    return entry == Commands.end() || !entry->second.Enabled || entry->second.Enabled();
}

void TWndLibro::EnableButtons(TWndBase* window) const
{
    // A window without a controls list has no buttons to set.
    for (int i = 0; window->GetControls() && i < window->GetControls()->Count(); ++i)
        if (auto* button = dynamic_cast<TCtrlButton*>(window->GetControl(i)))
            button->SetEnabled(CommandEnabled(button->Action));
}

void TWndLibro::FollowShownPage(TWndBase* window) { ShownPageFollowers.push_back({window, window->Liveness()}); }

TWndIndexer* TWndLibro::Pane(int toggleCode) const
{
    // The first pane whose class has that toggle code; null when none has it.
    for (const TPane& pane : Panes)
        if (pane.Class->ToggleCode == toggleCode)
            return pane.Window;
    return nullptr;
}

// ---- Helpers ----

bool TWndLibro::GoToBlock(std::int32_t block, int scrollY)
{
    // Leaving the page stops its background sound and closes the Flash form first. The result is
    // true whether or not a content window exists.
    ClearBackgroundAudio();
    flashTool_.Close();
    if (contentWindow_)
        contentWindow_->GoToBlock(block, 0, scrollY);
    return true;
}

std::int32_t TWndLibro::GoToAlias(const QString& alias, int scrollY)
{
    std::int32_t code = 0;
    if (pageView_)
        code = pageView_->FindPageByAlias(alias);
    return GoToBlock(code, scrollY) ? code : 0;
}

// Without a subjects index there is no book to start or return to.
void TWndLibro::GoToCurrentSubject()
{
    // Goes through ExecuteCommand with cmGoToBlock, so the command table's handler shows the page
    // rather than this method.
    if (subjectsIndex_)
        ExecuteCommand(this, std::make_unique<TWndCommand>(this, cmGoToBlock, navigator_->StartPage()));
    UpdateTopicBar();
}

void TWndLibro::GoHome()
{
    if (subjectsIndex_)
        ExecuteCommand(this, std::make_unique<TWndCommand>(this, cmGoToBlock, navigator_->ReturnPage()));
    UpdateTopicBar();
}

bool TWndLibro::GoToPageNumber(std::int32_t number)
{
    const std::int32_t code = navigator_->PageOfNumber(number);
    // Code 0 from the navigator means no page has that number.
    if (code == 0)
        return false;
    GoToNavigated(code);
    return true;
}

void TWndLibro::GoToNavigated(std::int32_t block)
{
    if (block != 0)
        ExecuteCommand(this, std::make_unique<TWndCommand>(this, cmGoToBlock, block));
}

void TWndLibro::UpdateTopicBar()
{
    // The topic texts come from the navigator and need both the topic bar and the subjects index;
    // the bottom bar repaints either way.
    if (topicBar_ && subjectsIndex_) {
        const TBookNavigator::TTopicTexts texts = navigator_->TopicTexts();
        topicBar_->SetTopics(texts.Previous, texts.Next, texts.Current, texts.Number);
    }
    RepaintBottomBar();
}

void TWndLibro::RepaintBottomBar()
{
    if (bottomBar_)
        bottomBar_->Invalidate(false);
}

void TWndLibro::ToggleIndex(TWndIndexer* index)
{
    if (!index)
        return;
    // Showing a pane hides every other pane, so after showing, this is the only pane visible;
    // hiding a pane leaves the others as they are.
    if (index->Visible) {
        index->SetVisible(false);
    } else {
        index->SetVisible(true);
        for (const TPane& other : Panes)
            if (other.Window != index)
                other.Window->SetVisible(false);
    }
    AlignChildren();
}

void TWndLibro::UpdateHistoryButtons()
{
    if (historyBackButton_)
        historyBackButton_->SetEnabled(CommandEnabled(cmHistoryBack));
    if (historyForwardButton_)
        historyForwardButton_->SetEnabled(CommandEnabled(cmHistoryForward));
    RepaintBottomBar();
}

// The file is read once; a missing one is never searched again. A click still playing is not
// waited for.
void TWndLibro::PlayClick()
{
    if (!ReaderSettings.PlayClick || ClickSoundMissing)
        return;
    if (!ClickSound) {
        QFile file(JoinPath(ProgramFolder(), QStringLiteral("Click.wav")));
        if (!file.open(QIODevice::ReadOnly)) {
            ClickSoundMissing = true;
            return;
        }
        ClickSound = std::make_unique<QByteArray>(file.readAll());
    }
    // A media module that cannot load is reported at the first click, not at every one.
    ClickSoundMissing = true;
    Media().PlayMemorySound(*ClickSound);
    ClickSoundMissing = false;
}

void TWndLibro::ShowToolButton(TWndBase* sender, TCtrlObject* button, TWndToolButton* tool)
{
    if (sender && button) {
        // The button's top-right corner, in the sender's client coordinates, is turned into screen
        // coordinates. The tool's right edge lines up with it, 2 pixels higher: a button at Left
        // 10, Width 20, Top 5 gives the client corner (30, 5).
        POINT corner{button->Left + button->Width, button->Top};
        ClientToScreen(sender->GetHandle(), &corner);
        tool->SetPosition(corner.x - tool->Width, corner.y - 2);
    }
    tool->SetOwner(this);
    tool->ForwardWindow = sender;
    tool->OpenerControl = button;
    currentTool_ = tool;
    CurrentToolAlive = tool->Liveness();
    tool->SetButtonDrawBack(true);
    tool->Show(true);
}

void TWndLibro::ShowPopup(TWndPopup* popup, const RECT& screenRect)
{
    if (!popup)
        return;
    currentPopup_ = popup;
    popup->HotRect = screenRect;
    popup->SetCloseDelay(0);
    // Pop-ups still open when the book window goes are freed with its child windows, after the
    // book window's own part is gone.
    popup->OnDestroy = [this, popup, alive = Liveness()] {
        // It is cleared only while this window lives, and only if it is still the current pop-up,
        // so a newer pop-up stays recorded.
        if (IsAlive(alive) && currentPopup_ == popup)
            currentPopup_ = nullptr;
    };
}

void TWndLibro::AddHistory(std::int32_t block)
{
    // The history takes ownership of the new item, dropping any pages ahead of the position, and
    // the history buttons follow.
    history_->Add(new THistoryItem(block));
    UpdateHistoryButtons();
}

bool TWndLibro::OpenElement(TWndCommand& command)
{
    // The sign of the code does not matter; the one value with no positive twin names nothing.
    const std::int32_t value = std::int32_t(command.Value);
    if (value == std::numeric_limits<std::int32_t>::min())
        return false;
    // -42 and 42 both name element 42.
    const std::int32_t code = std::abs(value);
    const std::optional<int> type = ReadElementType(code);
    if (!type)
        return false;
    // A known type that has no opener is still reported as handled.
    if (const auto opener = Openers.find(*type); opener != Openers.end())
        opener->second(code, command);
    return true;
}

void TWndLibro::RunNamedScript(const QString& name)
{
    // Made on the first named script, with the window's handle, and bound to this book once.
    if (!scripts_) {
        scripts_ = std::make_unique<TScriptManager>(GetHandle());
        BindScripts(*scripts_);
    }
    scripts_->RunNamedScript(name, nullptr);
}

float TWndLibro::GetZoom() const
{
    if (contentWindow_)
        return contentWindow_->GetZoom();
    return 1.0f;
}

void TWndLibro::SetZoom(float zoom)
{
    if (contentWindow_)
        contentWindow_->SetZoom(zoom);
}

int TWndLibro::GetStretchMode() const
{
    if (contentWindow_)
        return contentWindow_->GetStretchMode();
    return 0;
}

bool TWndLibro::IsZoomActive() const
{
    if (contentWindow_)
        return contentWindow_->IsZoomActive();
    return false;
}

HWND TWndLibro::FormHandle() const { return formWindow_; }

const TIndexRow* TWndLibro::BookRow() const { return navigator_->BookRow(); }

TPagina* TWndLibro::ScriptShownPage()
{
    if (pageView_)
        return pageView_->GetPagina();
    return nullptr;
}

void TWndLibro::ScriptRepaint()
{
    if (pageView_)
        pageView_->RepaintNow();
}
