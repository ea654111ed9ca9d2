// Input and edit dialogs: the go-to-page dialog's accept gating and keys, centring, commands
// that go nowhere, and edit dialogs whose native fields are painted on light grey and leave
// Escape to the dialog, whose buttons take the keys in turn.
#include "tests/controls/dialogs/DialogTestSupport.h"

#include "controls/dialogs/WndInputDialog.h"
#include "controls/widgets/CtrlButton.h"
#include "controls/widgets/CtrlEdit.h"
#include "controls/widgets/CtrlText.h"

#include <QColor>
#include <QWidget>
#include <vector>

using namespace kovtest;

namespace {

using InputDialogTest = DialogTest;

void Type(const QString& text)
{
    for (QChar ch : text) {
        TestKey(ch.toUpper().unicode(), true, QString(ch));
        TestKey(ch.toUpper().unicode(), false);
        TestProcessPosted();
    }
}

void Backspace(int count)
{
    for (int i = 0; i < count; ++i) {
        TestKey(VK_BACK, true);
        TestKey(VK_BACK, false);
    }
}

TEST_F(InputDialogTest, GoToPageAcceptsOnlyOneToFiveDigits)
{
    struct Case {
        QString typed;
        QString kept;  // what the field holds
        bool accepts;
    };
    const Case cases[] = {
        {QString(), QString(), false},
        {QStringLiteral("12"), QStringLiteral("12"), true},
        {QStringLiteral("123456"), QStringLiteral("12345"), true},  // a sixth digit is not taken
        {QStringLiteral("1a"), QStringLiteral("1a"), false},
        {QStringLiteral("-5"), QStringLiteral("-5"), false},
        {QStringLiteral(" 7"), QStringLiteral(" 7"), false},
    };
    for (const Case& c : cases) {
        auto* dialog = new TWndSelectPage;
        dialog->ApplyStyle(CurrentStyle->InputDialog);
        bool enabled = true;
        OnModal<TWndSelectPage>([&](TWndSelectPage& d) {
            EXPECT_FALSE(d.AcceptButton->Enabled) << "nothing typed yet";
            Type(c.typed);
            EXPECT_EQ(d.PageEdit->GetText(), c.kept);
            enabled = d.AcceptButton->Enabled;
            TestKey(VK_RETURN, true);  // Enter is refused while the number is not valid
            if (d.ModalResult == 0)
                TestKey(VK_ESCAPE, true);
        });
        const int result = dialog->ShowModal();
        EXPECT_EQ(enabled, c.accepts) << c.typed.toStdString();
        EXPECT_EQ(result, c.accepts ? 1 : 2) << c.typed.toStdString();
        if (c.accepts)
            EXPECT_EQ(dialog->GetPageNumber(), c.kept.toInt());
        delete dialog;
    }
}

TEST_F(InputDialogTest, GoToPageShowsTheGivenNumberAndDeletingItDisablesAccept)
{
    auto* dialog = new TWndSelectPage;
    dialog->PageNumber = 37;
    dialog->ApplyStyle(CurrentStyle->InputDialog);
    OnModal<TWndSelectPage>([&](TWndSelectPage& d) {
        EXPECT_EQ(d.PageEdit->GetText(), QStringLiteral("37"));
        EXPECT_TRUE(d.AcceptButton->Enabled);
        EXPECT_EQ(d.FocusedControl, d.PageEdit);
        TestKey(VK_END, true);
        Backspace(2);
        EXPECT_FALSE(d.AcceptButton->Enabled);
        Click(d.Handle, d.AcceptButton->Left + 5, d.AcceptButton->Top + 5);
        EXPECT_EQ(d.ModalResult, 0);
        Click(d.Handle, d.PageEdit->Left + 5, d.PageEdit->Top + 5);  // the press took the focus to the button
        Type(QStringLiteral("8"));
        Click(d.Handle, d.AcceptButton->Left + 5, d.AcceptButton->Top + 5);
    });
    EXPECT_EQ(dialog->ShowModal(), 1);
    EXPECT_EQ(dialog->GetPageNumber(), 8);
    delete dialog;
}

TEST_F(InputDialogTest, TheGoToPageDialogIsLaidOutFromTheStyleAndOpensCentred)
{
    auto* owner = new TRecordingWindow;
    auto* dialog = new TWndSelectPage;
    dialog->SetOwner(owner);
    dialog->SetPosition(3, 4);
    const TStyleInputDialog& style = CurrentStyle->InputDialog;
    dialog->ApplyStyle(style);
    const RECT cl = dialog->Background->BackInfo.ClRect;
    EXPECT_EQ(dialog->CancelButton->Left, 250 - cl.right - 64);
    EXPECT_EQ(dialog->CancelButton->Top, 132 - cl.bottom - 24);
    EXPECT_EQ(dialog->AcceptButton->Left, dialog->CancelButton->Left - 64 - 8);
    EXPECT_EQ(dialog->AcceptButton->Top, dialog->CancelButton->Top);
    EXPECT_EQ(dialog->CloseButton->Left, 250 - cl.right - 20);
    EXPECT_EQ(dialog->CloseButton->Top, style.TitlePos.y);
    EXPECT_EQ(dialog->TitleLabel->Text, LanguageText(QStringLiteral("BtnFindPage")));
    EXPECT_EQ(dialog->PageLabel->Text, LanguageText(QStringLiteral("PrintPageText")));
    EXPECT_EQ(dialog->PageLabel->Width, (250 - cl.left - cl.right) / 2);
    EXPECT_EQ(dialog->PageEdit->Left, dialog->PageLabel->Left + dialog->PageLabel->Width + 4);
    OnModal<TWndSelectPage>([&](TWndSelectPage& d) {
        EXPECT_EQ(d.Left, (1024 - 250) / 2);
        EXPECT_EQ(d.Top, (768 - 132) / 2);
        RECT window;
        GetWindowRect(d.Handle, &window);
        EXPECT_EQ(window.left, (1024 - 250) / 2);
        EXPECT_EQ(window.top, (768 - 132) / 2);
        // A code of a subclass's own reaches neither the dialog's result nor its owner.
        d.SendCommand(500, 0);
        EXPECT_EQ(d.ModalResult, 0);
        EXPECT_TRUE(owner->Codes.empty());
        // Without Cancel, neither Escape nor Close cancels.
        d.CancelButton->SetEnabled(false);
        TestKey(VK_ESCAPE, true);
        d.SendCommand(kDialogClose, 0);
        EXPECT_EQ(d.ModalResult, 0);
        d.CancelButton->SetEnabled(true);
        d.SendCommand(kDialogClose, 0);
    });
    EXPECT_EQ(dialog->ShowModal(), 2);
    delete dialog;
    delete owner;
}

// An edit dialog with one native multi-line field.
class TNoteDialog : public TWndEditDialog {
public:
    void HandleCreated() override
    {
        TWndEditDialog::HandleCreated();
        Field = AddField(20, 40, 200, 80, ES_MULTILINE | ES_WANTRETURN);
    }
    void FocusNextControl() override { SetFocus(Field); }
    HWND Field = nullptr;
};

// Enter typed into an edit dialog's field of lines makes a new line there; Escape cancels the
// dialog, from its field as from the dialog window itself, where Enter accepts.
TEST_F(InputDialogTest, EnterMakesALineInAnEditDialogsFieldAndEscapeCancels)
{
    auto* dialog = new TNoteDialog;
    dialog->SetBounds(0, 0, 300, 200);
    dialog->ApplyStyle(CurrentStyle->InputDialog);
    OnModal<TNoteDialog>([&](TNoteDialog& d) {
        EXPECT_EQ(d.Left, (1024 - 300) / 2);
        EXPECT_EQ(d.Top, (768 - 200) / 2);
        ASSERT_EQ(GetFocus(), d.Field);
        TWndEditDialog::SetEditText(d.Field, QStringLiteral("línea"));
        DWORD start = 9, end = 9;
        SendMessageW(d.Field, EM_GETSEL, WPARAM(&start), LPARAM(&end));
        EXPECT_EQ(start, 0u);
        EXPECT_EQ(end, 5u);
        TestKey(VK_END, true);
        TestKey(VK_RETURN, true, QStringLiteral("\r"));
        Type(QStringLiteral("dos"));
        EXPECT_EQ(d.ModalResult, 0);
        EXPECT_EQ(GetControlText(d.Field), QStringLiteral("línea\r\ndos"));
        // The field is painted on light grey.
        const QImage field = TestWindowWidget(d.Field)->grab().toImage();
        EXPECT_EQ(field.pixelColor(190, 70).rgb(), QColor(0xE6, 0xE6, 0xE6).rgb());
        TestKey(VK_ESCAPE, true);
    });
    EXPECT_EQ(dialog->ShowModal(), 2);
    EXPECT_EQ(GetWindowLongPtrW(dialog->Handle, GWL_EXSTYLE), 0);
    for (const auto& [key, result] : {std::pair{VK_RETURN, 1}, std::pair{VK_ESCAPE, 2}}) {
        OnModal<TNoteDialog>([key = key](TNoteDialog& d) {
            SetFocus(d.Handle);
            TestKey(key, true);
        });
        EXPECT_EQ(dialog->ShowModal(), result);
    }
    delete dialog;
}

// The pixels around the button, two to four pixels out: where the frame of the button with the
// keys is drawn.
std::vector<QRgb> AroundButton(const QImage& picture, const TCtrlButton& button)
{
    std::vector<QRgb> ring;
    for (int out = 2; out <= 4; ++out)
        for (int x = button.Left - out; x < button.Left + button.Width + out; ++x)
            for (int y : {button.Top - out, button.Top + button.Height + out - 1})
                ring.push_back(picture.pixel(x, y));
    return ring;
}

// Tab takes the keys from the field to Accept, then to Cancel, then back to the field; the button
// with the keys is drawn framed, and only while it has them.
TEST_F(InputDialogTest, TheButtonWithTheKeysIsDrawnFramed)
{
    auto* dialog = new TNoteDialog;
    dialog->SetBounds(0, 0, 300, 200);
    dialog->ApplyStyle(CurrentStyle->InputDialog);
    OnModal<TNoteDialog>([&](TNoteDialog& d) {
        ASSERT_EQ(GetFocus(), d.Field);
        const auto picture = [&d] {
            TestProcessPosted();
            return TestWindowPicture(d.Handle);
        };
        const QImage unframed = picture();
        const struct {
            const char* where;
            TCtrlButton* framed;
        } steps[] = {{"on Accept", d.AcceptButton}, {"on Cancel", d.CancelButton}, {"in the field", nullptr}};
        for (const auto& step : steps) {
            SCOPED_TRACE(step.where);
            TestKey(VK_TAB, true, QStringLiteral("\t"));
            TestKey(VK_TAB, false);
            EXPECT_EQ(GetFocus(), step.framed ? d.Handle : d.Field);
            const QImage now = picture();
            for (TCtrlButton* button : {d.AcceptButton, d.CancelButton})
                EXPECT_EQ(AroundButton(now, *button) != AroundButton(unframed, *button), button == step.framed)
                    << (button == d.AcceptButton ? "Accept" : "Cancel");
        }
        d.SendCommand(kDialogCancel, 0);
    });
    EXPECT_EQ(dialog->ShowModal(), 2);
    delete dialog;
}

}  // namespace
