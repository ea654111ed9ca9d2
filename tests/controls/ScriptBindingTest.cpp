// Page scripts against pages of a real book database: the registered functions, constants and
// classes, the commands they raise on the book window, the error boxes, and references to
// controls that go with their page.
#include "controls/answers/CtrlDBBlock.h"
#include "controls/base/ControlClass.h"
#include "controls/base/CtrlFactory.h"
#include "controls/base/SharedResources.h"
#include "controls/fields/CtrlDBLinkObj.h"
#include "controls/fields/CtrlDBTestObj.h"
#include "controls/display/CtrlDBLabel.h"
#include "controls/display/CtrlDBPanel.h"
#include "controls/display/CtrlDBShape.h"
#include "controls/fields/CtrlDBText.h"
#include "controls/records/Pagina.h"
#include "controls/script/ScriptBook.h"
#include "controls/script/ScriptClasses.h"
#include "controls/script/ScriptManager.h"
#include "controls/script/ScriptObjects.h"
#include "db/demo/DemoBook.h"
#include "objects/GdiHelpers.h"
#include "objects/SqlHandle.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/script/ScriptEngine.h"
#include "tests/fixtures/DemoDatabases.h"
#include "tests/fixtures/DatabaseTest.h"
#include "windows/WndBase.h"

#include <QtEndian>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// ---- stand-ins ----

// A display control that fills its box with its background colour, so a page can be probed.
class TScriptTestPanel : public TCtrlDBLinkObj {
public:
    explicit TScriptTestPanel(int elementType) : TCtrlDBLinkObj(elementType) {}
    // Fills its box, moved by the offset, with its background at full alpha and ignores the layer.
    // A pixel probe of the book's view therefore shows exactly where the control is.
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int) override
    {
        Gdiplus::SolidBrush fill(Gdiplus::Color(ColorToGdiColor(Background, 255)));
        graphics->FillRectangle(&fill, Left - offsetX, Top - offsetY, Width, Height);
    }
};

// A check-box-typed answer control that paints the same solid box; scripts see it under its
// nearest registered class, TCtrlDBTestObj.
class TScriptTestAnswer : public TCtrlDBTestObj {
public:
    TScriptTestAnswer() : TCtrlDBTestObj(etCheckBox) {}
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int) override
    {
        Gdiplus::SolidBrush fill(Gdiplus::Color(ColorToGdiColor(Background, 255)));
        graphics->FillRectangle(&fill, Left - offsetX, Top - offsetY, Width, Height);
    }
};

using kovtest::ShownBoxes;
using kovtest::ShownTexts;

// One command as the window received it; Text is empty when the command carries none.
struct TRecord {
    int Code;
    QString Text;
    TBaseObject* Sender;
};

// The book window: records every command; a test may act on one (change the page, say).
class TRecordingWindow : public TWndBase {
public:
    std::vector<TRecord> Records;
    std::function<void(TWndCommand&)> OnCommand;
    // The command is recorded before OnCommand runs, so a handler that changes the page still
    // leaves the record behind.
    void HandleCommand(TWndCommand& command) override
    {
        Records.push_back({command.Code, command.Text ? *command.Text : QString(), command.Sender});
        if (OnCommand)
            OnCommand(command);
    }
};

// The book: the recording window, the shown page and a page view that paints into a bitmap.
class TTestBook : public TScriptBook {
public:
    TRecordingWindow Window;
    TPagina Page;
    Gdiplus::Bitmap View{640, 480};
    // Counts ScriptRepaint calls; tests reset it so they count only the repaints a script caused.
    int Repaints = 0;
    std::function<void()> OnRepaint;

    TWndBase* ScriptCommandWindow() override { return &Window; }
    TPagina* ScriptShownPage() override { return &Page; }
    // Clears the view to white, then paints the shown page at the origin. Only after that does it
    // call OnRepaint, so a test can sample state at the moment of each repaint.
    void ScriptRepaint() override
    {
        ++Repaints;
        Gdiplus::Graphics graphics(&View);
        graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
        Page.Paint(&graphics, 0, 0);
        if (OnRepaint)
            OnRepaint();
    }
    // Drops the alpha byte so results compare directly with 0xRRGGBB values.
    quint32 Pixel(int x, int y)
    {
        Gdiplus::Color c;
        View.GetPixel(x, y, &c);
        return c.GetValue() & 0xFFFFFFu;
    }
};

// Each UTF-16 code unit becomes two little-endian bytes; "ab" becomes 61 00 62 00. This is the
// form the script blobs are stored in.
QByteArray Utf16(const QString& text)
{
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian<quint16>(text[i].unicode(), bytes.data() + 2 * i);
    return bytes;
}

// Page 1 (alias "uno") shows block 10 with a header band (block 30); page 2 shows block 20.
const char* const kBookRows = R"(
INSERT INTO bloque (codigo, nombre) VALUES (10, 'Uno');
INSERT INTO bloque (codigo, nombre) VALUES (20, 'Dos');
INSERT INTO bloque (codigo, nombre) VALUES (30, 'Cabecera');
INSERT INTO pagina (codigo, bloque, alias, cab_pagina, cab_flags) VALUES (1, 10, 'uno', 30, 3);
INSERT INTO pagina (codigo, bloque, alias) VALUES (2, 20, 'dos');
INSERT INTO elemento (codigo, nombre, tipo_elem) VALUES (1, 'Rojo', 8);
INSERT INTO elemento (codigo, nombre, tipo_elem) VALUES (2, 'Foto', 1);
INSERT INTO elemento (codigo, nombre, tipo_elem) VALUES (3, 'Foto2', 1);
INSERT INTO elemento (codigo, nombre, tipo_elem) VALUES (4, 'Marca', 13);
INSERT INTO elemento (codigo, nombre, tipo_elem) VALUES (5, 'Doble', 8);
INSERT INTO elemento (codigo, nombre, tipo_elem) VALUES (6, 'Cabecera', 8);
INSERT INTO elemento (codigo, nombre, tipo_elem) VALUES (7, 'Otra', 13);
INSERT INTO bloque_elemento (codigo, bloque, elemento, orden, coorx, coory, ancho, altura, flags) VALUES (101, 10, 1, 1, 10, 10, 40, 30, 2);
INSERT INTO bloque_elemento (codigo, bloque, elemento, orden, coorx, coory, ancho, altura, flags, llamapag) VALUES (102, 10, 2, 2, 0, 60, 5, 5, 2, 7);
INSERT INTO bloque_elemento (codigo, bloque, elemento, orden, coorx, coory, ancho, altura, flags) VALUES (103, 10, 3, 3, 10, 60, 5, 5, 2);
INSERT INTO bloque_elemento (codigo, bloque, elemento, orden, coorx, coory, ancho, altura, flags) VALUES (104, 10, 4, 4, 20, 60, 5, 5, 2);
INSERT INTO bloque_elemento (codigo, bloque, elemento, orden, coorx, coory, ancho, altura, flags) VALUES (105, 10, 5, 5, 1, 80, 5, 5, 2);
INSERT INTO bloque_elemento (codigo, bloque, elemento, orden, coorx, coory, ancho, altura, flags) VALUES (106, 10, 5, 6, 2, 80, 5, 5, 2);
INSERT INTO bloque_elemento (codigo, bloque, elemento, orden, coorx, coory, ancho, altura, flags) VALUES (301, 30, 6, 1, 0, 0, 5, 5, 2);
INSERT INTO bloque_elemento (codigo, bloque, elemento, orden, coorx, coory, ancho, altura, flags) VALUES (201, 20, 7, 1, 0, 0, 5, 5, 2);
)";

