// The demo book's exercise page, loaded from a real book database: one page holding every kind of
// answer. The reader's actions go through the page's own mouse handling and the native fields;
// marks come from a table of such actions; stored answers come back after the page is left and
// shown again; the page loaded again takes the answers given on it; a page script finds the
// controls by name and sets and reads an answer.
#include "tests/controls/CtrlTestSupport.h"
#include "tests/fixtures/DatabaseTest.h"

#include "controls/answers/CtrlDBBlock.h"
#include "controls/answers/CtrlDBCheckBox.h"
#include "controls/answers/CtrlDBComboBox.h"
#include "controls/answers/CtrlDBEdit.h"
#include "controls/answers/CtrlDBPuzzle.h"
#include "controls/answers/CtrlDBWordSearch.h"
#include "controls/records/Pagina.h"
#include "controls/script/ScriptBook.h"
#include "controls/script/ScriptManager.h"
#include "db/demo/DemoBook.h"
#include "objects/SqlHandle.h"
#include "platform/win32/WinTest.h"
#include "platform/win32/WinUser.h"
#include "windows/CommandCodes.h"
#include "windows/WndBase.h"

#include <QtEndian>
#include <map>

using namespace kovtest;

namespace {

constexpr int kExercisePage = 300;

class THostWindow : public TWndBase {
public:
    void CreateParams(DWORD& style, DWORD&) override { style = WS_POPUP; }
    std::vector<int> Codes;
    void HandleCommand(TWndCommand& command) override { Codes.push_back(command.Code); }
};

// The book window's part for scripts: the exercise page is the shown page.
class TExerciseBook : public TScriptBook {
public:
    explicit TExerciseBook(TPagina& page, TWndBase& window) : page_(page), window_(window) {}
    TWndBase* ScriptCommandWindow() override { return &window_; }
    TPagina* ScriptShownPage() override { return &page_; }
    void ScriptRepaint() override {}

private:
    TPagina& page_;
    TWndBase& window_;
};

struct Totals {
    double Maximum = 0, Obtained = 0;
    bool operator==(const Totals&) const = default;
};

void PrintTo(const Totals& t, std::ostream* os) { *os << "(" << t.Maximum << ", " << t.Obtained << ")"; }

// One way of answering the whole page.
struct Answers {
    const char* What;
    bool Ticked;          // the independent check box
    const char* Insects;  // the option chosen for the insect's legs, or none
    const char* Capital;
    const char* Spider;
    const char* Pi;
    const char* Memo;
    int Hen;             // combo box entry
    const char* FishTo;  // destination dragged to from "Pez", or none
    const char* DogTo;
    Totals Expected;
};

// Maximum: the check box 2, the option group 3, the edits 1, 1 and 2, the memo 1, the combo box
// 2, the two sources 1.5 each.
const Answers kAnswers[] = {
    {"untouched", false, nullptr, "", "", "", "", 0, nullptr, nullptr, {15, -0.5}},
    {"all right", true, "Seis patas", "paris", " 8 ", "3.141", "Tienen columna", 2, "Branquias", "Pulmones", {15, 14}},
    {"all wrong", false, "Cuatro patas", "Roma", "6", "3", "", 3, "Pulmones", "Branquias", {15, -4.5}},
    {"half", true, "Ocho patas", "París", "$8", "", "", 1, "Branquias", nullptr, {15, 2 - 1 + 1 + 1 - 0.5 + 1.5}},
};

class ExercisePageTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        CreateSharedResources();
        TestSetScreenSize(1024, 768);
        FillDemoBookFile(bookPath, kDbUser, kDbPassword);
        module = std::make_unique<TModuloDatos>();
        ASSERT_TRUE(ConnectDatabases(nullptr));
        page.LoadFromDatabase(kExercisePage);
        page.SetAreaSize(640, 640);
        page.SetOwnerWindow(&host);
        page.AttachAll(&owner, host.GetHandle());
        PaintPage();  // controls measure themselves as they first paint
    }
    void TearDown() override
    {
        manager.FreeScript();
        page.Clear(true);
        TestProcessPosted();
        module.reset();
        FreeSharedResources();
        DatabaseTest::TearDown();
    }

    void PaintPage()
    {
        TCanvas canvas(640, 640);
        page.Paint(canvas.Graphics.get(), 0, 0);
    }
    template <class T = TCtrlObject>
    T* Control(const char* name)
    {
        auto* c = dynamic_cast<T*>(page.FindByName(QString::fromUtf8(name)));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    static POINT Centre(const TCtrlObject* c) { return POINT{c->Left + c->Width / 2, c->Top + c->Height / 2}; }
    void Click(const TCtrlObject* c)
    {
        const POINT p{c->Left + 4, c->Top + c->Height / 2};
        page.MouseDown(p.x, p.y);
        page.MouseUp(p.x, p.y);
    }
    void Drag(const char* from, const char* to)
    {
        const POINT a = Centre(Control(from)), b = Centre(Control(to));
        page.MouseDown(a.x, a.y);
        page.MouseMove((a.x + b.x) / 2, (a.y + b.y) / 2);
        page.MouseMove(b.x, b.y);
        page.MouseUp(b.x, b.y);
    }
    void Type(const char* name, const char* text)
    {
        const QString typed = QString::fromUtf8(text);
        SetWindowTextW(Control<TCtrlDBField>(name)->HostedChild, reinterpret_cast<LPCWSTR>(typed.utf16()));
    }
    void Answer(const Answers& a)
    {
        if (a.Ticked)
            Click(Control("Las plantas hacen la fotosíntesis"));
        if (a.Insects)
            Click(Control(a.Insects));
        Type("Capital de Francia", a.Capital);
        Type("Patas de una araña", a.Spider);
        Type("Número pi", a.Pi);
        Type("Qué es un vertebrado", a.Memo);
        SendMessageW(Control<TCtrlDBField>("La gallina es un")->HostedChild, CB_SETCURSEL, WPARAM(a.Hen), 0);
        if (a.FishTo)
            Drag("Pez", a.FishTo);
        if (a.DogTo)
            Drag("Perro", a.DogTo);
    }
    Totals Evaluate() { return Evaluate(page); }
    static Totals Evaluate(TPagina& answered)
    {
        Totals t;
        for (int i = 0; i < answered.Count(); ++i)
            answered.GetControl(i)->Evaluate(t.Maximum, t.Obtained);
        return t;
    }
    // What the page view does with stored answers when it shows the page: every answer cleared,
    // then the stored ones set by control name.
    void Restore(const std::map<QString, QString>& stored)
    {
        for (int i = 0; i < page.Count(); ++i)
            if (auto* answer = dynamic_cast<TCtrlDBTestObj*>(page.GetControl(i)))
                answer->ClearAnswer();
        for (const auto& [name, value] : stored)
            if (auto* answer = dynamic_cast<TCtrlDBTestObj*>(page.FindByName(name)))
                answer->SetAnswer(value);
    }

    // Stores a PascalScript element and runs it on the shown page.
    void RunPascal(int code, const QString& source)
    {
        SqlHandle h;
        BindSqlHandle(h, module->SqlQuery1);
        h.SetSQL(QStringLiteral("INSERT INTO elemento (codigo, nombre, tipo_elem, opciones, contenido) "
                                "VALUES (:codigo, 'Guion', 33, 2, :contenido)"));
        h.SetParamInt(QStringLiteral("codigo"), code);
        QByteArray utf16(source.size() * 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < source.size(); ++i)
            qToLittleEndian<quint16>(source[i].unicode(), utf16.data() + 2 * i);
        h.Query()->ParamByName(QStringLiteral("contenido")).SetBlobData(utf16);
        h.Execute();
        h.Commit();
        h.Close();
        manager.RunElementScript(code, nullptr);
    }

    std::unique_ptr<TModuloDatos> module;
    THostWindow host;
    TObject owner;
    TPagina page;
    TScriptManager manager{nullptr};
};

