// The answer controls that host a native field on the page window: typed answers (text,
// integer, real) and their marks, validation, the stored form of the accepted answers, multi-line
// answers, drop-down choices, stored answers restored into the fields, read-only and edit-mode
// fields showing the solution, and the pictures painted in place of the fields.
#include "tests/controls/CtrlTestSupport.h"

#include "controls/answers/CtrlDBComboBox.h"
#include "controls/answers/CtrlDBEdit.h"
#include "objects/ProjectStream.h"
#include "platform/win32/WinTest.h"
#include "platform/win32/WinUser.h"
#include "windows/WndBase.h"

#include <QBuffer>
#include <QImage>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <vector>

using namespace kovtest;

namespace {

class THostWindow : public TWndBase {
public:
    void CreateParams(DWORD& style, DWORD&) override { style = WS_POPUP; }
};

struct Totals {
    double Maximum = 0, Obtained = 0;
    bool operator==(const Totals&) const = default;
};

Totals Evaluate(TCtrlObject& control)
{
    Totals t;
    control.Evaluate(t.Maximum, t.Obtained);
    return t;
}

template <class T>
void RoundTrip(const T& from, T& to)
{
    QBuffer saved;
    saved.open(QIODevice::ReadWrite);
    from.SaveToStream(saved);
    saved.seek(0);
    to.LoadFromStream(saved);
}

class HostedAnswersTest : public SharedResourcesTest {
protected:
    void SetUp() override
    {
        SharedResourcesTest::SetUp();
        TestSetScreenSize(1024, 768);
    }
    void TearDown() override
    {
        list.Clear(true);
        TestProcessPosted();
        SharedResourcesTest::TearDown();
    }
    template <class T>
    T* Add(int left = 10, int top = 10)
    {
        auto* c = new T;
        c->SetLeft(left);
        c->SetTop(top);
        c->SuccessVal = 2;
        c->FailedVal = 0.5;
        list.Add(c);
        return c;
    }
    void AttachAll() { list.AttachAll(&owner, host.GetHandle()); }
    // What the reader typed, as the field holds it.
    static void Type(TCtrlDBField* c, const QString& text)
    {
        SetWindowTextW(c->HostedChild, reinterpret_cast<LPCWSTR>(text.utf16()));
    }
    static QString Text(TCtrlDBField* c) { return GetControlText(c->HostedChild); }

