/*
 * Builds and runs the reader's book window. Build makes the page view inside its content window,
 * the bottom and right bars and the subjects index, then calls BuildTopPanel, which can run again
 * after a style change: it clears both bars and rebuilds their buttons, logo, page buttons and
 * topic bar from CurrentStyle. HandleCommand sends each command code to a small handler, and
 * several of them come back as cmGoToBlock, which moves the content window and appends the block
 * to History. The history buttons then follow the list's position. HandleKey maps keys to command
 * codes sent through SendCommand, while CommandBusy and CurrentToolAlive guard re-entry and stale
 * drop-downs.
 */
#include "reader/WndLibro.h"

#include "controls/dialogs/WndInputDialog.h"
#include "controls/dialogs/WndPopup.h"
#include "controls/dialogs/WndToolBar.h"
#include "controls/script/ScriptManager.h"
#include "controls/widgets/CtrlButton.h"
#include "controls/widgets/CtrlImage.h"
#include "controls/widgets/CtrlPanel.h"
#include "media/MemorySound.h"
#include "media/WndToolSound.h"
#include "objects/BaseDatos.h"
#include "objects/BookRows.h"
#include "objects/FileUtils.h"
#include "platform/shell/Shell.h"
#include "platform/win32/WinUser.h"
#include "reader/CtrlContent.h"
#include "reader/FormConfigLibro.h"
#include "reader/History.h"
#include "reader/LibroPrincipal.h"
#include "reader/LstPagina.h"
#include "reader/ReaderConfig.h"
#include "reader/WndContent.h"
#include "reader/WndIdxMateria.h"
#include "windows/FileListItem.h"
#include "windows/Language.h"
#include "windows/MainStyleList.h"
#include "windows/StyleList.h"
#include "windows/WndPanel.h"

#include <QFile>
#include <cmath>
#include <limits>

namespace {

// Element type that OpenElement compares with ReadElementType's result; only elements of this type
// run their script here.
constexpr int kElementScript = 33;

// A fixed picture of the style package on a bar, drawn at its own size.
void AddBaseImage(TWndBase* bar, int x, int y, const QString& image)
{
    // With no border, no shadow and no stretching, the picture is drawn at its own pixel size with
    // its top-left corner at (x, y).
    auto* panel = new TCtrlPanel;
    panel->SetBrdSize(0);
    panel->SetShadowSize(0);
    panel->SetFillMode(kFillImage);
    panel->SetStretch(false);
    panel->LoadImage(StylePackage, image);
    panel->MoveTo(x, y);
    panel->SetOwnerWindow(bar);
    panel->RecalcNow();
}

// RecalcNow runs at once so callers can read the new button's Width and Height right away, as
// PlacePageButtons does.
TCtrlButton* AddStyleButton(const TStyleButton& style, TWndBase* bar, bool enabled = true)
{
    TCtrlButton* button = style.CreateButton(bar);
    button->RecalcNow();
    button->SetEnabled(enabled);
    return button;
}

}  // namespace

int IndexWidthForScreen(int screenWidth)
{
    // Only widths above 1024 get the wide pane: 1280 gives 380, while exactly 1024 gives 254.
    return screenWidth > 1024 ? 380 : 254;
}

QString StretchModeKey(int mode)
{
    static const char* const keys[] = {"PageStretch3", "PageStretch0", "PageStretch1", "PageStretch2"};
    // The double modulo keeps any int in 0..3, so -1 maps to index 3 ("PageStretch2") and 5 maps
    // to index 1 ("PageStretch0"); mode 0 names "PageStretch3".
    return QLatin1String(keys[((mode % 4) + 4) % 4]);
}

TWndLibro::TWndLibro(TFormLibroPrincipal* form)
    : TWndBase(form->Handle), History(std::make_unique<THistoryList>()), OwnerForm(form)
{
    // Publishes the form through BookMainForm; the destructor sets it back to null first.
    BookMainForm = form;
}

