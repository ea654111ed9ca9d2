// The viewer forms, the viewer choice, the Flash control's commands and calls, the page wait
// and the Flash question, with viewers hosted in real windows of the layer.
#include "controls/base/CtrlList.h"
#include "controls/widgets/CtrlButton.h"
#include "media/controls/CtrlDBFlash.h"
#include "media/controls/CtrlDBQuestFlash.h"
#include "media/controls/CtrlDBWebFile.h"
#include "media/core/PlayerSettings.h"
#include "media/players/PlayerForms.h"
#include "media/protocol/ElementUrl.h"
#include "media/protocol/PlugProtocol.h"
#include "media/viewers/ActiveXViewers.h"
#include "media/viewers/FlashPlayer.h"
#include "media/viewers/VisorFlash.h"
#include "media/viewers/VisorForms.h"
#include "media/viewers/VisorWebFile.h"
#include "objects/BaseDatos.h"
#include "platform/activex/AcroPdf.h"
#include "platform/activex/CppWebBrowser.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusImage.h"
#include "platform/vcl/SysUtils.h"
#include "platform/webengine/WebContent.h"
#include "platform/webengine/WebView.h"
#include "platform/win32/WinEmbed.h"
#include "platform/win32/WinTest.h"
#include "platform/win32/WinUser.h"
#include "tests/fixtures/EventWait.h"
#include "tests/fixtures/LoopbackListener.h"
#include "tests/fixtures/MessageBoxes.h"
#include "tests/fixtures/Pixels.h"
#include "tests/fixtures/TestSupport.h"
#include "tests/media/viewers/SwfBuilder.h"
#include "windows/MainStyleList.h"
#include "windows/WndBase.h"
#include "windows/WndBasic.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

[[maybe_unused]] const bool kEngineFlagsSet = [] {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    return true;
}();

// A window that keeps every command that reaches it.
class TRecordingWindow : public TWndBase {
public:
    struct Received {
        int Code;
        std::intptr_t Value;
        QString Text;
    };
    std::vector<Received> Commands;
    void CreateParams(DWORD& style, DWORD&) override { style = WS_POPUP | WS_CLIPCHILDREN; }
    void HandleCommand(TWndCommand& command) override
    {
        Commands.push_back({command.Code, command.Value, command.Text ? *command.Text : QString()});
    }
};

std::unique_ptr<Gdiplus::Bitmap> Square(int width, int height, QColor colour)
{
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(width, height);
    kovtest::Picture(*bitmap).fill(colour);
    return bitmap;
}

class ViewersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.SetBounds(0, 0, 800, 600);
        hostHandle = host.GetHandle();
        ASSERT_TRUE(hostHandle);
        // Buttons are strips of four 16 × 14 states.
        StyleImages.FlashMin = Square(64, 14, Qt::red);
        StyleImages.FlashMaxim = Square(64, 14, Qt::green);
        StyleImages.FlashMinim = Square(64, 14, Qt::blue);
        StyleImages.FlashWnd = Square(64, 22, Qt::gray);
        StyleImages.FlashMax = Square(16, 14, Qt::yellow);
    }
    void TearDown() override
    {
        StyleImages = TStyleImages();
        TestProcessPosted();
    }

    TRecordingWindow host;
    HWND hostHandle = nullptr;
};

TEST(ViewerChoice, ExtensionTable)
{
    const struct {
        const char* name;
        TViewerKind kind;
        bool office;
    } cases[] = {
        {"doc.pdf", TViewerKind::Pdf, false},
        {"DOC.PDF", TViewerKind::Pdf, false},
        {"escena.co", TViewerKind::Cult3D, false},
        {"mundo.wrl", TViewerKind::Vrml, false},
        {"mundo.WRZ", TViewerKind::Vrml, false},
        {"pagina.htm", TViewerKind::WebBrowser, false},
        {"sin_extension", TViewerKind::WebBrowser, false},
        {"datos.xls", TViewerKind::WebBrowser, true},
        {"datos.XLS", TViewerKind::WebBrowser, false},
        {"a.xlsx", TViewerKind::WebBrowser, true},
        {"b.ppt", TViewerKind::WebBrowser, true},
        {"b.pptx", TViewerKind::WebBrowser, true},
        {"c.pps", TViewerKind::WebBrowser, true},
        {"c.ppsx", TViewerKind::WebBrowser, true},
        {"carpeta.pdf/x.htm", TViewerKind::WebBrowser, false},
        {"doc.pdf.htm", TViewerKind::WebBrowser, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ViewerKindForFile(QString::fromLatin1(c.name)), c.kind) << c.name;
        EXPECT_EQ(IsOfficeFile(QString::fromLatin1(c.name)), c.office) << c.name;
    }
}

TEST(ViewerChoice, OfficePageEscapesTheAddress)
{
    EXPECT_EQ(OfficeDocumentPage(QStringLiteral("http://h/a.xls")),
              QStringLiteral("<html><body><iframe src=\"http://h/a.xls\" width=\"100%\" height=\"100%\">"
                             "</iframe></body></html>"));
    EXPECT_EQ(OfficeDocumentPage(QStringLiteral("file:///x/\"><script>&.xls")),
              QStringLiteral("<html><body><iframe src=\"file:///x/&quot;&gt;&lt;script&gt;&amp;.xls\" width=\"100%\" "
                             "height=\"100%\"></iframe></body></html>"));
}

TEST_F(ViewersTest, EachFileGetsItsViewerClass)
{
    const std::pair<const char*, const char*> cases[] = {
        {"a.PDF", "TAcroPDF"},   {"b.co", "TCult3DP"},   {"c.wrz", "TblaxxunCC3D"}, {"d.htm", "TCppWebBrowser"},
        {"e", "TCppWebBrowser"}, {"f.xlsx", "TAcroPDF"}, {"g.pps", "TAcroPDF"},     {"h.XLS", "TCppWebBrowser"}};
    for (const auto& [name, cls] : cases) {
        TOleControlEx* viewer = CreateFileViewer(hostHandle, QString::fromLatin1(name));
        ASSERT_TRUE(viewer) << name;
        EXPECT_EQ(viewer->ClassName(), QLatin1String(cls));
        EXPECT_EQ(GetParent(viewer->Handle()), hostHandle);
        const HWND handle = viewer->Handle();
        DestroyWindow(handle);
        EXPECT_EQ(OleControlOf(handle), nullptr);
    }
}

// Pages each filled with one colour inside the writer's white margins.
void WriteColouredPdf(const QString& file, const std::vector<QColor>& colours)
{
    QPdfWriter writer(file);
    writer.setPageSize(QPageSize(QPageSize::A5));
    QPainter painter(&writer);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        if (i > 0)
            writer.newPage();
        painter.fillRect(QRect(0, 0, writer.width(), writer.height()), colours[i]);
    }
}

// Draws as the viewer does and counts the pages it drew.
class TCountingPdf : public TAcroPDF {
public:
    using TAcroPDF::TAcroPDF;
    QImage RenderPage(int page, int width) const override
    {
        ++Rendered;
        return TAcroPDF::RenderPage(page, width);
    }
    mutable int Rendered = 0;
};

QScrollArea* PdfArea(TAcroPDF& pdf) { return WindowWidget(pdf.Handle())->findChild<QScrollArea*>(); }

// The window layer's posted work and Qt's own (the scroll bars show and hide later).
void Settle()
{
    TestProcessPosted();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

bool SameColour(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 &&
           std::abs(a.blue() - b.blue()) < 12;
}

// A long document is laid out from its pages' sizes: opening it draws only the pages in view.
TEST_F(ViewersTest, ALongPdfDrawsOnlyThePagesItShows)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("largo.pdf"));
    std::vector<QColor> colours(40, QColor(Qt::blue));
    colours[0] = Qt::red;
    WriteColouredPdf(file, colours);
    ShowWindow(hostHandle, SW_SHOW);
    auto* pdf = new TCountingPdf(hostHandle);
    pdf->SetBounds(0, 0, 300, 200);
    ShowWindow(pdf->Handle(), SW_SHOW);
    pdf->SetSrc(file);
    Settle();
    ASSERT_EQ(pdf->PageCount(), 40);
    const QImage shown = pdf->Snapshot();
    EXPECT_TRUE(SameColour(shown.pixelColor(140, 100), Qt::red));
    EXPECT_LE(pdf->Rendered, 2);
    // The whole document is there to scroll through.
    QScrollBar* bar = PdfArea(*pdf)->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 39 * pdf->RenderPage(0, PdfArea(*pdf)->viewport()->width()).height());
    DestroyWindow(pdf->Handle());
}