TEST_F(ExercisePageTest, ThePageHoldsEveryKindOfAnswer)
{
    QStringList kinds;
    for (int i = 0; i < page.Count(); ++i)
        if (dynamic_cast<TCtrlDBTestObj*>(page.GetControl(i)) && !kinds.contains(page.GetControl(i)->GetTypeName()))
            kinds << page.GetControl(i)->GetTypeName();
    kinds.sort();
    EXPECT_EQ(kinds, (QStringList{"TCtrlDBBlockA", "TCtrlDBBlockB", "TCtrlDBCheckBox", "TCtrlDBComboBox", "TCtrlDBEdit",
                                  "TCtrlDBMemo", "TCtrlDBPuzzleA", "TCtrlDBPuzzleB", "TCtrlDBWordSearch"}));
    for (const char* hosted : {"Capital de Francia", "Qué es un vertebrado", "La gallina es un"}) {
        auto* field = Control<TCtrlDBField>(hosted);
        ASSERT_NE(field->HostedChild, nullptr) << hosted;
        EXPECT_TRUE(IsWindowVisible(field->HostedChild)) << hosted;
        EXPECT_EQ(GetParent(field->HostedChild), host.GetHandle());
    }
    EXPECT_EQ(Control<TCtrlDBBlockA>("Pez")->Target, Control<TCtrlDBBlockB>("Branquias"));
    auto* puzzle = Control<TCtrlDBPuzzleA>("Puzle del paisaje");
    ASSERT_NE(puzzle->Picture, nullptr) << "the linked picture, cut into 4 × 4 pieces";
    EXPECT_EQ(puzzle->Picture->GetWidth(), 300u);
    EXPECT_EQ(puzzle->Pieces.size(), 16u);

    // The page's button marks the page: it asks its window to evaluate the page.
    auto* button = Control("Botón de corregir");
    page.MouseDown(button->Left + 10, button->Top + 10);
    page.MouseUp(button->Left + 10, button->Top + 10);
    TestProcessPosted();
    EXPECT_EQ(host.Codes, std::vector<int>{cmEvaluatePage});
}

