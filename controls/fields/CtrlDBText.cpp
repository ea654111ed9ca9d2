/*
 * Shows a paragraph of markup whose height follows its layout at the control's width, and passes
 * the pointer to the paragraph's nodes. Paint records the offset and the layout generation it
 * painted with, and NodeAt uses them to map points to nodes, finding none once the layout has
 * changed. MouseMove starts delayed hovers on the owner window's timer, and the Alive flag keeps a
 * destroyed control from being touched. ShownNode and MissCount stop a node whose delayed hover
 * has already fired from firing again until the pointer has missed enough times.
 */
#include "controls/fields/CtrlDBText.h"

#include "controls/base/ControlClass.h"
#include "controls/script/ScriptObjects.h"
#include "objects/BookRows.h"
#include "platform/win32/WinUser.h"
#include "windows/WndBase.h"

namespace {

TControlClass Describe()
{
    // The class is tied to the etText element type.
    TControlClass cls = DescribeControl<TCtrlDBText, TCtrlDBLinkObj>("TCtrlDBText", "TCtrlDBLinkObj", {etText});
    TPropertyList<TCtrlDBText> p(cls);
    p.Prop(
        "Text", "string", [](TCtrlDBText& o) { return o.GetText(); },
        [](TCtrlDBText& o, const TScriptValue& v) { o.SetText(v.ToString()); });
    p.Prop(
        "AntiAlias", "Boolean", [](TCtrlDBText& o) { return o.GetAntiAlias(); },
        [](TCtrlDBText& o, const TScriptValue& v) { o.SetAntiAlias(v.ToBoolean()); });
    p.Part("Font", "TTextFont",
           [](TCtrlDBText& o, TScriptObjects& objects) { return objects.PartOf(o.GetFont(), &o); });
    // The width that the layout actually used.
    p.ReadOnly("MaxWidth", "Integer", [](TCtrlDBText& o) { return o.GetMaxWidth(); });
    return cls;
}

// After a delayed hover has fired, the pointer must miss every node this many times before the
// same node may fire again.
constexpr int kMissesToForget = 6;

void ShowHandCursor() { SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_HAND))); }

}  // namespace

const TControlClass TCtrlDBText::Descriptor = Describe();
[[maybe_unused]] static const bool registered = RegisterControlClass(TCtrlDBText::Descriptor);

TCtrlDBText::TCtrlDBText() : TCtrlDBLinkObj(etText), Paragraph(std::make_unique<TParagraph>())
{
    // The default size; the height is later replaced by the layout.
    SetWidth(320);
    SetHeight(240);
    Paragraph->SetAntiAlias(true);
}

TCtrlDBText::~TCtrlDBText() = default;

void TCtrlDBText::SetText(const QString& markup)
{
    Paragraph->SetText(markup);
    // Marks the control dirty so the next draw lays the text out again.
    SetDirty(true);
}

QString TCtrlDBText::GetText() const { return Paragraph->GetText(); }

void TCtrlDBText::SetAntiAlias(bool value) { Paragraph->SetAntiAlias(value); }

bool TCtrlDBText::GetAntiAlias() const { return Paragraph->GetAntiAlias(); }

TFontFormat* TCtrlDBText::GetFont() const { return Paragraph->GetDefaultFont(); }

int TCtrlDBText::GetMaxWidth() const { return Paragraph->GetUsedWidth(); }

void TCtrlDBText::ReadElement(const TElementRow& row)
{
    TCtrlDBLinkObj::ReadElement(row);
    // After the element columns, the content blob becomes the markup.
    SetText(BlobText(row.Content));
}

void TCtrlDBText::SetFlags(int flags)
{
    TCtrlDBLinkObj::SetFlags(flags);
    // After the base flags, anti-aliasing follows the kFlagAntiAlias bit.
    SetAntiAlias((flags & kFlagAntiAlias) != 0);
}

void TCtrlDBText::Recalc(Gdiplus::Graphics* graphics)
{
    TCtrlDBLinkObj::Recalc(graphics);
    LayoutText(graphics);
}

void TCtrlDBText::LayoutText(Gdiplus::Graphics* graphics)
{
    Paragraph->SetWidth(Width);
    // Without a graphics object the text is laid out for the screen.
    if (graphics)
        Paragraph->Layout(graphics);
    else
        Paragraph->LayoutOnScreen();
    // Height is whatever the layout needs, overriding the height from the placement row.
    Height = Paragraph->GetHeight();
}