// A document opens with its first page at the top and the scroll bar at its start; a new width
// keeps the view on the page it showed.
TEST_F(ViewersTest, APdfOpensAtItsTopAndTheViewFollowsItsPage)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("colores.pdf"));
    const std::vector<QColor> colours = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta};
    WriteColouredPdf(file, colours);
    ShowWindow(hostHandle, SW_SHOW);
    auto* pdf = new TAcroPDF(hostHandle);
    pdf->SetBounds(0, 0, 300, 200);
    ShowWindow(pdf->Handle(), SW_SHOW);
    pdf->SetSrc(file);
    Settle();
    QScrollArea* area = PdfArea(*pdf);
    QScrollBar* bar = area->verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->minimum());
    const QImage opened = pdf->Snapshot();
    EXPECT_TRUE(SameColour(opened.pixelColor(140, 100), Qt::red));
    // The thumb, at the top of the bar, is what looks darker there, not the groove below it.
    const QPoint thumb = bar->mapTo(area, QPoint(bar->width() / 2, 8));
    const QPoint groove = bar->mapTo(area, QPoint(bar->width() / 2, bar->height() - 8));
    EXPECT_LT(qGray(opened.pixel(thumb)), qGray(opened.pixel(groove)) - 40);

    // Scrolled a little into the fourth page, then the viewer grows wider (its pages taller).
    const int pageHeight = pdf->RenderPage(0, area->viewport()->width()).height();
    bar->setValue(3 * (pageHeight + 8) + 5);
    Settle();
    ASSERT_TRUE(SameColour(pdf->Snapshot().pixelColor(140, 100), Qt::yellow));
    pdf->SetBounds(0, 0, 450, 200);
    Settle();
    EXPECT_TRUE(SameColour(pdf->Snapshot().pixelColor(140, 100), Qt::yellow));
    pdf->SetBounds(0, 0, 250, 200);
    Settle();
    EXPECT_TRUE(SameColour(pdf->Snapshot().pixelColor(140, 100), Qt::yellow));

    // Opened again from the end, the document starts at its top.
    bar->setValue(bar->maximum());
    Settle();
    pdf->SetSrc(file);
    Settle();
    EXPECT_EQ(bar->value(), bar->minimum());
    EXPECT_TRUE(SameColour(pdf->Snapshot().pixelColor(140, 100), Qt::red));
    DestroyWindow(pdf->Handle());
}

// A script's result that comes after its wait has ended is dropped; it must not land in a
// later call's wait (nor in the frame of the call that gave up).
TEST_F(ViewersTest, AScriptResultThatComesAfterItsWaitIsDropped)
{
    auto* browser = dynamic_cast<TCppWebBrowser*>(CreateFileViewer(hostHandle, QStringLiteral("d.htm")));
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->EvaluateScript(QStringLiteral("'primero'"), 0), QString());
    EXPECT_EQ(browser->EvaluateScript(QStringLiteral("'segundo'")), QStringLiteral("segundo"));
    EXPECT_EQ(browser->EvaluateScript(QStringLiteral("'tercero'")), QStringLiteral("tercero"));
    DestroyWindow(browser->Handle());
}

TEST_F(ViewersTest, KeysInAViewerReachItsParentFirst)
{
    TOleControlEx* viewer = CreateFileViewer(hostHandle, QStringLiteral("x.co"));
    ASSERT_TRUE(viewer);
    std::vector<UINT> seen;
    host.OnDestroy = nullptr;
    TWndBasic parent;
    parent.OnMessage = [&](TWndBasic*, UINT message, WPARAM key, LPARAM) -> LRESULT {
        if (message == WM_KEYDOWN)
            seen.push_back(UINT(key));
        return message == WM_KEYDOWN && key == VK_NEXT;
    };
    SetParent(viewer->Handle(), parent.GetHandle());
    EXPECT_EQ(SendMessageW(viewer->Handle(), WM_KEYDOWN, VK_NEXT, 0), 0);
    SendMessageW(viewer->Handle(), WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(seen, (std::vector<UINT>{VK_NEXT, 'A'}));
    DestroyWindow(viewer->Handle());
}

TEST(VisorHitTest, BordersOfAFiveHundredByFourHundredForm)
{
    const struct {
        int x, y;
        UINT expected;
    } cases[] = {
        {0, 0, HTTOPLEFT},    {4, 4, HTTOPLEFT},    {4, 200, HTLEFT},          {4, 396, HTBOTTOMLEFT},
        {4, 395, HTLEFT},     {5, 0, HTTOP},        {250, 4, HTTOP},           {496, 4, HTTOPRIGHT},
        {495, 4, HTTOP},      {250, 396, HTBOTTOM}, {496, 396, HTBOTTOMRIGHT}, {496, 200, HTRIGHT},
        {495, 200, HTCLIENT}, {5, 5, HTCLIENT},     {250, 395, HTCLIENT},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UINT(VisorHitTest(c.x, c.y, 500, 400)), c.expected) << c.x << "," << c.y;
}

TEST_F(ViewersTest, FormAnswersItsBordersOnlyWhileNormal)
{
    auto* form = new TFormVisorFiles(hostHandle);
    form->SetBounds(100, 50, 500, 400);
    const HWND handle = form->GetHandle();
    EXPECT_EQ(SendMessageW(handle, WM_NCHITTEST, 0, MAKELPARAM(102, 52)), LRESULT(HTTOPLEFT));
    EXPECT_EQ(SendMessageW(handle, WM_NCHITTEST, 0, MAKELPARAM(598, 300)), LRESULT(HTRIGHT));
    form->SetWindowState(TWindowState::Maximized);
    EXPECT_NE(SendMessageW(handle, WM_NCHITTEST, 0, MAKELPARAM(1, 1)), LRESULT(HTTOPLEFT));
    form->SetWindowState(TWindowState::Normal);
    EXPECT_EQ(form->Left, 100);
    EXPECT_EQ(form->Width, 500);
    form->Close();
    TestProcessPosted();
}

// The window layer asks a form where the mouse lies: over a border the cursor shows it can be
// dragged, and a press there resizes the form until the release, the opposite border staying in
// place, down to the form's smallest size.
TEST_F(ViewersTest, AFormIsResizedByItsBorders)
{
    TPlayerSettings players;
    const struct {
        const char* what;
        bool movie;  // a movie form: 350 × 240 at the least
        POINT press, release;
        int cursor;               // over the press point; 0: not one of a border
        std::vector<int> bounds;  // left, top, width, height after the release
    } cases[] = {
        {"right border", false, {598, 250}, {648, 250}, IDC_SIZEWE, {100, 50, 550, 400}},
        {"left border", false, {101, 250}, {61, 260}, IDC_SIZEWE, {60, 50, 540, 400}},
        {"bottom border", false, {300, 448}, {300, 398}, IDC_SIZENS, {100, 50, 500, 350}},
        {"top-left corner", false, {101, 51}, {81, 31}, IDC_SIZENWSE, {80, 30, 520, 420}},
        {"bottom-right corner", false, {598, 448}, {548, 458}, IDC_SIZENWSE, {100, 50, 450, 410}},
        {"movie, left border past its smallest width", true, {101, 250}, {400, 250}, IDC_SIZEWE, {250, 50, 350, 400}},
        {"movie, top-right corner past both", true, {598, 51}, {300, 400}, IDC_SIZENESW, {100, 210, 350, 240}},
        {"inside: the press drags the form", false, {300, 250}, {350, 300}, 0, {150, 100, 500, 400}},
    };
    const auto isBorderCursor = [](HCURSOR cursor) {
        for (int id : {IDC_SIZEWE, IDC_SIZENS, IDC_SIZENWSE, IDC_SIZENESW})
            if (cursor == LoadCursorW(nullptr, MAKEINTRESOURCEW(id)))
                return true;
        return false;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TFormVisorBase* form = c.movie ? static_cast<TFormVisorBase*>(new TFormVisorVideo(hostHandle, false, players))
                                       : new TFormVisorFiles(hostHandle);
        form->SetBounds(100, 50, 500, 400);
        form->Show(true);
        TestMouse(WM_MOUSEMOVE, c.press);
        if (c.cursor)
            EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, MAKEINTRESOURCEW(c.cursor)));
        else
            EXPECT_FALSE(isBorderCursor(GetCursor()));
        TestMouse(WM_LBUTTONDOWN, c.press);
        TestMouse(WM_MOUSEMOVE, POINT{(c.press.x + c.release.x) / 2, (c.press.y + c.release.y) / 2});
        TestMouse(WM_MOUSEMOVE, c.release);
        TestMouse(WM_LBUTTONUP, c.release);
        EXPECT_EQ((std::vector<int>{form->Left, form->Top, form->Width, form->Height}), c.bounds);
        RECT native{};
        GetWindowRect(form->GetHandle(), &native);
        EXPECT_EQ((std::vector<int>{native.left, native.top, native.right - native.left, native.bottom - native.top}),
                  c.bounds);
        form->Close();
        TestProcessPosted();
    }
}