TEST_F(ExercisePageTest, MarksForEachWayOfAnsweringThePage)
{
    for (const Answers& a : kAnswers) {
        Restore({});
        Answer(a);
        EXPECT_EQ(Evaluate(), a.Expected) << a.What;
    }
}

TEST_F(ExercisePageTest, DraggingLeavesThePageOrderAsItWas)
{
    std::vector<TBaseObject*> before;
    for (int i = 0; i < page.Count(); ++i)
        before.push_back(page.GetItem(i));
    Drag("Perro", "Pulmones");
    Drag("Pez", "Pulmones");  // the destination takes one source: the dog lets go
    EXPECT_EQ(Control<TCtrlDBBlockA>("Pez")->Connected, Control<TCtrlDBBlockB>("Pulmones"));
    EXPECT_EQ(Control<TCtrlDBBlockA>("Perro")->Connected, nullptr);
    for (int i = 0; i < page.Count(); ++i)
        EXPECT_EQ(page.GetItem(i), before[std::size_t(i)]) << i;
}

// The stored texts of each kind: a box's "si", an option group's, an edit's and a memo's text, a
// combo box's entry number and a source's destination, each as the page view hands it over.
TEST_F(ExercisePageTest, StoredAnswersComeBackAfterThePageIsShownAgain)
{
    const std::map<QString, QString> stored{
        {"Las plantas hacen la fotosíntesis", "Si]-[Las plantas hacen la fotosíntesis"},
        {"Seis patas", "si]-[Seis"},
        {"Capital de Francia", "PARIS"},
        {"Patas de una araña", "9"},
        {"Número pi", "3,14"},
        {"Qué es un vertebrado", "Tiene\r\nesqueleto"},
        {"La gallina es un", "2]-[Ave"},
        {"Pez", "Branquias"},
        {"Perro", "branquias"},  // names are matched exactly: this one stays unjoined
    };
    Restore(stored);
    const Totals expected{15, 2 + 3 + 1 - 0.5 + 2 + 2 + 1.5};
    EXPECT_EQ(Evaluate(), expected);
    EXPECT_EQ(Control<TCtrlDBBlockA>("Perro")->Connected, nullptr);

    page.DetachAll();
    EXPECT_EQ(Control<TCtrlDBField>("Capital de Francia")->HostedChild, nullptr);
    page.AttachAll(&owner, host.GetHandle());
    Restore(stored);
    EXPECT_EQ(Evaluate(), expected);
    EXPECT_EQ(GetControlText(Control<TCtrlDBField>("Qué es un vertebrado")->HostedChild), u"Tiene\r\nesqueleto");

    // Cleared: only the independent box, which should be ticked, loses.
    Restore({});
    EXPECT_EQ(Evaluate(), (Totals{15, -0.5}));
    EXPECT_EQ(GetControlText(Control<TCtrlDBField>("Capital de Francia")->HostedChild), u"");
    EXPECT_EQ(Control<TCtrlDBComboBox>("La gallina es un")->ItemIndex(), 0);
}

TEST_F(ExercisePageTest, WordSearchTakesSelectionsAndScoresNothing)
{
    auto* grid = Control<TCtrlDBWordSearch>("Sopa de letras");
    const Totals before = Evaluate();
    const int pitch = grid->Pitch(), half = grid->CellSize / 2;
    const auto cell = [&](int row, int col) {
        return POINT{grid->Left + col * pitch + half, grid->Top + row * pitch + half};
    };
    const auto select = [&](POINT from, POINT to) {
        page.MouseDown(from.x, from.y);
        page.MouseMove(to.x, to.y);
        page.MouseUp(to.x, to.y);
    };
    select(cell(3, 3), cell(3, 0));  // RANA, dragged from its last letter
    select(cell(0, 0), cell(0, 2));  // PEZ
    select(cell(0, 0), cell(1, 2));  // a knight's move
    select(cell(2, 0), cell(2, 8));  // released beside the grid
    ASSERT_EQ(grid->FoundWords.Count(), 2);
    EXPECT_EQ(grid->FoundWords.GetItem(0)->Name, u"RANA");
    EXPECT_EQ(grid->FoundWords.GetItem(1)->Name, u"PEZ");
    EXPECT_EQ(Evaluate(), before);
}