TWndLibro::~TWndLibro()
{
    BookMainForm = nullptr;
    // Any playing sound is stopped before ClickSound, the buffer PlayClick hands to
    // PlayMemorySound, is released.
    StopMemorySound();
    ClickSound.reset();
    History.reset();
    Scripts.reset();
}

QString TWndLibro::GetTypeName() const
{
    return QStringLiteral("TWndLibro");
}

// ---- Building ----

void TWndLibro::Build()
{
    // The pane width comes from the primary screen's width, not from the window's own size.
    const int indexWidth = IndexWidthForScreen(GetSystemMetrics(SM_CXSCREEN));
    auto view = std::make_unique<TLstPagina>(OwnerForm);
    view->SetCentred(true);
    view->SetStretchMode(ReaderSettings.PageStretch);
    PageView = view.get();
    // Ours until it joins the children, after the bars and the indexes (the layout follows the
    // children's order).
    auto content = std::make_unique<TWndContent>(view.release());
    ContentWindow = content.get();
    // The page view is reachable through PageView from here on, though the content window now
    // holds it.
    PageView->LoadLanguage(0);
    // The bars join the children before the index and the content window, and that order decides
    // how alignment shares out the space.
    BottomBar = new TWndPanel;
    BottomBar->SetOwner(this);
    BottomBar->SetAlign(alBottom);
    RightBar = new TWndPanel;
    RightBar->SetOwner(this);
    RightBar->SetAlign(alRight);
    // The index gets its owner before the client-aligned content window, so it is laid out first.
    CreateIndexes(indexWidth);
    ContentWindow->SetAlign(alClient);
    ContentWindow->SetOwner(this);
    content.release();
    // Without a CurrentStyle, BuildTopPanel returns at once and the bars stay empty.
    BuildTopPanel();
    FillIndexes();
    // With an empty history the back button starts disabled.
    UpdateHistoryButtons();
}

void TWndLibro::CreateIndexes(int indexWidth)
{
    // Only the subjects index is created here, so every other pane is tested for null wherever it
    // is used.
    SubjectsIndex = new TWndIdxMateria;
    SubjectsIndex->SetAlign(alLeft);
    SubjectsIndex->SetWidth(indexWidth);
    SubjectsIndex->Visible = !ReaderSettings.HideContent;
    SubjectsIndex->SetOwner(this);
}

// Choosing the pages in a selection form comes with the book tree; until then the index holds
// every page.
void TWndLibro::FillIndexes()
{
    // The cast gives the initializer list one element type, because SubjectsIndex is a derived
    // pointer.
    for (TWndIndexer* index : {static_cast<TWndIndexer*>(SubjectsIndex), ExamsIndex, DictionaryIndex, AnimationsIndex})
        if (index)
            index->Reload(-1);
}

