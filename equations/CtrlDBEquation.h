#pragma once
// A formula on a page, written in the equation code: the control hands the code to its parser,
// lets the parsed tree lay its glyphs out into its visor, takes the formula's size and paints
// the glyphs from its top-left corner.
#include "controls/fields/CtrlDBLinkObj.h"
#include "equations/EquaParser.h"
#include "equations/EquaVisor.h"

#include <memory>

class TCtrlDBEquation : public TCtrlDBLinkObj {
public:
    TCtrlDBEquation();
    ~TCtrlDBEquation() override;

    std::unique_ptr<TEquaParser> Parser;
    std::unique_ptr<TEquaVisor> Visor;

    // ---- TCtrlObject ----
    static const TControlClass Descriptor;
    const TControlClass& Class() const override { return Descriptor; }
    void Recalc(Gdiplus::Graphics* graphics) override;
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;

    // ---- TCtrlDBField ----
    // The property text first, then the element's columns.
    void ReadElement(const TElementRow& row) override;

    // ---- published ----
    // The code, through the ANSI code page.
    void SetText(const QString& text);
    QString GetText() const;
    void SetFont(const TTextFont& font);
    TTextFont& GetFont() { return Parser->Font; }
};
