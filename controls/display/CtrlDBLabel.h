#pragma once
// A one-style text label whose text colour, background, transparency and alphas follow its link
// state, with its state border around it.
#include "controls/base/LaidOutText.h"
#include "controls/display/CtrlDBLinkDyn.h"
#include "platform/gdiplus/GdiPlusFont.h"
#include "windows/TextFont.h"

class TCtrlDBLabel : public TCtrlDBLinkDyn {
public:
    TCtrlDBLabel();
    ~TCtrlDBLabel() override;

    int TextWidth = 0, TextHeight = 0;  // measured + 1, as of the last Recalc
    int TextLength = 0;                 // the text without its trailing CR and LF
    int WidestBorder = 0;
    TTextFont Font;
    int VertAlign = 0;
    int HorzAlign = 0;
    bool ClipRect = false;
    bool AutoSize = false;
    bool SingleLine = false;
    bool AntiAlias = true;
    RECT Borders{0, 0, 0, 0};  // inner margin between the border area and the text

    // ---- TCtrlObject ----
    static const TControlClass Descriptor;
    const TControlClass& Class() const override { return Descriptor; }
    void Recalc(Gdiplus::Graphics* graphics) override;
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;

    // ---- published ----
    void SetText(const QString& text);
    QString GetText() const { return Text; }
    void SetFont(const TTextFont& font);
    void SetVertAlign(int value);
    void SetHorzAlign(int value);
    void SetAutoSize(bool value);
    void SetSingleLine(bool value);
    void SetAntiAlias(bool value);
    void SetClipRect(bool value);
    void SetBorders(const RECT& value) { Borders = value; }

    // Setters ignore a state outside 0 to 2; getters answer the defaults for one.
    void SetTransparent(int state, bool value);
    bool GetTransparent(int state) const;
    void SetTextAlpha(int state, int value);
    int GetTextAlpha(int state) const;
    void SetBackAlpha(int state, int value);
    int GetBackAlpha(int state) const;
    void SetTextColor(int state, TColor value);
    TColor GetTextColor(int state) const;
    void SetBackColor(int state, TColor value);
    TColor GetBackColor(int state) const;
    // The text as last laid out for painting, and how often it was; for the tests.
    const TLaidOutText& GetPaintedLines() const { return PaintedLines; }

private:
    QStringView DrawnText() const { return QStringView(Text).left(TextLength); }
    void PaintText(Gdiplus::Graphics* graphics, const Gdiplus::RectF& box, const Gdiplus::Brush* brush);

    QString Text = QStringLiteral("Texto");
    TLaidOutText MeasuredLines;  // as Recalc measures the text
    TLaidOutText PaintedLines;   // as it is drawn
    Gdiplus::StringFormat Format;
    std::array<bool, kLinkStates> Transparent{true, true, true};
    std::array<int, kLinkStates> TextAlpha{255, 255, 255};
    std::array<int, kLinkStates> BackAlpha{255, 255, 255};
    std::array<TColor, kLinkStates> TextColor{clBlack, clBlack, clBlack};
    std::array<TColor, kLinkStates> BackColor{clBtnFace, clBtnFace, clBtnFace};
};
