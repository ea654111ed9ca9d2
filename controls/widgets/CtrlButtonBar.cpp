/*
 * Lays buttons out in a vertical column and stands in for them as one control. Painting,
 * attaching, viewport changes and mouse events pass straight to the Buttons list, and hints come
 * from the list's current control when the bar has none of its own. AddButton routes each button's
 * command through ButtonCommand, which releases the other toggles of the pressed button's group
 * before handing the command on to the bar's OnCommand. Recalc places the buttons and takes the
 * bar's size from them.
 */
#include "controls/widgets/CtrlButtonBar.h"

#include "controls/base/ControlClass.h"

TCtrlButtonBar::TCtrlButtonBar() = default;

TCtrlButtonBar::~TCtrlButtonBar() { Buttons.Clear(true); }

QString TCtrlButtonBar::GetTypeName() const { return QStringLiteral("TCtrlButtonBar"); }

// Entries that are not TCtrlButton give null, so every caller checks the result.
TCtrlButton* TCtrlButtonBar::Button(int index) const { return dynamic_cast<TCtrlButton*>(Buttons.GetControl(index)); }

QString TCtrlButtonBar::GetHint() const
{
    if (!Hint.isEmpty())
        return Hint;
    return Buttons.CurrentControl ? Buttons.CurrentControl->GetHint() : QString();
}

bool TCtrlButtonBar::GetShowHint() const
{
    if (TCtrlObject::GetShowHint())
        return true;
    return Buttons.CurrentControl && Buttons.CurrentControl->GetShowHint();
}

void TCtrlButtonBar::Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer)
{
    Buttons.PaintLayer(graphics, offsetX, offsetY, layer);
}

bool TCtrlButtonBar::Attach(TObject* ownerComponent, HWND hostWindow)
{
    // The buttons are attached before the bar itself; Detach undoes this in the opposite order.
    Buttons.AttachAll(ownerComponent, hostWindow);
    return TCtrlObject::Attach(ownerComponent, hostWindow);
}

void TCtrlButtonBar::Detach()
{
    TCtrlObject::Detach();
    Buttons.DetachAll();
}

void TCtrlButtonBar::Recalc(Gdiplus::Graphics* graphics)
{
    // Each button sits below the previous one by that button's height and gap plus one pixel.
    // Example: with Top 10, two buttons 20 high with gaps 0 and 4 land at 10 and 31; y ends at 56,
    // so Height is 46, the last gap included.
    int y = Top;
    int widest = 0;
    for (int i = 0; i < Buttons.Count(); ++i) {
        TCtrlButton* button = Button(i);
        if (!button)
            continue;
        button->MoveTo(Left, y);
        y += button->Height + button->Gap + 1;
        widest = std::max(widest, button->Width);
    }
    Width = widest;
    Height = y - Top;
    TCtrlObject::Recalc(graphics);
}

void TCtrlButtonBar::SetSize(int, int) {}

void TCtrlButtonBar::SetViewport(int scrollX, int scrollY, float zoom)
{
    TCtrlObject::SetViewport(scrollX, scrollY, zoom);
    Buttons.SetViewport(scrollX, scrollY, zoom);
}

bool TCtrlButtonBar::MouseMove(int x, int y) { return Buttons.MouseMove(x, y); }
bool TCtrlButtonBar::MouseDown(int x, int y) { return Buttons.MouseDown(x, y); }
bool TCtrlButtonBar::MouseUp(int x, int y) { return Buttons.MouseUp(x, y); }

TCtrlButton* TCtrlButtonBar::AddButton(int code, int kind, const QString& imageName, int group)
{
    auto* button = new TCtrlButton;
    Buttons.Add(button);
    button->SetAction(code);
    button->SetGroupIndex(group);
    button->SetKind(kind);
    // The handler captures this bar, so a button must not fire it after the bar is gone.
    button->OnCommand = [this](TCtrlObject* sender, int c, std::intptr_t v1, std::intptr_t v2) {
        ButtonCommand(sender, c, v1, v2);
    };
    button->SetImageName(imageName);
    Dirty = true;
    return button;
}

void TCtrlButtonBar::SetLastGap(int gap)
{
    if (TCtrlButton* last = Button(Buttons.Count() - 1))
        last->SetGap(gap);
}

TCtrlButton* TCtrlButtonBar::FindButton(int code) const
{
    // The search runs from the end, so of two buttons with one code the later one wins.
    for (int i = Buttons.Count() - 1; i >= 0; --i)
        if (TCtrlButton* button = Button(i); button && button->Action == code)
            return button;
    return nullptr;
}

bool TCtrlButtonBar::AnyPressed() const
{
    for (int i = 0; i < Buttons.Count(); ++i)
        if (TCtrlButton* button = Button(i); button && button->Pressed)
            return true;
    return false;
}

void TCtrlButtonBar::ButtonCommand(TCtrlObject* sender, int code, std::intptr_t value1, std::intptr_t value2)
{
    auto* pressed = dynamic_cast<TCtrlButton*>(sender);
    // Only toggles with a nonzero group act as radio buttons; group 0 toggles stand alone, and the
    // pressed button itself is not touched.
    if (pressed && pressed->Kind == kButtonToggle && pressed->GroupIndex != 0) {
        for (int i = Buttons.Count() - 1; i >= 0; --i) {
            TCtrlButton* other = Button(i);
            if (other && other != pressed && other->Kind == kButtonToggle && other->GroupIndex == pressed->GroupIndex)
                other->SetDown(false);
        }
    }
    // The owner hears of the command only after the group is settled.
    if (OnCommand)
        OnCommand(sender, code, value1, value2);
}
