#pragma once
// Typed answers on a native field of the page window. The edit takes one line and marks it
// against a list of accepted answers: as text (with its case and accent rules), as an integer or
// as a real number within a tolerance. The memo takes several lines that are never marked right:
// they only count in the maximum. What the reader typed lives in the field.
#include "controls/answers/HostedField.h"
#include "controls/fields/CtrlDBTestObj.h"
#include "platform/script/ScriptStringList.h"

#include <QStringList>

// Kinds of answer of the edit.
constexpr int kEditText = 0;
constexpr int kEditInteger = 1;
constexpr int kEditReal = 2;

class TCtrlDBEdit : public TCtrlDBTestObj {
public:
    TCtrlDBEdit();
    ~TCtrlDBEdit() override;

    TScriptStringList Values;             // accepted answers, one a line; scripts see the list itself
    QString Error = QStringLiteral("0");  // tolerance of the numeric kinds, read when marking
    int Type = kEditText;                 // other values never match
    bool CaseMode = false;                // text compared with its case
    bool Tildes = true;                   // false: acute accents are folded away before comparing

    // ---- TCtrlObject ----
    static const TControlClass Descriptor;
    const TControlClass& Class() const override { return Descriptor; }
    void PaintSnapshot(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;

    // ---- TCtrlDBField ----
    HWND CreateControl(TObject* ownerComponent) override;
    // Colour, font and read-only state; a ReadOnly field, or one in edit mode, shows the first
    // accepted answer.
    void Activate() override;
    void ZoomChanged() override;

    // ---- TCtrlDBTestObj ----
    bool EvaluateAnswer(double& maximum, double& obtained) override;
    void SetAnswer(const QString& answer) override;
    void ClearAnswer() override;
    void CopyAnswer(const TCtrlDBTestObj& from) override;

    // Adds a line to the errors for a typed text that is no number of the edit's kind (false
    // then); a field never attached is valid.
    using TCtrlDBTestObj::Validate;
    bool Validate(QStringList& errors) const;
    // Whether a typed answer, trimmed, matches the accepted line.
    bool Matches(const QString& line, const QString& answer) const;

    void SetValues(const QStringList& value) { Values.SetLines(value); }

private:
    THostedFont font_;
};

class TCtrlDBMemo : public TCtrlDBTestObj {
public:
    TCtrlDBMemo();
    ~TCtrlDBMemo() override;

    static const TControlClass Descriptor;
    const TControlClass& Class() const override { return Descriptor; }
    void PaintSnapshot(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    HWND CreateControl(TObject* ownerComponent) override;
    // Colour, font and read-only state; no solution is shown.
    void Activate() override;
    void ZoomChanged() override;
    // Only the maximum grows: a free answer is never marked right or wrong.
    bool EvaluateAnswer(double& maximum, double& obtained) override;
    void SetAnswer(const QString& answer) override;
    void ClearAnswer() override;
    void CopyAnswer(const TCtrlDBTestObj& from) override;

private:
    THostedFont font_;
};

// The accepted answers as one stored text: lines joined by CR LF, and every control character
// and "&" written as "&" and two hexadecimal digits, so the value needs no other escaping.
QString EncodeEditValues(const QStringList& values);
QStringList DecodeEditValues(QStringView text);
