/*
 * Registers the drop-down's properties and drives a native drop-down-list combo box hosted on the
 * page window. Activation colours the field, applies the zoomed font, fills its entries and places
 * it. Entries are an empty first one followed by the options, so OptIndex counts that empty entry
 * as 0. Scoring, answers and copies all read or set the native selection, so without a combo box
 * they do nothing.
 */
#include "controls/answers/CtrlDBComboBox.h"

#include "controls/answers/CtrlDBCheckBox.h"
#include "controls/base/ControlClass.h"
#include "controls/script/ScriptObjects.h"
#include "objects/ProjectStream.h"
#include "objects/ValueText.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win32/WinUser.h"

namespace {

using enum TPropertyText;

TControlClass Describe()
{
    TControlClass cls =
        DescribeControl<TCtrlDBComboBox, TCtrlDBTestObj>("TCtrlDBComboBox", "TCtrlDBTestObj", {etComboBox});
    TPropertyList<TCtrlDBComboBox> p(cls);
    // Scripts get the options as a string list tied to this control; assigning a value replaces
    // all lines.
    p.Part(
        "Options", "TStrings",
        [](TCtrlDBComboBox& o, TScriptObjects& objects) { return objects.StringsOf(&o.Options, &o); },
        [](TCtrlDBComboBox& o, const TScriptValue& v) { o.SetOptions(ScriptStringsOf(v).Lines()); });
    p.Field("OptIndex", "Integer", &TCtrlDBComboBox::OptIndex, &TCtrlDBComboBox::SetOptIndex, Stored);
    // A block of any name replaces the options.
    p.Child(
        "Options", "TStringsObject",
        [](const TCtrlDBComboBox& o, TProjectStream& stream, const QString& key) {
            stream.WriteStrings(key, o.Options.Lines());
        },
        [](TCtrlDBComboBox& o, QIODevice& stream) {
            QStringList options;
            ReadStringsBlock(stream, options);
            o.SetOptions(options);
        });
    return cls;
}

}  // namespace

const TControlClass TCtrlDBComboBox::Descriptor = Describe();
[[maybe_unused]] static const bool registered = RegisterControlClass(TCtrlDBComboBox::Descriptor);

TCtrlDBComboBox::TCtrlDBComboBox() : TCtrlDBTestObj(etComboBox)
{
    // A new drop-down is borderless, window-coloured and 60 by 24.
    SetBrdSize(0);
    SetBackground(clWindow);
    SetWidth(60);
    SetHeight(24);
}

TCtrlDBComboBox::~TCtrlDBComboBox()
{
    // The combo box goes before its font.
    if (HostedChild)
        DestroyWindow(HostedChild);
    HostedChild = nullptr;
}

// CBS_DROPDOWNLIST lets the reader only pick listed entries, not type text.
HWND TCtrlDBComboBox::CreateControl(TObject*) { return CreateHostedField(HostWindow, u"COMBOBOX", CBS_DROPDOWNLIST); }

bool TCtrlDBComboBox::Attach(TObject* ownerComponent, HWND hostWindow)
{
    const bool attached = TCtrlDBTestObj::Attach(ownerComponent, hostWindow);
    // Activation runs after the base attach, and the base's result is returned either way.
    Activate();
    return attached;
}

void TCtrlDBComboBox::Activate()
{
    TCtrlDBTestObj::Activate();
    if (HostedChild) {
        SetFieldColour(HostedChild, Background);
        font_.Apply(HostedChild, Font, Zoom);
        FillItems();
    }
    PlaceChild();
}

void TCtrlDBComboBox::ZoomChanged() { font_.Apply(HostedChild, Font, Zoom); }

void TCtrlDBComboBox::FillItems()
{
    if (!HostedChild)
        return;
    const bool showsKey = IsEditMode() || ReadOnly;
    // CB_GETCOUNT yields CB_ERR, a negative value, on failure, which is taken as empty and so
    // rebuilt.
    if (IsEditMode() || SendMessageW(HostedChild, CB_GETCOUNT, 0, 0) <= 0) {
        // A box showing the key is disabled so the reader cannot change it.
        EnableWindow(HostedChild, !showsKey);
        SendMessageW(HostedChild, CB_RESETCONTENT, 0, 0);
        // The empty entry 0 means no choice: with options "red" and "blue", OptIndex 2 is "blue".
        SendMessageW(HostedChild, CB_ADDSTRING, 0, LPARAM(u""));
        for (const QString& option : Options.Lines())
            SendMessageW(HostedChild, CB_ADDSTRING, 0, LPARAM(option.utf16()));
    }
    // Only the key is selected here; a reader's box keeps its current selection.
    if (showsKey)
        SendMessageW(HostedChild, CB_SETCURSEL, WPARAM(OptIndex), 0);
}

// CB_GETCURSEL gives -1 when nothing is selected.
int TCtrlDBComboBox::ItemIndex() const { return HostedChild ? int(SendMessageW(HostedChild, CB_GETCURSEL, 0, 0)) : -1; }

void TCtrlDBComboBox::PaintSnapshot(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int)
{
    if (HostedChild)
        PaintFieldPicture(graphics, HostedChild, Left - offsetX, Top - offsetY, Width, Height, Background, Font,
                          FieldText(HostedChild));
}

bool TCtrlDBComboBox::EvaluateAnswer(double& maximum, double& obtained)
{
    if (!HostedChild)
        return true;
    const int chosen = ItemIndex();
    // Entry 0 (empty) and -1 (none) are unanswered and only raise the maximum; with OptIndex 2,
    // choosing entry 1 subtracts FailedVal.
    if (chosen > 0)
        obtained += chosen == OptIndex ? SuccessVal : -FailedVal;
    maximum += SuccessVal;
    return true;
}

// A stored answer whose head is no number (an empty one included) leaves the choice as it is.
void TCtrlDBComboBox::SetAnswer(const QString& answer)
{
    const QString head = AnswerHead(answer);
    if (!HostedChild || head.trimmed().isEmpty())
        return;
    try {
        // The number is not range-checked; an index past the entries, or -1, leaves the combo box
        // with no selection.
        SendMessageW(HostedChild, CB_SETCURSEL, WPARAM(ParseIntText(head)), 0);
    } catch (const Exception&) {
    }
}

void TCtrlDBComboBox::ClearAnswer()
{
    // Selects the empty entry, which scores as unanswered just like no selection.
    if (HostedChild)
        SendMessageW(HostedChild, CB_SETCURSEL, 0, 0);
}

void TCtrlDBComboBox::CopyAnswer(const TCtrlDBTestObj& from)
{
    if (const auto* box = dynamic_cast<const TCtrlDBComboBox*>(&from); box && HostedChild)
        SendMessageW(HostedChild, CB_SETCURSEL, WPARAM(box->ItemIndex()), 0);
}
