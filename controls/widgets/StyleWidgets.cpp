// The element styles' operations on widgets (declared with the styles in windows/StyleObject.h).
#include "controls/widgets/CtrlButton.h"
#include "controls/widgets/CtrlTrackBar.h"
#include "windows/MainStyleList.h"
#include "windows/StyleObject.h"

void TStyleObject::PlaceControl(TCtrlObject* control, int width, int height) const
{
    if (!control)
        return;
    int x = 0, y = 0;
    CalcPosition(x, y, width, height);
    control->MoveTo(x, y);
}

void TStyleButton::ApplyImage(TCtrlButton* button) const
{
    if (button)
        button->SetImageName(ImageFile);
}

TCtrlButton* TStyleButton::CreateButton(TWndBase* window) const
{
    auto* button = new TCtrlButton;
    button->SetName(Name);
    button->MoveTo(Left, Top);
    button->SetAction(Action);
    button->SetImageName(ImageFile);
    button->SetHint(GetHint());
    button->SetDrawBack(DrawBack);
    button->SetBackground(Background);
    button->SetOwnerWindow(window);
    return button;
}

void TStyleTrackBar::ApplyTo(TCtrlTrackBar* bar) const
{
    if (!bar)
        return;
    // A style that gives no frames means one: the thumb strip is divided by the count.
    bar->SetThumbFrames(std::max(NumGlyphs, 1));
    bar->SetHorizontal(HorzBar);
    bar->SetStartCap(MinSize);
    bar->SetEndCap(MaxSize);
    bar->LoadImages(StylePackage, ImageFile, ThumbFile);
    if (Width > 0)
        bar->SetWidth(Width);
    if (Height > 0)
        bar->SetHeight(Height);
}