void TWndLibro::BuildTopPanel()
{
    // Everything below reads the style, so nothing is built without one.
    if (!CurrentStyle)
        return;
    // The topic bar's state is read before TopicBar is reset, so the rebuilt bar opens or stays
    // closed as before.
    const bool topicOpen = TopicBar && TopicBar->Expanded;
    // The open drop-down points at a bar button that ClearControls is about to remove, so it is
    // closed first, but only if its liveness token shows it still exists.
    if (IsAlive(CurrentToolAlive))
        CurrentTool->Close();
    CurrentTool = nullptr;
    TopicBar = nullptr;
    // These buttons go with the cleared controls; BuildBottomBar sets them again only when history
    // is shown.
    HistoryBackButton = HistoryForwardButton = nullptr;
    BottomBar->ClearControls();
    RightBar->ClearControls();
    ContentWindow->ApplyStyle(CurrentStyle->PageContent);
    SubjectsIndex->ApplyStyle(CurrentStyle->MainIndex);
    if (AnimationsIndex)
        AnimationsIndex->ApplyStyle(CurrentStyle->MediaIndex);
    if (ExamsIndex)
        ExamsIndex->ApplyStyle(CurrentStyle->AutoEvaIndex);
    if (DictionaryIndex)
        DictionaryIndex->ApplyStyle(CurrentStyle->DictionIndex);
    // The right bar comes first because BuildRightBar sets BottomBar's height, which
    // BuildBottomBar and PlacePageButtons use for sizes and centring.
    BuildRightBar();
    BuildBottomBar();
    if (ReaderSettings.ShowBrowser) {
        auto* topic = new TCtrlContent;
        topic->BarBackground->SetImage(StylePackage, QStringLiteral("CtrlTopic.png"));
        topic->BarBackground->SetBackInfo(TopicBarBackInfo());
        topic->SetExpanded(topicOpen);
        // The previous and next topic buttons are shown only while the topic bar is expanded.
        topic->PreviousButton->SetVisible(topicOpen);
        topic->NextButton->SetVisible(topicOpen);
        topic->SetOwnerWindow(BottomBar);
        TopicBar = topic;
    }
    // The page buttons are made last, after TopicBar, because PlacePageButtons sizes and places
    // the topic bar against their panel.
    TCtrlButton* previous = AddStyleButton(CurrentStyle->MainPanel.BtnPagePrev, BottomBar);
    TCtrlButton* next = AddStyleButton(CurrentStyle->MainPanel.BtnPageNext, BottomBar);
    PlacePageButtons(previous, next, 10, BottomBar->Height - 20);
    Invalidate(false);
    // The bar sizes may have changed, so the children are aligned again.
    AlignChildren();
}

void TWndLibro::BuildRightBar()
{
    TStyleToolPanel& tools = CurrentStyle->ToolPanel;
    TStyleMainPanel& main = CurrentStyle->MainPanel;
    AddBaseImage(RightBar, 0, 160, QStringLiteral("ImgBaseHerr.png"));
    // This changes the style's own button action, so the change stays in place across later
    // rebuilds.
    if (ReaderSettings.Pomerant && !main.BtnBookAutoEva.ImageFile.isEmpty())
        main.BtnBookAutoEva.Action = cmResultPlugin;
    BottomBar->SetHeight(main.Height);
    RightBar->SetWidth(tools.Width);
    AddStyleButton(tools.BtnFind, RightBar);
    AddStyleButton(tools.BtnInsert, RightBar);
    AddStyleButton(tools.BtnZoom, RightBar);
    // Help is enabled only when its file exists on disk, and mail only when a MailTo address is
    // set.
    AddStyleButton(tools.BtnHelp, RightBar, QFile::exists(GetHelpFilePath()));
    AddBaseImage(RightBar, 0, 400, QStringLiteral("ImgBaseUtils.png"));
    AddStyleButton(tools.BtnHome, RightBar);
    AddStyleButton(tools.BtnSound, RightBar);
    AddStyleButton(tools.BtnMail, RightBar, !ReaderSettings.MailTo.isEmpty());
    AddStyleButton(tools.BtnMinim, RightBar);
    AddStyleButton(tools.BtnClose, RightBar);
    if (ReaderSettings.ShowClock)
        AddStyleButton(tools.BtnClock, RightBar);
}

