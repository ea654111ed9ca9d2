// The running reader on the demo book, driven as a reader drives it: the exercise page answered
// and marked, its typed answers where the page draws them and on the printed page, tool tips of
// the book window and of the page's text, the Ctrl key after the settings dialog and the bar
// buttons after their drop-downs.
#include "controls/dialogs/WndDialogBox.h"
#include "controls/dialogs/WndPopup.h"
#include "controls/dialogs/WndToolBar.h"
#include "controls/fields/CtrlDBField.h"
#include "controls/records/Pagina.h"
#include "controls/widgets/CtrlButton.h"
#include "controls/widgets/CtrlDBButton.h"
#include "controls/widgets/CtrlText.h"
#include "platform/win32/WinPrint.h"
#include "reader/settings/ReaderConfig.h"
#include "reader/forms/BookPrint.h"
#include "reader/page/LstPagina.h"
#include "reader/page/WndContent.h"
#include "tests/fixtures/ModalAnswer.h"
#include "tests/reader/ReaderFixture.h"
#include "windows/Language.h"
#include "windows/StyleWindow.h"
#include "windows/WndScrollBar.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDialog>
#include <QKeyEvent>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <map>
#include <set>
#include <string>

using readertest::ReaderFixture;

namespace {

constexpr int kExercisePage = 300;

// The window object behind the active window, when it is one of the program's own.
template <class T>
T* ActiveWindowObject()
{
    return dynamic_cast<T*>(reinterpret_cast<TNativeWindow*>(GetWindowLongPtrW(GetActiveWindow(), GWLP_USERDATA)));
}

RECT ScreenRect(HWND hwnd)
{
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

RECT Intersection(const RECT& a, const RECT& b)
{
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

class PageToolsTest : public ReaderFixture {
protected:
    TLstPagina& View() const { return *Book().PageView(); }
    template <class T = TCtrlObject>
    T* PageControl(const char* name) const
    {
        auto* control = dynamic_cast<T*>(View().GetPagina()->FindByName(QString::fromUtf8(name)));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    POINT OnScreen(int pageX, int pageY) const { return View().PageToScreen(POINT{pageX, pageY}); }
    POINT Centre(const TCtrlObject* c) const { return OnScreen(c->Left + c->Width / 2, c->Top + c->Height / 2); }
    // The visible page area of the view, on the screen: inside the frame's margins.
    RECT PageArea() const
    {
        const RECT view = ScreenRect(View().Handle);
        const RECT& m = View().Margins;
        return RECT{view.left + m.left, view.top + m.top, view.right - m.right, view.bottom - m.bottom};
    }

    void Click(POINT screen) const
    {
        TestAdvanceClock(int(GetDoubleClickTime()) + 1);  // a click of its own, never a double click
        TestMouse(WM_MOUSEMOVE, screen);
        TestMouse(WM_LBUTTONDOWN, screen);
        TestMouse(WM_LBUTTONUP, screen);
        ReportShown();
    }
    void Drag(const char* from, const char* to) const
    {
        const POINT a = Centre(PageControl(from)), b = Centre(PageControl(to));
        TestMouse(WM_MOUSEMOVE, a);
        TestMouse(WM_LBUTTONDOWN, a);
        TestMouse(WM_MOUSEMOVE, POINT{(a.x + b.x) / 2, (a.y + b.y) / 2});
        TestMouse(WM_MOUSEMOVE, b);
        TestMouse(WM_LBUTTONUP, b);
        ReportShown();
    }
    // Typed key by key into the field, as the keyboard types.
    void Type(const char* name, const QString& text) const
    {
        const HWND field = PageControl<TCtrlDBField>(name)->HostedChild;
        ASSERT_NE(field, nullptr) << name;
        SetFocus(field);
        for (QChar ch : text) {
            const UINT key = ch.isLetterOrNumber() ? ch.toUpper().unicode() : (ch == u' ' ? VK_SPACE : 0);
            TestKey(key, true, QString(ch));
            TestKey(key, false);
        }
        ReportShown();
    }
    // Answers the exercise page right but for the free answer, which is never marked right: 14 of
    // 15 points.
    void AnswerTheExercises() const
    {
        Click(Centre(PageControl("Las plantas hacen la fotosíntesis")));
        Click(Centre(PageControl("Seis patas")));
        Type("Capital de Francia", QStringLiteral("paris"));
        Type("Patas de una araña", QStringLiteral(" 8 "));
        Type("Número pi", QStringLiteral("3.141"));
        Type("Qué es un vertebrado", QStringLiteral("Tienen columna"));
        SendMessageW(PageControl<TCtrlDBField>("La gallina es un")->HostedChild, CB_SETCURSEL, 2, 0);
        Drag("Pez", "Branquias");
        Drag("Perro", "Pulmones");
    }
};

struct MarkCase {
    const char* what;
    QLocale locale;
    bool answered;
    const char* mark;
};

// The page's "Corregir" button marks the page: the mark message shows the mark out of 10 with
// two decimals after the interface's decimal comma, whatever the machine's locale, while the
// reader's window waits.
TEST_F(PageToolsTest, CorregirShowsTheMarkOfTheAnsweredExercisePage)
{
    const MarkCase cases[] = {
        {"answered, C locale", QLocale::c(), true, "9,33"},
        {"answered, English locale", QLocale(QLocale::English, QLocale::UnitedStates), true, "9,33"},
        {"answered, Spanish locale", QLocale(QLocale::Spanish, QLocale::Spain), true, "9,33"},
        {"untouched: the wrong check box costs more than nothing earns", QLocale::c(), false, "0,00"},
    };
    ReaderSettings.ExamSavePDF = false;  // the result document and its student form are tested apart
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.what);
        QLocale::setDefault(c.locale);
        const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
        Command(cmGoToBlock, 101);
        Command(cmGoToBlock, kExercisePage);
        ASSERT_EQ(View().GetPagina()->GetCode(), kExercisePage);
        if (c.answered)
            AnswerTheExercises();
        QString text, caption;
        bool formEnabled = true;
        int boxes = 0;
        QTimer::singleShot(0, [&] {
            auto* box = ActiveWindowObject<TWndDialogBox>();
            if (!box)
                return;
            ++boxes;
            text = box->Text;
            caption = box->Caption;
            formEnabled = IsWindowEnabled(form->Handle);
            TestKey(VK_RETURN, true);
        });
        Click(Centre(PageControl("Botón de corregir")));
        QCoreApplication::processEvents();
        EXPECT_EQ(boxes, 1);
        EXPECT_EQ(caption, QStringLiteral("Resultado de la prueba"));
        EXPECT_TRUE(text.endsWith(QStringLiteral("La nota obtenida en la prueba es  <B>") + QString::fromUtf8(c.mark)))
            << text.toStdString();
        EXPECT_FALSE(formEnabled) << "the reader's window waits while the mark is shown";
        EXPECT_TRUE(IsWindowEnabled(form->Handle));
        Key(VK_NEXT);
        EXPECT_EQ(CurrentBlock(), 104) << "the keys turn the pages again";
    }
}

// The mark message takes the mouse from the page; when the reader then goes to another window
// (the index, a tool bar) the "Corregir" button is no longer drawn lit, hovered or pressed.
TEST_F(PageToolsTest, CorregirIsNoLongerLitOnceTheMouseIsOverAnotherWindow)
{
    ReaderSettings.ExamSavePDF = false;
    Command(cmGoToBlock, kExercisePage);
    auto* button = PageControl<TCtrlDBButton>("Botón de corregir");
    int boxes = 0;
    QTimer::singleShot(0, [&] {
        if (ActiveWindowObject<TWndDialogBox>()) {
            ++boxes;
            TestKey(VK_RETURN, true);
        }
    });
    Click(Centre(button));
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes, 1);
    EXPECT_EQ(button->State, 1) << "still under the mouse";
    const RECT content = ScreenRect(Book().ContentWindow()->GetHandle());
    const POINT beside{content.left - 20, (content.top + content.bottom) / 2};
    ASSERT_NE(WindowFromPoint(beside), View().Handle);
    TestMouse(WM_MOUSEMOVE, beside);
    ReportShown();
    EXPECT_EQ(button->State, 0);
    EXPECT_FALSE(button->Pressed);
}

// The typed answers sit where the page draws their controls, at every zoom and scroll, framed so
// that the reader sees where to type, and never over the content window's frame.
TEST_F(PageToolsTest, AnswerFieldsSitOnTheirControlsInsideThePageArea)
{
    Command(cmGoToBlock, kExercisePage);
    TWndContent& content = *Book().ContentWindow();
    struct Case {
        const char* what;
        float zoom;
        int scrollX, scrollY;  // as far as the page goes
    } cases[] = {{"zoom 1", 1.0f, 0, 0},
                 {"zoom 0.5", 0.5f, 0, 0},
                 {"zoom 1.3", 1.3f, 0, 0},
                 {"zoom 1.3 scrolled sideways and down, fields under the frame", 1.3f, 80, 200}};
    const char* const fields[] = {"Capital de Francia", "Patas de una araña", "Número pi", "Qué es un vertebrado",
                                  "La gallina es un"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        content.SetZoom(c.zoom);
        content.HorzBar->SetPosition(c.scrollX);
        content.VertBar->SetPosition(c.scrollY);
        content.ApplyScroll();
        ReportShown();
        EXPECT_EQ(View().ScrollY, c.scrollY);
        const RECT area = PageArea();
        for (const char* name : fields) {
            SCOPED_TRACE(name);
            auto* control = PageControl<TCtrlDBField>(name);
            ASSERT_NE(control->HostedChild, nullptr);
            const RECT field = ScreenRect(control->HostedChild);
            const POINT corner = OnScreen(control->Left, control->Top);
            EXPECT_NEAR(field.left, corner.x, 1);
            EXPECT_NEAR(field.top, corner.y, 1);
            EXPECT_NEAR(field.right - field.left, control->Width * c.zoom, 1);
            EXPECT_NEAR(field.bottom - field.top, control->Height * c.zoom, 1);
            // What shows of the field is what its parent window leaves of it.
            const RECT shown = Intersection(field, ScreenRect(GetParent(control->HostedChild)));
            if (shown.right > shown.left && shown.bottom > shown.top) {
                EXPECT_GE(shown.left, area.left);
                EXPECT_GE(shown.top, area.top);
                EXPECT_LE(shown.right, area.right);
                EXPECT_LE(shown.bottom, area.bottom);
            }
        }
    }
    // A one-line answer shows its frame against the page.
    content.SetZoom(1.0f);
    ReportShown();
    QWidget* edit = TestWindowWidget(PageControl<TCtrlDBField>("Capital de Francia")->HostedChild);
    ASSERT_NE(edit, nullptr);
    const QImage picture = edit->grab().toImage();
    EXPECT_NE(picture.pixelColor(0, picture.height() / 2),
              picture.pixelColor(picture.width() / 2, picture.height() / 2));
}

// F6 enlarges the page and the answers typed on it alike: the text in each field grows with the
// field's box, as the page's own text does, and a second F6 brings it back.
TEST_F(PageToolsTest, F6ZoomsTheTypedAnswersWithTheirFields)
{
    Command(cmGoToBlock, kExercisePage);
    Type("Capital de Francia", QStringLiteral("París"));
    Type("Patas de una araña", QStringLiteral("8"));
    Type("Número pi", QStringLiteral("3,14"));
    Type("Qué es un vertebrado", QStringLiteral("Tienen columna"));
    SendMessageW(PageControl<TCtrlDBField>("La gallina es un")->HostedChild, CB_SETCURSEL, 2, 0);
    const char* const fields[] = {"Capital de Francia", "Patas de una araña", "Número pi", "Qué es un vertebrado",
                                  "La gallina es un"};
    const auto widget = [this](const char* name) {
        return TestWindowWidget(PageControl<TCtrlDBField>(name)->HostedChild);
    };
    // How tall the typed text inks in the field's picture.
    const auto inkHeight = [&](const char* name) {
        const QImage picture = widget(name)->grab().toImage();
        int top = picture.height(), bottom = -1;
        for (int y = 3; y < picture.height() - 3; ++y)
            for (int x = 3; x < picture.width() - 3; ++x)
                if (qGray(picture.pixel(x, y)) < 96) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        return bottom - top + 1;
    };
    std::map<std::string, int> normal;
    for (const char* name : fields)
        normal[name] = widget(name)->font().pixelSize();
    const int normalInk = inkHeight("Capital de Francia");
    ASSERT_GT(normalInk, 5);

    Key(VK_F6);
    ASSERT_EQ(Book().ContentWindow()->GetZoom(), 1.3f);
    for (const char* name : fields)
        EXPECT_NEAR(widget(name)->font().pixelSize(), normal[name] * 1.3, 1) << name;
    EXPECT_GT(inkHeight("Capital de Francia"), normalInk) << "París shows larger";

    Key(VK_F6);
    ASSERT_EQ(Book().ContentWindow()->GetZoom(), 1.0f);
    for (const char* name : fields)
        EXPECT_EQ(widget(name)->font().pixelSize(), normal[name]) << name;
    EXPECT_EQ(inkHeight("Capital de Francia"), normalInk);
    EXPECT_EQ(GetControlText(PageControl<TCtrlDBField>("Capital de Francia")->HostedChild), u"París");
}

class PrintPageTest : public PageToolsTest {
protected:
    void Configure() override
    {
        ReaderSettings.PrintPages = true;
        ReaderSettings.ImprDescrip1 = QStringLiteral("Colegio del Sur");
        ReaderSettings.ImprDescrip2 = QStringLiteral("Curso de repaso");
    }
    void SetUp() override
    {
        PageToolsTest::SetUp();
        previousHook = SetPrintDialogHook([this] { return pdf; });
    }
    void TearDown() override
    {
        SetPrintDialogHook(previousHook);
        PageToolsTest::TearDown();
    }
    QString PrintedText() const
    {
        QProcess process;
        process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        process.waitForFinished(30000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }
    // The first printed sheet at 96 pixels per inch: one pixel is one page unit.
    QImage Sheet() const
    {
        QProcess process;
        process.start(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                       QStringLiteral("-singlefile"), pdf, dir.File(QStringLiteral("hoja"))});
        process.waitForFinished(30000);
        return QImage(dir.File(QStringLiteral("hoja.png")));
    }
    // Where a page point lies on the sheet: the page starts 28 mm from the paper's left and 15 mm
    // from its top.
    static QPoint OnSheet(int pageX, int pageY)
    {
        return QPoint(pageX + int(std::lround(28 * 96 / 25.4)), pageY + int(std::lround(15 * 96 / 25.4)));
    }