// A maximised form keeps its size: its borders are not borders then.
TEST_F(ViewersTest, AMaximisedFormIsNotResizedByItsEdges)
{
    auto* form = new TFormVisorFiles(hostHandle);
    form->SetBounds(100, 50, 500, 400);
    form->SetWindowState(TWindowState::Maximized);
    form->Show(true);
    const int width = form->Width;
    TestMouse(WM_LBUTTONDOWN, POINT{width - 2, 250});
    TestMouse(WM_MOUSEMOVE, POINT{width - 100, 250});
    TestMouse(WM_LBUTTONUP, POINT{width - 100, 250});
    EXPECT_EQ(form->Width, width);
    EXPECT_EQ(form->Left, 0);
    form->Close();
    TestProcessPosted();
}

TEST_F(ViewersTest, TitleButtonsAndDoubleClick)
{
    auto* form = new TFormVisorFiles(hostHandle);
    form->Show(true);
    ASSERT_TRUE(form->BtnMaxim && form->BtnMinim);
    // Close at the right, maximise two pixels left of it, restore in its place.
    EXPECT_EQ(form->BtnClose->Left, 640 - 16 - 4);
    EXPECT_EQ(form->BtnClose->Top, 4);
    EXPECT_EQ(form->BtnMaxim->Left, form->BtnClose->Left - 2 - 16);
    EXPECT_TRUE(form->BtnMaxim->Visible);
    EXPECT_FALSE(form->BtnMinim->Visible);
    form->DblClick(300, 10);
    EXPECT_EQ(form->WindowState, TWindowState::Maximized);
    EXPECT_FALSE(form->BtnMaxim->Visible);
    EXPECT_TRUE(form->BtnMinim->Visible);
    EXPECT_EQ(form->BtnMinim->Left, form->BtnMaxim->Left);
    // A maximised form is not dragged.
    form->MouseDown(300, 10);
    form->MouseMove(350, 40);
    form->MouseUp(350, 40);
    EXPECT_EQ(form->Left, 0);
    form->DblClick(300, 10);
    EXPECT_EQ(form->WindowState, TWindowState::Normal);
    form->Close();
    TestProcessPosted();
}

// A click on a title button as the pointer gives it; a later click never makes a double click.
void ClickButton(HWND form, const TCtrlButton* button)
{
    TestAdvanceClock(1000);
    const int x = button->Left + button->Width / 2, y = button->Top + button->Height / 2;
    TestMouseAt(form, WM_MOUSEMOVE, x, y);
    TestMouseAt(form, WM_LBUTTONDOWN, x, y);
    TestMouseAt(form, WM_LBUTTONUP, x, y);
}

// Every kind of form with a title strip, shown as its opener shows it.
const struct {
    const char* Name;
    std::function<TFormVisorFiles*(HWND owner)> Make;
} kTitledForms[] = {
    {"files", [](HWND owner) { return new TFormVisorFiles(owner); }},
    {"Flash", [](HWND owner) { return new TFormVisorFlash(owner); }},
    {"Flash tool", [](HWND owner) { return new TFormToolFlash(owner); }},
    {"web file",
     [](HWND owner) {
         auto* form = new TFormVisorWebFile(owner);
         form->Address = QStringLiteral("escena.co");
         return form;
     }},
    {"page viewer", [](HWND owner) { return new TFormCtrlDBVisor(owner); }},
};

TEST_F(ViewersTest, TitleButtonsOfEveryViewerFormWorkWhenClicked)
{
    for (const auto& kind : kTitledForms) {
        SCOPED_TRACE(kind.Name);
        TFormVisorFiles* form = kind.Make(hostHandle);
        form->SetWindowState(TWindowState::Maximized);
        form->Show(true);
        const HWND handle = form->GetHandle();
        ASSERT_TRUE(form->BtnMinim);
        ClickButton(handle, form->BtnMinim);
        EXPECT_EQ(form->WindowState, TWindowState::Normal);
        EXPECT_EQ(form->Width, 640);
        ClickButton(handle, form->BtnMaxim);
        EXPECT_EQ(form->WindowState, TWindowState::Maximized);
        bool closed = false;
        form->OnClose = [&closed] { closed = true; };
        ClickButton(handle, form->BtnClose);
        TestProcessPosted();
        EXPECT_TRUE(closed);
        EXPECT_FALSE(IsWindow(handle));
    }
}

