#pragma once
// The page's rich text: the element's markup laid out at the control's width and painted, with
// its links, tool tips, tool images, dictionary words and inline buttons live under the mouse.
// Outside those nodes the control behaves as a link control.
#include "controls/fields/CtrlDBLinkObj.h"
#include "windows/Paragraph.h"

#include <memory>

// Placement flag bit that turns anti-aliased text on.
constexpr int kFlagAntiAlias = 1 << 21;

class TCtrlDBText : public TCtrlDBLinkObj {
public:
    TCtrlDBText();
    ~TCtrlDBText() override;

    // ---- TCtrlObject ----
    static const TControlClass Descriptor;
    const TControlClass& Class() const override { return Descriptor; }
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    // The layout follows the width and the height follows the text; the stored design size of
    // the anchors is left as the element row gave it.
    void Recalc(Gdiplus::Graphics* graphics) override;
    bool ContainsPoint(int x, int y) override;
    bool MouseMove(int x, int y) override;
    bool MouseDown(int x, int y) override;
    bool MouseUp(int x, int y) override;

    // ---- TCtrlDBField ----
    // The element columns, then the markup: "contenido" read whole as UTF-16 text.
    void ReadElement(const TElementRow& row) override;
    void SetFlags(int flags) override;

    // ---- published ----
    void SetText(const QString& markup);
    QString GetText() const;
    void SetAntiAlias(bool value);
    bool GetAntiAlias() const;
    TFontFormat* GetFont() const;
    TParagraph* GetParagraph() const { return Paragraph.get(); }
    int GetMaxWidth() const;

    // Lays the paragraph out at Width on the graphics, or on a screen-like one without it.
    void LayoutText(Gdiplus::Graphics* graphics);

private:
    // The active node under a point of the list's coordinates, as last painted; none while the
    // current layout has not been painted yet (its nodes have no place on the page).
    TParaNode* NodeAt(int x, int y) const;
    // Hands the node's command for the action to the owner window at once; true when one went.
    // The command may free this control: callers touch nothing of it afterwards.
    bool ActivateNode(int action, TParaNode* node);
    static void HoverTimerFired(std::weak_ptr<bool> alive, TCtrlDBText* self, TParaNodeRef node);

    std::unique_ptr<TParagraph> Paragraph;
    // Nodes are named, never pointed at: a new layout frees them.
    TParaNodeRef CurrentNode;
    TParaNodeRef ShownNode;
    int MissCount = 0;
    // Where the last paint put the paragraph relative to the control's box, and which layout
    // it painted.
    POINT PaintShift{0, 0};
    unsigned PaintedGeneration = 0;
    // Expires with the control, so that a late timer or a command that freed it is noticed.
    std::shared_ptr<bool> Alive = std::make_shared<bool>(true);
};