    THostWindow host;
    TObject owner;
    TCtrlList list;
};

// ---------------------------------------------------------------- edit

TEST_F(HostedAnswersTest, EditMarksEachKindOfTypedAnswer)
{
    struct Case {
        int Type;
        bool CaseMode, Tildes;
        QStringList Values;
        QString Error, Typed;
        Totals Expected;
    };
    const QStringList cancion{QStringLiteral("Canción")};
    const Case cases[] = {
        {kEditText, false, false, cancion, "0", "cancion", {2, 2}},
        {kEditText, false, false, cancion, "0", "  CANCIÓN  ", {2, 2}},
        {kEditText, false, false, cancion, "0", "canción", {2, 2}},
        {kEditText, false, true, cancion, "0", "cancion", {2, -0.5}},
        {kEditText, true, true, cancion, "0", "canción", {2, -0.5}},
        {kEditText, true, true, cancion, "0", "Canción", {2, 2}},
        {kEditText, false, true, {"rojo", "roja"}, "0", "roja", {2, 2}},
        {kEditText, false, true, {" rojo"}, "0", "rojo", {2, -0.5}},  // accepted lines are not trimmed
        {kEditText, true, true, cancion, "0", QStringLiteral("Cancio\u0301n"), {2, 2}},  // a decomposed accent
        {kEditText, false, false, cancion, "0", QStringLiteral("cancio\u0301n"), {2, 2}},
        {kEditText, false, true, cancion, "0", "   ", {2, 0}},  // unanswered: the maximum only
        {kEditInteger, false, true, {"10"}, "2", "12", {2, 2}},
        {kEditInteger, false, true, {"10"}, "2", "13", {2, -0.5}},
        {kEditInteger, false, true, {"10"}, "2", "$C", {2, 2}},
        {kEditInteger, false, true, {"10"}, "2", "doce", {2, -0.5}},
        {kEditInteger, false, true, {"diez", "10"}, "0", "10", {2, 2}},  // a bad line is passed over
        {kEditInteger, false, true, {"-2147483648"}, "2147483647", "2147483647", {2, -0.5}},
        {kEditInteger, false, true, {"10"}, "mucho", "10", {2, -0.5}},  // a bad tolerance matches nothing
        {kEditReal, false, true, {"3,14"}, "0.05", "3.15", {2, 2}},
        {kEditReal, false, true, {"3,14"}, "0.05", "3,1", {2, 2}},
        {kEditReal, false, true, {"3,14"}, "0.05", "3.2", {2, -0.5}},
        {kEditReal, false, true, {"3,14"}, "0", "3.14", {2, 2}},
        {7, false, true, {"7"}, "0", "7", {2, -0.5}},  // an unknown kind never matches
    };
    auto* edit = Add<TCtrlDBEdit>();
    EXPECT_EQ(Evaluate(*edit), (Totals{0, 0})) << "a field never attached adds nothing";
    AttachAll();
    for (const Case& k : cases) {
        edit->Type = k.Type;
        edit->CaseMode = k.CaseMode;
        edit->Tildes = k.Tildes;
        edit->SetValues(k.Values);
        edit->Error = k.Error;
        Type(edit, k.Typed);
        EXPECT_EQ(Evaluate(*edit), k.Expected) << k.Type << " " << k.Typed.toStdString();
    }
}

TEST_F(HostedAnswersTest, EditValidatesTypedNumbers)
{
    struct Case {
        int Type;
        QString Typed;
        QStringList Errors;
    };
    const Case cases[] = {
        {kEditInteger, "12a", {"\"12a\" no es un número entero válido\n"}},
        {kEditInteger, " 12 ", {}},
        {kEditInteger, "", {}},
        {kEditReal, "3,5x", {"\"3,5x\" no es un número real válido\n"}},
        {kEditReal, "3.5", {}},
        {kEditText, "12a", {}},
    };
    auto* edit = Add<TCtrlDBEdit>();
    QStringList none;
    EXPECT_TRUE(edit->Validate(none));
    AttachAll();
    for (const Case& k : cases) {
        edit->Type = k.Type;
        Type(edit, k.Typed);
        QStringList errors{QStringLiteral("antes")};
        EXPECT_EQ(edit->Validate(errors), k.Errors.isEmpty()) << k.Typed.toStdString();
        EXPECT_EQ(errors, QStringList{QStringLiteral("antes")} + k.Errors);
    }
}

TEST_F(HostedAnswersTest, AcceptedAnswersAreStoredWithTheirOwnEscapes)
{
    TCtrlDBEdit edit;
    edit.SetValues({QStringLiteral("a&b"), QStringLiteral("línea"), QStringLiteral("tab\there")});
    edit.Error = QStringLiteral("0,5");
    edit.Type = kEditReal;
    edit.CaseMode = true;
    edit.Tildes = false;
    TProjectStream stream;
    edit.WriteProperties(stream);
    EXPECT_TRUE(stream.Text().contains(QStringLiteral("Value=a&26b&0D&0Alínea&0D&0Atab&09here\r\n")))
        << stream.Text().toStdString();
    TCtrlDBEdit back;
    RoundTrip(edit, back);
    EXPECT_EQ(back.Values.Lines(), edit.Values.Lines());
    EXPECT_EQ(back.Error, edit.Error);
    EXPECT_EQ(back.Type, kEditReal);
    EXPECT_TRUE(back.CaseMode);
    EXPECT_FALSE(back.Tildes);

    // Reading: two characters after "&" make one; a non-hex digit counts as 0; an "&" near the end stays.
    EXPECT_EQ(DecodeEditValues(u"x&4G&41"), (QStringList{QStringLiteral("x@A")}));
    EXPECT_EQ(DecodeEditValues(u"fin&4"), (QStringList{QStringLiteral("fin&4")}));
    EXPECT_EQ(DecodeEditValues(u"uno&0D&0Ados&0A"), (QStringList{QStringLiteral("uno"), QStringLiteral("dos")}));
    EXPECT_TRUE(DecodeEditValues(u"").isEmpty());
}

TEST_F(HostedAnswersTest, ReadOnlyOrEditModeFieldsShowTheSolutionAndRefuseTyping)
{
    auto* edit = Add<TCtrlDBEdit>();
    edit->SetValues({QStringLiteral("París"), QStringLiteral("Paris")});
    edit->ReadOnly = true;
    auto* memo = Add<TCtrlDBMemo>(10, 60);
    memo->ReadOnly = true;
    auto* open = Add<TCtrlDBEdit>(10, 200);
    open->SetValues({QStringLiteral("Roma")});
    AttachAll();
    EXPECT_EQ(Text(edit), u"París");
    EXPECT_TRUE(static_cast<QLineEdit*>(TestWindowWidget(edit->HostedChild))->isReadOnly());
    EXPECT_EQ(Text(memo), u"") << "a memo has no solution to show";
    EXPECT_TRUE(static_cast<QPlainTextEdit*>(TestWindowWidget(memo->HostedChild))->isReadOnly());
    EXPECT_EQ(Text(open), u"");
    EXPECT_FALSE(static_cast<QLineEdit*>(TestWindowWidget(open->HostedChild))->isReadOnly());

    // The page opened for editing shows the solution too.
    TCtrlList editing;
    auto* authored = new TCtrlDBEdit;
    authored->SetValues({QStringLiteral("Roma")});
    editing.Add(authored);
    editing.SetEditMode(true);
    editing.AttachAll(&owner, host.GetHandle());
    EXPECT_EQ(Text(authored), u"Roma");
    editing.Clear(true);
}

// The field takes the control's colour and font; a script's change shows at the next activation.
TEST_F(HostedAnswersTest, FieldsTakeTheControlsColourAndFont)
{
    TestSetScreenPixelsPerInch(96);
    auto* edit = Add<TCtrlDBEdit>();
    edit->SetBackground(0x0000FFFF);  // yellow
    edit->Font.SetSize(18);
    edit->Font.SetBold(true);
    AttachAll();
    QWidget* widget = TestWindowWidget(edit->HostedChild);
    EXPECT_EQ(widget->palette().color(QPalette::Base), QColor(255, 255, 0));
    EXPECT_EQ(widget->font().pixelSize(), 24);
    EXPECT_TRUE(widget->font().bold());
    edit->SetBackground(0x00FF0000);
    edit->Activate();
    EXPECT_EQ(widget->palette().color(QPalette::Base), QColor(0, 0, 255));
    TestSetScreenPixelsPerInch(0);
}

// ---------------------------------------------------------------- memo

TEST_F(HostedAnswersTest, MemoOnlyCountsInTheMaximum)
{
    auto* memo = Add<TCtrlDBMemo>();
    EXPECT_EQ(Evaluate(*memo), (Totals{2, 0}));
    AttachAll();
    for (const QString& typed : {QString(), QStringLiteral("Una respuesta\r\nde dos líneas")}) {
        Type(memo, typed);
        EXPECT_EQ(Evaluate(*memo), (Totals{2, 0}));
    }
    EXPECT_EQ(Text(memo), u"Una respuesta\r\nde dos líneas");
}

// ---------------------------------------------------------------- combo box

TCtrlDBComboBox* Colours(TCtrlDBComboBox* combo)
{
    combo->SetOptions({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    combo->OptIndex = 2;
    return combo;
}

TEST_F(HostedAnswersTest, ComboBoxMarksTheChosenOption)
{
    auto* combo = Colours(Add<TCtrlDBComboBox>());
    EXPECT_EQ(Evaluate(*combo), (Totals{0, 0}));
    AttachAll();
    auto* widget = static_cast<QComboBox*>(TestWindowWidget(combo->HostedChild));
    ASSERT_EQ(widget->count(), 4);
    EXPECT_EQ(widget->itemText(0), u"");
    EXPECT_EQ(widget->itemText(3), u"C");
    EXPECT_TRUE(widget->isEnabled());
    const Totals expected[] = {{2, 0}, {2, -0.5}, {2, 2}, {2, -0.5}};
    for (int i = 0; i < 4; ++i) {
        widget->setCurrentIndex(i);
        EXPECT_EQ(Evaluate(*combo), expected[i]) << i;
    }
    widget->setCurrentIndex(-1);
    EXPECT_EQ(Evaluate(*combo), (Totals{2, 0})) << "nothing selected";

    // Shown again: the entries stay and so does the reader's choice.
    widget->setCurrentIndex(3);
    combo->Options.Add(QStringLiteral("D"));
    combo->Attach(&owner, host.GetHandle());
    EXPECT_EQ(widget->count(), 4);
    EXPECT_EQ(combo->ItemIndex(), 3);
}

TEST_F(HostedAnswersTest, ComboBoxKeysAndDefaults)
{
    TCtrlDBComboBox fresh, loaded;
    RoundTrip(fresh, loaded);
    EXPECT_EQ(loaded.OptIndex, 1) << "without OptIndex the first option is the correct one";
    TCtrlDBComboBox combo;
    Colours(&combo);
    TProjectStream stream;
    combo.WriteProperties(stream);
    EXPECT_TRUE(stream.Text().contains(QStringLiteral("OptIndex=2\r\n")));
    EXPECT_TRUE(stream.Text().contains(QStringLiteral("[TStringsObject:Options]")));
    TCtrlDBComboBox back;
    RoundTrip(combo, back);
    EXPECT_EQ(back.Options.Lines(), combo.Options.Lines());
    EXPECT_EQ(back.OptIndex, 2);
    EXPECT_EQ(std::vector<int>({back.Width, back.Height, back.BrdSize}), std::vector<int>({60, 24, 0}));
}

TEST_F(HostedAnswersTest, ReadOnlyComboBoxIsDisabledAndShowsTheCorrectOption)
{
    auto* combo = Colours(Add<TCtrlDBComboBox>());
    combo->ReadOnly = true;
    auto* outside = Colours(Add<TCtrlDBComboBox>(10, 60));
    outside->ReadOnly = true;
    outside->OptIndex = 9;
    AttachAll();
    EXPECT_FALSE(IsWindowEnabled(combo->HostedChild));
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(Text(combo), u"B");
    EXPECT_EQ(outside->ItemIndex(), -1) << "an OptIndex outside the list selects nothing";
}

// ---------------------------------------------------------------- zoom

// What the reader typed grows and shrinks with its field when the page is zoomed, as the page's
// own text does; a field shown on a page that is already zoomed starts at that zoom.
TEST_F(HostedAnswersTest, TypedTextScalesWithTheZoom)
{
    TestSetScreenPixelsPerInch(96);
    auto* edit = Add<TCtrlDBEdit>(10, 10);
    auto* memo = Add<TCtrlDBMemo>(10, 60);
    auto* combo = Colours(Add<TCtrlDBComboBox>(150, 10));
    const std::vector<std::pair<const char*, TCtrlDBTestObj*>> fields{
        {"edit", edit}, {"memo", memo}, {"combo box", combo}};
    for (const auto& [name, c] : fields)
        c->Font.SetSize(12);  // 16 pixels at zoom 1
    AttachAll();
    const auto pixels = [](TCtrlDBTestObj* c) { return TestWindowWidget(c->HostedChild)->font().pixelSize(); };
    struct Case {
        float Zoom;
        int Pixels;
    };
    for (const Case& k : {Case{1.3f, 21}, Case{2.0f, 32}, Case{0.5f, 8}, Case{1.0f, 16}}) {
        list.SetViewport(0, 0, k.Zoom);
        for (const auto& [name, c] : fields)
            EXPECT_EQ(pixels(c), k.Pixels) << name << " at " << k.Zoom;
    }
    // Scrolling keeps the font the field has.
    const LRESULT font = SendMessageW(edit->HostedChild, WM_GETFONT, 0, 0);
    list.SetViewport(5, 40, 1.0f);
    EXPECT_EQ(SendMessageW(edit->HostedChild, WM_GETFONT, 0, 0), font);

    list.DetachAll();
    list.SetViewport(0, 0, 1.3f);
    AttachAll();
    for (const auto& [name, c] : fields)
        EXPECT_EQ(pixels(c), 21) << name << " attached at 1.3";
    TestSetScreenPixelsPerInch(0);
}

// ---------------------------------------------------------------- stored answers

// The texts the page view hands back: an edit's or memo's text as it is, the entry number of a
// combo box before "]".
TEST_F(HostedAnswersTest, StoredAnswersRestoreEachField)
{
    auto* edit = Add<TCtrlDBEdit>();
    auto* memo = Add<TCtrlDBMemo>(10, 60);
    auto* combo = Colours(Add<TCtrlDBComboBox>(10, 200));
    edit->SetAnswer(QStringLiteral("antes de mostrarse"));  // no field yet: nothing to restore into
    AttachAll();
    EXPECT_EQ(Text(edit), u"");

    struct Case {
        QString Stored;
        int Selected;
    };
    const Case cases[] = {{"3]", 3}, {" 2 ]", 2}, {"1]B", 1}, {"3", 1}, {"x]", 1}, {"]", 1}, {"$2]", 2}};
    combo->SetAnswer(QStringLiteral("1]"));
    for (const Case& k : cases) {
        combo->SetAnswer(k.Stored);
        EXPECT_EQ(combo->ItemIndex(), k.Selected) << k.Stored.toStdString();
    }
    edit->SetAnswer(QStringLiteral("3,14"));
    memo->SetAnswer(QStringLiteral("uno\r\ndos"));
    EXPECT_EQ(Text(edit), u"3,14");
    EXPECT_EQ(Text(memo), u"uno\r\ndos");

    for (TCtrlDBTestObj* c :
         {static_cast<TCtrlDBTestObj*>(edit), static_cast<TCtrlDBTestObj*>(memo), static_cast<TCtrlDBTestObj*>(combo)})
        c->ClearAnswer();
    EXPECT_EQ(Text(edit), u"");
    EXPECT_EQ(Text(memo), u"");
    EXPECT_EQ(combo->ItemIndex(), 0) << "the empty entry";
}

// What the reader typed lives in the field: leaving the page loses it unless the page view
// restores it after the next attach.
TEST_F(HostedAnswersTest, AnswersLeaveWithTheFieldAndComeBackThroughSetAnswer)
{
    auto* edit = Add<TCtrlDBEdit>();
    auto* combo = Colours(Add<TCtrlDBComboBox>(10, 60));
    AttachAll();
    Type(edit, QStringLiteral("cuarenta"));
    SendMessageW(combo->HostedChild, CB_SETCURSEL, 2, 0);
    list.DetachAll();
    EXPECT_EQ(edit->HostedChild, nullptr);
    EXPECT_EQ(combo->HostedChild, nullptr);
    AttachAll();
    EXPECT_EQ(Text(edit), u"");
    EXPECT_EQ(combo->ItemIndex(), -1);
    edit->SetAnswer(QStringLiteral("cuarenta"));
    combo->SetAnswer(QStringLiteral("2]"));
    EXPECT_EQ(Text(edit), u"cuarenta");
    EXPECT_EQ(combo->ItemIndex(), 2);
}

// ---------------------------------------------------------------- pictures

TEST_F(HostedAnswersTest, SnapshotsPaintTheFieldsWithoutTheNativeWindows)
{
    auto* edit = Add<TCtrlDBEdit>(10, 10);
    edit->SetBackground(0x0000FFFF);
    auto* memo = Add<TCtrlDBMemo>(10, 50);
    memo->SetWidth(100);
    memo->SetBackground(0x00FFFF00);
    auto* combo = Colours(Add<TCtrlDBComboBox>(150, 10));
    combo->SetBackground(0x00FF00FF);
    {
        TCanvas before(300, 200);
        list.PaintSnapshot(before.Graphics.get(), 0, 0, RECT{0, 0, 300, 200});
        EXPECT_EQ(before.Pixel(50, 20), 0xFFFFFFu) << "nothing without a field";
    }
    AttachAll();
    Type(memo, QStringLiteral("una\r\ndos\r\ntres\r\ncuatro\r\ncinco\r\nseis"));
    TCanvas canvas(300, 260);
    list.PaintSnapshot(canvas.Graphics.get(), 0, 0, RECT{0, 0, 300, 260});
    EXPECT_EQ(canvas.Pixel(100, 32), 0xFFFF00u) << "the edit's colour, inside its box";
    EXPECT_EQ(canvas.Pixel(10, 20), 0x000000u) << "the black outline";
    EXPECT_EQ(canvas.Pixel(205, 30), 0xFF00FFu) << "the combo box's colour";
    // The memo's box follows its six lines, past the control's own height of 88.
    EXPECT_EQ(canvas.Pixel(105, 145), 0x00FFFFu);
    EXPECT_EQ(canvas.Pixel(150, 145), 0xFFFFFFu) << "and not past its width";
}

// The picture of each field, which the printed page and the result document show, puts the text
// where the field shows it on screen, off its frame, and a combo box's arrow where the combo box
// has it.
TEST_F(HostedAnswersTest, PicturesShowTheTextAndTheArrowWhereTheFieldsDo)
{
    TestSetScreenPixelsPerInch(96);
    auto* edit = Add<TCtrlDBEdit>(10, 10);
    edit->SetWidth(120);
    auto* combo = Colours(Add<TCtrlDBComboBox>(150, 10));
    combo->SetWidth(120);
    auto* memo = Add<TCtrlDBMemo>(10, 60);
    memo->SetWidth(200);
    AttachAll();
    Type(edit, QStringLiteral("París"));
    SendMessageW(combo->HostedChild, CB_SETCURSEL, 2, 0);
    Type(memo, QStringLiteral("Tienen columna"));
    TCanvas canvas(300, 200);
    list.PaintSnapshot(canvas.Graphics.get(), 0, 0, RECT{0, 0, 300, 200});
    QImage picture(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            picture.setPixel(x, y, canvas.Pixel(x, y));
    // The dark pixels of a box's inside (its outline left out), relative to its corner.
    const auto inkIn = [](const QImage& image, QRect box) {
        QRect ink;
        for (int y = box.top() + 1; y < box.bottom(); ++y)
            for (int x = box.left() + 1; x < box.right(); ++x)
                if (qGray(image.pixel(x, y)) < 100)
                    ink |= QRect(x - box.left(), y - box.top(), 1, 1);
        return ink;
    };
    const struct {
        const char* what;
        TCtrlDBTestObj* control;
        int textWidth;  // columns of the box that hold text, from its left
    } cases[] = {{"edit", edit, 120}, {"combo box", combo, 90}, {"memo", memo, 170}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage screen = TestWindowWidget(c.control->HostedChild)->grab().toImage();
        // The first line, above the bottom of the memo's box.
        const int rows = std::min(c.control->Height, 24);
        const QRect onScreen = inkIn(screen, QRect(0, 0, c.textWidth, rows));
        const QRect pictured = inkIn(picture, QRect(c.control->Left, c.control->Top, c.textWidth, rows));
        ASSERT_FALSE(onScreen.isEmpty());
        ASSERT_FALSE(pictured.isEmpty());
        EXPECT_GE(pictured.left(), 3) << "off the frame";
        EXPECT_NEAR(pictured.left(), onScreen.left(), 1);
        EXPECT_NEAR(pictured.top(), onScreen.top(), 2);
    }
    // The arrow: ink in the right end of the combo box, on screen and in the picture.
    const QImage screen = TestWindowWidget(combo->HostedChild)->grab().toImage();
    const QRect arrowEnd(combo->Width - 24, 0, 24, combo->Height);
    EXPECT_FALSE(inkIn(screen, arrowEnd).isEmpty());
    EXPECT_FALSE(inkIn(picture, arrowEnd.translated(combo->Left, combo->Top)).isEmpty());
    TestSetScreenPixelsPerInch(0);
}

// A memo typed as one long line shows in its picture (the result document's) as the field shows
// it: wrapped at the memo's width, a box as tall as its lines, no ink past its right edge.
TEST_F(HostedAnswersTest, TheMemosPictureWrapsALongLineAtItsWidth)
{
    auto* memo = Add<TCtrlDBMemo>(10, 10);
    memo->SetWidth(100);
    memo->SetBackground(0x00FFFF00);
    AttachAll();
    // The height of the box's picture: its black outline runs down its left edge.
    const auto boxHeight = [&](const char* text, int& inkRight) {
        Type(memo, QString::fromUtf8(text));
        TCanvas canvas(300, 400);
        list.PaintSnapshot(canvas.Graphics.get(), 0, 0, RECT{0, 0, 300, 400});
        int height = 0;
        while (10 + height < 400 && canvas.Pixel(10, 10 + height) == 0)
            ++height;
        inkRight = 0;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 300; ++x)
                if (canvas.Pixel(x, y) != 0xFFFFFFu)
                    inkRight = std::max(inkRight, x);
        return height;
    };
    int inkRight = 0;
    const int line = boxHeight("uno", inkRight);
    ASSERT_GT(line, 5);
    const struct {
        const char* what;
        const char* text;
    } cases[] = {
        {"one line of words", "uno dos tres cuatro cinco seis siete ocho nueve diez once doce trece catorce"},
        {"the same in two lines", "uno dos tres\r\ncuatro cinco seis siete ocho nueve diez once doce trece catorce"},
    };
    for (const auto& c : cases) {
        EXPECT_GE(boxHeight(c.text, inkRight), 4 * line - 4) << c.what;
        EXPECT_LE(inkRight, 110) << c.what << ": nothing past the memo's right edge";
    }
}

}  // namespace
