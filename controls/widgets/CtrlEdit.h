#pragma once
// The program's own single-line text field, drawn on a dialog of the program and fed with keys
// and characters by it: caret, Backspace and Delete, Home, End and the arrows, an optional input
// mask, a maximum length and one notification. No clipboard, no undo, no horizontal scrolling:
// the text is drawn from the left edge and clipped at the right.
#include "controls/base/CtrlObject.h"
#include "controls/widgets/EditMask.h"
#include "platform/gdiplus/GdiPlusFont.h"

#include <functional>
#include <memory>

class TCtrlEdit;
class TTextFont;

using TEditChangeEvent = std::function<void(TCtrlEdit* edit)>;

class TCtrlEdit : public TCtrlObject {
public:
    TCtrlEdit();
    ~TCtrlEdit() override;

    QString Text;  // with a mask: formatted, literals and blanks included
    int Length = 0;
    int LineHeight = 0;
    bool Focused = false;
    QString EditMask;
    int MaxLength = 0;  // 0: unlimited
    int Caret = 0;
    int SelLength = 0;  // a selection only records a range, which typing leaves alone
    // Set by an owner that proposes a text: the selection then shows while the edit has the keys,
    // and a character typed replaces it.
    bool ReplacesSelection = false;
    TEditChangeEvent OnChange;

    // ---- TBaseObject ----
    QString GetTypeName() const override;

    // ---- TCtrlObject ----
    void Recalc(Gdiplus::Graphics* graphics) override;
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    bool MouseMove(int x, int y) override;
    bool MouseDown(int x, int y) override;
    bool MouseUp(int x, int y) override;
    void KeyDown(WORD& key) override;
    void KeyPress(QChar ch) override;
    void DoEnter() override;
    void DoExit() override;

    // Without a mask the text; with one the typed characters, literals kept when the mask
    // saves them and blanks read as spaces.
    virtual QString GetText() const;
    // The whole text ends up selected with the caret at the start.
    virtual void SetText(const QString& text);
    void SetEditMask(const QString& mask);
    void SetMaxLength(int value);
    void SetSelStart(int value);
    void SetSelLength(int value);
    void SetFont(const TTextFont& font);
    TTextFont* GetFont() const { return Font.get(); }
    bool HasMask() const { return !EditMask.isEmpty(); }

private:
    int NextEditable(int position) const;
    int PrevEditable(int position) const;
    void ClampSelection();
    void ClearSelection();
    void Changed();
    QString StripMask(const QString& text) const;
    float MeasureRun(Gdiplus::Graphics* graphics, int count);
    bool KeyAction(WORD key);
    bool TakeTypedLiteral(QChar ch);
    void AlignRunBefore(int literal);

    Gdiplus::StringFormat Format;
    TEditMask Mask;
    std::unique_ptr<TTextFont> Font;
};
