/*
 * Registers the single-line edit and the memo, stores an edit's accepted answers as one escaped
 * value, and runs both on native EDIT windows hosted on the page. The edit scores its trimmed text
 * against each accepted line, as text, as an integer or as a real within the Error tolerance. The
 * memo only adds its SuccessVal to the maximum and is never marked. Both lock their field and the
 * edit shows its first accepted line in edit mode or when ReadOnly; destructors destroy the native
 * window before members such as the font go.
 */
#include "controls/answers/CtrlDBEdit.h"

#include "controls/base/ControlClass.h"
#include "controls/base/SharedResources.h"
#include "controls/script/ScriptObjects.h"
#include "objects/GdiHelpers.h"
#include "objects/MsgUtils.h"
#include "objects/ProjectStream.h"
#include "objects/ValueText.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusText.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win32/WinUser.h"

#include <QRegularExpression>
#include <cmath>
#include <cstdlib>

namespace {

using enum TPropertyText;

// The accepted answers travel as one value.
struct TEditValuesText {
    using Value = QStringList;
    static void Write(TProjectStream& stream, QStringView key, const QStringList& values)
    {
        // The list is escaped and joined into one line before it is written.
        stream.WriteValue(key, EncodeEditValues(values));
    }
    static QStringList Read(QStringView text) { return DecodeEditValues(text); }
};

TControlClass DescribeEdit()
{
    TControlClass cls = DescribeControl<TCtrlDBEdit, TCtrlDBTestObj>("TCtrlDBEdit", "TCtrlDBTestObj", {etEdit});
    TPropertyList<TCtrlDBEdit> p(cls);
    p.Part(
        "Values", "TStrings", [](TCtrlDBEdit& o, TScriptObjects& objects) { return objects.StringsOf(&o.Values, &o); },
        [](TCtrlDBEdit& o, const TScriptValue& v) { o.SetValues(ScriptStringsOf(v).Lines()); });
    // Scripts see the accepted answers as the list Values; the stored "Value" goes through the
    // escaping above.
    p.Stored<TEditValuesText>(
        "Value", [](const TCtrlDBEdit& o) { return o.Values.Lines(); }, &TCtrlDBEdit::SetValues);
    p.Prop(
        "Error", "string", [](TCtrlDBEdit& o) { return o.Error; },
        [](TCtrlDBEdit& o, const TScriptValue& v) { o.Error = v.ToString(); }, Stored);
    // These three are read and written straight into the fields, with no setter.
    p.Direct("Type", "Integer", &TCtrlDBEdit::Type, Stored);
    p.Direct("CaseMode", "Boolean", &TCtrlDBEdit::CaseMode, Stored);
    p.Direct("Tildes", "Boolean", &TCtrlDBEdit::Tildes, Stored);
    return cls;
}

int HexDigit(QChar c)
{
    // Any character that is no hexadecimal digit counts as 0: "A" gives 10, "z" gives 0.
    const int value = QStringView(&c, 1).toInt(nullptr, 16);
    return c.isLetterOrNumber() ? value : 0;
}

bool IsFieldReadOnly(const TCtrlDBTestObj& control) { return control.IsEditMode() || control.ReadOnly; }

}  // namespace

const TControlClass TCtrlDBEdit::Descriptor = DescribeEdit();
// Scripts do not see the memo class (nor so its value): they reach a memo as an answerable
// control.
const TControlClass TCtrlDBMemo::Descriptor =
    DescribeControl<TCtrlDBMemo, TCtrlDBTestObj>("TCtrlDBMemo", nullptr, {etMemo});
[[maybe_unused]] static const bool registered =
    RegisterControlClass(TCtrlDBEdit::Descriptor) && RegisterControlClass(TCtrlDBMemo::Descriptor);

QString EncodeEditValues(const QStringList& values)
{
    // Lines are joined with CR LF; then each code from 1 to 31 and each "&" becomes "&" and two
    // uppercase hex digits, so ["a","b"] becomes "a&0D&0Ab" and "&" becomes "&26".
    const QString text = values.join(QStringLiteral("\r\n"));
    QString encoded;
    encoded.reserve(text.size());
    for (QChar c : text) {
        if ((c.unicode() >= 1 && c.unicode() <= 31) || c == u'&')
            encoded += u'&' + QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            encoded += c;
    }
    return encoded;
}

