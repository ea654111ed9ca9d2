#pragma once
// The reading window: it adopts the main form's window and lays out inside it the content
// window with the page view, the bottom and right-hand bars with their buttons and logo, the
// index panes and the topic bar; it keeps the page history and serves every command of the
// reader: bars, tool windows, index panes, the content window, page controls, page scripts and
// the main form's key hook all ask for work by command code here. What a command does and
// whether its buttons are enabled is one entry of its command table; keys, panes and element
// openers have tables of their own.
#include "controls/script/ScriptBook.h"
#include "windows/CommandCodes.h"
#include "windows/WndBase.h"

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

struct TBookPaneClass;
class TCtrlButton;
class TCtrlContent;
class TFormLibroPrincipal;
class THistoryList;
class TLstPagina;
class TScriptManager;
class TStyleButton;
class TWndContent;
class TWndDiccion;
class TWndIdxMateria;
class TWndIndexer;
class TWndPanel;
class TWndPopup;
class TFormToolFlash;
class TWndToolButton;
class TWndClock;
class TCtrlObject;

// Width of every index pane: wide screens get the wide pane.
int IndexWidthForScreen(int screenWidth);
// The language key of the tool tip that names a stretch mode (0 to 3).
QString StretchModeKey(int mode);
// A page's mark as the reader reads it: two decimals with the system's decimal separator.
QString MarkText(double mark);

class TWndLibro : public TWndBase, public TScriptBook {
public:
    explicit TWndLibro(TFormLibroPrincipal* form);
    ~TWndLibro() override;

    bool CommandBusy = false;
    TLstPagina* PageView = nullptr;
    TWndContent* ContentWindow = nullptr;
    // The subjects pane, which the page navigation follows; also one of the panes below.
    TWndIdxMateria* SubjectsIndex = nullptr;
    TWndPanel* BottomBar = nullptr;
    TWndPanel* RightBar = nullptr;
    TCtrlContent* TopicBar = nullptr;
    std::unique_ptr<THistoryList> History;
    TCtrlButton* HistoryBackButton = nullptr;
    TCtrlButton* HistoryForwardButton = nullptr;
    TWndPopup* CurrentPopup = nullptr;
    TWndClock* Clock = nullptr;  // the open clock window
    // The dictionary entry window; every entry shows in it while it is open.
    TWndDiccion* DictionaryWindow = nullptr;
    // The small Flash form an inline button opened; it clears this when it closes.
    TFormToolFlash* FlashToolForm = nullptr;
    // The drop-down open under a bar button; it points at its button, so it goes with the bars.
    TWndToolButton* CurrentTool = nullptr;
    std::weak_ptr<const bool> CurrentToolAlive;
    TFormLibroPrincipal* OwnerForm;
    std::unique_ptr<TScriptManager> Scripts;
    std::unique_ptr<QByteArray> ClickSound;
    bool ClickSoundMissing = false;

    QString GetTypeName() const override;
    void HandleCommand(TWndCommand& command) override;

    void Build();
    void BuildTopPanel();
    // Sets the key to 0 when it used it.
    void HandleKey(UINT& key);

    // ---- Tables ----
    using TCommandHandler = std::function<void(TWndCommand&)>;
    // Whether the buttons that send a command are enabled.
    using TCommandState = std::function<bool()>;
    // How an element of one type opens; given the element's code (never negative) and the command.
    using TElementOpener = std::function<void(std::int32_t, TWndCommand&)>;
    // A code without a handler goes on to the base; one without a state is always enabled.
    void RegisterCommand(int code, TCommandHandler handler, TCommandState enabled = {});
    // A bar button's drop-down: the command makes it, enables its buttons and shows it under the
    // button that sent the command.
    void RegisterTool(int code, std::function<TWndToolButton*()> create);
    // Element types without an opener open nothing.
    void RegisterOpener(int elementType, TElementOpener opener);
    bool CommandEnabled(int code) const;
    // Each button of the window takes the state of its command.
    void EnableButtons(TWndBase* window) const;
    // The window is handed every cmBlockShown after the panes, for as long as it lives.
    void FollowShownPage(TWndBase* window);
    // The pane that command shows and hides; none when the book window has no such pane.
    TWndIndexer* Pane(int toggleCode) const;

