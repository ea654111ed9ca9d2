#pragma once
// The dictionary entry window: a movable dialog with the word as its title, the definition as
// rich text, and beside it a button to the page and one to the element the entry refers to,
// shown only for the links the entry has. The book window keeps one and shows every entry in it.
#include "windows/WndDialog.h"

#include <cstdint>

class TCtrlButton;
class TCtrlLabel;
class TCtrlText;
class TStyleInputDialog;

// The entry window's close button.
constexpr int kDictionaryClose = 2;

class TWndDiccion : public TWndDialog {
public:
    TWndDiccion();

    std::int32_t EntryCode = 0;
    std::int32_t LinkedPage = 0;          // a page code; 0 none
    std::int32_t LinkedElement = 0;       // an element code; 0 none
    TCtrlText* DefinitionText = nullptr;  // these five in the dialog's controls
    TCtrlLabel* WordLabel = nullptr;
    TCtrlButton* CloseButton = nullptr;
    TCtrlButton* PageButton = nullptr;
    TCtrlButton* ElementButton = nullptr;

    QString GetTypeName() const override;
    void ApplyStyle(const TStyleInputDialog& style);
    // Shows the entry of that code; a code without an entry leaves the window as it was.
    void ShowEntry(std::int32_t code);
    void HandleCreated() override;
    // The close button destroys the window; the page and element buttons send the entry's links
    // to the owner.
    void HandleCommand(TWndCommand& command) override;
    // Escape closes the window as its close button does.
    bool Cancel() override;

private:
    void LayoutButtons();
};
