/*
 * Registers the check box's properties and implements its layout, painting, clicking and scoring.
 * Recalc measures the caption and sizes the box from one strip frame plus the gap and caption.
 * Paint picks the strip frame from DrawState, or in edit mode from the key. A press shows the
 * pressed frame, and a release inside the box toggles it; a release in a group first unticks every
 * box of the group. Only a group's correct boxes score, and only once some box of that group is
 * ticked.
 */
#include "controls/answers/CtrlDBCheckBox.h"

#include "controls/base/ControlClass.h"
#include "objects/ProjectStream.h"
#include "objects/ValueText.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusText.h"
#include "windows/MainStyleList.h"

#include <algorithm>

namespace {

using enum TPropertyText;

// Checked is the one field here without the Stored flag, so only the key and the looks are written
// with the project.
TControlClass Describe()
{
    TControlClass cls =
        DescribeControl<TCtrlDBCheckBox, TCtrlDBTestObj>("TCtrlDBCheckBox", "TCtrlDBTestObj", {etCheckBox});
    TPropertyList<TCtrlDBCheckBox> p(cls);
    using C = TCtrlDBCheckBox;
    p.Prop(
        "Caption", "string", [](C& o) { return o.Caption; },
        [](C& o, const TScriptValue& v) { o.SetCaption(v.ToString()); }, Stored);
    p.Stored<TTextString>("ImageName", &C::ImageName, &C::SetImageName);
    p.Field("Group", "Integer", &C::Group, &C::SetGroup, Stored);
    p.Field("ThreeStates", "Boolean", &C::ThreeStates, &C::SetThreeStates, Stored);
    p.Field("Transparent", "Boolean", &C::Transparent, &C::SetTransparent, Stored);
    p.Field("Correct", "Boolean", &C::Correct, &C::SetCorrect, Stored);
    p.Field("Checked", "Boolean", &C::Checked, &C::SetChecked);
    p.Field("AntiAlias", "Boolean", &C::AntiAlias, &C::SetAntiAlias, Stored);
    return cls;
}

// Gap between the image and the caption.
constexpr int kCaptionGap = 8;
// The strip holds its frames side by side, indexed by DrawState: a 64-pixel-wide strip gives
// 16-pixel frames, and frame 1 (checked) is taken from x 16.
constexpr int kStripFrames = 4;

// With Height 20 and a 25-pixel image, Half(-5) is -2, so the image starts 2 pixels above the box.
int Half(int value) { return value / 2; }  // truncates toward zero, as the layout wants

}  // namespace

const TControlClass TCtrlDBCheckBox::Descriptor = Describe();
[[maybe_unused]] static const bool registered = RegisterControlClass(TCtrlDBCheckBox::Descriptor);

// For "si]x" this gives "si"; without a "]" even "si" gives an empty head, so SetAnswer then
// clears the box.
QString AnswerHead(const QString& answer)
{
    const qsizetype bracket = answer.indexOf(u']');
    return bracket < 0 ? QString() : answer.left(bracket);
}

TCtrlDBCheckBox::TCtrlDBCheckBox() : TCtrlDBTestObj(etCheckBox) {}

TCtrlDBCheckBox::~TCtrlDBCheckBox() = default;

void TCtrlDBCheckBox::SetCaption(const QString& value)
{
    if (value != Caption)
        Caption = value;
}

void TCtrlDBCheckBox::SetImageName(const QString& value)
{
    if (value != ImageName)
        ImageName = value;
}

void TCtrlDBCheckBox::SetChecked(bool value)
{
    Checked = value;
    // Keeps the drawn frame in step with the state, so the next Paint shows it.
    DrawState = Checked ? 1 : 0;
}

Gdiplus::Bitmap* TCtrlDBCheckBox::StripImage() const
{
    return Group == 0 ? StyleImages.CheckBox.get() : StyleImages.RadioButton.get();
}

void TCtrlDBCheckBox::Recalc(Gdiplus::Graphics* graphics)
{
    Gdiplus::RectF box;
    // Without graphics, or when measuring fails, the last measured caption size stays in use.
    if (graphics &&
        Gdiplus::MeasureString(graphics, CaptionLines.Lines(graphics, Caption, Font.GetFont(), 0, -1, false),
                               Font.GetFont(), Gdiplus::PointF(0, 0), nullptr, &box) == Gdiplus::Ok) {
        TextWidth = RoundToCoordinate(box.Width);
        TextHeight = RoundToCoordinate(box.Height);
    }
    Gdiplus::Bitmap* strip = StripImage();
    const int frameWidth = strip ? int(strip->GetWidth()) / kStripFrames : 0;
    const int imageHeight = strip ? int(strip->GetHeight()) : 0;
    // A 16-pixel frame and a 50-pixel caption give a width of 16 + 50 + 8 = 74.
    SetWidth(frameWidth + TextWidth + kCaptionGap);
    SetHeight(std::max(imageHeight, TextHeight));
    TCtrlDBTestObj::Recalc(graphics);
}