void TWndLibro::BuildBottomBar()
{
    TStyleMainPanel& main = CurrentStyle->MainPanel;
    // The solid base panel shows only when the style has no background image.
    const bool plain = !CurrentStyle->BackgroundImage;
    auto* base = new TCtrlPanel;
    base->SetShadowSize(0);
    base->SetBrdSize(0);
    base->SetFillMode(kFillSolid);
    base->SetBackground(CurrentStyle->ColorTools);
    base->MoveTo(10, 10);
    // The base is inset 10 px on each side; for example, a window 1024 wide gives a base 1004
    // wide.
    base->SetSize(Width - 20, BottomBar->Height - 20);
    base->SetVisible(plain);
    base->SetOwnerWindow(BottomBar);
    if (SubjectsIndex && ReaderSettings.ShowContent)
        AddStyleButton(main.BtnBookIndex, BottomBar);
    if (AnimationsIndex)
        AddStyleButton(main.BtnBookMedia, BottomBar);
    if (DictionaryIndex)
        AddStyleButton(main.BtnBookDiction, BottomBar);
    if (ExamsIndex)
        AddStyleButton(main.BtnBookAutoEva, BottomBar);
    if (ReaderSettings.ShowHistory) {
        HistoryBackButton = AddStyleButton(main.BtnHistPrev, BottomBar);
        HistoryForwardButton = AddStyleButton(main.BtnHistNext, BottomBar);
    }
    // The logo is optional: a missing name, a missing package or an image that fails to load all
    // leave the bar without one.
    if (main.Logotype.isEmpty() || !StylePackage)
        return;
    std::unique_ptr<Gdiplus::Bitmap> picture = StylePackage->GetImage(main.Logotype);
    if (!picture)
        return;
    auto* logo = new TCtrlImage;
    logo->SetStretch(false);
    logo->SetBrdSize(0);
    logo->SetImage(std::move(picture));
    logo->RecalcNow();
    // The logo is centred between the index's right edge (140 with no index) and the right bar.
    // With Width 1280, an index of 380, a right bar of 100 and a logo 200 wide, it goes at 380 +
    // (800 - 200) / 2 = 680.
    const int left = SubjectsIndex ? SubjectsIndex->Width : 140;
    const int right = Width - RightBar->Width;
    logo->MoveTo(left + (right - left - logo->Width) / 2, (BottomBar->Height - logo->Height) / 2);
    logo->SetOwnerWindow(BottomBar);
}

void TWndLibro::PlacePageButtons(TCtrlButton* previous, TCtrlButton* next, int baseTop, int baseHeight)
{
    constexpr int border = 4;
    auto* panel = new TCtrlPanel;
    panel->SetBrdSize(border);
    panel->SetShadowSize(0);
    panel->SetBackground(255);
    panel->SetFillMode(2);
    panel->SetBorderColor(CurrentStyle->ColorPages);
    panel->SetVisible(!CurrentStyle->BackgroundImage);
    // The panel wraps both buttons with a 4 px border: buttons of 40×30 and 40×32 give a panel of
    // 88×40.
    const int width = previous->Width + next->Width + 2 * border;
    const int height = std::max(previous->Height, next->Height) + 2 * border;
    panel->SetSize(width, height);
    // The panel sits 10 px from the right edge and is centred vertically in the span from baseTop
    // to baseTop + baseHeight.
    panel->MoveTo(Width - 10 - width, baseTop + (baseHeight - height) / 2);
    // Behind the buttons: the panel goes first in the bar's list.
    panel->SetOwnerWindow(BottomBar);
    // SetOwnerWindow appended the panel after both buttons, so moving it to the previous button's
    // index puts it just before them.
    BottomBar->Controls->Move(BottomBar->Controls->IndexOf(panel), BottomBar->Controls->IndexOf(previous));
    previous->MoveTo(panel->Left + border, panel->Top + border);
    // The next button sits flush against the previous one, with no gap.
    next->MoveTo(previous->Left + previous->Width, panel->Top + border);
    if (TopicBar) {
        // The topic bar is narrower (512 instead of 650) when the history buttons take room, and
        // its right edge meets the panel's left edge.
        TopicBar->SetSize(ReaderSettings.ShowHistory ? 512 : 650, TopicBar->Height);
        TopicBar->MoveTo(panel->Left - TopicBar->Width, (BottomBar->Height - TopicBar->Height) / 2);
    }
}

// ---- Helpers ----

bool TWndLibro::GoToBlock(std::int32_t block, int scrollY)
{
    // The result is true in every case, even without a content window, so callers that test it
    // always go on.
    if (ContentWindow)
        ContentWindow->GoToBlock(block, 0, scrollY);
    return true;
}

