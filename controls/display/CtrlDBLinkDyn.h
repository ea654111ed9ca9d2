#pragma once
// Link controls that show their link state: a border, and a shift of the whole picture, chosen
// per state (normal, pointer over the link, pressed on it).
#include "controls/fields/CtrlDBLinkObj.h"

#include <array>

// Link states, the index of every per-state table.
constexpr int kLinkNormal = 0;
constexpr int kLinkOver = 1;
constexpr int kLinkPressed = 2;
constexpr int kLinkStates = 3;

class TCtrlDBLinkDyn : public TCtrlDBLinkObj {
public:
    explicit TCtrlDBLinkDyn(int elementType);

    // ---- TCtrlObject ----
    static const TControlClass Descriptor;
    const TControlClass& Class() const override { return Descriptor; }
    // A picture of the page (printed, in a result document, magnified) shows the link at rest,
    // whatever the pointer does on screen; the state on screen stays as it is.
    void PaintSnapshot(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;

    // ---- TCtrlDBField ----
    // The element columns first, so that the element's text options hold while the property
    // text is read.
    void ReadElement(const TElementRow& row) override;

    // The state to paint now: pressed only while the pointer is also over the link.
    int LinkState() const;

    // Setters ignore a state outside 0 to 2; getters answer the defaults for one.
    void SetBorderColor(int state, TColor value);
    TColor GetBorderColor(int state) const;
    void SetBorderWidth(int state, int value);
    int GetBorderWidth(int state) const;
    void SetBorderAlpha(int state, int value);
    int GetBorderAlpha(int state) const;
    void SetHorzOffset(int state, int value);
    int GetHorzOffset(int state) const;
    void SetVertOffset(int state, int value);
    int GetVertOffset(int state) const;

protected:
    static bool IsState(int state) { return state >= 0 && state < kLinkStates; }

    std::array<TColor, kLinkStates> BorderColor{clGray, clGray, clGray};
    std::array<int, kLinkStates> BorderWidth{0, 1, 1};
    std::array<int, kLinkStates> BorderAlpha{255, 255, 255};
    std::array<int, kLinkStates> HorzOffset{0, 0, 0};
    std::array<int, kLinkStates> VertOffset{0, 0, 0};
};