// Esc and Alt+F4 typed in the form or in its viewer, and the desktop's close request, each close
// a viewer form as its close button does.
TEST_F(ViewersTest, EveryViewerFormClosesFromTheKeyboardAndTheDesktop)
{
    TPlayerSettings players;
    const struct {
        const char* Name;
        std::function<void(HWND form, HWND viewer)> Ask;
    } ways[] = {
        {"Esc",
         [](HWND form, HWND) {
             SetFocus(form);
             TestKey(VK_ESCAPE, true);
             TestKey(VK_ESCAPE, false);
         }},
        {"Alt+F4",
         [](HWND form, HWND) {
             SetFocus(form);
             TestKey(VK_MENU, true);
             TestKey(VK_F4, true);
             TestKey(VK_F4, false);
             TestKey(VK_MENU, false);
         }},
        {"Esc in the viewer",
         [](HWND form, HWND viewer) { SendMessageW(viewer ? viewer : form, WM_KEYDOWN, VK_ESCAPE, 0); }},
        {"the desktop's close", [](HWND form, HWND) { SendMessageW(form, WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const auto& way : ways) {
        for (const auto& kind : kTitledForms) {
            SCOPED_TRACE(std::string(kind.Name) + ", " + way.Name);
            TFormVisorFiles* form = kind.Make(hostHandle);
            form->SetWindowState(TWindowState::Maximized);
            form->Show(true);
            const HWND handle = form->GetHandle();
            bool closed = false;
            form->OnClose = [&closed] { closed = true; };
            way.Ask(handle, form->Viewer() ? form->Viewer()->Handle() : nullptr);
            TestProcessPosted();
            EXPECT_TRUE(closed);
            EXPECT_FALSE(IsWindow(handle));
        }
        SCOPED_TRACE(std::string("movie, ") + way.Name);
        auto* movie = new TFormVisorVideo(hostHandle, true, players);
        movie->Show(true);
        const HWND handle = movie->GetHandle();
        way.Ask(handle, nullptr);
        TestProcessPosted();
        EXPECT_FALSE(IsWindow(handle));
        EXPECT_EQ(PlayerFormCount(), 0);
    }
}

// Other keys still reach the book window behind the form, which takes the page keys.
TEST_F(ViewersTest, AViewerFormPassesOnTheKeysItDoesNotTake)
{
    std::vector<UINT> seen;
    TWndBasic book;
    book.OnMessage = [&](TWndBasic*, UINT message, WPARAM key, LPARAM) -> LRESULT {
        if (message == WM_KEYDOWN)
            seen.push_back(UINT(key));
        return 0;
    };
    auto* form = new TFormVisorFiles(book.GetHandle());
    form->Show(true);
    const HWND handle = form->GetHandle();
    for (const UINT key : {UINT(VK_NEXT), UINT(VK_F4), UINT('A')})
        SendMessageW(handle, WM_KEYDOWN, key, 0);
    TestProcessPosted();
    EXPECT_EQ(seen, (std::vector<UINT>{VK_NEXT, VK_F4, 'A'}));
    EXPECT_TRUE(IsWindow(handle));
    form->Close();
    TestProcessPosted();
}

TEST_F(ViewersTest, WithoutTheMaximisePicturesOnlyCloseIsThere)
{
    StyleImages.FlashMaxim.reset();
    auto* form = new TFormVisorFiles(hostHandle);
    EXPECT_TRUE(form->BtnClose);
    EXPECT_FALSE(form->BtnMaxim);
    EXPECT_FALSE(form->BtnMinim);
    form->Show(true);
    form->Close();
    TestProcessPosted();
}

TEST_F(ViewersTest, HostedViewerGoesBackToItsWindowWhenTheFormLetsItGo)
{
    TOleControlEx* viewer = CreateFileViewer(hostHandle, QStringLiteral("x.co"));
    viewer->SetBounds(10, 20, 30, 40);
    auto* form = new TFormVisorFiles(hostHandle);
    form->Show(true);
    form->SetViewer(viewer);
    EXPECT_EQ(GetParent(viewer->Handle()), form->GetHandle());
    EXPECT_EQ(viewer->Top, form->TitleHeight());
    // Restored, the form keeps its borders for itself; maximised, the viewer takes its width.
    EXPECT_EQ(viewer->Left, kVisorBorder);
    EXPECT_EQ(viewer->Width, form->Width - 2 * kVisorBorder);
    EXPECT_EQ(viewer->Top + viewer->Height, form->Height - kVisorBorder);
    form->SetWindowState(TWindowState::Maximized);
    EXPECT_EQ(viewer->Left, 0);
    EXPECT_EQ(viewer->Width, form->Width);
    EXPECT_EQ(viewer->Top + viewer->Height, form->Height);
    form->SetViewer(nullptr);
    EXPECT_EQ(GetParent(viewer->Handle()), hostHandle);
    EXPECT_EQ(viewer->Left, 10);
    EXPECT_EQ(viewer->Height, 40);
    form->Close();
    TestProcessPosted();
    EXPECT_TRUE(OleControlOf(viewer->Handle()));
    DestroyWindow(viewer->Handle());
}

TEST_F(ViewersTest, TheMaximisedViewerClosesWhenItsPageIsLeft)
{
    TCtrlDBWebFile web;
    web.ElementPath = QStringLiteral("escena.co");
    web.SetFlags(kFlagVisible | kFlagShowMaxButton);
    web.Left = 10;
    web.Top = 10;
    ASSERT_TRUE(web.Attach(&host, hostHandle));
    ASSERT_TRUE(web.Viewer());
    EXPECT_TRUE(web.HitMaxButton(330, 10));
    EXPECT_FALSE(web.HitMaxButton(329, 10));
    EXPECT_FALSE(web.HitMaxButton(330, 24));
    web.MouseUp(335, 15);
    ASSERT_TRUE(web.IsMaximized());
    EXPECT_EQ(GetParent(web.HostedChild), web.MaximizedForm->GetHandle());
    web.Detach();
    EXPECT_FALSE(web.IsMaximized());
    EXPECT_FALSE(web.HostedChild);
    TestProcessPosted();
}

TEST_F(ViewersTest, AMaximisedFormTakenDownWithItsOwnerIsForgotten)
{
    auto* owner = new TRecordingWindow;
    const HWND ownerHandle = owner->GetHandle();
    TCtrlDBWebFile web;
    web.ElementPath = QStringLiteral("mundo.wrl");
    web.SetFlags(kFlagVisible | kFlagShowMaxButton);
    ASSERT_TRUE(web.Attach(owner, ownerHandle));
    web.ShowMaximized();
    ASSERT_TRUE(web.IsMaximized());
    DestroyWindow(ownerHandle);
    TestProcessPosted();
    EXPECT_FALSE(web.IsMaximized());
    web.Detach();
}

TEST_F(ViewersTest, WithoutItsFlagOrPictureAViewerShowsNoMaximiseButton)
{
    TCtrlDBWebFile web;
    web.ReadProperty(u"ShowMaxButton", u"1");
    web.SetFlags(kFlagVisible);
    EXPECT_FALSE(web.HitMaxButton(320, 0));
    web.SetFlags(kFlagVisible | kFlagShowMaxButton);
    EXPECT_TRUE(web.HitMaxButton(320, 0));
    StyleImages.FlashMax.reset();
    EXPECT_FALSE(web.HitMaxButton(320, 0));
    const RECT r = web.GetControlRect();
    EXPECT_EQ(r.right, 320);
}

TEST_F(ViewersTest, AWebFileWithoutItsViewerPaintsGrey)
{
    TCtrlDBWebFile web;
    web.Left = 20;
    web.Top = 10;
    web.SetFlags(kFlagVisible);
    Gdiplus::Bitmap bitmap(400, 300);
    kovtest::Picture(bitmap).fill(Qt::white);
    {
        Gdiplus::Graphics graphics(&bitmap);
        web.Paint(&graphics, 10, 0, 0);
    }
    const QImage& image = kovtest::Picture(bitmap);
    EXPECT_EQ(image.pixelColor(10, 10), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(image.pixelColor(329, 249), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(image.pixelColor(9, 10), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(330, 100), QColor(Qt::white));
}

TEST(WebFileAddress, HttpOnlyInSmallLettersIsKept)
{
    EXPECT_EQ(WebFileAddress(QStringLiteral("http://ejemplo.org/a.htm"), 4, false),
              QStringLiteral("http://ejemplo.org/a.htm"));
    EXPECT_TRUE(WebFileAddress(QStringLiteral("HTTP://ejemplo.org/a.htm"), 4, false).startsWith(kInternalBaseUrl));
    EXPECT_TRUE(WebFileAddress(QStringLiteral("no_esta.htm"), 4, true).isEmpty());
}

// ---- Flash ----

TEST(FlashRequests, InvokeTextAndEscapedVideoData)
{
    EXPECT_EQ(FlashInvokeRequest(QStringLiteral("Evaluate"), QString()),
              QStringLiteral("<invoke name=\"Evaluate\" returntype=\"xml\"><arguments></arguments></invoke>"));
    EXPECT_EQ(FlashStringArgument(QStringLiteral("a<b>&\"c'")),
              QStringLiteral("<string>a&lt;b&gt;&amp;&quot;c&apos;</string>"));
}

// Waits on the event loop, delivering the layer's posted messages, until done() holds; false
// when it never does.
template <class Done>
bool Wait(Done&& done, int ms = 60000)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        TestProcessPosted();
        if (done())
            loop.quit();
    });
    poll.start(20);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

// Pixels of the picture that the test picks.
int CountPixels(const QImage& image, const std::function<bool(QColor)>& picked)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += picked(image.pixelColor(x, y));
    return count;
}

// A Flash control on a shown page window, whose movies are made by the test in the data folder
// and played by the Flash emulator through the internal protocol.
class FlashTest : public ViewersTest {
protected:
    void SetUp() override
    {
        ViewersTest::SetUp();
        previousSettings_ = DataSettings;
        DataSettings.DataFolder = data.Path();
        RegisterViewerTypes();
        ASSERT_TRUE(RegisterPlugProtocol());
        ShowWindow(hostHandle, SW_SHOW);
        flash.ElementCode = 7;
        flash.ElementName = QStringLiteral("Reloj <1>");
        // A movie the control can play, as every movie of the tests is: one of the book, which
        // the tests have not, would end in the reader's error box once its page asks for it.
        ASSERT_TRUE(Lay(kovtest::SwfMovie(), QStringLiteral("reloj.swf")));
        flash.SetFlags(kFlagVisible);
        ASSERT_TRUE(flash.Attach(&host, hostHandle));
        flash.SetOwnerWindow(&host);
        ASSERT_TRUE(flash.Player());
        // The test's movies raise "listo" once their script has run; every other command goes
        // on to the control.
        flash.Player()->OnFSCommand = [this](const QString& command, const QString& args) {
            if (command == u"listo")
                scriptRan_ = true;
            else
                flash.ExecuteBookCommand(command, args);
        };
    }
    void TearDown() override
    {
        flash.Detach();
        UnregisterPlugProtocol();
        DataSettings = previousSettings_;
        ViewersTest::TearDown();
    }
    std::vector<TRecordingWindow::Received> Posted()
    {
        TestProcessPosted();
        return std::exchange(host.Commands, {});
    }
    // Makes a movie in the data folder the control's.
    bool Lay(const kovtest::SwfMovie& movie, const QString& name)
    {
        QFile file(data.File(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(movie.Bytes()) < 0)
            return false;
        file.close();
        flash.ElementPath = name;
        flash.SetOptions(kOptionFlashFromDataFolder);
        return true;
    }
    // Plays a movie from the data folder; true once the emulator has loaded it, however long its
    // first start takes on a busy machine (only the program's own time limit ends that wait).
    bool Play(const kovtest::SwfMovie& movie, const QString& name)
    {
        if (!Lay(movie, name))
            return false;
        scriptRan_ = false;
        flash.Activate();
        return kovtest::WaitForEvent([this] {
            TestProcessPosted();
            return flash.Ready;
        });
    }
    bool WaitForScript()
    {
        return Wait([this] { return scriptRan_; });
    }
    QColor Pixel(int x, int y) { return flash.Player()->Snapshot().pixelColor(x, y); }
    static TWebView* View(TShockwaveFlash& player) { return WindowWidget(player.Handle())->findChild<TWebView*>(); }
    // Until the player's own word that its movie's first frame shows (or that the movie cannot
    // play), however long the emulator's first start takes on a busy machine; meanwhile runs
    // between the rounds of the event loop.
    static void WaitForTheFirstFrame(TShockwaveFlash& player, const std::function<void()>& meanwhile = nullptr)
    {
        kovtest::WaitForEvent([&] {
            TestProcessPosted();
            if (meanwhile)
                meanwhile();
            return View(player)->Notice().isEmpty();
        });
    }
    // A notice of the reader's, white on black.
    static bool LooksLikeNotice(const QImage& shot)
    {
        return shot.pixelColor(5, 5) == QColor(Qt::black) &&
               CountPixels(shot, [](QColor p) { return p.lightness() > 200; }) > 100;
    }
    // Once the control has given up on its movie, its view shows the reader's notice that says
    // so in place of the one that said it was loading, never the emulator's own error page, which
    // is red and orange.
    static void ExpectNotice(TShockwaveFlash& player)
    {
        QImage shot;
        const auto noticeShown = [&] {
            shot = player.Snapshot().convertToFormat(QImage::Format_RGB32);
            return LooksLikeNotice(shot);
        };
        ASSERT_TRUE(Wait([&] { return player.Failed() && noticeShown(); })) << "no notice";
        EXPECT_EQ(View(player)->Notice(), QString());
        EXPECT_EQ(CountPixels(shot, [](QColor p) { return p.red() > 200 && p.blue() < 120; }), 0);
    }

    kovtest::TempDir data;
    TCtrlDBFlash flash;

private:
    TDataSettings previousSettings_;
    bool scriptRan_ = false;
};

TEST_F(FlashTest, FSCommandTable)
{
    const struct {
        const char* command;
        const char* argument;
        int llamaBlq, llamaEle;
        int code;  // 0: nothing posted
        std::intptr_t value;
        const char* text;
    } cases[] = {
        {"elemento", "12", 0, 0, cmOpenElement, -12, ""},
        {"elemento", "inicio", 0, 0, cmElementByAlias, 0, "inicio"},
        {"pagina", "40", 0, 0, cmGoToBlock, 40, ""},
        {"bloque", "final", 0, 0, cmGoToAlias, 0, "final"},
        {"ejecutar", "", 5, 9, cmGoToBlock, 5, ""},
        {"ejecutar", "", 0, 9, cmOpenElement, 9, ""},
        {"ejecutar", "", 0, 0, 0, 0, ""},
        {"exec_script", "Calcula", 0, 0, cmRunScript, 0, "Calcula"},
        {"sig_pagina", "x", 0, 0, cmNextPage, 0, ""},
        {"ant_pagina", "", 0, 0, cmPreviousPage, 0, ""},
        {"Pagina", "3", 0, 0, 0, 0, ""},
        {"quit", "", 0, 0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        flash.LlamaBlq = c.llamaBlq;
        flash.LlamaEle = c.llamaEle;
        flash.Player()->RaiseFSCommand(QString::fromLatin1(c.command), QString::fromLatin1(c.argument));
        const auto posted = Posted();
        if (!c.code) {
            EXPECT_TRUE(posted.empty()) << c.command;
            continue;
        }
        ASSERT_EQ(posted.size(), 1u) << c.command;
        EXPECT_EQ(posted[0].Code, c.code) << c.command;
        if (*c.text)
            EXPECT_EQ(posted[0].Text, QString::fromLatin1(c.text)) << c.command;
        else
            EXPECT_EQ(posted[0].Value, c.value) << c.command;
    }
}

// Movies whose first frame calls fscommand or ExternalInterface.call("BookCommand", ...) move
// the book through the control.
TEST_F(FlashTest, AMoviesCommandsReachTheBook)
{
    using kovtest::Avm1;
    const struct {
        const char* name;
        std::function<void(Avm1&)> script;
        int code;
        std::intptr_t value;
        const char* text;
    } cases[] = {
        {"fscommand pagina", [](Avm1& a) { a.FSCommand("pagina", "5"); }, cmGoToBlock, 5, ""},
        {"fscommand sig_pagina", [](Avm1& a) { a.FSCommand("sig_pagina", ""); }, cmNextPage, 0, ""},
        {"fscommand elemento 12", [](Avm1& a) { a.FSCommand("elemento", "12"); }, cmOpenElement, -12, ""},
        {"fscommand elemento alias", [](Avm1& a) { a.FSCommand("elemento", "portada"); }, cmElementByAlias, 0,
         "portada"},
        {"fscommand exec_script", [](Avm1& a) { a.FSCommand("exec_script", "Calcula"); }, cmRunScript, 0, "Calcula"},
        {"BookCommand pagina",
         [](Avm1& a) {
             a.ExternalCall("BookCommand", {"pagina", "5"});
         },
         cmGoToBlock, 5, ""},
        {"BookCommand sig_pagina",
         [](Avm1& a) {
             a.ExternalCall("BookCommand", {"sig_pagina", ""});
         },
         cmNextPage, 0, ""},
        {"BookCommand elemento alias",
         [](Avm1& a) {
             a.ExternalCall("BookCommand", {"elemento", "portada"});
         },
         cmElementByAlias, 0, "portada"},
    };
    int movie = 0;
    for (const auto& c : cases) {
        kovtest::SwfMovie swf;
        c.script(swf.Actions);
        ASSERT_TRUE(Play(swf, QStringLiteral("orden%1.swf").arg(++movie))) << c.name;
        std::vector<TRecordingWindow::Received> posted;
        ASSERT_TRUE(Wait([&] {
            auto more = Posted();
            posted.insert(posted.end(), more.begin(), more.end());
            return !posted.empty();
        })) << c.name;
        ASSERT_EQ(posted.size(), 1u) << c.name;
        EXPECT_EQ(posted[0].Code, c.code) << c.name;
        if (*c.text)
            EXPECT_EQ(posted[0].Text, QString::fromLatin1(c.text)) << c.name;
        else
            EXPECT_EQ(posted[0].Value, c.value) << c.name;
    }
}

// The same from an ActionScript 3 movie, which also answers a Flash question.
TEST_F(FlashTest, AnActionScript3MovieCommandsAndAnswers)
{
    using kovtest::Avm2;
    const struct {
        const char* name;
        std::function<void(Avm2&)> script;
        int code;
        std::intptr_t value;
    } cases[] = {
        {"fscommand pagina", [](Avm2& a) { a.FSCommand("pagina", "5"); }, cmGoToBlock, 5},
        {"BookCommand pagina",
         [](Avm2& a) {
             a.ExternalCall("BookCommand", {"pagina", "5"});
         },
         cmGoToBlock, 5},
        {"BookCommand sig_pagina",
         [](Avm2& a) {
             a.ExternalCall("BookCommand", {"sig_pagina", ""});
         },
         cmNextPage, 0},
    };
    int movie = 0;
    for (const auto& c : cases) {
        kovtest::SwfMovie swf;
        c.script(swf.Script.emplace());
        ASSERT_TRUE(Play(swf, QStringLiteral("as3_%1.swf").arg(++movie))) << c.name;
        std::vector<TRecordingWindow::Received> posted;
        ASSERT_TRUE(Wait([&] {
            auto more = Posted();
            posted.insert(posted.end(), more.begin(), more.end());
            return !posted.empty();
        })) << c.name;
        ASSERT_EQ(posted.size(), 1u) << c.name;
        EXPECT_EQ(posted[0].Code, c.code) << c.name;
        EXPECT_EQ(posted[0].Value, c.value) << c.name;
    }
    kovtest::SwfMovie answering;
    answering.Script.emplace()
        .ExposeNumber(QStringLiteral("Evaluate"), 0.75)
        .FSCommand(QStringLiteral("listo"), QString());
    ASSERT_TRUE(Play(answering, QStringLiteral("as3_responde.swf")));
    ASSERT_TRUE(WaitForScript());
    double value = 0;
    EXPECT_TRUE(EvaluateFlashQuestion(&flash, value));
    EXPECT_DOUBLE_EQ(value, 0.75);
}

TEST_F(FlashTest, PageCommandsDoNothingWhileMaximised)
{
    flash.LlamaBlq = 5;
    flash.ShowMaximized();
    ASSERT_TRUE(flash.IsMaximized());
    EXPECT_FALSE(flash.ExecuteBookCommand(QStringLiteral("pagina"), QStringLiteral("3")));
    EXPECT_FALSE(flash.ExecuteBookCommand(QStringLiteral("ejecutar"), QString()));
    EXPECT_TRUE(flash.ExecuteBookCommand(QStringLiteral("sig_pagina"), QString()));
    flash.MaximizedForm->Close();
    EXPECT_FALSE(flash.IsMaximized());
    EXPECT_EQ(GetParent(flash.HostedChild), hostHandle);
    Posted();
}

TEST_F(FlashTest, BookCommandRequestsAndMalformedRequests)
{
    flash.Player()->HandleFlashCall(QStringLiteral(
        "<invoke name=\"BookCommand\" returntype=\"xml\"><arguments><string>pagina</string><string>21</string>"
        "</arguments></invoke>"));
    flash.Player()->HandleFlashCall(QStringLiteral(
        "<invoke name=\"BookCommand\" returntype=\"xml\"><arguments><string>pagina</string></arguments></invoke>"));
    flash.Player()->HandleFlashCall(QStringLiteral("<call name=\"BookCommand\"><arguments><string>sig_pagina</string>"
                                                   "<string></string></arguments></call>"));
    const auto posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].Code, cmGoToBlock);
    EXPECT_EQ(posted[0].Value, 21);
    EXPECT_THROW(flash.Player()->HandleFlashCall(QStringLiteral("<invoke name=\"x\"><arguments>")), EConvertError);
}

// The player movie gets the video's address in an escaped request, and the player takes it out
// whole.
TEST_F(FlashTest, VideoDataGoesToThePlayerMovieEscaped)
{
    flash.ElementPath = QStringLiteral("a&b.flv");
    flash.Activate();
    ASSERT_TRUE(IsVideoPlayerMovie(flash.Player()->Movie()));
    QString video;
    flash.Player()->OnPlayVideo = [&](const QString& url) { video = url; };
    flash.MovieUrl = QStringLiteral("http://libro.invalid/7/0/a&b<1>.flv");
    flash.HandleFlashCall(QStringLiteral("getVideoData"), {});
    EXPECT_EQ(video, flash.MovieUrl);
}

TEST_F(FlashTest, ScaleModeFollowsStretchAndAnFlvPlaysThroughThePlayerMovie)
{
    const struct {
        int flags;
        int scaleMode;
    } cases[] = {{kFlagFlashProportional, 0},
                 {0, 2},
                 {kFlagFlashNoStretch, 3},
                 {kFlagFlashNoStretch | kFlagFlashProportional, 3}};
    for (const auto& c : cases) {
        flash.SetFlags(kFlagVisible | c.flags);
        flash.Activate();
        EXPECT_EQ(flash.Player()->ScaleMode(), c.scaleMode) << c.flags;
        EXPECT_FALSE(flash.Player()->Menu());
        EXPECT_EQ(flash.Player()->Movie(), flash.MovieUrl);
    }
    flash.ElementPath = QStringLiteral("video.FLV");
    flash.Activate();
    EXPECT_TRUE(flash.IsFlv);
    EXPECT_EQ(flash.Player()->Movie(), VideoPlayerMovieUrl(7));
    EXPECT_TRUE(IsVideoPlayerMovie(flash.Player()->Movie()));
}

// A 200 × 100 movie on a blue background whose stage a green rectangle fills, in a 320 × 240
// control: show all leaves blue bands above and below, exact fit fills the control, no scale
// leaves it at its size in the middle; a background colour of the control replaces the blue.
TEST_F(FlashTest, ScaleModeAndBackgroundColourChangeWhatIsDrawn)
{
    kovtest::SwfMovie movie;
    movie.Fill = 0x00FF00;
    flash.SetFlags(kFlagVisible | kFlagFlashProportional);
    ASSERT_TRUE(Play(movie, QStringLiteral("escala.swf")));
    ASSERT_EQ(flash.Player()->ScaleMode(), 0);
    const QColor green(0, 255, 0), blue(0, 0, 255), red(255, 0, 0);
    ASSERT_TRUE(Wait([&] { return Pixel(160, 120) == green && Pixel(160, 20) == blue; })) << "show all";
    EXPECT_EQ(Pixel(160, 220), blue);
    EXPECT_EQ(Pixel(5, 120), green);
    flash.Player()->SetScaleMode(2);
    ASSERT_TRUE(Wait([&] { return Pixel(160, 20) == green; })) << "exact fit";
    EXPECT_EQ(Pixel(5, 235), green);
    flash.Player()->SetScaleMode(3);
    ASSERT_TRUE(Wait([&] { return Pixel(30, 120) == blue; })) << "no scale";
    EXPECT_EQ(Pixel(160, 120), green);
    EXPECT_EQ(Pixel(160, 60), blue);
    EXPECT_EQ(Pixel(70, 80), green);
    flash.Player()->SetBackgroundColor(0xFF0000);
    ASSERT_TRUE(Wait([&] { return Pixel(30, 120) == red; })) << "background";
    EXPECT_EQ(Pixel(160, 120), green);
    // The snapshot that printing, result documents and the magnifier draw shows the same.
    flash.Left = 20;
    flash.Top = 10;
    Gdiplus::Bitmap bitmap(400, 300);
    kovtest::Picture(bitmap).fill(Qt::black);
    {
        Gdiplus::Graphics graphics(&bitmap);
        flash.PaintSnapshot(&graphics, 10, 0, 0);
    }
    const QImage& image = kovtest::Picture(bitmap);
    EXPECT_EQ(image.pixelColor(10 + 160, 10 + 120), green);
    EXPECT_EQ(image.pixelColor(10 + 30, 10 + 120), red);
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::black));
}