    bool GoToBlock(std::int32_t block, int scrollY);
    std::int32_t GoToAlias(const QString& alias, int scrollY);
    void GoToCurrentSubject();
    void GoHome();
    // The page of that running number, shown and added to the history; false when none has it.
    bool GoToPageNumber(std::int32_t number);
    void UpdateTopicBar();
    void ToggleIndex(TWndIndexer* index);
    void UpdateHistoryButtons();
    void PlayClick();
    // Shows a drop-down under the right end of the button that opened it (the button is in the
    // sender window), owned by the book window.
    void ShowToolButton(TWndBase* sender, TCtrlObject* button, TWndToolButton* tool);
    // The pop-up becomes the current one, open while the mouse stays inside the screen rectangle.
    void ShowPopup(TWndPopup* popup, const RECT& screenRect);
    bool OpenElement(TWndCommand& command);
    void RunNamedScript(const QString& name);

    // The content window's zoom and stretch mode (1.0 and 0 while there is none).
    float GetZoom() const;
    void SetZoom(float zoom);
    int GetStretchMode() const;
    bool IsZoomActive() const;

    // ---- TScriptBook ----
    TWndBase* ScriptCommandWindow() override { return this; }
    TPagina* ScriptShownPage() override;
    void ScriptRepaint() override;

private:
    struct TCommandEntry {
        TCommandHandler Handler;
        TCommandState Enabled;
    };
    struct TPane {
        const TBookPaneClass* Class;
        TWndIndexer* Window;
    };
    struct TFollower {
        TWndBase* Window;
        std::weak_ptr<const bool> Alive;
    };
    std::unordered_map<int, TCommandEntry> Commands;
    std::unordered_map<int, TElementOpener> Openers;
    std::vector<TPane> Panes;
    std::vector<TFollower> ShownPageFollowers;

    void RegisterCommands();
    // ---- Dictionary entries, definition pop-ups and addresses ----
    void RegisterDictionaryCommands();
    void HandleDictionaryEntry(TWndCommand& command);
    void HandleDictionaryWord(TWndCommand& command);
    void HandleOpenAddress(TWndCommand& command);
    void CreatePanes(int indexWidth);
    void FillPanes();
    void BuildRightBar();
    void BuildBottomBar();
    TCtrlButton* AddStyleButton(const TStyleButton& style, TWndBase* bar);
    void PlacePageButtons(TCtrlButton* previous, TCtrlButton* next, int baseTop, int baseHeight);
    void HandleGoToBlock(TWndCommand& command);
    void HandleGoToAlias(TWndCommand& command);
    void HandleElementByAlias(TWndCommand& command);
    void HandleNavigation(TWndCommand& command);
    void HandleHistoryStep(bool forward);
    void HandleBlockShown(TWndCommand& command);
    void HandleRunScript(TWndCommand& command);
    void HandleSelectStyle(TWndCommand& command);
    void HandleTopicBar(TWndCommand& command);
    void HandleLastPageRead(TWndCommand& command);
    void HandleInsertMode(TWndCommand& command);
    // The reader's marks: the post-it finder (one per process) and the reading-point finder.
    void FindPostit();
    void FindReadingPoint();
    void HandleZoom(int code);
    void ShowTool(TWndCommand& command, TWndToolButton* tool);
    static TCtrlObject* OpenerButton(TWndBase* sender, std::intptr_t value);
    void HandleGoToPageDialog(TWndCommand& command);
    void HandleStretchMode();
    void CloseCurrentPopup();
    void HandleInlineButton(TWndCommand& command);
    void CloseFlashToolForm();
    // Both corners of a rectangle of the shown page on the screen.
    RECT PageRectToScreen(const RECT& pageRect);
    void HandleToolTip(TWndCommand& command);
    // Opens the clock where it was left, or closes it and remembers its place and form.
    void HandleClock();
    void HandleToolImage(TWndCommand& command);
    void HandleEvaluatePage();
    void OpenExam(int examCode);
    // Command 352: the dictionary when its index is shown, else the pages of the book.
    void Print();
    void HandleIndexesToggle();
    void HandleBars(bool toggle);
    void RepaintBottomBar();
    void AddHistory(std::int32_t block);
};

// The one book window while the reader shows a book; none before and after.
extern TWndLibro* BookWindow;
