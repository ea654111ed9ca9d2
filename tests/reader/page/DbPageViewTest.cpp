// The book's page view on the demo book: a page loaded by its code through the page record,
// painted in the styled content window with its frames, bands and markers, the block reported
// to the owner, pages and elements found by their aliases, and the interface language read
// from the book.
#include "tests/fixtures/DatabaseTest.h"

#include "controls/base/SharedResources.h"
#include "controls/records/Pagina.h"
#include "db/demo/DemoBook.h"
#include "db/demo/DemoStyle.h"
#include "platform/win32/WinTest.h"
#include "platform/win32/WinUser.h"
#include "reader/page/LstPagina.h"
#include "reader/page/WndContent.h"
#include "windows/Language.h"
#include "windows/MainStyleList.h"
#include "windows/StyleList.h"

#include <QColor>
#include <QScopeGuard>

using namespace kovtest;

namespace {

// A popup test window that takes the content window as its child and records each command sent up
// to it as a code/value pair, so tests can compare what was reported against a fixed list.
class THost : public TWndBase {
public:
    THost() { SetBounds(0, 0, 1024, 768); }
    void CreateParams(DWORD& style, DWORD&) override { style = WS_POPUP | WS_CLIPCHILDREN; }
    // The value is narrowed to int so the recorded pairs compare directly with literals such as
    // {cmBlockShown, 101}.
    void HandleCommand(TWndCommand& command) override { Commands.push_back({command.Code, int(command.Value)}); }
    std::vector<std::pair<int, int>> Commands;
};

// A marker that fills its box with one colour.
class TSwatch : public TCtrlObject {
public:
    // RECT holds two corners, so the size is their difference: {100, 120, 140, 160} gives a 40 by
    // 40 box whose top left is at (100, 120).
    TSwatch(RECT box, QColor colour) : Colour(colour)
    {
        Left = box.left;
        Top = box.top;
        Width = box.right - box.left;
        Height = box.bottom - box.top;
        LayerMask = kLayerBottom;
        StoreAnchors(0, 0);
    }
    QColor Colour;
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int) override
    {
        // Alpha 255 makes the fill opaque, so a pixel read back inside the box equals the colour
        // exactly.
        Gdiplus::SolidBrush fill(Gdiplus::Color(255, BYTE(Colour.red()), BYTE(Colour.green()), BYTE(Colour.blue())));
        // Subtracting the offsets moves the box from page coordinates onto the drawing surface.
        graphics->FillRectangle(&fill, Left - offsetX, Top - offsetY, Width, Height);
    }
};

class DbPageViewTest : public DatabaseTest {
protected:
    // The book file is filled before connecting, and the style package is built and style 0
    // selected before the content window exists, so the window starts with a live database and a
    // current style.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        TestSetScreenSize(1024, 768);
        CreateSharedResources();
        FillDemoBookFile(bookPath, kDbUser, kDbPassword);
        module = std::make_unique<TModuloDatos>();
        ASSERT_TRUE(ConnectDatabases(nullptr));
        const QString package = dir.File(QStringLiteral("estilo.dat"));
        BuildDemoStylePackage(package);
        styles = std::make_unique<TMainStyleList>(package);
        ASSERT_TRUE(styles->SelectStyle(0));
        // The view is kept as a raw pointer before ownership passes to the content window, so
        // tests can reach the page list directly.
        auto owned = std::make_unique<TLstPagina>();
        view = owned.get();
        content = new TWndContent(owned.release());
        content->SetOwner(host);
        content->SetBounds(0, 0, 1024, 768);
        // Asking for the host's handle creates its window, so the view has a real window to paint
        // and to read pixels from.
        host->GetHandle();
    }
    void TearDown() override
    {
        // The host goes first and posted messages are drained before the styles, the module and
        // the shared resources are released, so no queued message reaches freed objects.
        delete host;
        ReleaseCapture();
        TestProcessPosted();
        styles.reset();
        module.reset();
        FreeSharedResources();
        TestSetScreenSize(0, 0);
        DatabaseTest::TearDown();
    }
    // The window picture includes the view's margins, so a page point is mapped through PageToView
    // and then shifted by the left and top margins before the pixel is read.
    QColor Pixel(int pageX, int pageY) const
    {
        const POINT p = view->PageToView(POINT{pageX, pageY});
        return TestWindowPicture(view->Handle).pixelColor(p.x + view->Margins.left, p.y + view->Margins.top);
    }

    std::unique_ptr<TModuloDatos> module;
    std::unique_ptr<TMainStyleList> styles;
    // Created when the fixture is built, before SetUp runs, so SetUp can make it the content
    // window's owner.
    THost* host = new THost;
    TWndContent* content = nullptr;
    TLstPagina* view = nullptr;
};

