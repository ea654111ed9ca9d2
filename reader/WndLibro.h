#pragma once
// The reading window: it adopts the main form's window and lays out inside it the content
// window with the page view, the bottom and right-hand bars with their buttons and logo, the
// index panes and the topic bar; it keeps the page history and serves every command of the
// reader: bars, tool windows, index panes, the content window, page controls, page scripts and
// the main form's key hook all ask for work by command code here.
#include "controls/script/ScriptBook.h"
#include "windows/CommandCodes.h"
#include "windows/WndBase.h"

#include <QByteArray>
#include <cstdint>
#include <memory>

class TCtrlButton;
class TCtrlContent;
class TFormLibroPrincipal;
class THistoryList;
class TLstPagina;
class TScriptManager;
class TWndContent;
class TWndIdxMateria;
class TWndIndexer;
class TWndPanel;
class TWndPopup;
class TWndToolButton;
class TCtrlObject;

// Width of every index pane: wide screens get the wide pane.
int IndexWidthForScreen(int screenWidth);
// The language key of the tool tip that names a stretch mode (0 to 3).
QString StretchModeKey(int mode);

class TWndLibro : public TWndBase, public TScriptBook {
public:
    explicit TWndLibro(TFormLibroPrincipal* form);
    ~TWndLibro() override;

    bool CommandBusy = false;
    TLstPagina* PageView = nullptr;
    TWndContent* ContentWindow = nullptr;
    TWndIdxMateria* SubjectsIndex = nullptr;
    // Panes of later tools; none until they are built.
    TWndIndexer* ExamsIndex = nullptr;
    TWndIndexer* DictionaryIndex = nullptr;
    TWndIndexer* AnimationsIndex = nullptr;
    TWndPanel* BottomBar = nullptr;
    TWndPanel* RightBar = nullptr;
    TCtrlContent* TopicBar = nullptr;
    std::unique_ptr<THistoryList> History;
    TCtrlButton* HistoryBackButton = nullptr;
    TCtrlButton* HistoryForwardButton = nullptr;
    TWndPopup* CurrentPopup = nullptr;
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
    void CreateIndexes(int indexWidth);
    void FillIndexes();
    void BuildRightBar();
    void BuildBottomBar();
    void PlacePageButtons(TCtrlButton* previous, TCtrlButton* next, int baseTop, int baseHeight);
    void HandleNavigation(TWndCommand& command);
    void HandleHistoryStep(bool forward);
    void HandleBlockShown(TWndCommand& command);
    void HandleZoom(int code);
    void HandleToolWindow(TWndCommand& command);
    static TCtrlObject* OpenerButton(TWndBase* sender, std::intptr_t value);
    void HandleGoToPageDialog(TWndCommand& command);
    void HandleStretchMode();
    void HandleIndexesToggle();
    void HandleBars(bool toggle);
    void RepaintBottomBar();
    void AddHistory(std::int32_t block);
};

// The one book window while the reader shows a book; none before and after.
extern TWndLibro* BookWindow;
