#include "reader/WndLibro.h"

#include "controls/script/ScriptManager.h"
#include "controls/widgets/CtrlButton.h"
#include "controls/widgets/CtrlImage.h"
#include "controls/widgets/CtrlPanel.h"
#include "objects/BaseDatos.h"
#include "objects/FileUtils.h"
#include "objects/SqlHandle.h"
#include "platform/shell/Shell.h"
#include "platform/win32/WinUser.h"
#include "reader/CtrlContent.h"
#include "reader/FormConfigLibro.h"
#include "reader/History.h"
#include "reader/LibroPrincipal.h"
#include "reader/ReaderConfig.h"
#include "reader/WndIdxMateria.h"
#include "windows/FileListItem.h"
#include "windows/Language.h"
#include "windows/MainStyleList.h"
#include "windows/StyleList.h"
#include "windows/WndPanel.h"

#include <QFile>
#include <cmath>

// The content window joins the book window once its interface settles.
#if defined(KOV_JOIN_CONTENT_WINDOW) && __has_include("reader/WndContent.h")
#include "reader/LstPagina.h"
#include "reader/WndContent.h"
#define KOV_CONTENT_WINDOW 1
#endif

namespace {

constexpr int kElementScript = 33;

// The topic bar's nine-grid around "CtrlTopic.png".
TBackInfo TopicBarBackInfo()
{
    TBackInfo info;
    info.Init();
    info.SizeLT = SIZE{12, 12};
    info.SizeLB = SIZE{12, 14};
    info.SizeRT = SIZE{80, 16};
    info.SizeRB = SIZE{12, 14};
    info.StRect = RECT{12, 12, 80, 14};
    info.ClRect = RECT{10, 8, 10, 8};
    info.BkRect = RECT{12, 12, 12, 14};
    info.BkType = 0;
    info.Color = POINT{0, 0};
    return info;
}

// A fixed picture of the style package on a bar, drawn at its own size.
void AddBaseImage(TWndBase* bar, int x, int y, const QString& image)
{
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
    return screenWidth > 1024 ? 380 : 254;
}

QString StretchModeKey(int mode)
{
    static const char* const keys[] = {"PageStretch3", "PageStretch0", "PageStretch1", "PageStretch2"};
    return QLatin1String(keys[((mode % 4) + 4) % 4]);
}

TWndLibro::TWndLibro(TFormLibroPrincipal* form)
    : TWndBase(form->Handle), History(std::make_unique<THistoryList>()), OwnerForm(form)
{
    BookMainForm = form;
}

TWndLibro::~TWndLibro()
{
    BookMainForm = nullptr;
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
    const int indexWidth = IndexWidthForScreen(GetSystemMetrics(SM_CXSCREEN));
#ifdef KOV_CONTENT_WINDOW
    PageView = new TLstPagina(OwnerForm);
    PageView->SetCentred(true);
    PageView->SetStretchMode(ReaderSettings.PageStretch);
    ContentWindow = new TWndContent(PageView);
    PageView->LoadLanguage(0);
#endif
    BottomBar = new TWndPanel;
    BottomBar->SetOwner(this);
    BottomBar->SetAlign(alBottom);
    RightBar = new TWndPanel;
    RightBar->SetOwner(this);
    RightBar->SetAlign(alRight);
    CreateIndexes(indexWidth);
#ifdef KOV_CONTENT_WINDOW
    ContentWindow->SetAlign(alClient);
    ContentWindow->SetOwner(this);
#endif
    BuildTopPanel();
    FillIndexes();
    UpdateHistoryButtons();
}

void TWndLibro::CreateIndexes(int indexWidth)
{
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
    for (TWndIndexer* index : {static_cast<TWndIndexer*>(SubjectsIndex), ExamsIndex, DictionaryIndex, AnimationsIndex})
        if (index)
            index->Reload(-1);
}

void TWndLibro::BuildTopPanel()
{
    if (!CurrentStyle)
        return;
    const bool topicOpen = TopicBar && TopicBar->Expanded;
    TopicBar = nullptr;
    HistoryBackButton = HistoryForwardButton = nullptr;
    BottomBar->ClearControls();
    RightBar->ClearControls();
#ifdef KOV_CONTENT_WINDOW
    ContentWindow->ApplyStyle(CurrentStyle->PageContent);
#endif
    SubjectsIndex->ApplyStyle(CurrentStyle->MainIndex);
    if (AnimationsIndex)
        AnimationsIndex->ApplyStyle(CurrentStyle->MediaIndex);
    if (ExamsIndex)
        ExamsIndex->ApplyStyle(CurrentStyle->AutoEvaIndex);
    if (DictionaryIndex)
        DictionaryIndex->ApplyStyle(CurrentStyle->DictionIndex);
    BuildRightBar();
    BuildBottomBar();
    if (ReaderSettings.ShowBrowser) {
        auto* topic = new TCtrlContent;
        topic->BarBackground->SetImage(StylePackage, QStringLiteral("CtrlTopic.png"));
        topic->BarBackground->SetBackInfo(TopicBarBackInfo());
        topic->SetExpanded(topicOpen);
        topic->PreviousButton->SetVisible(topicOpen);
        topic->NextButton->SetVisible(topicOpen);
        topic->SetOwnerWindow(BottomBar);
        TopicBar = topic;
    }
    TCtrlButton* previous = AddStyleButton(CurrentStyle->MainPanel.BtnPagePrev, BottomBar);
    TCtrlButton* next = AddStyleButton(CurrentStyle->MainPanel.BtnPageNext, BottomBar);
    PlacePageButtons(previous, next, 10, BottomBar->Height - 20);
    Invalidate(false);
    AlignChildren();
}

void TWndLibro::BuildRightBar()
{
    TStyleToolPanel& tools = CurrentStyle->ToolPanel;
    TStyleMainPanel& main = CurrentStyle->MainPanel;
    AddBaseImage(RightBar, 0, 160, QStringLiteral("ImgBaseHerr.png"));
    if (ReaderSettings.Pomerant && !main.BtnBookAutoEva.ImageFile.isEmpty())
        main.BtnBookAutoEva.Action = cmResultPlugin;
    BottomBar->SetHeight(main.Height);
    RightBar->SetWidth(tools.Width);
    AddStyleButton(tools.BtnFind, RightBar);
    AddStyleButton(tools.BtnInsert, RightBar);
    AddStyleButton(tools.BtnZoom, RightBar);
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
    const bool plain = !CurrentStyle->BackgroundImage;
    auto* base = new TCtrlPanel;
    base->SetShadowSize(0);
    base->SetBrdSize(0);
    base->SetFillMode(kFillSolid);
    base->SetBackground(CurrentStyle->ColorTools);
    base->MoveTo(10, 10);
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
    const int width = previous->Width + next->Width + 2 * border;
    const int height = std::max(previous->Height, next->Height) + 2 * border;
    panel->SetSize(width, height);
    panel->MoveTo(Width - 10 - width, baseTop + (baseHeight - height) / 2);
    // Behind the buttons: the panel goes first in the bar's list.
    panel->SetOwnerWindow(BottomBar);
    BottomBar->Controls->Move(BottomBar->Controls->IndexOf(panel), BottomBar->Controls->IndexOf(previous));
    previous->MoveTo(panel->Left + border, panel->Top + border);
    next->MoveTo(previous->Left + previous->Width, panel->Top + border);
    if (TopicBar) {
        TopicBar->SetSize(ReaderSettings.ShowHistory ? 512 : 650, TopicBar->Height);
        TopicBar->MoveTo(panel->Left - TopicBar->Width, (BottomBar->Height - TopicBar->Height) / 2);
    }
}

// ---- Helpers ----

bool TWndLibro::GoToBlock(std::int32_t block, int scrollY)
{
#ifdef KOV_CONTENT_WINDOW
    if (ContentWindow)
        ContentWindow->GoToBlock(block, 0, scrollY);
#else
    (void)block;
    (void)scrollY;
#endif
    return true;
}

std::int32_t TWndLibro::GoToAlias(const QString& alias, int scrollY)
{
    std::int32_t code = 0;
#ifdef KOV_CONTENT_WINDOW
    if (PageView)
        code = PageView->FindPageByAlias(alias);
#else
    (void)alias;
#endif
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
    if (HistoryForwardButton)
        HistoryForwardButton->SetEnabled(History->Position < History->Count() - 1);
    RepaintBottomBar();
}

// Sound output comes with the media players; the file is looked for once all the same, so that
// a missing one is never searched again.
void TWndLibro::PlayClick()
{
    if (!ReaderSettings.PlayClick || ClickSoundMissing || ClickSound)
        return;
    QFile file(JoinPath(ProgramFolder(), QStringLiteral("Click.wav")));
    if (!file.open(QIODevice::ReadOnly)) {
        ClickSoundMissing = true;
        return;
    }
    ClickSound = std::make_unique<QByteArray>(file.readAll());
}

void TWndLibro::AddHistory(std::int32_t block)
{
    History->Add(new THistoryItem(block));
    UpdateHistoryButtons();
}

bool TWndLibro::OpenElement(TWndCommand& command)
{
    if (!ModuloDatos)
        return false;
    const std::int32_t code = std::abs(std::int32_t(command.Value));
    int type = 0;
    {
        SqlHandle sql;
        BindSqlHandle(sql, ModuloDatos->SqlQuery1);
        sql.OpenWithParam(QStringLiteral("SELECT tipo_elem, ruta, nombre, opciones FROM elemento WHERE codigo= :codigo"),
                          QStringLiteral("codigo"), code);
        const bool found = !sql.Eof();
        if (found)
            type = sql.FieldInt(QStringLiteral("tipo_elem"));
        sql.Close();
        if (!found)
            return false;
    }
    // The other kinds of element open in the viewers and players, which come later.
    if (type == kElementScript) {
        TScriptManager manager(GetHandle());
        BindScripts(manager);
        manager.RunElementScript(code, command.Sender);
    }
    return true;
}

void TWndLibro::RunNamedScript(const QString& name)
{
    if (!Scripts) {
        Scripts = std::make_unique<TScriptManager>(GetHandle());
        BindScripts(*Scripts);
    }
    Scripts->RunNamedScript(name, nullptr);
}

float TWndLibro::GetZoom() const
{
#ifdef KOV_CONTENT_WINDOW
    if (ContentWindow)
        return ContentWindow->GetZoom();
#endif
    return 1.0f;
}

void TWndLibro::SetZoom(float zoom)
{
#ifdef KOV_CONTENT_WINDOW
    if (ContentWindow)
        ContentWindow->SetZoom(zoom);
#else
    (void)zoom;
#endif
}

int TWndLibro::GetStretchMode() const
{
#ifdef KOV_CONTENT_WINDOW
    if (ContentWindow)
        return ContentWindow->GetStretchMode();
#endif
    return 0;
}

bool TWndLibro::IsZoomActive() const
{
#ifdef KOV_CONTENT_WINDOW
    if (ContentWindow)
        return ContentWindow->IsZoomActive();
#endif
    return false;
}

TPagina* TWndLibro::ScriptShownPage()
{
#ifdef KOV_CONTENT_WINDOW
    if (PageView)
        return PageView->GetPagina();
#endif
    return nullptr;
}

void TWndLibro::ScriptRepaint()
{
#ifdef KOV_CONTENT_WINDOW
    if (PageView)
        PageView->RepaintNow();
#endif
}

// ---- Commands ----

void TWndLibro::HandleNavigation(TWndCommand& command)
{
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
    if (SubjectsIndex)
        SubjectsIndex->HandleCommand(command);
    BottomBar->HandleCommand(command);
    RightBar->HandleCommand(command);
    UpdateTopicBar();
}

void TWndLibro::HandleZoom(int code)
{
    if (code == cmMagnifier) {
        SetZoom(1.0f);
#ifdef KOV_CONTENT_WINDOW
        if (ContentWindow)
            ContentWindow->ShowZoom(!ContentWindow->IsZoomActive());
#endif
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
#ifdef KOV_CONTENT_WINDOW
    if (ContentWindow)
        ContentWindow->SetStretchMode(mode);
#endif
    if (ShowToolTipHandler) {
        POINT cursor;
        GetCursorPos(&cursor);
        ShowToolTipHandler(this, cursor.x, cursor.y, nullptr, LanguageText(StretchModeKey(mode)));
    }
}

void TWndLibro::HandleIndexesToggle()
{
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
    for (TWndPanel* bar : {BottomBar, RightBar})
        if (bar)
            bar->SetVisible(toggle ? !bar->Visible : true);
    AlignChildren();
}

void TWndLibro::HandleCommand(TWndCommand& command)
{
    switch (command.Code) {
    case cmClose: PostMessageW(GetHandle(), WM_CLOSE, 0, 0); break;
    case cmMinimize: ShowWindow(GetHandle(), SW_MINIMIZE); break;
    case cmHome: GoHome(); break;
    case cmMail: ShellOpenFile(QStringLiteral("mailto:") + ReaderSettings.MailTo); break;
    case cmGoToBlock:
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
#ifdef KOV_CONTENT_WINDOW
        if (command.Text && PageView) {
            command.Code = cmOpenElement;
            command.Value = PageView->FindElementByAlias(*command.Text);
            OpenElement(command);
        }
#endif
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
    case cmNone131:
    case cmNone301: break;
    case cmIndexesToggle: HandleIndexesToggle(); break;
    case cmRunScript:
        if (command.Text)
            RunNamedScript(QString(*command.Text));
        break;
    case cmSelectStyle:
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
#ifdef KOV_CONTENT_WINDOW
        command.Code = cmGoToBlock;
        command.Value = ContentWindow ? ContentWindow->GetLastVisited() : 0;
        HandleCommand(command);
#endif
        break;
    case cmPlacePostit:
    case cmPlaceReadingPoint:
#ifdef KOV_CONTENT_WINDOW
        if (ContentWindow)
            ContentWindow->SetCursorMode(command.Code);
#endif
        break;
    case cmMagnifier:
    case cmZoomStep:
    case cmZoomIn:
    case cmZoomOut: HandleZoom(command.Code); break;
    case cmBarsToggle: HandleBars(true); break;
    case cmBarsOn: HandleBars(false); break;
    case cmStretchMode: HandleStretchMode(); break;
    // Tool windows, pop-ups, the clock, the dictionary, exams, printing and media come with
    // their own windows; until then these codes are accepted and do nothing.
    case cmSoundTool:
    case cmClock:
    case cmFindTool:
    case cmInsertTool:
    case cmZoomTool:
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
    case cmGoToPageNumber:
    case cmPrint: break;
    default: TWndBase::HandleCommand(command);
    }
}

// ---- Keyboard ----

void TWndLibro::HandleKey(UINT& key)
{
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const bool alt = GetKeyState(VK_MENU) < 0;
    int code = 0;
    bool consume = true;
    switch (key) {
    case VK_ESCAPE: code = cmBarsOn; break;
    case VK_PRIOR: code = ctrl ? cmPreviousTopic : cmPreviousPage; break;
    case VK_NEXT: code = ctrl ? cmNextTopic : cmNextPage; break;
    case VK_ADD:
    case VK_F1 + 7: code = cmZoomIn; break;
    case VK_SUBTRACT:
    case VK_F1 + 6: code = cmZoomOut; break;
    case VK_F1: code = cmHelp; break;
    case VK_F1 + 2: code = cmStretchMode; break;
    case VK_F1 + 3:
        if (alt)
            return;  // Alt+F4 closes the form
        code = cmIndexesToggle;
        break;
    case VK_F1 + 4: code = cmBarsToggle; break;
    case VK_F1 + 5: code = cmZoomStep; break;
    case VK_F1 + 8: code = cmMagnifier; break;
    case VK_F1 + 10:
        code = cmResultPlugin;
        consume = false;
        break;
    case VK_F1 + 11:
        if (ctrl) {
            TFormConfigLibro form;
            form.exec();
        }
        return;
    case VK_BROWSER_BACK: code = cmPreviousPage; break;
    case VK_BROWSER_FORWARD: code = cmNextPage; break;
    default: return;
    }
    SendCommand(code, 0);
    if (consume)
        key = 0;
}