// An "&" without two characters after it is taken as it is.
QStringList DecodeEditValues(QStringView text)
{
    QString decoded;
    decoded.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // "&0D" at the very end still decodes, since for text of size 3 the test is 0 + 2 < 3.
        if (text[i] == u'&' && i + 2 < text.size()) {
            decoded += QChar(char16_t(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2])));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    // An empty value gives no lines rather than one empty line.
    if (decoded.isEmpty())
        return {};
    // CR LF, lone CR and lone LF all end a line.
    QStringList lines = decoded.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // "a\r\n" splits to ["a",""] and keeps ["a"]; a lone "\r\n" gives [""].
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();  // a text that ends with a line break has no empty line after it
    return lines;
}

// ---------------------------------------------------------------- edit

TCtrlDBEdit::TCtrlDBEdit() : TCtrlDBTestObj(etEdit)
{
    // A new edit is 96 by 25, borderless and window-coloured.
    SetWidth(96);
    SetHeight(25);
    SetBrdSize(0);
    SetBackground(clWindow);
}

TCtrlDBEdit::~TCtrlDBEdit()
{
    // The field goes before its font.
    if (HostedChild)
        DestroyWindow(HostedChild);
    HostedChild = nullptr;
}

// ES_AUTOHSCROLL scrolls a long answer sideways in the one line.
HWND TCtrlDBEdit::CreateControl(TObject*) { return CreateHostedField(HostWindow, u"EDIT", ES_AUTOHSCROLL); }

void TCtrlDBEdit::Activate()
{
    TCtrlDBTestObj::Activate();
    if (HostedChild) {
        SetFieldColour(HostedChild, Background);
        // In edit mode or ReadOnly the field takes no typing.
        SetFieldReadOnly(HostedChild, IsFieldReadOnly(*this));
        font_.Apply(HostedChild, Font, Zoom);
        // The first accepted line is shown as the key.
        if (IsFieldReadOnly(*this) && Values.Count() > 0)
            SetFieldText(HostedChild, Values.Get(0));
    }
    PlaceChild();
}

void TCtrlDBEdit::ZoomChanged() { font_.Apply(HostedChild, Font, Zoom); }

void TCtrlDBEdit::PaintSnapshot(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int)
{
    if (HostedChild)
        PaintFieldPicture(graphics, HostedChild, Left - offsetX, Top - offsetY, Width, Height, Background, Font,
                          FieldText(HostedChild));
}