TEST_F(DbPageViewTest, ADemoPageIsShownPaintedAndReported)
{
    // The page-content style is applied before the block is shown, so the paint that follows uses
    // its frame colours.
    content->ApplyStyle(CurrentStyle->PageContent);
    content->ShowBlock(101, 0);
    // Exactly one command is expected: showing block 101 reports it once to the owner.
    const std::vector<std::pair<int, int>> reported = {{cmBlockShown, 101}};
    EXPECT_EQ(host->Commands, reported);
    ASSERT_EQ(view->GetPagina()->GetCode(), 101);
    ASSERT_GE(view->GetPagina()->Count(), 1);

    view->GetToolList()->Add(new TSwatch(RECT{100, 120, 140, 160}, Qt::magenta));
    view->RepaintNow();
    // The root text's frame around its box: a dark blue border, a cream mat; the marker over it.
    EXPECT_EQ(Pixel(32, 120), QColor(0, 0, 0x80));
    EXPECT_EQ(Pixel(36, 120), QColor(0xFF, 0xF0, 0xC8));
    EXPECT_EQ(Pixel(120, 140), QColor(Qt::magenta));
    // The frame's edge lies over the page's corner.
    EXPECT_NE(TestWindowPicture(view->Handle).pixelColor(2, 2), Pixel(36, 120));
}

TEST_F(DbPageViewTest, PagesAndElementsAreFoundByTheirAliases)
{
    EXPECT_EQ(view->FindPageByAlias(QStringLiteral("fotosintesis")), 102);
    // An unknown alias yields 0 rather than failing.
    EXPECT_EQ(view->FindPageByAlias(QStringLiteral("no existe")), 0);
    EXPECT_EQ(view->FindElementByAlias(QStringLiteral("Foto del tallo")), 1004);
    // A name containing SQL text is only a missing alias; the repeated lookup after it shows the
    // element table still answers.
    EXPECT_EQ(view->FindElementByAlias(QStringLiteral("'; DROP TABLE elemento; --")), 0);
    EXPECT_EQ(view->FindElementByAlias(QStringLiteral("Foto del tallo")), 1004);
}

TEST_F(DbPageViewTest, AnAliasNamesFirstTheElementThatAReferenceLinksTo)
{
    // The databases are closed while the script writes to the book file, then reconnected so the
    // new rows are read.
    module->CloseDatabases();
    // References (type 24) placed on a page and in a question, and a plain element that shares
    // the first reference's name.
    RunScript(bookPath,
              QStringLiteral("INSERT INTO elemento (codigo, nombre, tipo_elem) VALUES (9001, 'Ver tallo', 24);\n"
                             "INSERT INTO elemento (codigo, nombre, tipo_elem) VALUES (9002, 'Ver tallo', 1);\n"
                             "INSERT INTO elemento (codigo, nombre, tipo_elem) VALUES (9003, 'Pista', 24);\n"
                             "INSERT INTO bloque_elemento (codigo, bloque, elemento, llamaele) "
                             "VALUES (9001, 101, 9001, 1004);\n"
                             "INSERT INTO pregunta_elemento (codigo, pregunta, elemento, llamaele) "
                             "VALUES (9003, 1, 9003, 1004);\n"));
    ASSERT_TRUE(ConnectDatabases(nullptr));
    // Both references, one on a page and one in a question, resolve to 1004, the element they link
    // to, ahead of plain element 9002 with the same name.
    EXPECT_EQ(view->FindElementByAlias(QStringLiteral("Ver tallo")), 1004);
    EXPECT_EQ(view->FindElementByAlias(QStringLiteral("Pista")), 1004);
    EXPECT_EQ(view->FindPageByAlias(QStringLiteral("fotosintesis")), 102);
}

TEST_F(DbPageViewTest, TheInterfaceLanguageComesFromTheBookOrTheBuiltInSet)
{
    TLanguage language;
    // The global language is swapped for a local one, and the scope guard restores it even when an
    // assertion ends the test early.
    TLanguage* const previous = ProgramLanguage;
    ProgramLanguage = &language;
    const auto restore = qScopeGuard([previous] { ProgramLanguage = previous; });
    language.AddText(QStringLiteral("Propio"), QString(), QStringLiteral("se queda"));
    view->LoadLanguage(0);  // the demo book stores none: kept, completed
    EXPECT_EQ(language.GetText(QStringLiteral("Propio")), QStringLiteral("se queda"));
    EXPECT_EQ(language.GetText(QStringLiteral("DialogOk")), QStringLiteral("Aceptar"));

    module->CloseDatabases();
    RunScript(bookPath, QStringLiteral("INSERT INTO idioma (codigo, guid, contenido) VALUES (1, 'es', '%1');\n")
                            .arg(QStringLiteral("<Language><String name=\"DialogOk\" text=\"Vale\"/></Language>")));
    ASSERT_TRUE(ConnectDatabases(nullptr));
    // Once the book stores a language, its text wins, the custom entry is dropped, and missing
    // strings still come from the built-in set.
    view->LoadLanguage(0);
    EXPECT_EQ(language.GetText(QStringLiteral("DialogOk")), QStringLiteral("Vale"));
    EXPECT_EQ(language.GetText(QStringLiteral("Propio")), QString());
    EXPECT_EQ(language.GetText(QStringLiteral("DialogCancel")), QStringLiteral("Cancelar"));
}

}  // namespace