class ScriptBinding : public kovtest::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Panels, images and check boxes loaded from the database become the solid-painting
        // controls above, so the page can be probed by pixel.
        SetControlCreator(QStringLiteral("TCtrlDBPanel"),
                          [] { return static_cast<TCtrlObject*>(new TScriptTestPanel(etPanel)); });
        SetControlCreator(QStringLiteral("TCtrlDBImage"),
                          [] { return static_cast<TCtrlObject*>(new TScriptTestPanel(etImage)); });
        SetControlCreator(QStringLiteral("TCtrlDBCheckBox"),
                          [] { return static_cast<TCtrlObject*>(new TScriptTestAnswer); });
        CreateSharedResources();
        // The rows must be in the book database before the connection is made.
        kovtest::RunScript(bookPath, QString::fromUtf8(kBookRows));
        ASSERT_TRUE(ConnectDatabases(nullptr));
        // A next-page command loads page 2 into the same TPagina, which frees page 1's controls;
        // the stale-reference tests depend on this.
        book.Window.OnCommand = [this](TWndCommand& c) {
            if (c.Code == cmNextPage)
                book.Page.LoadFromDatabase(2);
        };
        book.Page.LoadFromDatabase(1);
        // Six is the number of block 10 rows; the header band's control is not counted among the
        // page's controls.
        ASSERT_EQ(book.Page.Count(), 6);
        // In stored order 0x0000FF is red, so Rojo paints as 0xFF0000 in the view.
        Rojo()->SetBackground(0x0000FF);
        // Scripts are bound only after the page is loaded, so they see its controls.
        book.BindScripts(manager);
    }
    void TearDown() override
    {
        // The script is freed before the page's controls are cleared.
        manager.FreeScript();
        book.Page.Clear(true);
        FreeSharedResources();
        DatabaseTest::TearDown();
    }

    // Looks the control up by name on every call, because reloading a page replaces its controls.
    TCtrlObject* Rojo() { return dynamic_cast<TCtrlObject*>(book.Page.FindByName(u"Rojo")); }

    // A script element (type 33); returns its code.
    int PutElement(const QString& source, int options = 2, const QString& name = QStringLiteral("Guion"))
    {
        // Inserts a type-33 element row; the tests pass 2 for PascalScript and 17 for C++Script as
        // options.
        SqlHandle h;
        BindSqlHandle(h, module.SqlQuery1);
        h.SetSQL(QStringLiteral("INSERT INTO elemento (codigo, nombre, tipo_elem, opciones, contenido) "
                                "VALUES (:codigo, :nombre, 33, :opciones, :contenido)"));
        // Codes count up from 1001, clear of the fixture rows' codes 1–7 and shared with PutNamed.
        h.SetParamInt(QStringLiteral("codigo"), ++lastCode);
        h.SetParamString(QStringLiteral("nombre"), name);
        h.SetParamInt(QStringLiteral("opciones"), options);
        // The source is stored as a UTF-16LE blob.
        h.Query()->ParamByName(QStringLiteral("contenido")).SetBlobData(Utf16(source));
        h.Execute();
        h.Commit();
        h.Close();
        return lastCode;
    }
    // Adds a row to the script table under a name, with its syntax given as text such as
    // "PascalScript" or "C++Script".
    void PutNamed(const QString& name, const QString& syntax, const QString& source)
    {
        SqlHandle h;
        BindSqlHandle(h, module.SqlQuery1);
        h.SetSQL(QStringLiteral(
            "INSERT INTO script (codigo, nombre, syntax, contenido) VALUES (:codigo, :nombre, :syntax, :contenido)"));
        h.SetParamInt(QStringLiteral("codigo"), ++lastCode);
        h.SetParamString(QStringLiteral("nombre"), name);
        h.SetParamString(QStringLiteral("syntax"), syntax);
        h.Query()->ParamByName(QStringLiteral("contenido")).SetBlobData(Utf16(source));
        h.Execute();
        h.Commit();
        h.Close();
    }
    // Runs a PascalScript element script with the sender; the texts of the boxes it showed.
    QStringList RunPascal(const QString& source, TBaseObject* sender = nullptr)
    {
        // Returns the texts of every box shown so far in the test, not only those from this run.
        manager.RunElementScript(PutElement(source), sender);
        return ShownTexts();
    }

    TModuloDatos module;
    TTestBook book;
    // Manager with a null owner; each test binds it to the book in SetUp.
    TScriptManager manager{nullptr};
    int lastCode = 1000;
};

// Reading Text gives the plain text back; writing it and AntiAlias changes the control, and Font
// is reachable from the script.
TEST_F(ScriptBinding, ScriptsReadAndWriteARichTextsMarkup)
{
    auto* text = new TCtrlDBText;
    text->Name = QStringLiteral("Texto");
    text->SetText(QStringLiteral("uno"));
    book.Page.Add(text);
    EXPECT_EQ(RunPascal("var t: TCtrlDBText;\nbegin\n  t := TCtrlDBText(FindCtrl('Texto'));\n"
                        "  ShowDialog(t.Text, '');\n  t.Text := 'dos';\n  t.AntiAlias := False;\n"
                        "  if t.Font <> nil then ShowDialog('fuente', '');\nend."),
              (QStringList{"uno", "fuente"}));
    EXPECT_EQ(text->GetText(), "dos");
    EXPECT_FALSE(text->GetAntiAlias());
}

