#pragma once
// The frame of the reader's input windows: a styled background, a title, a close button at the
// top right, Cancel and Accept at the bottom right, Enter and Escape as accept and cancel, modal
// results 1 and 2, centred on the screen. TWndInputDialog is layered and draws its inputs
// itself; TWndEditDialog is a plain window that hosts native text fields.
#include "windows/WndContainer.h"
#include "windows/WndDialog.h"

#include <functional>
#include <vector>

class TCtrlButton;
class TCtrlEdit;
class TCtrlLabel;
class TStyleInputDialog;

// Commands of the dialogs' buttons.
constexpr int kDialogClose = 100;
constexpr int kDialogAccept = 101;
constexpr int kDialogCancel = 102;

class TWndInputDialog : public TWndDialog {
public:
    TWndInputDialog();

    TCtrlLabel* TitleLabel = nullptr;
    TCtrlButton* CloseButton = nullptr;
    TCtrlButton* AcceptButton = nullptr;
    TCtrlButton* CancelButton = nullptr;

    virtual void ApplyStyle(const TStyleInputDialog& style);

    void HandleCreated() override;
    // Accept and cancel act only while their buttons are enabled; other codes go nowhere.
    void HandleCommand(TWndCommand& command) override;

protected:
    bool Accept() override;
    bool Cancel() override;
};

// The go-to-page dialog: accepts only a page number of one to five digits.
class TWndSelectPage : public TWndInputDialog {
public:
    TWndSelectPage();

    int PageNumber = 0;  // shown when the dialog opens (0: empty); the number read on accept
    TCtrlLabel* PageLabel = nullptr;
    TCtrlEdit* PageEdit = nullptr;
    // Asked with the number on accept; false keeps the dialog open with the number selected, so
    // that what is typed next replaces it. None: every number is taken.
    std::function<bool(int number)> CheckPage;

    void ApplyStyle(const TStyleInputDialog& style) override;
    void HandleCreated() override;
    void HandleCommand(TWndCommand& command) override;
    int GetPageNumber();

    static bool IsPageNumber(const QString& text);

private:
    void PageChanged();
    bool PageTaken();
};

class TWndEditDialog : public TWndContainer {
public:
    TWndEditDialog();
    ~TWndEditDialog() override;

    HBRUSH EditBrush = nullptr;  // light grey behind the native fields
    TCtrlLabel* TitleLabel = nullptr;
    TCtrlButton* AcceptButton = nullptr;
    TCtrlButton* CancelButton = nullptr;
    TCtrlButton* CloseButton = nullptr;

    virtual void ApplyStyle(const TStyleInputDialog& style);
    TCtrlButton* AddButton(int code, const QString& imageName);
    TCtrlLabel* AddLabel(int x, int y);
    // A native field of the dialog; Tab takes the keys round the fields in the order they were
    // added, then to Accept and Cancel.
    HWND AddField(int x, int y, int width, int height, DWORD style);
    // Puts the text into a native field with all of it selected.
    static void SetEditText(HWND edit, const QString& text);

    void CreateParams(DWORD& style, DWORD& exStyle) override;
    void HandleCreated() override;
    void Show(bool value) override;
    void Command(WPARAM wParam, LPARAM lParam) override;
    void HandleCommand(TWndCommand& command) override;
    void PaintControls(Gdiplus::Graphics* graphics) override;
    LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Execute(int code);
    void AnswerKey(UINT key);
    void MoveKeys(bool back);
    void SetKeysButton(TCtrlButton* button);

    std::vector<HWND> Fields;
    HWND LastField = nullptr;           // the field that had the keys when the dialog was last left
    TCtrlButton* KeysButton = nullptr;  // the button with the keys, drawn framed
    TColor FrameColor = 0;              // the labels' colour, readable on the background
};
