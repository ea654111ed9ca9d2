#pragma once
// The post-it windows: the finder lists the reader's post-its by title, the viewer shows one at
// a time with next and previous, edit, go-to and delete, and the edit dialog asks for a title
// and a text. Editing, going to and deleting are the content window's commands (cmEditPostit,
// cmGoToPostit, cmDeletePostit); afterwards every open post-it window is refreshed.
#include "controls/dialogs/WndInputDialog.h"
#include "windows/WndDialog.h"

#include <QStringList>
#include <memory>
#include <vector>

class TCtrlLabel;
class TCtrlListBox;
class TCtrlScrollBar;
class TParagraph;
class TStyleFindPostit;
class TStyleShowPostit;
class TWndToolPostit;

// Titles as texts, codes beside them.
void FillPostitList(QStringList& titles, std::vector<int>& codes, int user);
// After a post-it was placed, edited or deleted: every open viewer and finder reads the rows
// again and shows them as they are now.
void RefreshPostitWindows();

// A window that shows the reader's post-it rows; open ones are refreshed together.
class TPostitWindow {
public:
    TPostitWindow();
    virtual ~TPostitWindow();
    TPostitWindow(const TPostitWindow&) = delete;
    TPostitWindow& operator=(const TPostitWindow&) = delete;
    virtual void RereadRows() = 0;
};

class TWndFindPostit : public TWndDialog, public TPostitWindow {
public:
    TWndFindPostit();
    ~TWndFindPostit() override;

    TCtrlButton* CloseButton = nullptr;
    TCtrlListBox* ListBox = nullptr;
    TWndToolPostit* Viewer = nullptr;  // owned
    int User = 0;                      // usuario
    std::vector<int> Codes;            // beside the list's rows

    void ApplyStyle(const TStyleFindPostit& style);
    void HandleCreated() override;
    void HandleCommand(TWndCommand& command) override;
    void KeyDown(UINT& key) override;
    // Escape closes the viewer the list opened while it shows, else the list as its close
    // button does.
    bool Cancel() override;
    void FillList();
    void ShowPostit(int index);
    void RereadRows() override;
};

class TWndToolPostit : public TWndDialog, public TPostitWindow {
public:
    TWndToolPostit();
    ~TWndToolPostit() override;

    std::unique_ptr<TParagraph> Paragraph;
    TCtrlLabel* CaptionLabel = nullptr;
    TCtrlLabel* TitleLabel = nullptr;
    TCtrlLabel* NumberLabel = nullptr;
    TCtrlScrollBar* ScrollBar = nullptr;
    TCtrlButton* CloseButton = nullptr;
    TCtrlButton* NextButton = nullptr;
    TCtrlButton* PrevButton = nullptr;
    TCtrlButton* EditButton = nullptr;
    TCtrlButton* GoToButton = nullptr;
    TCtrlButton* DeleteButton = nullptr;
    // The codes of the user's post-its, by title and page; Index runs over them.
    std::vector<int> Codes;
    int Index = 0;
    int Code = 0;
    int User = 0;
    int TextLeft = 0;

    void ApplyStyle(const TStyleShowPostit& style);
    void SetCurrentCode(int code);
    void SyncIndex();
    void Refresh();
    void RereadRows() override;
    void HandleCreated() override;
    void PaintWindow(Gdiplus::Graphics* graphics) override;
    void HandleCommand(TWndCommand& command) override;
    // Escape closes the viewer as its close button does.
    bool Cancel() override;

private:
    bool ValidIndex() const;
    void SendForCurrent(int code, bool post);
};

class TWndEditPostit : public TWndEditDialog {
public:
    TWndEditPostit();
    ~TWndEditPostit() override;

    QString Title, Text;  // kept until the fields exist
    TCtrlLabel* TitleCaption = nullptr;
    TCtrlLabel* TextCaption = nullptr;
    HWND TitleEdit = nullptr;
    HWND TextEdit = nullptr;
    HFONT Font = nullptr;

    void ApplyStyle(const TStyleInputDialog& style) override;
    void HandleCreated() override;
    void Command(WPARAM wParam, LPARAM lParam) override;
    // Enter accepts too: a note without a title or a text is never accepted.
    void HandleCommand(TWndCommand& command) override;
    void FocusNextControl() override;
    void SetTitle(const QString& title);
    void SetText(const QString& text);
    QString GetTitle() const;
    QString GetText() const;

private:
    void UpdateAccept();
};
