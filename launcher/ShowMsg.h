#pragma once
// The launcher's message dialog: a white panel with the bold, wrapped message and a centred
// row of buttons chosen by the message-box type.
#include "platform/win32/WinTypes.h"

#include <QDialog>
#include <QSize>

class QLabel;
class QPushButton;

class TFormShowMsg : public QDialog {
public:
    explicit TFormShowMsg(QWidget* owner = nullptr);

    QWidget* Panel1;
    QLabel* LabelMessage;
    QPushButton* BtnOk;
    QPushButton* BtnCancel;
    QPushButton* BtnYes;
    QPushButton* BtnYesAll;
    QPushButton* BtnNo;
    QPushButton* BtnNoAll;

    // Shows and places the buttons of the type's low four bits: 0 Aceptar; 1 Aceptar, Cancelar;
    // 3 Sí, No, Cancelar; 4 Sí, No; 5 Sí, No, Sí a todo; 6 Sí, No, No a todo; 7 Sí, No, Sí a
    // todo, No a todo; any other value none.
    void SetButtons(UINT type);
    // The label breaks the text at its spaces within its designed width; a taller text makes the
    // dialog taller, a word wider than that width (a folder's path) the dialog wider.
    void SetMessage(const QString& text);
    // Width (above 0) and caption (not empty) replace the designed ones; shows the dialog
    // modally and answers the button's result (IDOK, IDCANCEL, IDYES, IDNO, 9 or 10).
    int Execute(const QString& text, const QString& caption, int width, UINT type);
    UINT DialogType() const { return type_; }

    void reject() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPushButton* AddButton(const QString& caption, int result, bool visible);
    void CentreOnOwner();
    void ResizeTo(int width, int height);
    void FollowSize();

    UINT type_ = 0;
    int designedLabelWidth_;
    int designedLabelHeight_;
    int designedFormHeight_;
    QSize laidOut_;
};

// The launcher's MessageBoxHook: the dialog above, over the active window of the launcher
// (the launcher has no windows of the window layer, so the owner handle is not used).
int FormMessageBox(HWND owner, const QString& text, const QString& caption, int width, UINT type);
