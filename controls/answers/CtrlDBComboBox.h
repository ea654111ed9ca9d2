#pragma once
// A drop-down choice on a native combo box of the page window: an empty first entry, then the
// options; one option is the correct one. The reader's choice lives in the combo box.
#include "controls/answers/HostedField.h"
#include "controls/fields/CtrlDBTestObj.h"
#include "platform/script/ScriptStringList.h"

#include <QStringList>

class TCtrlDBComboBox : public TCtrlDBTestObj {
public:
    TCtrlDBComboBox();
    ~TCtrlDBComboBox() override;

    TScriptStringList Options;  // scripts see the list itself
    int OptIndex = 1;           // the correct entry, counting the empty first entry as 0

    // ---- TCtrlObject ----
    static const TControlClass Descriptor;
    const TControlClass& Class() const override { return Descriptor; }
    bool Attach(TObject* ownerComponent, HWND hostWindow) override;
    void PaintSnapshot(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;

    // ---- TCtrlDBField ----
    HWND CreateControl(TObject* ownerComponent) override;
    void Activate() override;
    void ZoomChanged() override;

    // ---- TCtrlDBTestObj ----
    bool EvaluateAnswer(double& maximum, double& obtained) override;
    // The number before the first "]" is the entry to select.
    void SetAnswer(const QString& answer) override;
    void ClearAnswer() override;
    // The same entry as the other box's, or none.
    void CopyAnswer(const TCtrlDBTestObj& from) override;

    // Builds the entries once per combo box (always in edit mode), so that a later activation
    // keeps the reader's choice; a ReadOnly box, or one in edit mode, shows the correct entry.
    void FillItems();
    // The selected entry; -1 without a combo box or a selection.
    int ItemIndex() const;

    using TCtrlDBTestObj::SetOptions;  // the element's option bits
    void SetOptions(const QStringList& value) { Options.SetLines(value); }
    void SetOptIndex(int value) { OptIndex = value; }

private:
    THostedFont font_;
};