std::int32_t TWndLibro::GoToAlias(const QString& alias, int scrollY)
{
    std::int32_t code = 0;
    if (PageView)
        code = PageView->FindPageByAlias(alias);
    // Returns the code FindPageByAlias found (0 without a page view); cmGoToAlias adds to the
    // history only when this code is non-zero.
    return GoToBlock(code, scrollY) ? code : 0;
}

void TWndLibro::GoToCurrentSubject()
{
    if (SubjectsIndex)
        ExecuteCommand(this, std::make_unique<TWndCommand>(this, cmGoToBlock, SubjectsIndex->GetStartCode()));
    UpdateTopicBar();
}

void TWndLibro::GoHome()
{
    if (SubjectsIndex)
        ExecuteCommand(this, std::make_unique<TWndCommand>(this, cmGoToBlock, SubjectsIndex->GetReturnCode()));
    UpdateTopicBar();
}

bool TWndLibro::GoToPageNumber(std::int32_t number)
{
    const std::int32_t code = SubjectsIndex ? SubjectsIndex->FindCodeByNumber(number) : 0;
    // 0 means no page has that number: nothing is shown and no history entry is made.
    if (code == 0)
        return false;
    ExecuteCommand(this, std::make_unique<TWndCommand>(this, cmGoToBlock, code));
    return true;
}

void TWndLibro::UpdateTopicBar()
{
    if (TopicBar && SubjectsIndex) {
        QString previous, next, current;
        std::int32_t number = 0;
        // The index fills in the three topic texts and the number, which are then handed to the
        // bar; the bottom bar is repainted with or without a topic bar.
        SubjectsIndex->GetTopicTexts(previous, next, current, number);
        TopicBar->SetTopics(previous, next, current, number);
    }
    RepaintBottomBar();
}

void TWndLibro::RepaintBottomBar()
{
    if (BottomBar)
        BottomBar->Invalidate(false);
}

void TWndLibro::ToggleIndex(TWndIndexer* index)
{
    if (!index)
        return;
    // Hiding a pane leaves the others as they are, but showing one hides the rest, so at most one
    // of the four is visible after a show.
    if (index->Visible) {
        index->SetVisible(false);
    } else {
        index->SetVisible(true);
        for (TWndIndexer* other : {static_cast<TWndIndexer*>(SubjectsIndex), ExamsIndex, DictionaryIndex, AnimationsIndex})
            if (other && other != index)
                other->SetVisible(false);
    }
    AlignChildren();
}

void TWndLibro::UpdateHistoryButtons()
{
    if (HistoryBackButton)
        HistoryBackButton->SetEnabled(History->Position > 0);
    // Forward is enabled only before the last item: with 3 items at position 2 it is disabled, and
    // at position 1 it is enabled.
    if (HistoryForwardButton)
        HistoryForwardButton->SetEnabled(History->Position < History->Count() - 1);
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
        // The whole file is read into memory once and reused for every later click.
        ClickSound = std::make_unique<QByteArray>(file.readAll());
    }
    PlayMemorySound(*ClickSound);
}

void TWndLibro::ShowToolButton(TWndBase* sender, TCtrlObject* button, TWndToolButton* tool)
{
    if (sender && button) {
        // The button's top-right corner is turned from the sender's client coordinates into screen
        // coordinates, and the tool's right edge is lined up with it, 2 px higher.
        POINT corner{button->Left + button->Width, button->Top};
        ClientToScreen(sender->GetHandle(), &corner);
        tool->SetPosition(corner.x - tool->Width, corner.y - 2);
    }
    tool->SetOwner(this);
    tool->ForwardWindow = sender;
    tool->OpenerControl = button;
    CurrentTool = tool;
    // The liveness token lets BuildTopPanel check that the drop-down still exists before closing
    // it.
    CurrentToolAlive = tool->Liveness();
    tool->SetButtonDrawBack(true);
    tool->Show(true);
}

