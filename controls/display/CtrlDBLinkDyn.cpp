#include "controls/display/CtrlDBLinkDyn.h"

#include "controls/base/ControlClass.h"
#include "objects/ProjectStream.h"
#include "objects/ValueText.h"

namespace {

TControlClass Describe()
{
    TControlClass cls;
    cls.Name = QStringLiteral("TCtrlDBLinkDyn");
    cls.Ancestor = QStringLiteral("TCtrlDBLinkObj");
    cls.Scripted = true;
    cls.IsClass = IsObjectOf<TCtrlDBLinkDyn>;
    return cls;
}

const TControlClass kClass = Describe();
[[maybe_unused]] const bool registered = RegisterControlClass(kClass);

}  // namespace

QString LinkStateKey(const char16_t* name, int state) { return QString::fromUtf16(name) + QString::number(state); }

int LinkKeyState(QStringView key, QStringView name)
{
    if (key.size() != name.size() + 1 || !key.startsWith(name))
        return -1;
    const int state = key.back().unicode() - u'0';
    return state >= 0 && state < kLinkStates ? state : -1;
}

TCtrlDBLinkDyn::TCtrlDBLinkDyn(int elementType) : TCtrlDBLinkObj(elementType) {}

int TCtrlDBLinkDyn::LinkState() const
{
    if (LinkHovered)
        return LinkPressed ? kLinkPressed : kLinkOver;
    return kLinkNormal;
}

void TCtrlDBLinkDyn::WriteProperties(TProjectStream& stream) const
{
    TCtrlDBLinkObj::WriteProperties(stream);
    for (int n = 0; n < kLinkStates; ++n) {
        stream.WriteColor(LinkStateKey(u"BorderColor", n), BorderColor[n]);
        stream.WriteInteger(LinkStateKey(u"BorderWidth", n), BorderWidth[n]);
        stream.WriteInteger(LinkStateKey(u"BorderAlpha", n), BorderAlpha[n]);
        stream.WriteInteger(LinkStateKey(u"HorzOffset", n), HorzOffset[n]);
        stream.WriteInteger(LinkStateKey(u"VertOffset", n), VertOffset[n]);
    }
}

void TCtrlDBLinkDyn::ReadProperty(QStringView key, QStringView value)
{
    if (const int n = LinkKeyState(key, u"BorderColor"); n >= 0)
        SetBorderColor(n, ParseColor(value));
    else if (const int n = LinkKeyState(key, u"BorderWidth"); n >= 0)
        SetBorderWidth(n, ParseInteger(value));
    else if (const int n = LinkKeyState(key, u"BorderAlpha"); n >= 0)
        SetBorderAlpha(n, ParseInteger(value));
    else if (const int n = LinkKeyState(key, u"HorzOffset"); n >= 0)
        SetHorzOffset(n, ParseInteger(value));
    else if (const int n = LinkKeyState(key, u"VertOffset"); n >= 0)
        SetVertOffset(n, ParseInteger(value));
    else
        TCtrlDBLinkObj::ReadProperty(key, value);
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

TColor TCtrlDBLinkDyn::GetBorderColor(int state) const { return IsState(state) ? BorderColor[state] : clGray; }

void TCtrlDBLinkDyn::SetBorderWidth(int state, int value)
{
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