// The emulator takes seconds to start: from the moment a movie is given until its first frame
// shows, the control says the movie is loading, white on black as its notices are (its own text,
// then the page's, which is the same), and never shows a blank page; then the movie shows, and
// the text has gone.
TEST_F(FlashTest, AMovieSaysItIsLoadingUntilItsFirstFrameShows)
{
    kovtest::SwfMovie movie;
    movie.Fill = 0x00FF00;
    flash.SetFlags(kFlagVisible | kFlagFlashProportional);
    ASSERT_TRUE(Lay(movie, QStringLiteral("saluda.swf")));
    flash.Activate();
    TWebView* view = View(*flash.Player());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->Notice(), QStringLiteral("Flash\nsaluda.swf\n\nCargando la película…"));
    int looks = 0, blank = 0;
    bool shown = false;
    const auto look = [&] {
        const QImage shot = flash.Player()->Snapshot().convertToFormat(QImage::Format_RGB32);
        shown = shot.pixelColor(160, 120) == QColor(0, 255, 0);
        ++looks;
        blank += !shown && !LooksLikeNotice(shot);
        return shown;
    };
    WaitForTheFirstFrame(*flash.Player(), [&] { look(); });
    ASSERT_TRUE(shown || Wait(look)) << "the movie never showed";
    EXPECT_TRUE(flash.Ready);
    EXPECT_EQ(view->Notice(), QString());
    EXPECT_EQ(blank, 0) << "of " << looks << " looks at the control, these showed neither the text nor the movie";
}

