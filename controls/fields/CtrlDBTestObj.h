#pragma once
// The base of the controls that take an answer from the reader. It carries the worth of its answer, a read-only
// switch, the font of its text and the question it belongs to, and takes part in the scoring
// protocol through which a page or an exam adds up points.
#include "controls/fields/CtrlDBField.h"
#include "windows/TextFont.h"

#include <cstdint>

class TCtrlDBTestObj : public TCtrlDBField {
public:
    explicit TCtrlDBTestObj(int elementType);
    ~TCtrlDBTestObj() override;

    TTextFont Font{QStringLiteral("Arial"), 11};
    TCtrlDBTestObj* OwnerQuestion = nullptr;  // set and cleared by the question
    double SuccessVal = 1.0;
    double FailedVal = 0.0;
    bool ReadOnly = false;

    TTextFont* GetFont() { return &Font; }
    // Copies the font into the control's own.
    void SetFont(const TTextFont& font);

    static const TControlClass Descriptor;
    const TControlClass& Class() const override { return Descriptor; }
    // Answerable controls always take the mouse, with or without link or hint.
    bool ContainsPoint(int x, int y) override;
    // A member of a question adds nothing (its question scores it); else EvaluateAnswer.
    bool Evaluate(double& maximum, double& obtained) override;
    // The property text first, then the element columns.
    void ReadElement(const TElementRow& row) override;

    // Adds SuccessVal to the maximum and the points earned or lost to obtained; false while the
    // reader has not answered.
    virtual bool EvaluateAnswer(double& maximum, double& obtained);
    // Restores a stored answer of the reader ("si" ticks a check box).
    virtual void SetAnswer(const QString& answer);
    virtual void ClearAnswer();
    // Takes the reader's answer from the same element on another view of the page, a control of
    // this class: the page printed takes what the reader gave on screen. A control that keeps no
    // answer takes nothing.
    virtual void CopyAnswer(const TCtrlDBTestObj& from);
};

// What a question adds for its members once all of them answered: its own worth to the maximum
// and the members' points scaled to that worth to obtained (nothing when the members' maximum is
// too small to scale by).
void AddQuestionScore(double successVal, double membersMaximum, double membersObtained, double& maximum,
                      double& obtained);

// number × numerator ÷ denominator through a 64-bit product, rounded half away from zero; -1 for
// a zero denominator or a result beyond 32 bits.
int MulDiv(int number, int numerator, int denominator);