// The page loaded again in a window of its own (to be printed) takes the answers given on this
// one: the same marks, the memo's text and the words found in the grid.
TEST_F(ExercisePageTest, ThePageLoadedAgainTakesTheAnswersGivenOnThisOne)
{
    auto* grid = Control<TCtrlDBWordSearch>("Sopa de letras");
    const int pitch = grid->Pitch(), half = grid->CellSize / 2;
    const POINT p{grid->Left + half, grid->Top + half}, z{p.x + 2 * pitch, p.y};
    page.MouseDown(p.x, p.y);
    page.MouseMove(z.x, z.y);
    page.MouseUp(z.x, z.y);  // PEZ
    for (const Answers& a : kAnswers) {
        SCOPED_TRACE(a.What);
        Restore({});
        Answer(a);
        page.MouseDown(p.x, p.y);
        page.MouseMove(z.x, z.y + pitch);  // still being drawn: no word
        THostWindow printing;
        TPagina again;
        again.LoadFromDatabase(kExercisePage);
        again.SetAreaSize(640, 640);
        again.SetOwnerWindow(&printing);
        again.AttachAll(&owner, printing.GetHandle());
        again.CopyAnswers(page);
        EXPECT_EQ(Evaluate(again), a.Expected);
        const auto* memo = dynamic_cast<TCtrlDBField*>(again.FindByName(QStringLiteral("Qué es un vertebrado")));
        ASSERT_NE(memo, nullptr);
        EXPECT_EQ(GetControlText(memo->HostedChild), QString::fromUtf8(a.Memo));
        const auto* found = dynamic_cast<TCtrlDBWordSearch*>(again.FindByName(QStringLiteral("Sopa de letras")));
        ASSERT_NE(found, nullptr);
        ASSERT_EQ(found->FoundWords.Count(), 1);
        EXPECT_EQ(found->FoundWords.GetItem(0)->Name, u"PEZ");
        again.Clear(true);
        page.MouseUp(z.x, z.y + pitch);  // a knight's move finds nothing
    }
}

// Scripts find the page's controls by name, in any case, and set and read the reader's answer.
TEST_F(ExercisePageTest, AScriptSetsAndReadsAnAnswer)
{
    TExerciseBook book(page, host);
    book.BindScripts(manager);
    const QString source =
        QStringLiteral("var c: TCtrlDBCheckBox; k: TCtrlDBComboBox; e: TCtrlDBEdit; l: TStringList;\n"
                       "begin\n"
                       "  c := TCtrlDBCheckBox(FindCtrl('LAS PLANTAS HACEN LA FOTOSÍNTESIS'));\n"
                       "  c.Checked := True;\n"
                       "  if c.Checked then ShowDialog('marcada', '');\n"
                       "  k := TCtrlDBComboBox(FindCtrl('La gallina es un'));\n"
                       "  if k.OptIndex = 2 then ShowDialog(k.Options.Strings[1], '');\n"
                       "  l := TStringList.Create;\n"
                       "  l.Add('Pez');\n"
                       "  l.Add('Ave');\n"
                       "  k.Options := l;\n"
                       "  l.Free;\n"
                       "  k.OptIndex := 2;\n"
                       "  e := TCtrlDBEdit(FindCtrl('Número pi'));\n"
                       "  e.Error := '0,1';\n"
                       "  e.Values.Add('3,1416');\n"
                       "  if e.Type = 2 then ShowDialog(e.Values.Text, '');\n"
                       "end.");
    RunPascal(5000, source);

    EXPECT_EQ(ShownTexts(), (QStringList{"marcada", "Ave", "3,14\r\n3,1416\r\n"}));
    EXPECT_TRUE(Control<TCtrlDBCheckBox>("Las plantas hacen la fotosíntesis")->Checked);
    auto* hen = Control<TCtrlDBComboBox>("La gallina es un");
    EXPECT_EQ(hen->Options.Lines(), (QStringList{"Pez", "Ave"})) << "the script's list was copied";
    // The page shown again: its new combo box lists the script's options.
    hen->Detach();
    hen->Attach(&owner, host.GetHandle());
    SendMessageW(hen->HostedChild, CB_SETCURSEL, 2, 0);
    EXPECT_EQ(GetControlText(hen->HostedChild), u"Ave");
    Totals chosen;
    hen->Evaluate(chosen.Maximum, chosen.Obtained);
    EXPECT_EQ(chosen, (Totals{2, 2}));
    Type("Número pi", "3,2");
    Totals pi;
    Control("Número pi")->Evaluate(pi.Maximum, pi.Obtained);
    EXPECT_EQ(pi, (Totals{2, 2})) << "the script widened the tolerance";
}

}  // namespace
