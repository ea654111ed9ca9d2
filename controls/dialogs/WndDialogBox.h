#pragma once
// The program's message box: a layered dialog with a caption, a text in paragraph markup and
// image buttons chosen by the low bits of the message-box flags, centred on the screen and
// sized to its text. ShowMessageBox runs one modally; a loaded style puts it behind
// MessageBoxHook.
#include "windows/WndDialog.h"

#include <QString>
#include <memory>

class TCtrlLabel;
class TCtrlText;

class TWndDialogBox : public TWndDialog {
public:
    TWndDialogBox();
    ~TWndDialogBox() override;

    UINT Flags = 0;
    QString Caption;
    QString Text;
    // Drawn by the box itself, outside its Controls.
    std::unique_ptr<TCtrlLabel> CaptionLabel;
    std::unique_ptr<TCtrlText> TextControl;

    // These take effect when the window is made: set them before showing the box.
    void SetButtons(UINT flags) { Flags = flags; }
    void SetCaption(const QString& text) { Caption = text; }
    void SetText(const QString& text) { Text = text; }

    void HandleCreated() override;
    void PaintControls(Gdiplus::Graphics* graphics) override;
    void HandleCommand(TWndCommand& command) override;

protected:
    // Enter and Escape answer the box, as the keyboard does in any message box.
    bool Accept() override;
    bool Cancel() override;

private:
    int CreateBottomButtons();
    int DefaultAnswer() const;
};

// Shows the styled box modally and returns the button pressed: 1 OK, 6 Yes, 7 No, 2 Cancel,
// the close button, Escape or a window that went otherwise. Width 0 or less: 500.
int ShowMessageBox(HWND owner, const QString& text, const QString& caption, int width, UINT flags);