void TWndLibro::ShowPopup(TWndPopup* popup, const RECT& screenRect)
{
    if (!popup)
        return;
    CurrentPopup = popup;
    popup->HotRect = screenRect;
    // With a close delay of 0, the pop-up closes as soon as the mouse leaves HotRect.
    popup->SetCloseDelay(0);
    // Pop-ups still open when the book window goes are freed with its child windows, after the
    // book window's own part is gone.
    popup->OnDestroy = [this, popup, alive = Liveness()] {
        // The pointer is cleared only while the book window lives and the pop-up is still the
        // current one, so a newer pop-up is not forgotten.
        if (IsAlive(alive) && CurrentPopup == popup)
            CurrentPopup = nullptr;
    };
}

void TWndLibro::AddHistory(std::int32_t block)
{
    History->Add(new THistoryItem(block));
    UpdateHistoryButtons();
}

bool TWndLibro::OpenElement(TWndCommand& command)
{
    // The sign of the code does not matter; the one value with no positive twin names nothing.
    const std::int32_t value = std::int32_t(command.Value);
    if (value == std::numeric_limits<std::int32_t>::min())
        return false;
    // Both signs name the same element, so -57 and 57 open element 57; the excluded minimum has no
    // positive value for std::abs to return.
    const std::int32_t code = std::abs(value);
    const std::optional<int> type = ReadElementType(code);
    // An element whose type cannot be read reports false; any other known type reports true, even
    // when nothing opens.
    if (!type)
        return false;
    // The other kinds of element open in the viewers and players, which come later.
    if (*type == kElementScript) {
        // Each element gets a new script manager bound to this window, unlike named scripts, which
        // reuse Scripts.
        TScriptManager manager(GetHandle());
        BindScripts(manager);
        manager.RunElementScript(code, command.Sender);
    }
    return true;
}

void TWndLibro::RunNamedScript(const QString& name)
{
    if (!Scripts) {
        // The named-script manager is created and bound on first use, then kept for every later
        // call.
        Scripts = std::make_unique<TScriptManager>(GetHandle());
        BindScripts(*Scripts);
    }
    Scripts->RunNamedScript(name, nullptr);
}

float TWndLibro::GetZoom() const
{
    if (ContentWindow)
        return ContentWindow->GetZoom();
    return 1.0f;
}

void TWndLibro::SetZoom(float zoom)
{
    if (ContentWindow)
        ContentWindow->SetZoom(zoom);
}

int TWndLibro::GetStretchMode() const
{
    if (ContentWindow)
        return ContentWindow->GetStretchMode();
    return 0;
}

bool TWndLibro::IsZoomActive() const
{
    if (ContentWindow)
        return ContentWindow->IsZoomActive();
    return false;
}

TPagina* TWndLibro::ScriptShownPage()
{
    if (PageView)
        return PageView->GetPagina();
    return nullptr;
}

void TWndLibro::ScriptRepaint()
{
    if (PageView)
        PageView->RepaintNow();
}

// ---- Commands ----

void TWndLibro::HandleNavigation(TWndCommand& command)
{
    // Each step sends the press to the subjects index; only the page steps refresh the topic bar
    // here.
    PlayClick();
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
    if (command.Code == cmNextPage || command.Code == cmPreviousPage)
        UpdateTopicBar();
}

void TWndLibro::HandleHistoryStep(bool forward)
{
    PlayClick();
    // Back or Forward gives null at either end of the list, and then nothing changes.
    THistoryItem* item = forward ? History->Forward() : History->Back();
    if (item && GoToBlock(item->Block, 0)) {
        UpdateTopicBar();
        UpdateHistoryButtons();
    }
}

void TWndLibro::HandleBlockShown(TWndCommand& command)
{
    // Handing the command to the index and the bars can raise another cmBlockShown; CommandBusy
    // drops that nested one, and the scope guard clears the flag on every way out.
    if (CommandBusy)
        return;
    CommandBusy = true;
    const auto done = qScopeGuard([this] { CommandBusy = false; });
    if (SubjectsIndex)
        SubjectsIndex->HandleCommand(command);
    BottomBar->HandleCommand(command);
    RightBar->HandleCommand(command);
    UpdateTopicBar();
}

