#pragma once
// The reading-point dialogs: the finder lists the reader's reading points and goes to or
// deletes one; the edit dialog asks for a point's name and offers to delete it.
#include "controls/dialogs/WndInputDialog.h"
#include "windows/WndDialog.h"

#include <vector>

class TCtrlLabel;
class TCtrlListBox;
class TStyleInputDialog;

// The edit dialog's delete button ends it with this result.
constexpr int kDeletePointResult = 6;

class TWndFindPoint : public TWndDialog {
public:
    TWndFindPoint();

    TCtrlLabel* TitleLabel = nullptr;
    TCtrlListBox* ListBox = nullptr;
    TCtrlButton* CloseButton = nullptr;
    TCtrlButton* FindButton = nullptr;
    TCtrlButton* CancelButton = nullptr;
    TCtrlButton* DeleteButton = nullptr;
    int User = 0;            // usuario
    std::vector<int> Codes;  // beside the list's rows
    // The selected point; Block 0 while nothing is selected. Read after the dialog closed.
    int Block = 0, X = 0, Y = 0;

    void ApplyStyle(const TStyleInputDialog& style);
    void HandleCreated() override;
    void FillList();
    void SelectPoint(int index);
    void UpdateButtons();
    void ListDblClick();
    void DblClick(int x, int y) override;
    void KeyDown(UINT& key) override;
    void HandleCommand(TWndCommand& command) override;

protected:
    // Enter finds the selected point when there is one; Escape closes with none.
    bool Accept() override;
    bool Cancel() override;

private:
    void DeleteSelected(TWndCommand& command);
};

class TWndEditPoint : public TWndInputDialog {
public:
    TWndEditPoint();

    TCtrlLabel* DescLabel = nullptr;
    TCtrlButton* DeleteButton = nullptr;
    TCtrlEdit* NameEdit = nullptr;

    void ApplyStyle(const TStyleInputDialog& style) override;
    void HandleCreated() override;
    void HandleCommand(TWndCommand& command) override;
    void ShowDelete(bool flag);
    void SetText(const QString& text);
    QString GetText() const;
    void TextChanged();
};
