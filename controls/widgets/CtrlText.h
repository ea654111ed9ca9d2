#pragma once
// The drawn texts of the program's own windows: a block of marked-up rich text whose height
// follows the text, and a plain label of one font with alignment and an optional background.
// Neither takes the mouse.
#include "controls/base/CtrlObject.h"

#include <memory>

class TFontFormat;
class TParagraph;
class TTextFont;

class TCtrlText : public TCtrlObject {
public:
    TCtrlText();
    ~TCtrlText() override;

    bool AutoSize = false;  // Recalc also fits the width to the widest line

    // ---- TCtrlObject ----
    static const TControlClass Descriptor;
    const TControlClass& Class() const override { return Descriptor; }
    void Recalc(Gdiplus::Graphics* graphics) override;
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    bool HitTest(int x, int y) override;

    void SetText(const QString& markup);
    void SetFont(const TTextFont& font);
    // 0 left, 1 centre, 2 right, 3 justified.
    void SetHorzAlign(int value);
    // Extra pixels between lines.
    void SetRowPoints(int value);
    void SetAutoSize(bool value);
    // These two take effect at the next layout; they do not ask for one.
    void SetAntiAlias(bool value);
    // A line feed in the markup starts a new paragraph.
    void SetLineBreaks(bool value);

    QString GetText() const;
    TFontFormat* GetFont() const;
    int GetHorzAlign() const;
    int GetRowPoints() const;
    // The widest laid-out line, as of the last Recalc.
    int GetTextWidth() const;

private:
    std::unique_ptr<TParagraph> Paragraph;
};

// Label alignments.
constexpr int kAlignNear = 0;
constexpr int kAlignCentre = 1;
constexpr int kAlignFar = 2;

class TCtrlLabel : public TCtrlObject {
public:
    TCtrlLabel();
    ~TCtrlLabel() override;

    int TextWidth = 0;  // measured + 1, as of the last Recalc
    int TextHeight = 0;
    int DrawnLength = 0;  // the text without its trailing CR and LF; set by SetText only
    QString Text = QStringLiteral("Texto");
    int VertAlign = kAlignNear;
    int HorzAlign = kAlignNear;
    bool Transparent = true;
    bool AutoSize = false;
    bool SingleLine = false;  // no wrapping at the control's width
    bool AntiAlias = false;

    // ---- TCtrlObject ----
    static const TControlClass Descriptor;
    const TControlClass& Class() const override { return Descriptor; }
    void Recalc(Gdiplus::Graphics* graphics) override;
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    bool HitTest(int x, int y) override;

    void SetText(const QString& text);
    void SetFont(const TTextFont& font);
    TTextFont* GetFont() const { return Font.get(); }
    void SetVertAlign(int value);
    void SetHorzAlign(int value);
    void SetAutoSize(bool value);
    void SetSingleLine(bool value);
    void SetAntiAlias(bool value);
    void SetTransparent(bool value) { Transparent = value; }

private:
    void PaintText(Gdiplus::Graphics* graphics, float x0, float y0, float width, float height);

    // The drawn characters broken at the inner width (only at line feeds with SingleLine), as
    // Recalc measured them.
    QString Lines;

    std::unique_ptr<TTextFont> Font;
};