void TWndLibro::HandleZoom(int code)
{
    if (code == cmMagnifier) {
        // The magnifier first resets the zoom to 1.0 and then toggles the magnifier on or off.
        SetZoom(1.0f);
        if (ContentWindow)
            ContentWindow->ShowZoom(!ContentWindow->IsZoomActive());
        return;
    }
    // Zoom steps are ignored while the magnifier is on.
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
    // The modes cycle 0, 1, 2, 3 and back to 0, and the tooltip names the new mode through
    // StretchModeKey.
    const int mode = (GetStretchMode() + 1) % 4;
    if (ContentWindow)
        ContentWindow->SetStretchMode(mode);
    POINT cursor;
    GetCursorPos(&cursor);
    TWndToolTip* tip = ShowToolTip(this, cursor.x, cursor.y, nullptr, LanguageText(StretchModeKey(mode)));
    // The tooltip stays open while the cursor is within 10 px of where it was.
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
        // Only integers are compared here; value is never dereferenced.
        if (control && std::intptr_t(control) == value)
            return control;
    }
    return nullptr;
}

void TWndLibro::HandleToolWindow(TWndCommand& command)
{
    // Users in read-only mode cannot find or place reading points and post-its.
    const bool readOnly = DataSettings.UsersReadOnly;
    TWndToolButton* tool = nullptr;
    if (command.Code == cmFindTool) {
        tool = new TWndToolBuscar;
        for (int code : {cmFindReadingPoint, cmFindPostit, cmLastPageRead})
            tool->EnableButton(code, !readOnly);
        // Command 301's button is always disabled in the find tool.
        tool->EnableButton(cmNone301, false);
    } else if (command.Code == cmInsertTool) {
        tool = new TWndToolInsert;
        tool->EnableButton(cmPrint, ReaderSettings.PrintPages);
        tool->EnableButton(cmPlaceReadingPoint, !readOnly);
        tool->EnableButton(cmPlacePostit, !readOnly);
    } else if (command.Code == cmSoundTool) {
        tool = new TWndToolSound;
    } else {
        // Every other code, cmZoomTool included, opens the zoom tool; all its steps are disabled
        // while the magnifier is on.
        tool = new TWndToolZoom;
        const bool magnifier = IsZoomActive();
        tool->EnableButton(cmZoomStep, !magnifier);
        tool->EnableButton(cmZoomIn, !magnifier);
        // Zoom out is also disabled once the zoom is at or below the 0.5 floor.
        tool->EnableButton(cmZoomOut, !magnifier && GetZoom() > 0.5f);
    }
    auto* sender = dynamic_cast<TWndBase*>(command.Sender);
    ShowToolButton(sender, OpenerButton(sender, command.Value), tool);
    tool->Invalidate(false);
}

void TWndLibro::HandleGoToPageDialog(TWndCommand& command)
{
    auto* dialog = new TWndSelectPage;
    // The liveness token is taken before ShowModal, since the dialog may be destroyed during the
    // modal loop; its page number is read and it is deleted only if it still exists.
    const std::weak_ptr<const bool> alive = dialog->Liveness();
    if (CurrentStyle)
        dialog->ApplyStyle(CurrentStyle->InputDialog);
    dialog->SetOwner(ContentWindow);
    const int result = dialog->ShowModal();
    const int number = IsAlive(alive) && result == 1 ? dialog->GetPageNumber() : 0;
    if (IsAlive(alive))
        delete dialog;
    const std::int32_t code = number && SubjectsIndex ? SubjectsIndex->FindCodeByNumber(number) : 0;
    if (code == 0)
        return;
    // The same command is reused as cmGoToBlock and sent back through HandleCommand, so the jump
    // is added to the history.
    command.Code = cmGoToBlock;
    command.Value = code;
    HandleCommand(command);
}

