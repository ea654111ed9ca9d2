/*
 * Describes the per-state border and offset tables to the property system and derives the link
 * state (normal, over, pressed) from the hover and press flags. Snapshots go through the ordinary
 * Paint with both flags cleared for that call, so subclasses paint a resting link without any
 * snapshot code of their own.
 */
#include "controls/display/CtrlDBLinkDyn.h"

#include "controls/base/ControlClass.h"
#include "objects/ProjectStream.h"
#include "objects/ValueText.h"

#include <QScopeGuard>
#include <utility>

namespace {

TControlClass Describe()
{
    using D = TCtrlDBLinkDyn;
    TControlClass cls = DescribeClass<TCtrlDBLinkDyn, TCtrlDBLinkObj>("TCtrlDBLinkDyn", "TCtrlDBLinkObj");
    using P = TPropertyList<D>;
    P p(cls);
    // Each key is listed once per link state and is read and written through the state-indexed
    // accessors below.
    p.StateKeys(kLinkStates, {P::StateKey<TTextColor>("BorderColor", &D::GetBorderColor, &D::SetBorderColor),
                              P::StateKey<TTextInteger>("BorderWidth", &D::GetBorderWidth, &D::SetBorderWidth),
                              P::StateKey<TTextInteger>("BorderAlpha", &D::GetBorderAlpha, &D::SetBorderAlpha),
                              P::StateKey<TTextInteger>("HorzOffset", &D::GetHorzOffset, &D::SetHorzOffset),
                              P::StateKey<TTextInteger>("VertOffset", &D::GetVertOffset, &D::SetVertOffset)});
    return cls;
}

}  // namespace

const TControlClass TCtrlDBLinkDyn::Descriptor = Describe();
[[maybe_unused]] static const bool registered = RegisterControlClass(TCtrlDBLinkDyn::Descriptor);

TCtrlDBLinkDyn::TCtrlDBLinkDyn(int elementType) : TCtrlDBLinkObj(elementType) {}

void TCtrlDBLinkDyn::PaintSnapshot(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer)
{
    // Clearing both flags makes LinkState answer kLinkNormal during the paint. The scope guard
    // puts them back even if Paint throws, so the on-screen state is unchanged afterwards.
    const bool hovered = std::exchange(LinkHovered, false);
    const bool pressed = std::exchange(LinkPressed, false);
    const auto restore = qScopeGuard([&] {
        LinkHovered = hovered;
        LinkPressed = pressed;
    });
    Paint(graphics, offsetX, offsetY, layer);
}

int TCtrlDBLinkDyn::LinkState() const
{
    // Pressed without hover counts as normal: hovered false and pressed true gives 0.
    if (LinkHovered)
        return LinkPressed ? kLinkPressed : kLinkOver;
    return kLinkNormal;
}

void TCtrlDBLinkDyn::ReadElement(const TElementRow& row)
{
    TCtrlDBLinkObj::ReadElement(row);
    ReadContent(row);
}

void TCtrlDBLinkDyn::SetBorderColor(int state, TColor value)
{
    if (IsState(state))
        BorderColor[state] = value;
}

// For an out-of-range state the answer, clGray, matches the table's initial colour.
TColor TCtrlDBLinkDyn::GetBorderColor(int state) const { return IsState(state) ? BorderColor[state] : clGray; }

void TCtrlDBLinkDyn::SetBorderWidth(int state, int value)
{
    // Width and offsets are passed through ClampCoordinate; colour and alpha are stored unchecked.
    if (IsState(state))
        BorderWidth[state] = ClampCoordinate(value);
}

int TCtrlDBLinkDyn::GetBorderWidth(int state) const { return IsState(state) ? BorderWidth[state] : 0; }

void TCtrlDBLinkDyn::SetBorderAlpha(int state, int value)
{
    if (IsState(state))
        BorderAlpha[state] = value;
}

int TCtrlDBLinkDyn::GetBorderAlpha(int state) const { return IsState(state) ? BorderAlpha[state] : 0; }

void TCtrlDBLinkDyn::SetHorzOffset(int state, int value)
{
    if (IsState(state))
        HorzOffset[state] = ClampCoordinate(value);
}

int TCtrlDBLinkDyn::GetHorzOffset(int state) const { return IsState(state) ? HorzOffset[state] : 0; }

void TCtrlDBLinkDyn::SetVertOffset(int state, int value)
{
    if (IsState(state))
        VertOffset[state] = ClampCoordinate(value);
}

int TCtrlDBLinkDyn::GetVertOffset(int state) const { return IsState(state) ? VertOffset[state] : 0; }