void TCtrlDBText::Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int)
{
    Paragraph->Paint(graphics, Left - offsetX, Top - offsetY);
    // NodeAt adds this shift back, turning page points into the coordinates the paragraph was
    // painted at.
    PaintShift = POINT{-offsetX, -offsetY};
    PaintedGeneration = Paragraph->GetGeneration();
}

TParaNode* TCtrlDBText::NodeAt(int x, int y) const
{
    if (PaintedGeneration != Paragraph->GetGeneration())
        return nullptr;
    return Paragraph->FindNodeAt(x + PaintShift.x, y + PaintShift.y);
}

bool TCtrlDBText::ActivateNode(int action, TParaNode* node)
{
    if (!node || !OwnerWindow)
        return false;
    // A node that handles the event itself clears CurrentNode and yields false.
    if (node->MouseEvent(action)) {
        CurrentNode = TParaNodeRef{};
        return false;
    }
    std::unique_ptr<TWndCommand> command = node->CreateCommand(action);
    if (!command)
        return false;
    // The command runs through the owner window's ExecuteCommand instead of being posted.
    command->Sender = this;
    TWndBase::ExecuteCommand(OwnerWindow, std::move(command));
    return true;
}

bool TCtrlDBText::ContainsPoint(int x, int y)
{
    if (OwnerWindow && !IsEditMode()) {
        // Outside edit mode, any node counts as a hit even without a link; each miss while a shown
        // node exists counts, and the sixth lets that node fire again.
        if (NodeAt(x, y))
            return true;
        if (!ShownNode.IsNone() && ++MissCount >= kMissesToForget)
            ShownNode = TParaNodeRef{};
    }
    return TCtrlDBLinkObj::ContainsPoint(x, y);
}

bool TCtrlDBText::MouseMove(int x, int y)
{
    TParaNode* node = NodeAt(x, y);
    const TParaNodeRef ref = Paragraph->NodeRef(node);
    bool changed = false;
    if (ref != CurrentNode) {
        // Moving to another node, or off a node, cancels any pending hover.
        if (OwnerWindow)
            OwnerWindow->StopTimer();
        changed = true;
    }
    if (!node) {
        CurrentNode = ref;
        return TCtrlDBLinkObj::MouseMove(x, y) || changed;
    }
    // Only a newly entered node that has not just fired a delayed hover is acted on.
    if (ref != CurrentNode && ref != ShownNode) {
        const int delay = node->GetHoverDelay();
        if (delay > 0) {
            if (OwnerWindow) {
                OwnerWindow->StartTimer(
                    UINT(delay), ref.Id,
                    [alive = std::weak_ptr<bool>(Alive), self = this, ref](int) { HoverTimerFired(alive, self, ref); });
            }
        } else {
            const std::weak_ptr<bool> alive = Alive;
            const bool activated = ActivateNode(pmHover, node);
            // An immediate hover can destroy the control; then no member may be touched.
            if (alive.expired())
                return true;
            if (!activated)
                ShowHandCursor();
        }
        changed = true;
    }
    CurrentNode = ref;
    return changed;
}

// The arguments are copies: stopping the timer frees the callback that holds the originals.
void TCtrlDBText::HoverTimerFired(std::weak_ptr<bool> alive, TCtrlDBText* self, TParaNodeRef node)
{
    if (alive.expired())
        return;
    // Fires only if the pointer is still on the node the timer was started for.
    if (self->OwnerWindow)
        self->OwnerWindow->StopTimer();
    if (node != self->CurrentNode)
        return;
    self->MissCount = 0;
    // Remembers the fired node and restarts the count of misses that allows it to fire again.
    self->ShownNode = node;
    self->ActivateNode(pmHover, self->Paragraph->FindNode(node));
}

bool TCtrlDBText::MouseDown(int x, int y)
{
    TParaNode* node = NodeAt(x, y);
    CurrentNode = Paragraph->NodeRef(node);
    if (!node)
        return TCtrlDBLinkObj::MouseDown(x, y);
    // A press on a node is always consumed, whether or not the node acted.
    ActivateNode(pmPress, node);
    ShowHandCursor();
    return true;
}

bool TCtrlDBText::MouseUp(int x, int y)
{
    const bool result = TCtrlDBLinkObj::MouseUp(x, y);
    // The link handling runs first; the node under the pointer then gets the release, and no node
    // means nothing happens.
    ActivateNode(pmRelease, NodeAt(x, y));
    return result;
}