// The emulator, once started, plays the next movies: those the same control is given, and those
// of the next control once the one before has gone, in the page that started it (a mark the test
// leaves in the page is still there). A page whose movie failed starts an emulator anew.
TEST_F(FlashTest, TheNextMoviePlaysInTheEmulatorStartedBefore)
{
    kovtest::SwfMovie green, red;
    green.Fill = 0x00FF00;
    red.Fill = 0xFF0000;
    ASSERT_TRUE(Lay(green, QStringLiteral("verde.swf")));
    ASSERT_TRUE(Lay(red, QStringLiteral("rojo.swf")));
    QFile broken(data.File(QStringLiteral("rota.swf")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("rota");
    broken.close();
    const auto mark = [](TFlashPlayer& player, const QString& script) {
        QString value;
        bool done = false;
        View(player)->RunScript(script, [&](const QString& result) {
            value = result;
            done = true;
        });
        return Wait([&] { return done; }) ? value : QStringLiteral("no answer");
    };
    const struct {
        const char* movie;
        bool newControl;
        const char* markBefore;  // the mark the page shows, the movie given: kept, or a new page
        QColor shown;
    } cases[] = {
        {"verde.swf", true, "undefined", Qt::green}, {"rojo.swf", false, "marca", Qt::red},
        {"verde.swf", true, "marca", Qt::green},     {"rota.swf", false, "marca", QColor()},
        {"verde.swf", true, "undefined", Qt::green},
    };
    TFlashPlayer* player = nullptr;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.movie);
        if (c.newControl) {
            if (player)
                DestroyWindow(player->Handle());
            player = new TFlashPlayer(hostHandle);
            player->SetBounds(0, 0, 320, 240);
            ShowWindow(player->Handle(), SW_SHOW);
        }
        player->SetMovie(BuildElementUrl(QString::fromLatin1(c.movie), 7, true));
        if (!c.shown.isValid()) {
            ExpectNotice(*player);
            continue;
        }
        WaitForTheFirstFrame(*player);
        ASSERT_TRUE(Wait([&] { return player->Snapshot().pixelColor(160, 120) == c.shown; }));
        EXPECT_EQ(mark(*player, QStringLiteral("String(window.marca)")), QLatin1String(c.markBefore));
        mark(*player, QStringLiteral("window.marca = 'marca'"));
    }
    DestroyWindow(player->Handle());
}