void TCtrlDBCheckBox::SetSize(int, int) {}

// A box drawn before any style package is loaded shows its caption without the image.
void TCtrlDBCheckBox::Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int)
{
    const int x = Left - offsetX;
    const int y = Top - offsetY;
    Gdiplus::Bitmap* strip = StripImage();
    const int frameWidth = strip ? int(strip->GetWidth()) / kStripFrames : 0;
    if (strip) {
        // In edit mode the frame shows the key (Correct) rather than the reader's tick.
        const int frame = IsEditMode() ? (Correct ? 1 : 0) : DrawState;
        const int imageHeight = int(strip->GetHeight());
        graphics->DrawImage(strip, Gdiplus::Rect(x, y + Half(Height - imageHeight), frameWidth, imageHeight),
                            frameWidth * frame, 0, frameWidth, imageHeight, Gdiplus::UnitPixel);
    }
    // The hint is saved and put back, so that the anti-aliasing reaches only this caption and not
    // later drawing on the same graphics.
    const Gdiplus::TextRenderingHint hint = Gdiplus::GetTextRenderingHint(graphics);
    if (AntiAlias)
        Gdiplus::SetTextRenderingHint(graphics, Gdiplus::TextRenderingHintAntiAlias);
    Gdiplus::DrawString(graphics, CaptionLines.Lines(graphics, Caption, Font.GetFont(), 0, -1, false), Font.GetFont(),
                        Gdiplus::PointF(float(x + frameWidth + kCaptionGap), float(y + Half(Height - TextHeight))),
                        nullptr, Font.GetBrush());
    if (AntiAlias)
        Gdiplus::SetTextRenderingHint(graphics, hint);
}

bool TCtrlDBCheckBox::Attach(TObject* ownerComponent, HWND hostWindow)
{
    // Outside edit mode and ReadOnly this starts every box unticked, whatever its Checked was.
    SetChecked(Correct && (IsEditMode() || ReadOnly));
    return TCtrlDBTestObj::Attach(ownerComponent, hostWindow);
}

bool TCtrlDBCheckBox::MouseDown(int, int)
{
    if (ReadOnly)
        return false;
    // Shows the pressed frame until the button is released.
    DrawState = 2;
    return true;
}

bool TCtrlDBCheckBox::MouseUp(int x, int y)
{
    if (ReadOnly)
        return false;
    // A release outside the box leaves Checked as it was and only restores its frame.
    if (ContainsPoint(x, y)) {
        // Ticking an unticked group box first unticks the whole group, itself included, so the
        // toggle below leaves it the only ticked one; clicking the ticked one just unticks it,
        // leaving the group empty.
        if (Group != 0 && !Checked)
            ForEachInGroup([](TCtrlDBCheckBox& box) { box.SetChecked(false); });
        Checked = !Checked;
    }
    DrawState = Checked ? 1 : 0;
    return true;
}

template <class F>
void TCtrlDBCheckBox::ForEachInGroup(F&& f) const
{
    const TListObject* list = Owner();
    if (!list)
        return;
    for (int i = 0; i < list->Count(); ++i) {
        auto* box = dynamic_cast<TCtrlDBCheckBox*>(list->GetItem(i));
        // Only boxes of exactly this class, compared by descriptor, and of the same group number
        // are visited.
        if (box && &box->Class() == &Descriptor && box->Group == Group)
            f(*box);
    }
}

bool TCtrlDBCheckBox::EvaluateAnswer(double& maximum, double& obtained)
{
    // Group 0 scores every box: with SuccessVal 1 and FailedVal 0.5, a box whose tick matches
    // Correct adds 1, any other subtracts 0.5, and each adds 1 to the maximum.
    if (Group == 0) {
        maximum += SuccessVal;
        obtained += Checked == Correct ? SuccessVal : -FailedVal;
        return true;
    }
    if (!Correct)
        return true;
    maximum += SuccessVal;
    // An unanswered group neither earns nor loses.
    bool answered = Checked;
    if (const TListObject* list = Owner()) {
        // The scan stops at the first ticked box of the group found from the end of the list.
        for (int i = list->Count() - 1; i >= 0 && !answered; --i) {
            auto* box = dynamic_cast<const TCtrlDBCheckBox*>(list->GetItem(i));
            answered = box && box->Group == Group && box->Checked;
        }
    }
    if (answered)
        obtained += Checked ? SuccessVal : -FailedVal;
    return true;
}

// The head is lowered first, so "SI]" ticks the box too.
void TCtrlDBCheckBox::SetAnswer(const QString& answer) { SetChecked(AnswerHead(answer).toLower() == u"si"); }

void TCtrlDBCheckBox::CopyAnswer(const TCtrlDBTestObj& from)
{
    // A source of another kind leaves the box as it is.
    if (const auto* box = dynamic_cast<const TCtrlDBCheckBox*>(&from))
        SetChecked(box->Checked);
}

void TCtrlDBCheckBox::ClearAnswer()
{
    Checked = false;
    DrawState = 0;
}