    // What the print form showed as it opened.
    struct OpenedForm {
        bool ticked = false;  // the page on screen
        int first = 0;        // the first number
    };
    // The print button, then "Imprimir" in its form. The form's loop runs the timer first: the
    // form is built and shown by then. Its printing runs a modal window of its own, and the form
    // is left however that ends.
    OpenedForm PrintWithTheButton()
    {
        OpenedForm opened;
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<TFormBookPrint*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            QTreeWidgetItem* node = form->VirtualTree->TreeView->currentItem();
            opened.ticked = node && NodeData(node)->Code == kExercisePage && node->checkState(0) == Qt::Checked;
            opened.first = form->UpDnPageNum->value();
            form->BtnPrint->click();
            if (form->isVisible())
                form->reject();
        });
        Command(cmPrint);
        return opened;
    }

    QString pdf = dir.File(QStringLiteral("impreso.pdf"));
    TPrintDialogHook previousHook;
};

// The print button prints the page on screen: the form opens with that page ticked and numbered
// as the tree counts it, and the sheet carries the number and the footer texts.
TEST_F(PrintPageTest, ThePrintButtonPrintsThePageOnScreenNumberedWithItsFooter)
{
    Command(cmGoToBlock, kExercisePage);
    const OpenedForm opened = PrintWithTheButton();
    EXPECT_TRUE(opened.ticked);
    EXPECT_EQ(opened.first, 4);  // the fourth page of the demo's tree

    const QString printed = PrintedText();
    EXPECT_TRUE(printed.contains(QStringLiteral("Capital de Francia:"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(LanguageText(QStringLiteral("PrintPageText")) + QStringLiteral(" 4")));
    EXPECT_TRUE(printed.contains(QStringLiteral("Colegio del Sur")));
    EXPECT_TRUE(printed.contains(QStringLiteral("Curso de repaso")));
}

// While the print dialog is open the reader shows no window of its own but the two print forms:
// the window that holds the page's fields while they print stays hidden.
TEST_F(PrintPageTest, WhileThePrintDialogIsOpenOnlyThePrintFormsShow)
{
    Command(cmGoToBlock, kExercisePage);
    const auto shown = [] {
        std::set<QWidget*> windows;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible())
                windows.insert(window);
        return windows;
    };
    const std::set<QWidget*> before = shown();
    std::set<std::string> appeared;
    SetPrintDialogHook([&] {
        for (QWidget* window : shown())
            if (!before.count(window))
                appeared.insert(window->metaObject()->className());
        return pdf;
    });
    PrintWithTheButton();
    EXPECT_EQ(appeared, (std::set<std::string>{"TFormBookPrint", "TFormBookPrinting"}));
}

// The page's answer fields are windows of their own: the printed exercise page draws each of
// them beside its question, as the page shows it.
TEST_F(PrintPageTest, APrintedExercisePageHasItsAnswerFields)
{
    Command(cmGoToBlock, kExercisePage);
    TFormBookPrinting printing;
    printing.Pages = {{kExercisePage, 4}};
    EXPECT_EQ(printing.Print(), 1);

    // Each field's frame (its top edge: an empty memo is no taller) is drawn where the page has
    // the field.
    const QImage sheet = Sheet();
    ASSERT_FALSE(sheet.isNull());
    for (const char* name :
         {"Capital de Francia", "Patas de una araña", "Número pi", "Qué es un vertebrado", "La gallina es un"}) {
        SCOPED_TRACE(name);
        const TCtrlObject* field = PageControl(name);
        int inked = 0;
        for (int x = field->Left + 2; x < field->Left + field->Width - 2; ++x)
            for (int y = field->Top - 2; y <= field->Top + 2; ++y)
                inked += qGray(sheet.pixel(OnSheet(x, y))) < 128;
        EXPECT_GT(inked, (field->Width - 4) / 2);
    }
}

// On paper the answers keep the inner margin the fields give them on screen, clear of the
// fields' frames, and the combo box keeps its arrow.
TEST_F(PrintPageTest, PrintedFieldsShowTheirTextAndArrowAsOnScreen)
{
    Command(cmGoToBlock, kExercisePage);
    Type("Capital de Francia", QStringLiteral("París"));
    Type("Patas de una araña", QStringLiteral("8"));
    SendMessageW(PageControl<TCtrlDBField>("La gallina es un")->HostedChild, CB_SETCURSEL, 2, 0);
    PrintWithTheButton();
    const QImage sheet = Sheet();
    ASSERT_FALSE(sheet.isNull());
    // The dark pixels inside a box (its outline left out), relative to its corner; a box on the
    // sheet is given in page units.
    const auto inkIn = [](const QImage& image, QRect box, QPoint (*place)(int, int)) {
        QRect ink;
        for (int y = box.top() + 1; y < box.bottom(); ++y)
            for (int x = box.left() + 1; x < box.right(); ++x)
                if (qGray(image.pixel(place(x, y))) < 100)
                    ink |= QRect(x - box.left(), y - box.top(), 1, 1);
        return ink;
    };
    const auto asIs = [](int x, int y) { return QPoint(x, y); };
    for (const char* name : {"Capital de Francia", "Patas de una araña", "La gallina es un"}) {
        SCOPED_TRACE(name);
        const auto* field = PageControl<TCtrlDBField>(name);
        const QImage screen = TestWindowWidget(field->HostedChild)->grab().toImage();
        const int textWidth = field->Width - 24;  // left of a combo box's arrow
        const QRect onScreen = inkIn(screen, QRect(0, 0, textWidth, screen.height()), asIs);
        const QRect printed = inkIn(sheet, QRect(field->Left, field->Top, textWidth, field->Height), OnSheet);
        ASSERT_FALSE(onScreen.isEmpty());
        ASSERT_FALSE(printed.isEmpty());
        EXPECT_GE(printed.left(), 3) << "clear of the frame";
        EXPECT_NEAR(printed.left(), onScreen.left(), 1);
        EXPECT_NEAR(printed.top(), onScreen.top(), 2);
    }
    const auto* combo = PageControl<TCtrlDBField>("La gallina es un");
    const QRect arrowEnd(combo->Left + combo->Width - 24, combo->Top, 24, combo->Height);
    EXPECT_FALSE(inkIn(sheet, arrowEnd, OnSheet).isEmpty()) << "the combo box's arrow";
}

// The page on screen prints with the answers the reader gave there, as the result document
// draws them: the typed texts, the combo box's choice, the ticked box, the chosen option and the
// arrow of the joined blocks.
TEST_F(PrintPageTest, ThePageOnScreenPrintsWithTheReadersAnswers)
{
    Command(cmGoToBlock, kExercisePage);
    PrintWithTheButton();
    const QImage unanswered = Sheet();
    ASSERT_FALSE(unanswered.isNull());

    Type("Capital de Francia", QStringLiteral("París"));
    SendMessageW(PageControl<TCtrlDBField>("La gallina es un")->HostedChild, CB_SETCURSEL, 2, 0);
    Type("Qué es un vertebrado", QStringLiteral("Tienen columna"));
    Click(Centre(PageControl("Las plantas hacen la fotosíntesis")));
    Click(Centre(PageControl("Seis patas")));
    Drag("Pez", "Branquias");
    PrintWithTheButton();

    const QString printed = PrintedText();
    for (const char* answer : {"París", "Ave", "Tienen columna"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(answer))) << answer << "\n" << printed.toStdString();
    const QImage answered = Sheet();
    ASSERT_EQ(answered.size(), unanswered.size());
    const auto box = [this](const char* name) {
        const TCtrlObject* c = PageControl(name);
        return QRect(c->Left, c->Top, c->Width, c->Height);
    };
    const struct {
        const char* what;
        QRect page;  // in page units
    } changed[] = {
        {"the ticked box", box("Las plantas hacen la fotosíntesis")},
        {"the chosen option", box("Seis patas")},
        {"the arrow between the joined blocks", QRect(box("Pez").topRight(), box("Branquias").bottomLeft())},
    };
    for (const auto& c : changed) {
        SCOPED_TRACE(c.what);
        int differing = 0;
        for (int x = c.page.left(); x <= c.page.right(); ++x)
            for (int y = c.page.top(); y <= c.page.bottom(); ++y)
                differing += answered.pixel(OnSheet(x, y)) != unanswered.pixel(OnSheet(x, y));
        EXPECT_GT(differing, 10);
    }
}

// Keys as Qt hands them to the answer box with the caret: the book's keys work from it, and the
// typing stays in it.
TEST_F(PageToolsTest, BookKeysWorkWhileAnAnswerBoxHasTheCaret)
{
    Command(cmGoToBlock, kExercisePage);
    const auto field = [this] { return PageControl<TCtrlDBField>("Capital de Francia")->HostedChild; };
    ASSERT_NE(field(), nullptr);
    SetFocus(field());
    const auto press = [&](int qtKey, const QString& text = QString(), Qt::KeyboardModifiers modifiers = {}) {
        QWidget* widget = TestWindowWidget(field());
        ASSERT_NE(widget, nullptr);
        QKeyEvent down(QEvent::KeyPress, qtKey, modifiers, text);
        QCoreApplication::sendEvent(widget, &down);
        QKeyEvent up(QEvent::KeyRelease, qtKey, modifiers, text);
        QCoreApplication::sendEvent(widget, &up);
        ReportShown();
    };
    const struct {
        const char* Name;
        int QtKey;
        const char* Text;
        std::function<bool()> Done;
    } cases[] = {
        {"typing stays in the box", Qt::Key_R, "R", [&] { return GetControlText(field()) == u"R"; }},
        {"so do characters without a key of their own", Qt::Key_Period, ".",
         [&] { return GetControlText(field()) == u"R."; }},
        {"and accented letters", Qt::Key_Aacute, "á", [&] { return GetControlText(field()) == u"R.á"; }},
        {"F4 hides the index", Qt::Key_F4, "", [&] { return !Index().Visible; }},
        {"F4 shows it again", Qt::Key_F4, "", [&] { return Index().Visible; }},
        {"F6 zooms in", Qt::Key_F6, "", [&] { return Book().GetZoom() == 1.3f; }},
        {"F6 zooms back", Qt::Key_F6, "", [&] { return Book().GetZoom() == 1.0f; }},
        {"F9 shows the magnifier", Qt::Key_F9, "", [&] { return Book().IsZoomActive(); }},
        {"F9 hides it", Qt::Key_F9, "", [&] { return !Book().IsZoomActive(); }},
        {"the box kept what was typed", Qt::Key_F5, "", [&] { return GetControlText(field()) == u"R.á"; }},
        {"Page Down turns the page", Qt::Key_PageDown, "", [&] { return CurrentBlock() != kExercisePage; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        press(c.QtKey, QString::fromUtf8(c.Text));
        EXPECT_TRUE(c.Done());
    }
    // With Ctrl held, Page Down goes on to the next topic.
    Command(cmGoToBlock, kExercisePage);
    Command(cmNextTopic);
    const int nextTopic = CurrentBlock();
    Command(cmGoToBlock, kExercisePage);
    SetFocus(field());
    press(Qt::Key_PageDown, QString(), Qt::ControlModifier);
    EXPECT_EQ(CurrentBlock(), nextTopic);
}

// The stretch-mode key shows its tip; the next one takes the place of the last, and each tip is
// as big as its text in its bubble.
TEST_F(PageToolsTest, EachStretchModeTipReplacesTheLastAndFitsItsText)
{
    std::vector<std::weak_ptr<const bool>> tips;
    for (int i = 0; i < 4; ++i) {
        Key(VK_F3);
        ASSERT_NE(Book().CurrentPopup(), nullptr);
        tips.push_back(Book().CurrentPopup()->Liveness());
        auto* tip = static_cast<TWndToolTip*>(Book().CurrentPopup());
        ASSERT_NE(tip->Label, nullptr);
        ASSERT_NE(tip->CurrentStyle, nullptr);
        const RECT& margins = tip->CurrentStyle->BackInfo.ClRect;
        EXPECT_EQ(tip->Width, margins.left + margins.right + tip->Label->Width);
        EXPECT_EQ(tip->Height, margins.top + margins.bottom + tip->Label->Height);
        EXPECT_LE(tip->Label->Width, tip->Label->TextWidth + 2) << tip->Text.toStdString();
        // The bubble adds a narrow margin around the text, no empty box, and fills what lies
        // under the text.
        EXPECT_LE(margins.left + margins.right, 24);
        EXPECT_LE(margins.top + margins.bottom, 24);
        const QImage picture = TestWindowPicture(tip->Handle);
        ASSERT_FALSE(picture.isNull());
        int clear = 0;
        for (int x = margins.left; x < tip->Width - margins.right; ++x)
            clear += picture.pixelColor(x, tip->Height / 2).alpha() < 255;
        EXPECT_EQ(clear, 0) << "see-through pixels under the text";
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(IsAlive(tips[std::size_t(i)])) << "tip " << i << " is still open";
    EXPECT_TRUE(IsAlive(tips[3]));
}

// F3 pressed while the pointer rests where the reader never saw it move: the tip points at the
// pointer, and goes when the mouse jumps away in one move.
TEST_F(PageToolsTest, TheStretchModeTipShowsAtThePointerAndGoesWhenTheMouseLeaves)
{
    QWidget* window = TestWindowWidget(form->Handle);
    ASSERT_NE(window, nullptr);
    SetCursorPos(5, 5);  // the last place the window layer saw the mouse
    const RECT view = ScreenRect(View().Handle);
    const POINT pointer{(view.left + view.right) / 2, (view.top + view.bottom) / 2};
    QCursor::setPos(pointer.x, pointer.y);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F3, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &release);
    auto* tip = dynamic_cast<TWndToolTip*>(Book().CurrentPopup());
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->X, pointer.x);
    EXPECT_EQ(tip->Y, pointer.y);
    const RECT bubble = ScreenRect(tip->Handle);
    EXPECT_LE(std::abs(bubble.left - pointer.x) + std::abs(bubble.top - pointer.y), tip->Width + tip->Height)
        << "the bubble touches the pointer";
    const std::weak_ptr<const bool> life = tip->Liveness();
    TestMouse(WM_MOUSEMOVE, POINT{pointer.x + 200, pointer.y + 150});
    ReportShown();
    EXPECT_FALSE(IsAlive(life)) << "the tip stays after the mouse left";
    EXPECT_EQ(Book().CurrentPopup(), nullptr);
}

// A tool tip of the page's marked-up text shows at the mouse and stays while the mouse is over
// its words; another one waits until it has gone.
TEST_F(PageToolsTest, ATextToolTipShowsOverItsWordsOneAtATime)
{
    const RECT words{100, 200, 180, 216};  // page units
    const POINT inside = OnScreen(120, 208);
    SetCursorPos(inside.x, inside.y);
    const auto hover = [this, &words](const QString& text) {
        auto record = std::make_unique<TWndTipCommand>(nullptr, cmToolTip);
        record->TipText = text;
        record->Rect = words;
        // As the text control asks: through the content window that holds the page.
        TWndBase::ExecuteCommand(Book().ContentWindow(), std::move(record));
        ReportShown();
    };
    hover(QStringLiteral("Respiran en el agua"));
    auto* tip = dynamic_cast<TWndToolTip*>(Book().CurrentPopup());
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->Text, QStringLiteral("Respiran en el agua"));
    EXPECT_EQ(tip->X, inside.x);
    EXPECT_EQ(tip->Y, inside.y);
    const POINT topLeft = OnScreen(words.left, words.top), bottomRight = OnScreen(words.right, words.bottom);
    EXPECT_EQ(tip->HotRect.left, topLeft.x);
    EXPECT_EQ(tip->HotRect.top, topLeft.y);
    EXPECT_EQ(tip->HotRect.right, bottomRight.x);
    EXPECT_EQ(tip->HotRect.bottom, bottomRight.y);
    EXPECT_EQ(tip->CloseDelay, 0);

    hover(QStringLiteral("Otra"));
    EXPECT_EQ(Book().CurrentPopup(), tip) << "the open tip stays";
    const std::weak_ptr<const bool> first = tip->Liveness();
    TestMouse(WM_MOUSEMOVE, inside);
    TestMouse(WM_MOUSEMOVE, POINT{bottomRight.x + 40, bottomRight.y + 40});
    ReportShown();
    EXPECT_FALSE(IsAlive(first)) << "the mouse left the words";
    EXPECT_EQ(Book().CurrentPopup(), nullptr);
    hover(QStringLiteral("Otra"));
    ASSERT_NE(Book().CurrentPopup(), nullptr);
    EXPECT_EQ(static_cast<TWndToolTip*>(Book().CurrentPopup())->Text, QStringLiteral("Otra"));

    // A command of that code without a tip record shows nothing.
    Book().CurrentPopup()->Close();
    ReportShown();
    Command(cmToolTip);
    EXPECT_EQ(Book().CurrentPopup(), nullptr);
}

// Ctrl+F12 opens the settings; the Ctrl key goes up while the dialog has the keyboard. The next
// Page Down turns one page, not one topic.
TEST_F(PageToolsTest, CtrlReleasedInTheSettingsDialogIsUpForTheNextKey)
{
    QWidget* window = TestWindowWidget(form->Handle);
    ASSERT_NE(window, nullptr);
    const auto send = [window](QKeyEvent event) { QCoreApplication::sendEvent(window, &event); };
    kovtest::ModalAnswer answer;
    answer.Is = [](QWidget& w) { return qobject_cast<QDialog*>(&w) != nullptr; };
    bool shown = false;
    answer.Answer = [&shown](QWidget& w) {
        shown = true;
        static_cast<QDialog&>(w).reject();
    };
    kovtest::AnswerModal(answer);
    send(QKeyEvent(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier));
    send(QKeyEvent(QEvent::KeyPress, Qt::Key_F12, Qt::ControlModifier));
    ReportShown();
    // Without the dialog there is no release inside it to test.
    ASSERT_TRUE(shown) << "Ctrl+F12 opens the settings dialog";
    ASSERT_EQ(CurrentBlock(), 101);
    send(QKeyEvent(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier));
    ReportShown();
    EXPECT_EQ(CurrentBlock(), 102);
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
}

// A right-bar button loses its hover look once its drop-down has done its work and the mouse is
// on the page, also when the drop-down opened a dialog.
TEST_F(PageToolsTest, ABarButtonIsNoLongerHighlightedAfterItsDropDownClosed)
{
    struct Case {
        const char* what;
        int opener, action;
    } cases[] = {{"zoom, then the magnifier", cmZoomTool, cmMagnifier},
                 {"find, then the go-to-page dialog", cmFindTool, cmGoToPageNumber}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TCtrlButton* opener = RightBarButton(c.opener);
        ASSERT_NE(opener, nullptr);
        POINT at{opener->Left + opener->Width / 2, opener->Top + opener->Height / 2};
        ClientToScreen(Book().RightBar()->GetHandle(), &at);
        Click(at);
        ASSERT_NE(Book().CurrentTool(), nullptr);
        TWndToolButton* tool = Book().CurrentTool();
        TCtrlButton* button = nullptr;
        for (int i = 0; i < tool->Controls->Count(); ++i)
            if (auto* b = dynamic_cast<TCtrlButton*>(tool->GetControl(i)); b && b->Action == c.action)
                button = b;
        ASSERT_NE(button, nullptr);
        POINT on{button->Left + button->Width / 2, button->Top + button->Height / 2};
        ClientToScreen(tool->GetHandle(), &on);
        QTimer::singleShot(0, [] { TestKey(VK_ESCAPE, true); });  // the dialog, where one opens
        Click(on);
        TestMouse(WM_MOUSEMOVE, OnScreen(300, 500));
        ReportShown();
        EXPECT_EQ(opener->State, kStateNormal);
        if (Book().IsZoomActive())
            Command(cmMagnifier);
    }
}

// A drop-down closed by a click on the page hands that press to the bar it was opened from, whose
// release goes to the page: the bar must still light a button only while the pointer is on it,
// the next time as the first. A hint left showing over the opener takes the next move, so the
// bar may see the press on the opener with no move before it.
TEST_F(PageToolsTest, ABarButtonIsLitOnlyWhileThePointerIsOnItAfterADropDownClosedByAClickOnThePage)
{
    const POINT page = OnScreen(300, 500);
    const HWND bar = Book().RightBar()->GetHandle();
    for (const bool hintFirst : {false, true})
        for (const int code : {cmFindTool, cmInsertTool, cmZoomTool}) {
            SCOPED_TRACE(hintFirst ? "its hint shown first" : "moved onto it");
            SCOPED_TRACE(code);
            TCtrlButton* opener = RightBarButton(code);
            ASSERT_NE(opener, nullptr);
            POINT at{opener->Left + opener->Width / 2, opener->Top + opener->Height / 2};
            ClientToScreen(bar, &at);
            for (const char* round : {"first", "second"}) {
                SCOPED_TRACE(round);
                TestMouse(WM_MOUSEMOVE, at);
                EXPECT_EQ(opener->State, kStateHover);
                if (hintFirst) {
                    ASSERT_TRUE(TestFireTimer(bar, kHintTimer));
                    TestMouse(WM_MOUSEMOVE, page);
                }
                Click(at);
                TWndToolButton* tool = Book().CurrentTool();
                ASSERT_NE(tool, nullptr);
                const std::weak_ptr<const bool> open = tool->Liveness();
                const TCtrlButton* first = static_cast<TCtrlButton*>(tool->GetControl(0));
                POINT on{first->Left + first->Width / 2, first->Top + first->Height / 2};
                ClientToScreen(tool->GetHandle(), &on);
                TestMouse(WM_MOUSEMOVE, on);
                Click(page);
                EXPECT_FALSE(IsAlive(open));
                EXPECT_EQ(opener->State, kStateNormal);
            }
        }
}

}  // namespace