// The emulator readied ahead of the first movie, as the reader readies it once the first page of
// a book with Flash movies shows (asked again, it is not readied twice): once it has compiled its
// code, the first movie plays in its page, and nothing waits any more to be taken.
TEST_F(FlashTest, TheFirstMoviePlaysInTheEmulatorReadiedAheadOfIt)
{
    ReadyFlashEmulator(FlashEmulatorUrl());
    ReadyFlashEmulator(FlashEmulatorUrl());
    kovtest::WaitForEvent([] {
        TestProcessPosted();
        return FlashEmulatorReady();
    });
    kovtest::SwfMovie green;
    green.Fill = 0x00FF00;
    ASSERT_TRUE(Lay(green, QStringLiteral("verde.swf")));
    auto* player = new TFlashPlayer(hostHandle);
    player->SetBounds(0, 0, 320, 240);
    ShowWindow(player->Handle(), SW_SHOW);
    player->SetMovie(BuildElementUrl(QStringLiteral("verde.swf"), 7, true));
    EXPECT_FALSE(FlashEmulatorReady());
    WaitForTheFirstFrame(*player);
    EXPECT_TRUE(Wait([&] { return player->Snapshot().pixelColor(160, 120) == Qt::green; }));
    QString readied;
    View(*player)->RunScript(QStringLiteral("String(window.kovFlashReadied)"),
                             [&](const QString& value) { readied = value; });
    EXPECT_TRUE(Wait([&] { return !readied.isEmpty(); }));
    EXPECT_EQ(readied, QStringLiteral("true")) << "the movie played in an emulator of its own";
    DestroyWindow(player->Handle());
}

// A movie runs without a network: neither a movie it loads from a server on this machine, nor
// a page it opens there, nor the variables it sends reach the server.
TEST_F(FlashTest, AMovieReachesNoServer)
{
    kovtest::TLoopbackListener listener;
    ASSERT_TRUE(listener.Listening());
    const QString server = QStringLiteral("http://127.0.0.1:%1/").arg(listener.Port());
    kovtest::SwfMovie movie;
    movie.Actions.GetUrl(server + QStringLiteral("otra.swf"), QStringLiteral("_level1"))
        .GetUrl(server + QStringLiteral("pagina.htm"), QStringLiteral("_blank"))
        .GetUrl(server + QStringLiteral("pagina.htm"), QString())
        .FSCommand(QStringLiteral("listo"), QString());
    ASSERT_TRUE(Play(movie, QStringLiteral("fuera.swf")));
    ASSERT_TRUE(WaitForScript());
    // What the movie asked for has had the time a local server needs to be reached.
    QEventLoop settle;
    QTimer::singleShot(2000, &settle, &QEventLoop::quit);
    settle.exec();
    EXPECT_EQ(listener.Connections(), 0);
    EXPECT_TRUE(flash.Ready);
}