TEST_F(ScriptBinding, ScriptsReachLabelsShapesAndPanelFrames)
{
    auto* label = new TCtrlDBLabel;
    label->Name = QStringLiteral("Etiqueta");
    book.Page.Add(label);
    auto* shape = new TCtrlDBShape;
    shape->Name = QStringLiteral("Forma");
    book.Page.Add(shape);
    auto* panel = new TCtrlDBPanel;
    panel->Name = QStringLiteral("Recuadro");
    book.Page.Add(panel);
    // A new label's text reads "Texto", which is why that is the first box shown.
    EXPECT_EQ(RunPascal("var l: TCtrlDBLabel; s: TCtrlDBShape;\nbegin\n"
                        "  l := TCtrlDBLabel(FindCtrl('Etiqueta'));\n  ShowDialog(l.Text, '');\n"
                        "  l.Text := 'Otra';\n  l.BackColorOver := $0000FF;\n  l.TransparentOver := False;\n"
                        "  if l.Font <> nil then ShowDialog('fuente', '');\n"
                        "  s := TCtrlDBShape(FindCtrl('Forma'));\n  s.ShapeType := 5;\n  s.Vertices := 5;\n"
                        "  TCtrlDBPanel(FindCtrl('Recuadro')).Panel.GradColor1 := $00FF00;\nend."),
              (QStringList{"Texto", "fuente"}));
    EXPECT_EQ(label->GetText(), u"Otra");
    EXPECT_EQ(label->GetBackColor(kLinkOver), 0x0000FFu);
    EXPECT_FALSE(label->GetTransparent(kLinkOver));
    // Setting Vertices rebuilds the shape's corners at once, without waiting for a repaint.
    EXPECT_EQ(shape->GetVertices().size(), 5u) << "the corners follow at once";
    EXPECT_EQ(panel->Panel.GradColor1, 0x00FF00u);
}

// ---- the page, painted ----

struct TDialectCase {
    const char* name;
    int options;
    const char* source;
};

// Lets gtest print a case by its name.
void PrintTo(const TDialectCase& c, std::ostream* os) { *os << c.name; }

// The same move in both dialects; 'rojo' in lower case is found, since name lookups ignore case.
const TDialectCase kMoveCases[] = {
    {"Pascal", 2, "begin\n  FindCtrl('rojo').Left := 120;\n  Invalidate;\nend."},
    {"Cpp", 17, "{\n  FindCtrl(\"rojo\").Left = 120;\n  Invalidate();\n}"},
};

class ScriptBindingDialects : public ScriptBinding, public ::testing::WithParamInterface<TDialectCase> {};

// Rojo sits at (10, 10) with size 40 × 30, so (20, 20) is inside it. After Left := 120 it spans
// 120–160, so (130, 20) is inside. Invalidate must cause exactly one repaint.
TEST_P(ScriptBindingDialects, AScriptMovesAControlThatPaintsElsewhereAfterInvalidate)
{
    book.ScriptRepaint();
    ASSERT_EQ(book.Pixel(20, 20), 0xFF0000u);
    ASSERT_EQ(book.Pixel(130, 20), 0xFFFFFFu);
    book.Repaints = 0;

    manager.RunElementScript(PutElement(QString::fromUtf8(GetParam().source), GetParam().options), nullptr);
    EXPECT_TRUE(ShownBoxes().empty()) << ShownTexts().join(u'\n').toStdString();
    EXPECT_EQ(book.Repaints, 1);
    EXPECT_EQ(book.Pixel(20, 20), 0xFFFFFFu);
    EXPECT_EQ(book.Pixel(130, 20), 0xFF0000u);
    // PosLT follows Left only when the published setter runs, not when the field alone is written.
    EXPECT_EQ(Rojo()->PosLT.x, 120);  // through the published setter
}

