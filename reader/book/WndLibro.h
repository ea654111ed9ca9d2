#pragma once
// The reading window: it adopts the main form's window and lays out inside it the content
// window with the page view, the bottom and right-hand bars with their buttons and logo, the
// index panes and the topic bar; it keeps the page history and serves every command of the
// reader: bars, tool windows, index panes, the content window, page controls, page scripts and
// the main form's keys all ask for work by command code here. What a command does, whether its
// buttons are enabled and which keys send it is one entry of its command table; panes and
// element openers have tables of their own. Marks, dictionary, tools, the bar's drop-downs,
// marking, printing and inline buttons are features (reader/book/) that fill those tables and
// own their windows.
#include "controls/script/ScriptBook.h"
#include "media/core/FlashToolHolder.h"
#include "reader/book/BookFeature.h"
#include "reader/book/CommandKey.h"
#include "windows/CommandCodes.h"
#include "windows/WndBase.h"

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

struct TBookPaneClass;
class TBookNavigator;
class TCtrlButton;
class TCtrlContent;
class THistoryList;
class TLstPagina;
class TScriptManager;
class TStyleButton;
class TWndContent;
class TWndIdxMateria;
class TWndIndexer;
class TWndPanel;
class TWndPopup;
class TFormToolFlash;
class TWndToolButton;
class TCtrlObject;

// The language key of the tool tip that names a stretch mode (0 to 3).
QString StretchModeKey(int mode);

class TWndLibro : public TWndBase, public TScriptBook, public TBookHost {
public:
    // Sits on the main form's window; the form itself is only handed, unread, to the outside
    // result plug-in.
    TWndLibro(TObject* form, HWND formWindow);
    ~TWndLibro() override;

    // ---- Parts of the window ----
    // The content window's page view.
    TLstPagina* PageView() const override { return pageView_; }
    TWndContent* ContentWindow() const override { return contentWindow_; }
    // Where the page, topic, home and page-number commands go; told of every page shown.
    TBookNavigator* Navigator() const { return navigator_.get(); }
    // The subjects pane, which displays the navigator's order; also one of the panes.
    TWndIdxMateria* SubjectsIndex() const { return subjectsIndex_; }
    TWndPanel* BottomBar() const { return bottomBar_; }
    TWndPanel* RightBar() const { return rightBar_; }
    // On the bottom bar while the style shows it; none otherwise.
    TCtrlContent* TopicBar() const { return topicBar_; }
    THistoryList* History() const { return history_.get(); }
    TCtrlButton* HistoryBackButton() const { return historyBackButton_; }
    TCtrlButton* HistoryForwardButton() const { return historyForwardButton_; }
    TWndPopup* CurrentPopup() const { return currentPopup_; }
    // The small Flash form an inline button opened; none when it is not open.
    TFormToolFlash* FlashToolForm() const { return flashTool_.Form(); }
    // The drop-down open under a bar button; none when none is.
    TWndToolButton* CurrentTool() const { return currentTool_; }
    // Made on the first named script and kept; none before.
    TScriptManager* Scripts() const { return scripts_.get(); }

    QString GetTypeName() const override;
    void HandleCommand(TWndCommand& command) override;

    void Build();
    void BuildTopPanel();
    // A key no window used, from the main form: sends the command of the key, and sets the key
    // to 0 when the key is used up by it.
    void HandleKey(UINT& key);
    // A key before any window sees it, from the application's hook: sends the command of the
    // key; true when there is one, and the key then goes no further.
    bool HandleHookKey(UINT key);

    // ---- Tables ----
    void RegisterCommand(int code, TCommandHandler handler, TCommandState enabled = {}) override;
    void RegisterTool(int code, std::function<TWndToolButton*()> create) override;
    void RegisterOpener(int elementType, TElementOpener opener) override;
    bool CommandEnabled(int code) const;
    struct TKeyBinding {
        int Code;
        TCommandKey Key;
    };
    // The command a key sends at that stage with Ctrl and Alt held or not; none when no command
    // has the key.
    std::optional<TKeyBinding> FindKey(UINT key, bool ctrl, bool alt, TKeyStage stage) const;
    // Every key of the command table with its command.
    std::vector<TKeyBinding> KeyTable() const;
    // Each button of the window takes the state of its command.
    void EnableButtons(TWndBase* window) const;
    void FollowShownPage(TWndBase* window) override;
    TWndIndexer* Pane(int toggleCode) const override;
    // The feature of that class; none when the window has no such feature.
    template <class TFeature>
    TFeature* Feature() const
    {
        for (const auto& feature : Features)
            if (auto* found = dynamic_cast<TFeature*>(feature.get()))
                return found;
        return nullptr;
    }

