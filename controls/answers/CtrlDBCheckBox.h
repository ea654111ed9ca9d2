#pragma once
// A check box the reader ticks, or, with a group number, one option button of a group of which
// at most one is ticked. The author marks the boxes that should be ticked; the box scores
// against that key. It draws one frame of the style's check-box or radio-button strip and its
// caption beside it, and hosts no native window.
#include "controls/base/LaidOutText.h"
#include "controls/fields/CtrlDBTestObj.h"

class TCtrlDBCheckBox : public TCtrlDBTestObj {
public:
    TCtrlDBCheckBox();
    ~TCtrlDBCheckBox() override;

    QString ImageName;
    QString Caption = QStringLiteral("Opción");
    bool ThreeStates = true;
    bool Transparent = true;
    bool Correct = false;
    bool Checked = false;
    bool AntiAlias = false;
    int Group = 1;
    int DrawState = 0;  // 0 unchecked, 1 checked, 2 pressed
    int TextWidth = 0, TextHeight = 0;

    // ---- TCtrlObject ----
    static const TControlClass Descriptor;
    const TControlClass& Class() const override { return Descriptor; }
    void Recalc(Gdiplus::Graphics* graphics) override;
    // The size follows from the image and the caption.
    void SetSize(int width, int height) override;
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    bool Attach(TObject* ownerComponent, HWND hostWindow) override;
    bool MouseDown(int x, int y) override;
    bool MouseUp(int x, int y) override;

    // ---- TCtrlDBTestObj ----
    bool EvaluateAnswer(double& maximum, double& obtained) override;
    // "si" before the first "]", in any case, ticks the box; anything else clears it.
    void SetAnswer(const QString& answer) override;
    void ClearAnswer() override;
    void CopyAnswer(const TCtrlDBTestObj& from) override;

    // ---- published ----
    QString GetCaption() const { return Caption; }
    void SetCaption(const QString& value);
    void SetImageName(const QString& value);
    void SetChecked(bool value);
    void SetCorrect(bool value) { Correct = value; }
    void SetGroup(int value) { Group = value; }
    void SetThreeStates(bool value) { ThreeStates = value; }
    void SetTransparent(bool value) { Transparent = value; }
    void SetAntiAlias(bool value) { AntiAlias = value; }

    const TLaidOutText& GetCaptionLines() const { return CaptionLines; }

private:
    TLaidOutText CaptionLines;  // the caption as measured and drawn
    // The check boxes of this box's list that belong to its group, this one included.
    template <class F>
    void ForEachInGroup(F&& f) const;
    // The style's strip for this kind of box; none before a style package is loaded.
    Gdiplus::Bitmap* StripImage() const;
};

// The text before the first "]" of a stored answer; empty when there is none.
QString AnswerHead(const QString& answer);
