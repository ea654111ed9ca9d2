/*
 * Registers the answerable control class: Font is exposed as a part of the control, SuccessVal,
 * FailedVal and ReadOnly are stored, and the font is written and read as a child block. It also
 * supplies the scoring defaults, the rule that a question uses to scale its members' points, and a
 * rounded multiply and divide.
 */
#include "controls/fields/CtrlDBTestObj.h"

#include "controls/base/ControlClass.h"
#include "controls/script/ScriptObjects.h"
#include "objects/ProjectStream.h"
#include "objects/ValueText.h"
#include "platform/script/ScriptError.h"
#include "windows/TextFont.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

using enum TPropertyText;

TControlClass Describe()
{
    TControlClass cls = DescribeClass<TCtrlDBTestObj, TCtrlDBField>("TCtrlDBTestObj", "TCtrlDBField");
    TPropertyList<TCtrlDBTestObj> p(cls);
    // The font lives inside the control: a script's reference to it goes with the control's.
    p.Part(
        "Font", "TTextFont", [](TCtrlDBTestObj& o, TScriptObjects& objects) { return objects.PartOf(o.GetFont(), &o); },
        [](TCtrlDBTestObj& o, const TScriptValue& v) {
            // A script value that is not a font raises a script error and leaves the font
            // unchanged.
            auto* font = dynamic_cast<TTextFont*>(static_cast<TBaseObject*>(v.Instance()));
            if (!font)
                throw EScriptError(QStringLiteral("A font is needed"));
            // The font is copied, so the script's own font object stays separate.
            o.SetFont(*font);
        });
    p.Direct("SuccessVal", "Double", &TCtrlDBTestObj::SuccessVal, Stored);
    p.Direct("FailedVal", "Double", &TCtrlDBTestObj::FailedVal, Stored);
    p.Direct("ReadOnly", "Boolean", &TCtrlDBTestObj::ReadOnly, Stored);
    p.Child(
        "Font", "TTextFont",
        [](const TCtrlDBTestObj& o, TProjectStream& stream, const QString&) { stream.WriteObjectBlock(o.Font); },
        [](TCtrlDBTestObj& o, QIODevice& stream) { o.Font.ReadBlock(stream); });
    return cls;
}

}  // namespace

const TControlClass TCtrlDBTestObj::Descriptor = Describe();
[[maybe_unused]] static const bool registered = RegisterControlClass(TCtrlDBTestObj::Descriptor);

TCtrlDBTestObj::TCtrlDBTestObj(int elementType) : TCtrlDBField(elementType) {}

TCtrlDBTestObj::~TCtrlDBTestObj() = default;

void TCtrlDBTestObj::SetFont(const TTextFont& font) { Font.AssignFont(font); }

// Skips the field's rule, so the control takes the mouse even without a link or a hint.
bool TCtrlDBTestObj::ContainsPoint(int x, int y) { return TCtrlObject::ContainsPoint(x, y); }

bool TCtrlDBTestObj::Evaluate(double& maximum, double& obtained)
{
    // Counts as answered without adding anything.
    if (OwnerQuestion)
        return true;
    return EvaluateAnswer(maximum, obtained);
}

void TCtrlDBTestObj::ReadElement(const TElementRow& row)
{
    // The element columns are applied after the property text, so anything set by both ends up
    // with the column's value.
    ReadContent(row);
    TCtrlDBField::ReadElement(row);
}

bool TCtrlDBTestObj::EvaluateAnswer(double&, double&) { return true; }
void TCtrlDBTestObj::SetAnswer(const QString&) {}
void TCtrlDBTestObj::ClearAnswer() {}
void TCtrlDBTestObj::CopyAnswer(const TCtrlDBTestObj&) {}

void AddQuestionScore(double successVal, double membersMaximum, double membersObtained, double& maximum,
                      double& obtained)
{
    maximum += successVal;
    // successVal 2, members' maximum 4 and members' points 3 add 2 to maximum and 1.5 to obtained;
    // a maximum within 0.0001 of zero adds no points.
    if (std::fabs(membersMaximum) > 0.0001)
        obtained += membersObtained * successVal / membersMaximum;
}

int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    // Two 32-bit factors always fit in 64 bits, so the product cannot overflow.
    const long long product = static_cast<long long>(number) * numerator;
    // Half away from zero: add half the divisor in the direction of the result's sign.
    const bool negative = (product < 0) != (denominator < 0);
    const long long half = std::llabs(static_cast<long long>(denominator)) / 2;
    // 7 × 1 ÷ 2: (7 + 1) / 2 = 4; −7 × 1 ÷ 2 gives −4; 5 × 1 ÷ 3 gives (5 + 1) / 3 = 2.
    const long long magnitude = (std::llabs(product) + half) / std::llabs(static_cast<long long>(denominator));
    const long long result = negative ? -magnitude : magnitude;
    // Results outside the int range give −1.
    if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min())
        return -1;
    return static_cast<int>(result);
}