INSTANTIATE_TEST_SUITE_P(Table, ScriptBindingDialects, ::testing::ValuesIn(kMoveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- references that go with their page ----

struct TStaleCase {
    const char* name;
    const char* source;
    const char* expected;
};

void PrintTo(const TStaleCase& c, std::ostream* os) { *os << c.name; }

// Each script takes a reference on page 1, moves to page 2 and then uses that reference. The error
// names the line and column where the dead reference is used.
const TStaleCase kStaleCases[] = {
    {"FoundControl", "var c: TCtrlObject;\nbegin\n  c := FindCtrl('Rojo');\n  NextPage;\n  c.Left := 5;\nend.",
     "The object no longer exists en la línea 5:4"},
    {"Sender", "begin\n  NextPage;\n  ShowDialog(Sender.Name, '');\nend.",
     "The object no longer exists en la línea 3:20"},
    {"FontOfAControl",
     "var f: TTextFont;\nbegin\n  f := TCtrlDBTestObj(FindCtrl('Marca')).Font;\n  NextPage;\n"
     "  TCtrlDBTestObj(FindCtrl('Otra')).Font := f;\nend.",
     "The object no longer exists en la línea 5:35"},
};

class ScriptBindingStale : public ScriptBinding, public ::testing::WithParamInterface<TStaleCase> {};

// Moving to another page frees the old page's controls; a script that still holds one gets an
// error, never freed memory (the sanitizer build would catch a use).
TEST_P(ScriptBindingStale, TouchingAControlOfThePageLeftIsAScriptError)
{
    // Rojo is the sender so the Sender case holds a page-1 control.
    manager.RunElementScript(PutElement(QString::fromUtf8(GetParam().source)), Rojo());
    // The single record is the NextPage command, and the handler's reload has moved the page to 2.
    ASSERT_EQ(book.Window.Records.size(), 1u);
    EXPECT_EQ(book.Page.PageCode, 2);
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].text, QString::fromUtf8(GetParam().expected));
    EXPECT_EQ(ShownBoxes()[0].caption, QStringLiteral("Error en Script"));
    EXPECT_EQ(ShownBoxes()[0].flags, 16u);
    // No script object is left registered once the run has ended.
    EXPECT_EQ(manager.Objects().Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, ScriptBindingStale, ::testing::ValuesIn(kStaleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ShowDialog, Invalidate and PrevPage leave the page in place: the fixture's handler reacts only
// to next-page. The held control and Sender therefore stay usable.
TEST_F(ScriptBinding, ReferencesSurviveCallsThatLeaveThePageInPlace)
{
    EXPECT_EQ(RunPascal("var c: TCtrlObject;\nbegin\n  c := FindCtrl('Rojo');\n  ShowDialog('uno', '');\n"
                        "  Invalidate;\n  PrevPage;\n  Sender.Top := 3;\n  c.Left := 7;\nend.",
                        Rojo()),
              QStringList{QStringLiteral("uno")});
    EXPECT_EQ(Rojo()->Left, 7);
    EXPECT_EQ(Rojo()->Top, 3);
}

// ---- lookups on the shown page ----

struct TLookupCase {
    const char* name;
    const char* source;
    const char* shown;
};

void PrintTo(const TLookupCase& c, std::ostream* os) { *os << c.name; }

// The named cases follow from the fixture rows. Doble appears at Left 1 and then 2, and the later
// one is found. Cabecera exists only in the header band. Foto and Foto2 are both images, and the
// last one wins. Foto's llamapag 7 reads as LlamaBlq. The check box starts at SuccessVal 1, so 1 +
// 1.5 = 2.5.
const TLookupCase kLookups[] = {
    {"NameInOtherCase", "begin ShowDialog(FindCtrl('ROJO').Name, ''); end.", "Rojo"},
    {"LaterOfTwoNamesakes", "begin ShowDialog(IntToStr(FindCtrl('doble').Left), ''); end.", "2"},
    {"MissingName", "begin if FindCtrl('Nada') = nil then ShowDialog('nil', ''); end.", "nil"},
    {"BandsAreNotSearched", "begin if FindCtrl('Cabecera') = nil then ShowDialog('nil', ''); end.", "nil"},
    {"LastOfAType", "begin ShowDialog(FindByType(etImage).Name, ''); end.", "Foto2"},
    {"NoneOfAType", "begin if FindByType(etButton) = nil then ShowDialog('nil', ''); end.", "nil"},
    {"ElementFields", "begin ShowDialog(IntToStr(TCtrlDBField(FindCtrl('Foto')).LlamaBlq), ''); end.", "7"},
    {"AnswerFields",
     "var m: TCtrlDBTestObj;\nbegin\n  m := TCtrlDBTestObj(FindByType(etCheckBox));\n  m.SuccessVal := m.SuccessVal + 1.5;\n"
     "  ShowDialog(FloatToStr(m.SuccessVal), '');\nend.",
     "2.5"},
    {"WrongTypecast", "begin\n  TCtrlDBTestObj(FindCtrl('Rojo')).ReadOnly := True;\nend.",
     "Invalid class typecast en la línea 2:3"},
    {"HintSwitchesShowHint",
     "begin\n  FindCtrl('Rojo').Hint := 'pista';\n  if FindCtrl('Rojo').ShowHint then ShowDialog('si', '');\nend.",
     "si"},
};

class ScriptBindingLookups : public ScriptBinding, public ::testing::WithParamInterface<TLookupCase> {};

TEST_P(ScriptBindingLookups, FindTheShownPagesControls)
{
    EXPECT_EQ(RunPascal(QString::fromUtf8(GetParam().source)), QStringList{QString::fromUtf8(GetParam().shown)});
}

INSTANTIATE_TEST_SUITE_P(Table, ScriptBindingLookups, ::testing::ValuesIn(kLookups),
                         [](const auto& info) { return std::string(info.param.name); });

// FindCtrl hands back each control as its own most-derived class. The cast to TCtrlDBTestObj works
// on Marca, and Rojo reads as a link object with LlamaEle 0.
TEST_F(ScriptBinding, FindCtrlGivesTheControlsMostDerivedClass)
{
    EXPECT_EQ(RunPascal("begin\n  TCtrlDBTestObj(FindCtrl('Marca')).ReadOnly := True;\n"
                        "  ShowDialog(IntToStr(TCtrlDBLinkObj(FindCtrl('Rojo')).LlamaEle), '');\nend."),
              QStringList{QStringLiteral("0")});
    EXPECT_TRUE(dynamic_cast<TCtrlDBTestObj*>(book.Page.FindByName(u"Marca"))->ReadOnly);
}

// ---- commands on the book window ----

struct TCommandCase {
    const char* name;
    const char* call;
    int code;
    const char* text;
};

void PrintTo(const TCommandCase& c, std::ostream* os) { *os << c.name; }

// GotoPage lowers only ASCII letters: 'ÁRBOL Ñ-Z' becomes 'Árbol Ñ-z', with Á and Ñ kept.
// ShowElement passes its alias unchanged.
const TCommandCase kCommands[] = {
    {"NextPage", "NextPage", 119, ""},
    {"PrevPage", "PrevPage()", 120, ""},
    {"GotoPageLowersTheAlias", "GotoPage('Tema1')", 117, "tema1"},
    {"GotoPageLowersOnlyAsciiLetters", "GotoPage('ÁRBOL Ñ-Z')", 117, "Árbol Ñ-z"},
    {"ShowElementKeepsTheAlias", "ShowElement('Tema1')", 118, "Tema1"},
};

class ScriptBindingCommands : public ScriptBinding, public ::testing::WithParamInterface<TCommandCase> {};

TEST_P(ScriptBindingCommands, ReachTheBookWindowAtOnce)
{
    // With no handler, NextPage does not reload the page.
    book.Window.OnCommand = nullptr;
    // The box after the call sees the command already handled.
    std::size_t handledBeforeBox = 0;
    // Invalidate runs after the command, so the count taken at repaint time shows the command was
    // handled before the script went on.
    book.OnRepaint = [&] { handledBeforeBox = book.Window.Records.size(); };
    RunPascal(QStringLiteral("begin %1; Invalidate; end.").arg(QString::fromUtf8(GetParam().call)));
    EXPECT_TRUE(ShownBoxes().empty()) << ShownTexts().join(u'\n').toStdString();
    ASSERT_EQ(book.Window.Records.size(), 1u);
    EXPECT_EQ(handledBeforeBox, 1u);
    const TRecord& r = book.Window.Records[0];
    EXPECT_EQ(r.Code, GetParam().code);
    EXPECT_EQ(r.Text, QString::fromUtf8(GetParam().text));
    // The command's sender is the book window itself, not the script's sender.
    EXPECT_EQ(r.Sender, &book.Window);
}

INSTANTIATE_TEST_SUITE_P(Table, ScriptBindingCommands, ::testing::ValuesIn(kCommands),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- what the manager answers ----

TEST_F(ScriptBinding, ColorRGBBuildsColoursFromTheLowBytes)
{
    // ColorRGB puts red in the low byte: 1 + 2·256 + 3·65536 = 197121. 257, 258 and 259 keep only
    // their low bytes 1, 2 and 3, giving the same value, and (255, 0, 0) equals clRed.
    EXPECT_EQ(
        RunPascal(
            "begin\n  ShowDialog(IntToStr(ColorRGB(1, 2, 3)), '');\n  ShowDialog(IntToStr(ColorRGB(257, 258, 259)), '');\n"
            "  if ColorRGB(255, 0, 0) = clRed then ShowDialog('rojo', '');\nend."),
        QStringList({QStringLiteral("197121"), QStringLiteral("197121"), QStringLiteral("rojo")}));
}

TEST_F(ScriptBinding, ShowDialogShowsItsBoxAndAnswersTheButton)
{
    // ScriptedMessageBox answers No to each box it is asked about.
    const kovtest::ScriptedMessageBox answers({IDNO, IDNO, IDNO});  // every box is answered No
    EXPECT_EQ(
        RunPascal(
            "begin\n  ShowDialog('Hola', 'Título');\n"
            "  if ShowDialog('¿Seguro?', 'Pregunta', MB_YESNO + MB_ICONQUESTION) = IDNO then ShowDialog('no', '');\nend."),
        QStringList({QStringLiteral("Hola"), QStringLiteral("¿Seguro?"), QStringLiteral("no")}));
    EXPECT_EQ(ShownBoxes()[0].caption, QStringLiteral("Título"));
    // Flags are 0 when the third argument is left out. MB_YESNO 4 plus MB_ICONQUESTION 32 gives
    // 36.
    EXPECT_EQ(ShownBoxes()[0].flags, 0u);
    EXPECT_EQ(ShownBoxes()[1].flags, 36u);
}

TEST_F(ScriptBinding, TheConstantsHaveTheirValues)
{
    // clNavy 8388608 is 0x800000 and clYellow 65535 is 0x00FFFF, both in stored order with red in
    // the low byte.
    EXPECT_EQ(RunPascal("begin ShowDialog(IntToStr(etFile) + ' ' + IntToStr(etImage) + ' ' + IntToStr(etTable) + ' ' + "
                        "IntToStr(MB_ICONSTOP) + ' ' + IntToStr(IDIGNORE) + ' ' + IntToStr(clNavy) + ' ' + "
                        "IntToStr(clYellow), ''); end."),
              QStringList{QStringLiteral("0 1 23 16 5 8388608 65535")});
}

// ---- Sender, runs and the database ----

TEST_F(ScriptBinding, SenderIsTheElementBoundControlOnTheShownPageElseNil)
{
    // A control that is not on the shown page.
    TScriptTestPanel elsewhere(etPanel);
    elsewhere.SetName(QStringLiteral("Fuera"));
    const QString source =
        QStringLiteral("begin if Sender = nil then ShowDialog('nil', '') else ShowDialog(Sender.Name, ''); end.");
    // Only a control on the shown page comes through as Sender. An off-page control, the window
    // and null all give nil.
    manager.RunElementScript(PutElement(source), Rojo());
    manager.RunElementScript(PutElement(source), &elsewhere);
    manager.RunElementScript(PutElement(source), &book.Window);
    manager.RunElementScript(PutElement(source), nullptr);
    EXPECT_EQ(ShownTexts(), QStringList({QStringLiteral("Rojo"), QStringLiteral("nil"), QStringLiteral("nil"),
                                         QStringLiteral("nil")}));
}

// A named script is compiled again on every run, so its global n restarts at 0 and both runs show
// 1.
TEST_F(ScriptBinding, ANamedScriptCompilesAfreshEachRunWithNilSender)
{
    PutNamed(QStringLiteral("Saludo"), QStringLiteral("C++Script"),
             QStringLiteral("int n;\n{\n  n++;\n  if (Sender == nil) ShowDialog(IntToStr(n), \"\");\n}"));
    manager.RunNamedScript(QStringLiteral("Saludo"), nullptr);
    manager.RunNamedScript(QStringLiteral("Saludo"), nullptr);
    EXPECT_EQ(ShownTexts(), QStringList({QStringLiteral("1"), QStringLiteral("1")}));
    EXPECT_EQ(manager.Engine->CompileCount(), 2);
}

TEST_F(ScriptBinding, TheStatementIsClosedWhileTheScriptRuns)
{
    int open = 0;
    // Each repaint happens inside a script run; a non-empty SQL text at that moment would count as
    // a statement still open.
    book.OnRepaint = [&] { open += module.SqlQuery1.SQL().isEmpty() ? 0 : 1; };
    PutNamed(QStringLiteral("Pintar"), QStringLiteral("PascalScript"), QStringLiteral("begin Invalidate; end."));
    manager.RunNamedScript(QStringLiteral("Pintar"), nullptr);
    manager.RunElementScript(PutElement(QStringLiteral("begin Invalidate; end.")), nullptr);
    EXPECT_EQ(book.Repaints, 2);
    EXPECT_EQ(open, 0);
}

TEST_F(ScriptBinding, UnitsComeFromScriptElementsOfTheBook)
{
    // The helper is stored as an element named Util, and a script's uses clause finds it by that
    // name.
    PutElement(QStringLiteral("function Twice(X: Integer): Integer;\nbegin\n  Result := X * 2;\nend;"), 2,
               QStringLiteral("Util"));
    EXPECT_EQ(RunPascal("uses Util;\nbegin ShowDialog(IntToStr(Twice(21)), ''); end."),
              QStringList{QStringLiteral("42")});
    // Cleared so the second expectation sees only the second run's box.
    ShownBoxes().clear();
    EXPECT_EQ(RunPascal("uses\n  Nada;\nbegin end."),
              QStringList{QStringLiteral("Unit not found: 'Nada' en la línea 2:3")});
}

struct TErrorCase {
    const char* name;
    int options;
    const char* source;
    const char* text;
};

void PrintTo(const TErrorCase& c, std::ostream* os) { *os << c.name; }

const TErrorCase kErrors[] = {
    {"Compile", 2, "begin\n  x := 1;\nend.", "Undeclared identifier: 'x' en la línea 2:3"},
    {"Run", 2, "var a: Integer;\nbegin\n  a := 0;\n  a := 1 div a;\nend.", "Division by zero en la línea 4:10"},
    {"PascalUnderCppOptions", 17, "begin\nend.", "Declaration expected en la línea 1:1"},
    {"EndlessLoop", 2, "begin\n  while True do ;\nend.", "El script ha superado su límite de pasos en la línea 2:3"},
    {"UnknownFunctionsAreNotThere", 2, "begin\n  DeleteFile('a');\nend.",
     "Undeclared identifier: 'DeleteFile' en la línea 2:3"},
};

class ScriptBindingErrors : public ScriptBinding, public ::testing::WithParamInterface<TErrorCase> {};

TEST_P(ScriptBindingErrors, ShowTheirMessageAndLine)
{
    // Each error appears as one box with the caption "Error en Script" and flags 16, the stop
    // icon.
    manager.RunElementScript(PutElement(QString::fromUtf8(GetParam().source), GetParam().options), nullptr);
    ASSERT_EQ(ShownBoxes().size(), 1u);
    // Which limit stops an endless loop first, steps or time, depends on the machine's speed.
    EXPECT_EQ(
        QString(ShownBoxes()[0].text).replace(QStringLiteral("límite de tiempo"), QStringLiteral("límite de pasos")),
        QString::fromUtf8(GetParam().text));
    EXPECT_EQ(ShownBoxes()[0].caption, QStringLiteral("Error en Script"));
    EXPECT_EQ(ShownBoxes()[0].flags, 16u);
}

INSTANTIATE_TEST_SUITE_P(Table, ScriptBindingErrors, ::testing::ValuesIn(kErrors),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScriptBinding, AMissingNamedScriptIsReported)
{
    // A missing named script is reported in a box and does not throw.
    manager.RunNamedScript(QStringLiteral("Nada"), nullptr);
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].text, QStringLiteral("El script \"Nada\" no existe"));
    EXPECT_EQ(ShownBoxes()[0].caption, QStringLiteral("Error en Script"));
    EXPECT_EQ(ShownBoxes()[0].flags, 16u);
}

TEST_F(ScriptBinding, AMissingElementRaisesTheDatabaseError)
{
    // A missing element code instead throws the database error, with the statement left cleared.
    EXPECT_THROW(manager.RunElementScript(999, nullptr), Exception);
    EXPECT_TRUE(module.SqlQuery1.SQL().isEmpty());
}

// A script that shows its own element runs itself again, each time one level deeper, until the
// depth limit stops the innermost run with an error; the outer runs end normally.
TEST_F(ScriptBinding, AScriptShowingItsOwnElementStopsAtTheDepthLimit)
{
    // The element, named Propio, shows itself. Each show-element command starts a nested manager
    // on the same book and runs the element again. Commands are raised as many times as the depth
    // limit allows, and only the innermost run shows the error.
    const int code = PutElement(QStringLiteral("begin\n  ShowElement('Propio');\nend."), 2, QStringLiteral("Propio"));
    int runs = 0;
    book.Window.OnCommand = [&](TWndCommand& c) {
        if (c.Code != cmShowElement)
            return;
        ++runs;
        TScriptManager nested(nullptr);
        book.BindScripts(nested);
        nested.RunElementScript(code, c.Sender);
    };
    manager.RunElementScript(code, nullptr);
    EXPECT_EQ(runs, TScriptEngine::MaxRunDepth());
    EXPECT_EQ(ShownTexts(),
              QStringList{QStringLiteral("El script ha superado su límite de ejecuciones anidadas en la línea ")});
}

// The script class table, family by family: every class a family gives the scripts is in the
// table after its ancestor, and those the family creates are made by name as objects that
// scripts see as that class. A class in the table that no family below gives fails the test.
TEST_F(ScriptBinding, TheClassTableIsThePrograms)
{
    // Creatable says whether the class table gives a factory for the class.
    struct TScriptedClass {
        const char16_t* Name;
        bool Creatable;
    };
    const struct {
        const char* family;
        std::vector<TScriptedClass> classes;
    } families[] = {
        {"objects and windows", {{u"TBaseObject", false}, {u"TListObject", false}, {u"TTextFont", false}}},
        {"base", {{u"TCtrlObject", false}, {u"TCtrlMarco", false}}},
        {"fields",
         {{u"TCtrlDBField", false}, {u"TCtrlDBLinkObj", false}, {u"TCtrlDBTestObj", false}, {u"TCtrlDBText", true}}},
        {"display",
         {{u"TCtrlDBLinkDyn", false},
          {u"TCtrlDBLink", true},
          {u"TCtrlDBLabel", true},
          {u"TCtrlDBMetafile", true},
          {u"TCtrlDBImage", true},
          {u"TCtrlDBPanel", true},
          {u"TCtrlDBShape", true}}},
        {"widgets", {{u"TCtrlDBButton", true}}},
        {"answers",
         {{u"TCtrlDBQuestion", true},
          {u"TCtrlDBCheckBox", true},
          {u"TCtrlDBComboBox", true},
          {u"TCtrlDBEdit", true},
          {u"TCtrlDBBlock", false},
          {u"TCtrlDBBlockA", true},
          {u"TCtrlDBBlockB", true}}},
        {"equations", {{u"TCtrlDBEquation", true}, {u"TCtrlDBFunc3D", true}, {u"TCtrlDBGeoPlane", true}}},
        {"media",
         {{u"TCtrlDBVisor", false},
          {u"TCtrlDBFlash", true},
          {u"TCtrlDBWebFile", true},
          {u"TCtrlDBMovie", true},
          {u"TCtrlDBAudio", true}}},
    };
    // The table lists classes in an order where each ancestor comes first, starting with
    // TBaseObject.
    const QStringList names = ScriptClassNames();
    ASSERT_FALSE(names.isEmpty());
    EXPECT_EQ(names.front(), QStringLiteral("TBaseObject"));
    QStringList given;
    for (const auto& family : families)
        for (const TScriptedClass& c : family.classes) {
            const QString name = QString::fromUtf16(c.Name);
            SCOPED_TRACE(std::string(family.family) + " " + name.toStdString());
            given << name;
            const TControlClass* cls = FindControlClass(name);
            ASSERT_NE(cls, nullptr);
            ASSERT_TRUE(names.contains(name));
            if (name != u"TBaseObject")
                EXPECT_LT(names.indexOf(cls->Ancestor), names.indexOf(name)) << "after " << cls->Ancestor.toStdString();
            // A factory exists exactly for the classes marked creatable.
            ASSERT_EQ(cls->Create != nullptr, c.Creatable);
            if (!c.Creatable)
                continue;
            // A created control must report the table name both as its type name and as its script
            // class.
            const std::unique_ptr<TCtrlObject> control(cls->Create());
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(control->GetTypeName(), name);
            EXPECT_EQ(ScriptClassName(control.get()), name);
        }
    // Checks the reverse direction: every name in the table belongs to some family above.
    for (const QString& name : names)
        EXPECT_TRUE(given.contains(name)) << name.toStdString() << " is given by no family";
    EXPECT_FALSE(names.contains(QStringLiteral("TCtrlDBReference")));
    TScriptTestAnswer answer;
    // An unregistered subclass reports its nearest registered class, and the page reports
    // TListObject.
    EXPECT_EQ(ScriptClassName(&answer), QStringLiteral("TCtrlDBTestObj"));
    EXPECT_EQ(ScriptClassName(&book.Page), QStringLiteral("TListObject"));
}

// ---- values at the ends of the integer range ----

struct TExtremeCase {
    const char* name;
    const char* body;  // statements run on every added control c, or once when it names none
};

void PrintTo(const TExtremeCase& c, std::ostream* os) { *os << c.name; }

// Each body sets the int extremes 2147483647 and −2147483648 on positions, sizes, frames, shadows,
// block origins or rich-text tag arguments.
const TExtremeCase kExtremeCases[] = {
    {"Positions", "c.Left := 2147483647; c.Top := -2147483648;"},
    {"LowPositions", "c.Left := -2147483648; c.Top := 2147483647;"},
    {"Sizes", "c.Width := 2147483647; c.Height := 2147483647; c.BrdSize := 2147483647;"},
    {"NegativeSizes", "c.Width := -2147483648; c.Height := -2147483648; c.BrdSize := -2147483648;"},
    {"FarAndLarge", "c.Left := 2147483647; c.Top := 2147483647; c.Width := 2147483647; c.Height := 2147483647; "
                    "c.BrdSize := 2147483647;"},
    {"Shadows", "TCtrlDBShape(FindCtrl('Forma')).ShadowSize := 2147483647; "
                "TCtrlDBPanel(FindCtrl('Recuadro')).Panel.ShadowSize := 2147483647; "
                "TCtrlDBBlock(FindCtrl('Bloque')).Panel.ShadowSize := -2147483648;"},
    {"FrameBorders", "TCtrlDBPanel(FindCtrl('Recuadro')).Panel.BorderSize := 2147483647; "
                     "TCtrlDBBlock(FindCtrl('Bloque')).Panel.BorderSize := 2147483647;"},
    {"BlockOrigin",
     "TCtrlDBBlock(FindCtrl('Bloque')).OrgPoint := 5; TCtrlDBBlock(FindCtrl('Bloque')).OrgPointX := 2147483647; "
     "TCtrlDBBlock(FindCtrl('Bloque')).OrgPointY := -2147483648;"},
    {"TextTags", "TCtrlDBText(FindCtrl('Texto')).Text := '<S 2147483647>a<P 2147483647>b<S 1e300>c<P -1e300>d"
                 "<K 2147483647><T>e<Z 2147483647>f<E 2147483647 2147483647 2147483647>';"},
    {"TextTagsInALargeBox",
     "c.Width := 2147483647; TCtrlDBText(FindCtrl('Texto')).Text := '<Z 2147483647><S 1e30>a b<P 1e38>c<P 1e38>d';"},
};

class ScriptBindingExtremes : public ScriptBinding, public ::testing::WithParamInterface<TExtremeCase> {
protected:
    // A label, an arrow shape, a framed panel, a joined block and a rich text beside the page's own.
    void AddControls()
    {
        auto* label = new TCtrlDBLabel;
        label->SetText(QStringLiteral("Etiqueta"));
        auto* shape = new TCtrlDBShape;
        shape->SetShapeType(kShapeArrow);
        auto* text = new TCtrlDBText;
        text->SetText(QStringLiteral("<S 12>uno dos"));
        // All five controls sit at (20, 20) at 80 × 60. They are kept in this order, which the
        // casts after the run rely on.
        const std::pair<TCtrlObject*, const char*> added[] = {{label, "Etiqueta"},
                                                              {shape, "Forma"},
                                                              {new TCtrlDBPanel, "Recuadro"},
                                                              {new TCtrlDBBlockA, "Bloque"},
                                                              {text, "Texto"}};
        for (const auto& [control, name] : added) {
            control->Name = QString::fromLatin1(name);
            control->MoveTo(20, 20);
            control->SetSize(80, 60);
            book.Page.Add(control);
            controls.push_back(control);
        }
    }
    // What a reader does with the page: paints it at three zooms, lets it animate and clicks the
    // middle of every added control.
    void PaintZoomAndClick()
    {
        TPagina& page = book.Page;
        page.SetAreaSize(640, 480);
        Gdiplus::Bitmap surface(96, 96);
        // Viewport origin is zoom × 10 truncated: 1 gives 10, 3.5 gives 35 and 0.01 gives 0. Each
        // zoom paints both the page and a snapshot into a 96 × 96 bitmap.
        for (const float zoom : {1.0f, 3.5f, 0.01f}) {
            page.SetViewport(int(zoom * 10), int(zoom * 10), zoom);
            Gdiplus::Graphics graphics(&surface);
            page.Paint(&graphics, 0, 0);
            page.PaintSnapshot(&graphics, 0, 0, RECT{0, 0, 96, 96});
        }
        // Animates with a step of 40 over the full 640 × 480 area.
        page.AnimateControls(40, RECT{0, 0, 640, 480});
        for (TCtrlObject* c : controls) {
            // Clicks at the centre computed from whatever values the script left on the control.
            const int x = c->Left + c->Width / 2, y = c->Top + c->Height / 2;
            page.MouseMove(x, y);
            page.MouseDown(x, y);
            page.MouseUp(x, y);
        }
        page.ResetMouse();
    }
    std::vector<TCtrlObject*> controls;
};

// Under the sanitizers: whatever a script sets, the values kept are ones the page can compute
// with, and painting, zooming and clicking reach no undefined behaviour.
TEST_P(ScriptBindingExtremes, ValuesAreHeldWithinBoundsAndThePageStillPaintsAndTakesClicks)
{
    // The extra controls must be on the page before the script runs, so FindCtrl can reach them.
    AddControls();
    const QString body = QString::fromLatin1(GetParam().body);
    QString source = QStringLiteral("var c: TCtrlObject;\nbegin\n");
    // A body that uses c is repeated once for each added control, with c assigned by name first.
    // Any other body runs once.
    if (body.contains(u"c."))
        for (TCtrlObject* control : controls)
            source += QStringLiteral("  c := FindCtrl('%1');\n  %2\n").arg(control->Name, body);
    else
        source += QStringLiteral("  %1\n").arg(body);
    source += QStringLiteral("  Invalidate;\nend.");
    manager.RunElementScript(PutElement(source), nullptr);
    EXPECT_TRUE(ShownBoxes().empty()) << ShownTexts().join(u'\n').toStdString();
    PaintZoomAndClick();

    // A value counts as usable when it lies within ±kMaxCoordinate.
    const auto within = [](int value) { return value >= -kMaxCoordinate && value <= kMaxCoordinate; };
    for (TCtrlObject* c : controls) {
        const std::string what = c->Name.toStdString();
        EXPECT_TRUE(within(c->Left) && within(c->Top) && within(c->Width) && within(c->Height) && within(c->BrdSize))
            << what << ": " << c->Left << ", " << c->Top << ", " << c->Width << " x " << c->Height << ", "
            << c->BrdSize;
    }
    // Indices follow AddControls' order: shape, panel, then block.
    auto* shape = dynamic_cast<TCtrlDBShape*>(controls[1]);
    auto* panel = dynamic_cast<TCtrlDBPanel*>(controls[2]);
    auto* block = dynamic_cast<TCtrlDBBlockA*>(controls[3]);
    ASSERT_TRUE(shape && panel && block);
    EXPECT_TRUE(within(shape->ShadowSize));
    EXPECT_TRUE(within(panel->Panel.ShadowSize) && within(panel->Panel.BorderSize));
    EXPECT_TRUE(within(block->Panel.ShadowSize) && within(block->Panel.BorderSize));
    EXPECT_TRUE(within(block->OrgPointX) && within(block->OrgPointY));
}

INSTANTIATE_TEST_SUITE_P(Table, ScriptBindingExtremes, ::testing::ValuesIn(kExtremeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the demo book's scripts on its page 102 ----

class ScriptDemoBook : public kovtest::DatabaseTest {
protected:
    // Texts are replaced by solid panels so they show up as pixels. The demo databases are laid
    // into the test directory, and page 102 is loaded.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        SetControlCreator(QStringLiteral("TCtrlDBText"),
                          [] { return static_cast<TCtrlObject*>(new TScriptTestPanel(etText)); });
        SetControlCreator(QStringLiteral("TCtrlDBCheckBox"),
                          [] { return static_cast<TCtrlObject*>(new TScriptTestAnswer); });
        CreateSharedResources();
        kovtest::LayDemoDatabases(dir.Path());
        ASSERT_TRUE(ConnectDatabases(nullptr));
        book.Page.LoadFromDatabase(102);
        book.BindScripts(manager);
    }
    void TearDown() override
    {
        manager.FreeScript();
        book.Page.Clear(true);
        FreeSharedResources();
        DatabaseTest::TearDown();
    }
    TCtrlObject* Find(const char* name)
    {
        return dynamic_cast<TCtrlObject*>(book.Page.FindByName(QString::fromUtf8(name)));
    }

    TModuloDatos module;
    TTestBook book;
    TScriptManager manager{nullptr};
};

TEST_F(ScriptDemoBook, TheElementScriptHidesTheTextAndTheNamedScriptMovesTheCheckBox)
{
    TCtrlObject* light = Find("La luz del sol");
    auto* box = dynamic_cast<TCtrlDBTestObj*>(Find("¿Tiene clorofila?"));
    ASSERT_TRUE(light && box);
    // Stored colours put red in the low byte: the text paints as 0xFF0000 and the check box as
    // 0x0000FF.
    light->SetBackground(0x0000FF);
    box->SetBackground(0xFF0000);
    book.ScriptRepaint();
    ASSERT_EQ(book.Pixel(100, 130), 0xFF0000u);
    ASSERT_EQ(book.Pixel(50, 230), 0x0000FFu);

    // Element 1101 hides the text and sets its hint; the text's pixel turns white.
    manager.RunElementScript(1101, nullptr);
    EXPECT_TRUE(ShownBoxes().empty()) << ShownTexts().join(u'\n').toStdString();
    EXPECT_FALSE(light->Visible);
    EXPECT_EQ(light->GetHint(), QStringLiteral("La luz del sol da energía a la planta"));
    EXPECT_EQ(book.Pixel(100, 130), 0xFFFFFFu);

    manager.RunNamedScript(QStringLiteral("Marcar clorofila"), nullptr);
    EXPECT_TRUE(ShownBoxes().empty()) << ShownTexts().join(u'\n').toStdString();
    // Three counts the test's own repaint as well as those raised by the two scripts.
    EXPECT_EQ(book.Repaints, 3);
    EXPECT_EQ(box->SuccessVal, 2.0);
    EXPECT_EQ(book.Pixel(50, 230), 0xFFFFFFu);
    // The check box has moved down and now paints in a colour the script gives it.
    EXPECT_EQ(book.Pixel(50, 270), 0xC8FFC8u);
}

}  // namespace

namespace {

// A control freed and another made at the very same address: what a script held of the first
// must not come back to life as the second.
TEST(ScriptObjects, AReferenceDiesWithItsControlEvenWhenAnotherTakesItsAddress)
{
    TScriptEngine engine;
    TScriptObjects objects(engine);
    TPagina page;
    // Both controls are built in this buffer, so the second one takes the first one's exact
    // address.
    alignas(TScriptTestPanel) unsigned char storage[sizeof(TScriptTestPanel)];
    auto* first = new (storage) TScriptTestPanel(etPanel);
    page.Add(first);
    const TScriptValue held = objects.Control(first);
    // KeepOnly keeps references only to controls still on the given page. Here the first is on the
    // page, so its reference stays alive.
    objects.KeepOnly(&page);
    ASSERT_TRUE(held.ObjectRef()->IsAlive());
    first->~TScriptTestPanel();
    auto* second = new (storage) TScriptTestPanel(etPanel);
    page.Add(second);
    // By now the first control is gone and a new one lives at its address; the old reference must
    // die and not pass to the new one.
    objects.KeepOnly(&page);
    EXPECT_FALSE(held.ObjectRef()->IsAlive());
    EXPECT_TRUE(objects.Control(second).ObjectRef()->IsAlive());
    // The control is taken off the page before its destructor is called by hand, because its
    // memory is the local buffer.
    page.Remove(second, false);
    second->~TScriptTestPanel();
}

}  // namespace