bool TCtrlDBEdit::Matches(const QString& line, const QString& answer) const
{
    try {
        switch (Type) {
        // Composed and decomposed accents compare alike, as the user's locale has them.
        case kEditText: {
            QString a = answer.normalized(QString::NormalizationForm_C);
            QString b = line.normalized(QString::NormalizationForm_C);
            if (!Tildes) {
                FoldAccents(a);
                FoldAccents(b);
            }
            return a.compare(b, CaseMode ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
        }
        // 64 bits: the distance between two 32-bit numbers does not fit in 32.
        case kEditInteger:
            return qint64(ParseIntText(Error)) >= std::llabs(qint64(ParseIntText(line)) - ParseIntText(answer));
        // Reals use the same rule, distance at most the Error parsed as a real.
        case kEditReal: return std::fabs(TextToFloat(line) - TextToFloat(answer)) <= TextToFloat(Error);
        default: return false;
        }
    } catch (const Exception&) {
        return false;  // a malformed accepted line or tolerance matches nothing
    }
}

bool TCtrlDBEdit::EvaluateAnswer(double& maximum, double& obtained)
{
    if (!HostedChild)
        return true;
    // Surrounding spaces are ignored, and an empty answer is unanswered: it only raises the
    // maximum.
    const QString answer = FieldText(HostedChild).trimmed();
    if (!answer.isEmpty()) {
        bool matched = false;
        // The first accepted line that matches ends the search; no line matching subtracts
        // FailedVal.
        for (const QString& line : Values.Lines())
            if ((matched = Matches(line, answer)))
                break;
        obtained += matched ? SuccessVal : -FailedVal;
    }
    maximum += SuccessVal;
    return true;
}

bool TCtrlDBEdit::Validate(QStringList& errors) const
{
    if (!HostedChild)
        return true;
    const QString text = FieldText(HostedChild).trimmed();
    try {
        // Only numeric types are checked, and an empty field always passes; text edits are always
        // valid.
        if (Type == kEditInteger && !text.isEmpty())
            ParseIntText(text);
        else if (Type == kEditReal && !text.isEmpty())
            TextToFloat(text);
    } catch (const Exception&) {
        // The quoted text and a message for the type are appended to the errors, one line per
        // failing field.
        errors << u'"' + text + u'"' +
                      (Type == kEditInteger ? QStringLiteral(" no es un número entero válido\n")
                                            : QStringLiteral(" no es un número real válido\n"));
        return false;
    }
    return true;
}

void TCtrlDBEdit::SetAnswer(const QString& answer)
{
    if (HostedChild)
        SetFieldText(HostedChild, answer);
}

void TCtrlDBEdit::ClearAnswer()
{
    if (HostedChild)
        SetFieldText(HostedChild, QString());
}

void TCtrlDBEdit::CopyAnswer(const TCtrlDBTestObj& from) { CopyFieldText(HostedChild, from.HostedChild); }

// ---------------------------------------------------------------- memo

TCtrlDBMemo::TCtrlDBMemo() : TCtrlDBTestObj(etMemo)
{
    // A new memo is 280 by 88, borderless and window-coloured.
    SetWidth(280);
    SetHeight(88);
    SetBrdSize(0);
    SetBackground(clWindow);
}

TCtrlDBMemo::~TCtrlDBMemo()
{
    if (HostedChild)
        DestroyWindow(HostedChild);
    HostedChild = nullptr;
}

HWND TCtrlDBMemo::CreateControl(TObject*)
{
    // Enter types a line break in the memo, which scrolls its lines vertically.
    return CreateHostedField(HostWindow, u"EDIT", ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL);
}

void TCtrlDBMemo::Activate()
{
    TCtrlDBTestObj::Activate();
    if (HostedChild) {
        SetFieldColour(HostedChild, Background);
        SetFieldReadOnly(HostedChild, IsFieldReadOnly(*this));
        font_.Apply(HostedChild, Font, Zoom);
    }
    PlaceChild();
}

void TCtrlDBMemo::ZoomChanged() { font_.Apply(HostedChild, Font, Zoom); }

// The picture grows with the text: the box is as high as the text wrapped where the memo wraps
// it (a long line typed without line feeds is several lines there too), with the margins the
// memo keeps around its lines.
void TCtrlDBMemo::PaintSnapshot(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int)
{
    if (!HostedChild)
        return;
    const Gdiplus::RectF field(float(Left - offsetX), float(Top - offsetY), float(Width), float(Height));
    const Gdiplus::RectF area = FieldTextArea(HostedChild, field);
    const QString text = WrapTextLines(graphics, FieldText(HostedChild), Font.GetFont(), area.Width).join(u'\n');
    const Gdiplus::PointF origin(area.X, area.Y);
    Gdiplus::RectF lines;
    Gdiplus::MeasureString(graphics, text, Font.GetFont(), origin, nullptr, &lines);
    // The margins are the text area's insets above and below: with 2 pixels each and 48 pixels of
    // wrapped text the box is 52 high, taller or shorter than Height.
    const float margins = (area.Y - field.Y) + (field.GetBottom() - area.GetBottom());
    const Gdiplus::RectF box(field.X, field.Y, field.Width, lines.Height + margins);
    Gdiplus::SolidBrush fill(Gdiplus::Color(ColorToGdiColor(Background, 255)));
    graphics->FillRectangle(&fill, box);
    // The frame is drawn only once the shared black pen exists.
    if (Shared.BlackPen)
        graphics->DrawRectangle(Shared.BlackPen, box);
    Gdiplus::DrawString(graphics, text, Font.GetFont(), origin, nullptr, Font.GetBrush());
}

bool TCtrlDBMemo::EvaluateAnswer(double& maximum, double&)
{
    // obtained is left alone, so a memo's SuccessVal counts toward the maximum but is never earned
    // here.
    maximum += SuccessVal;
    return true;
}

void TCtrlDBMemo::SetAnswer(const QString& answer)
{
    if (HostedChild)
        SetFieldText(HostedChild, answer);
}

void TCtrlDBMemo::ClearAnswer()
{
    if (HostedChild)
        SetFieldText(HostedChild, QString());
}

void TCtrlDBMemo::CopyAnswer(const TCtrlDBTestObj& from) { CopyFieldText(HostedChild, from.HostedChild); }