// A movie the emulator cannot play (empty, cut short, or not a movie at all) shows the reader's
// notice, white on black, never the emulator's own error page with its links out of the book. The
// notice names the movie: a name that would change how the host page's scripts are read is shown
// as it is.
TEST_F(FlashTest, AMovieThatCannotPlayShowsTheReadersNotice)
{
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"vacia.swf", QByteArray()},
        {"cortada.swf", kovtest::SwfMovie().Bytes().left(10)},
        {"comprimida.swf", QByteArray("CWS\x08\x00\x01\x00\x00sin zlib", 16)},
        {"texto.swf", QByteArray("<html><body>una hoja</body></html>")},
        {"<!--<script> rota.swf", QByteArray("rota")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(data.File(QString::fromLatin1(c.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        flash.ElementPath = QString::fromLatin1(c.name);
        flash.SetOptions(kOptionFlashFromDataFolder);
        flash.Activate();
        EXPECT_FALSE(flash.Player()->Failed());
        ExpectNotice(*flash.Player());
        EXPECT_FALSE(flash.Ready);
    }
}

// Without its emulator the control cannot play any movie, and says so the same way.
TEST_F(FlashTest, WithoutItsEmulatorAMovieShowsTheReadersNotice)
{
    TShockwaveFlash bare(hostHandle, FlashEmulatorUrl() + QStringLiteral("falta/"));
    bare.SetBounds(0, 0, 320, 240);
    ShowWindow(bare.Handle(), SW_SHOW);
    bare.SetMovie(BuildElementUrl(QStringLiteral("reloj.swf"), 7, false));
    ExpectNotice(bare);
    EXPECT_EQ(bare.ReadyState(), 0);
}

TEST_F(FlashTest, WaitUntilReadyReturnsOnceTheMovieLoadsAndAtItsLimitWhenItNeverDoes)
{
    // A movie that never becomes ready: the wait gives up after 25 s, then pushes the deadline.
    flash.Ready = false;
    flash.Player()->SetMovie(QString());
    QTimer::singleShot(0, [] { TestAdvanceClock(int(kFlashReadyLimit)); });
    std::uint32_t deadline = GetTickCount();
    flash.WaitUntilReady(deadline);
    const std::uint32_t now = GetTickCount();
    EXPECT_GE(deadline, now + kFlashSettleTime - 50);
    EXPECT_LE(deadline, now + kFlashSettleTime);
    EXPECT_FALSE(flash.Ready);
    // A ready movie returns at once; a later deadline stays.
    flash.Ready = true;
    std::uint32_t later = GetTickCount() + 60000;
    const std::uint32_t kept = later;
    flash.WaitUntilReady(later);
    EXPECT_EQ(later, kept);
    // The emulator's load of a real movie ends the wait.
    QFile file(data.File(QStringLiteral("carga.swf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kovtest::SwfMovie().Bytes());
    file.close();
    flash.ElementPath = QStringLiteral("carga.swf");
    flash.SetOptions(kOptionFlashFromDataFolder);
    flash.Activate();
    EXPECT_FALSE(flash.Ready);
    std::uint32_t soon = 0;
    TestFreezeClock(true);
    flash.WaitUntilReady(soon);
    TestFreezeClock(false);
    EXPECT_TRUE(flash.Ready);
    // A movie the protocol cannot serve never loads: the wait ends at its limit.
    flash.ElementPath = QStringLiteral("no_esta.swf");
    flash.Activate();
    QTimer::singleShot(2000, [] { TestAdvanceClock(int(kFlashReadyLimit)); });
    flash.WaitUntilReady(soon);
    EXPECT_FALSE(flash.Ready);
}

TEST_F(FlashTest, FlashQuestionScoresTheMovieAnswer)
{
    kovtest::ScriptedMessageBox boxes;
    TCtrlList page;
    auto* question = new TCtrlDBQuestFlash;
    question->SuccessVal = 2.0;
    question->LlamaEle = 7;
    page.Add(question);
    page.Add(&flash);
    // The fixture owns the Flash control, also when an assertion ends the test early.
    const std::unique_ptr<TCtrlList, std::function<void(TCtrlList*)>> handBack(
        &page, [this](TCtrlList* list) { list->Remove(&flash, false); });
    question->FindFlash();
    ASSERT_EQ(question->Flash, &flash);
    // A movie that exposes no "Evaluate" gives no answer.
    double maximum = 1.0, obtained = 0.25;
    kovtest::SwfMovie silent;
    silent.Actions.FSCommand(QStringLiteral("listo"), QString());
    ASSERT_TRUE(Play(silent, QStringLiteral("muda.swf")));
    ASSERT_TRUE(WaitForScript());
    EXPECT_FALSE(question->EvaluateAnswer(maximum, obtained));
    EXPECT_DOUBLE_EQ(maximum, 1.0);
    EXPECT_TRUE(kovtest::ScriptedMessageBox::Boxes().empty());
    // One answering 0.5 scores half of the question's weight.
    kovtest::SwfMovie answering;
    answering.Actions.ExposeNumber(QStringLiteral("Evaluate"), 0.5).FSCommand(QStringLiteral("listo"), QString());
    ASSERT_TRUE(Play(answering, QStringLiteral("responde.swf")));
    ASSERT_TRUE(WaitForScript());
    EXPECT_TRUE(question->EvaluateAnswer(maximum, obtained));
    EXPECT_DOUBLE_EQ(maximum, 3.0);
    EXPECT_DOUBLE_EQ(obtained, 1.25);
    // One answering a number that is none (NaN) is reported, and the mark keeps a number.
    kovtest::SwfMovie broken;
    broken.Actions.ExposeNumber(QStringLiteral("Evaluate"), std::nan("")).FSCommand(QStringLiteral("listo"), QString());
    ASSERT_TRUE(Play(broken, QStringLiteral("rota.swf")));
    ASSERT_TRUE(WaitForScript());
    maximum = obtained = 0.0;
    EXPECT_FALSE(question->EvaluateAnswer(maximum, obtained));
    EXPECT_EQ(maximum, 0.0);
    ASSERT_EQ(kovtest::ScriptedMessageBox::Boxes().size(), 1u);
    EXPECT_TRUE(kovtest::ScriptedMessageBox::Boxes()[0].text.startsWith(u"Error en \"Reloj <1>\":\r\n"));
}

// What the movie answers, read: a number, nothing, or a malformed answer.
TEST(FlashAnswers, OnlyANumberAnswersAndMalformedAnswersRaise)
{
    const struct {
        const char* text;
        bool answered;
        bool raises;
        double value;
    } cases[] = {{"<number>0.5</number>", true, false, 0.5},
                 {"<number>-2</number>", true, false, -2.0},
                 {"", false, false, 0},
                 {"<string>1</string>", false, false, 0},
                 {"<undefined/>", false, false, 0},
                 {"<number>uno</number>", false, true, 0},
                 {"<number>", false, true, 0},
                 {"<number>NaN</number>", false, true, 0},
                 {"<number>Infinity</number>", false, true, 0}};
    for (const auto& c : cases) {
        double value = 0;
        if (c.raises) {
            EXPECT_THROW(ReadFlashNumber(QString::fromLatin1(c.text), value), EConvertError) << c.text;
            continue;
        }
        EXPECT_EQ(ReadFlashNumber(QString::fromLatin1(c.text), value), c.answered) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
}

TEST_F(FlashTest, AFlashQuestionWithoutItsMovieLosesTheLink)
{
    TCtrlList page;
    auto* question = new TCtrlDBQuestFlash;
    question->LlamaEle = 8;
    page.Add(question);
    question->FindFlash();
    EXPECT_EQ(question->Flash, nullptr);
    EXPECT_EQ(question->LlamaEle, 0);
    double maximum = 0, obtained = 0;
    EXPECT_TRUE(question->EvaluateAnswer(maximum, obtained));
    EXPECT_EQ(maximum, 0.0);
}

TEST_F(ViewersTest, ToolFlashFormKeepsTheMovieHeightAndQuitsOnCommand)
{
    auto* form = new TFormToolFlash(hostHandle);
    form->SetBounds(100, 100, 320, 240);
    EXPECT_EQ(form->Height, 240 + 22);
    form->SetScaleMode(2);
    form->Show(true);
    ASSERT_TRUE(form->Player());
    EXPECT_EQ(form->Player()->ScaleMode(), 2);
    EXPECT_FALSE(form->Player()->Menu());
    form->LoadMovie(12, QStringLiteral("pelicula.flv"), 0);
    EXPECT_EQ(form->Player()->Movie(), VideoPlayerMovieUrl(12));
    bool closed = false;
    form->OnClose = [&closed] { closed = true; };
    form->Player()->RaiseFSCommand(QStringLiteral("salir"), QString());
    TestProcessPosted();
    EXPECT_FALSE(closed);
    form->Player()->RaiseFSCommand(QStringLiteral("quit"), QString());
    QCoreApplication::processEvents();
    TestProcessPosted();
    EXPECT_TRUE(closed);
}

}  // namespace