    bool GoToBlock(std::int32_t block, int scrollY);
    std::int32_t GoToAlias(const QString& alias, int scrollY);
    void GoToCurrentSubject();
    void GoHome();
    // The page of that running number, shown and added to the history; false when none has it.
    bool GoToPageNumber(std::int32_t number);
    void UpdateTopicBar() override;
    void ToggleIndex(TWndIndexer* index);
    void UpdateHistoryButtons();
    void PlayClick() override;
    // Shows a drop-down under the right end of the button that opened it (the button is in the
    // sender window), owned by the book window.
    void ShowToolButton(TWndBase* sender, TCtrlObject* button, TWndToolButton* tool);
    void ShowPopup(TWndPopup* popup, const RECT& screenRect) override;
    bool OpenElement(TWndCommand& command) override;
    void RunNamedScript(const QString& name);

    // The content window's zoom and stretch mode (1.0 and 0 while there is none).
    float GetZoom() const;
    void SetZoom(float zoom);
    int GetStretchMode() const;
    bool IsZoomActive() const;

    // ---- TBookHost ----
    TWndBase* HostWindow() override { return this; }
    HWND FormHandle() const override;
    const TIndexRow* BookRow() const override;
    bool PopupOpen() const override { return currentPopup_ != nullptr; }
    RECT PageRectToScreen(const RECT& pageRect) override;
    TFlashToolHolder& FlashTool() override { return flashTool_; }

    // ---- TScriptBook ----
    TWndBase* ScriptCommandWindow() override { return this; }
    TPagina* ScriptShownPage() override;
    void ScriptRepaint() override;

private:
    struct TCommandEntry {
        TCommandHandler Handler;
        TCommandState Enabled;
        std::vector<TCommandKey> Keys;
    };
    struct TPane {
        const TBookPaneClass* Class;
        TWndIndexer* Window;
    };
    struct TFollower {
        TWndBase* Window;
        std::weak_ptr<const bool> Alive;
    };
    bool CommandBusy = false;
    TLstPagina* pageView_ = nullptr;
    TWndContent* contentWindow_ = nullptr;
    std::unique_ptr<TBookNavigator> navigator_;
    TWndIdxMateria* subjectsIndex_ = nullptr;
    TWndPanel* bottomBar_ = nullptr;
    TWndPanel* rightBar_ = nullptr;
    TCtrlContent* topicBar_ = nullptr;
    std::unique_ptr<THistoryList> history_;
    TCtrlButton* historyBackButton_ = nullptr;
    TCtrlButton* historyForwardButton_ = nullptr;
    TWndPopup* currentPopup_ = nullptr;
    // Cleared when the form closes itself; the form closes with the page and with this window.
    TFlashToolHolder flashTool_;
    // It points at its button, so it goes with the bars.
    TWndToolButton* currentTool_ = nullptr;
    std::weak_ptr<const bool> CurrentToolAlive;
    TObject* OwnerForm;
    std::unique_ptr<TScriptManager> scripts_;
    std::unique_ptr<QByteArray> ClickSound;
    bool ClickSoundMissing = false;
    HWND formWindow_;
    std::unordered_map<int, TCommandEntry> Commands;
    std::unordered_map<int, TElementOpener> Openers;
    std::vector<TPane> Panes;
    std::vector<TFollower> ShownPageFollowers;
    std::vector<std::unique_ptr<TBookFeature>> Features;

    void RegisterCommands();
    void RegisterKeys();
    // Adds keys to a command that is already in the table.
    void BindKeys(int code, std::initializer_list<TCommandKey> keys);
    void CreatePanes(int indexWidth);
    void FillPanes();
    void FillSubjectsIndex();
    // Shows the page the navigator named; 0 names none.
    void GoToNavigated(std::int32_t block);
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
    void HandleZoom(int code);
    void ShowTool(TWndCommand& command, TWndToolButton* tool);
    static TCtrlObject* OpenerButton(TWndBase* sender, std::intptr_t value);
    void HandleGoToPageDialog(TWndCommand& command);
    void HandleStretchMode();
    void CloseCurrentPopup();
    void HandleToolTip(TWndCommand& command);
    void HandleIndexesToggle();
    void HandleBars(bool toggle);
    void RepaintBottomBar();
    void AddHistory(std::int32_t block);
};

// The one book window while the reader shows a book; none before and after.
extern TWndLibro* BookWindow;