void TWndLibro::HandleIndexesToggle()
{
    // If any pane is visible, all are hidden; if none is, only the subjects pane is shown.
    bool anyVisible = false;
    for (TWndIndexer* index : {static_cast<TWndIndexer*>(SubjectsIndex), ExamsIndex, DictionaryIndex, AnimationsIndex})
        anyVisible = anyVisible || (index && index->Visible);
    for (TWndIndexer* index : {static_cast<TWndIndexer*>(SubjectsIndex), ExamsIndex, DictionaryIndex, AnimationsIndex})
        if (index)
            index->SetVisible(!anyVisible && index == SubjectsIndex);
    AlignChildren();
}

void TWndLibro::HandleBars(bool toggle)
{
    // Toggling flips each bar on its own, so a hidden bar and a shown one swap; cmBarsOn shows
    // both.
    for (TWndPanel* bar : {BottomBar, RightBar})
        if (bar)
            bar->SetVisible(toggle ? !bar->Visible : true);
    AlignChildren();
}

void TWndLibro::HandleCommand(TWndCommand& command)
{
    switch (command.Code) {
    // The close is posted, so it runs after this handler returns rather than during it.
    case cmClose: PostMessageW(GetHandle(), WM_CLOSE, 0, 0); break;
    case cmMinimize: ShowWindow(GetHandle(), SW_MINIMIZE); break;
    case cmHome: GoHome(); break;
    case cmMail: ShellOpenFile(QStringLiteral("mailto:") + ReaderSettings.MailTo); break;
    case cmGoToBlock:
        // The command's TextValue carries the scroll position, and the block is added to the
        // history after the jump.
        if (GoToBlock(std::int32_t(command.Value), int(command.TextValue)))
            AddHistory(std::int32_t(command.Value));
        break;
    case cmOpenElement: OpenElement(command); break;
    case cmGoToAlias:
        if (command.Text)
            if (const std::int32_t block = GoToAlias(*command.Text, 0))
                AddHistory(block);
        break;
    case cmElementByAlias:
        if (command.Text && PageView) {
            command.Code = cmOpenElement;
            // The page view resolves the alias to an element code, which then opens as a normal
            // cmOpenElement.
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
    // These codes are swallowed here so they never reach the base handler.
    case cmNone131:
    case cmNone301: break;
    case cmIndexesToggle: HandleIndexesToggle(); break;
    case cmRunScript:
        if (command.Text)
            RunNamedScript(QString(*command.Text));
        break;
    case cmSelectStyle:
        // The bars are rebuilt and the topic bar is refreshed only when the style switch
        // succeeded.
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
        RepaintBottomBar();
        break;
    case cmLastPageRead:
        command.Code = cmGoToBlock;
        // The last visited page becomes a normal jump with a history entry; without a content
        // window the block is 0.
        command.Value = ContentWindow ? ContentWindow->GetLastVisited() : 0;
        HandleCommand(command);
        break;
    case cmPlacePostit:
    case cmPlaceReadingPoint:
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
    case cmZoomTool:
    case cmSoundTool: HandleToolWindow(command); break;
    case cmGoToPageNumber: HandleGoToPageDialog(command); break;
    // Pop-ups of rich text, the clock, the dictionary, exams, printing, help and
    // media come with their own windows; until then these codes are accepted and do nothing.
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
    // GetKeyState returns a negative value while the key is held down.
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const bool alt = GetKeyState(VK_MENU) < 0;
    int code = 0;
    // A used key is set to 0 after its command is sent, except F11, which also passes on to
    // others.
    bool consume = true;
    switch (key) {
    case VK_ESCAPE: code = cmBarsOn; break;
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
        // Ctrl+F12 opens the configuration form modally; F12 alone or with Ctrl returns without
        // sending a command and leaves the key as it was.
        if (ctrl) {
            TFormConfigLibro form;
            form.exec();
        }
        return;
    case VK_BROWSER_BACK: code = cmPreviousPage; break;
    case VK_BROWSER_FORWARD: code = cmNextPage; break;
    // Keys not listed are left untouched for other handlers.
    default: return;
    }
    SendCommand(code, 0);
    if (consume)
        key = 0;
}
