// The animations index and the media finder on the demo book's movies, Flash animations and web
// files, with a few more elements that show the listing rules.
#include "controls/dialogs/WndFindMovie.h"
#include "controls/widgets/CtrlButton.h"
#include "controls/widgets/CtrlEdit.h"
#include "controls/widgets/CtrlListBox.h"
#include "objects/ListObject.h"
#include "objects/SqlHandle.h"
#include "reader/indexes/ListElement.h"
#include "reader/indexes/WndIdxAnimac.h"
#include "tests/fixtures/DbFixture.h"
#include "tests/reader/ReaderFixture.h"
#include "windows/Language.h"
#include "windows/MainStyleList.h"
#include "windows/StyleList.h"

using readertest::ReaderFixture;

namespace {

// A popup window that records each command it receives as a code and value pair, in order of
// arrival, so that it can stand as a pane's owner and show what the pane sends.
class MediaSpy : public TWndBase {
public:
    std::vector<std::pair<int, std::intptr_t>> Commands;
    // Clearing WS_CHILD and setting WS_POPUP lets the spy be a top-level window with no parent of
    // its own.
    void CreateParams(DWORD& style, DWORD&) override { style = (style & ~WS_CHILD) | WS_POPUP; }
    void HandleCommand(TWndCommand& command) override { Commands.emplace_back(command.Code, command.Value); }
};

class MediaIndexTest : public ReaderFixture {
protected:
    // A Flash animation after the unnumbered one of its category; a movie ordered by the top byte
    // of its options; a movie without a path.
    void Configure() override
    {
        // 16777217 is 2^24 + 1: its top byte is 1, while the other movies' options of 1 give a top
        // byte of 0. That puts Alfa in a later order group. Sin ruta, with its empty path, appears
        // nowhere in the expected index.
        kovtest::RunScript(dir.File(QStringLiteral("libro.fdb")),
                           QStringLiteral("INSERT INTO elemento (codigo, nombre, tipo_elem, opciones, ruta, categoria) "
                                          "VALUES (34800, 'Zoótropo', 3, 1, 'zootropo.swf', 342);\n"
                                          "INSERT INTO elemento (codigo, nombre, tipo_elem, opciones, ruta, categoria) "
                                          "VALUES (34801, 'Alfa', 2, 16777217, 'alfa.avi', 341);\n"
                                          "INSERT INTO elemento (codigo, nombre, tipo_elem, opciones, ruta, categoria) "
                                          "VALUES (34802, 'Sin ruta', 2, 1, '', 341);\n"));
    }

    // The first test asserts that this pane exists before it dereferences the cast.
    TWndIdxAnimac& Pane() const { return *dynamic_cast<TWndIdxAnimac*>(Book().Pane(cmAnimationsIndex)); }

    std::unique_ptr<TWndFindMovie> Finder() const
    {
        // Each test gets a fresh dialog, so the filter text and selection never carry over between
        // cases.
        auto finder = std::make_unique<TWndFindMovie>();
        finder->ApplyStyle(CurrentStyle->InputDialog);
        // Asking for the handle creates the dialog, so its list box and controls are filled before
        // a test reads them.
        finder->GetHandle();
        return finder;
    }
    static QStringList Listed(const TWndFindMovie& finder) { return finder.ElementList->GetItems(); }
};

TEST_F(MediaIndexTest, EachGroupListsItsCategoriesClosedThenTheElementsWithoutOne)
{
    ASSERT_NE(Book().Pane(cmAnimationsIndex), nullptr);
    EXPECT_FALSE(Pane().Visible);
    Command(cmAnimationsIndex);
    EXPECT_TRUE(Pane().Visible);
    // Rows are flattened to comparable fields. Coded is Code > 0, which tells elements apart from
    // group headings and categories, whose code is not positive.
    struct TRow {
        int level;
        QString caption;
        QString number;
        bool coded;
        bool expanded;
        bool operator==(const TRow&) const = default;
    };
    std::vector<TRow> rows;
    for (int i = 0; i < Pane().RowCount(); ++i) {
        const TIndexRow* row = Pane().Row(i);
        rows.push_back({row->Level, row->Caption, row->Number, row->Code > 0, row->Expanded});
    }
    // The headings are read from the language texts, so the expected rows do not depend on the
    // interface language.
    const QString movies = LanguageText(QStringLiteral("IndexMovie")),
                  flash = LanguageText(QStringLiteral("IndexFlash")),
                  web = LanguageText(QStringLiteral("IndexWebFile"));
    ASSERT_FALSE(movies.isEmpty());
    // Alfa is third among the Plantas movies even though its caption sorts first, because its
    // order group follows. The unnumbered Construcción still takes number 1, so Zoótropo is 2.
    const std::vector<TRow> expected{
        {0, movies, "", false, true},
        {1, "Plantas", "", false, false},
        {2, "Crecimiento de una planta", "1", true, true},
        {2, "Paisaje en movimiento", "2", true, true},
        {2, "Alfa", "3", true, true},  // its order group comes after the others
        {1, "Un paseo por el campo", "1", true, true},
        {0, flash, "", false, true},
        {1, "Historia", "", false, false},
        {2, QString::fromUtf8("Construcción de una pirámide"), "", true, true},  // unnumbered, still counted
        {2, QString::fromUtf8("Zoótropo"), "2", true, true},
        {1, "Plantas", "", false, false},
        {2, "Ciclo del agua", "1", true, true},
        {0, web, "", false, true},
        {1, "Historia", "", false, false},
        {2, "Mapa de Grecia", "1", true, true},
        {1, QString::fromUtf8("Línea del tiempo"), "1", true, true},
    };
    // The sizes are checked first so that the loop can index both vectors safely and report the
    // first differing row.
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i], expected[i]) << i << " " << rows[i].caption.toStdString();
}

TEST_F(MediaIndexTest, AGroupWithoutListableElementsAddsNothing)
{
    TListObject rows;
    // Neither a group heading nor a category is added when no element of the group is listed.
    LoadElementIndex(rows, 21, QStringLiteral("Sonidos"));  // the demo's sound is not listed
    EXPECT_EQ(rows.Count(), 0);
}

TEST_F(MediaIndexTest, ChoosingAnElementAsksToOpenIt)
{
    MediaSpy spy;
    spy.Show(true);
    // The pane is driven directly, with the spy as its owner, so that commands from activated rows
    // reach the spy.
    auto* pane = new TWndIdxAnimac;
    pane->SetOwner(&spy);
    pane->SetCaptions(QStringLiteral("Vídeos"), QStringLiteral("Flash"), QStringLiteral("Web"));
    pane->Reload(-1);
    ASSERT_GT(pane->RowCount(), 3);
    // Every row is activated, headings and categories included, to show that only element rows
    // send anything.
    for (int i = 0; i < pane->RowCount(); ++i)
        pane->ActivateRow(pane->Row(i));
    std::vector<std::pair<int, std::intptr_t>> expected;
    // The expected commands are built in row order, one cmOpenElement per row with a positive
    // code, carrying that code as the value.
    for (int i = 0; i < pane->RowCount(); ++i)
        if (pane->Row(i)->Code > 0)
            expected.emplace_back(cmOpenElement, pane->Row(i)->Code);
    EXPECT_EQ(spy.Commands, expected) << "headings and categories send nothing";
}

TEST_F(MediaIndexTest, TheFinderListsTheShownMoviesAndFiltersThemByEveryWord)
{
    auto finder = Finder();
    EXPECT_EQ(finder->Width, 480);
    EXPECT_EQ(finder->Height, 320);
    const QStringList all = Listed(*finder);
    EXPECT_EQ(all.size(), 5) << all.join(u',').toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("Prueba sin publicar")));
    const struct {
        const char* typed;
        QStringList listed;
    } cases[] = {
        {"paseo campo", {"Un paseo por el campo"}},
        {"  CAMPO   paseo ", {"Un paseo por el campo"}},
        {"paséo", {"Un paseo por el campo"}},
        {"planta paisaje", {}},
        {"", all},
    };
    for (const auto& c : cases) {
        finder->FindEdit->SetText(QString::fromUtf8(c.typed));
        finder->ApplyFilter();
        EXPECT_EQ(Listed(*finder), c.listed) << c.typed;
    }
}

TEST_F(MediaIndexTest, TheFinderAcceptsOnlyAChosenMovie)
{
    auto finder = Finder();
    EXPECT_FALSE(finder->AcceptButton->Enabled);
    UINT enter = VK_RETURN;
    // KeyDown takes the key by reference. Enter is zeroed here even with nothing chosen, and the
    // modal result stays 0.
    finder->KeyDown(enter);
    EXPECT_EQ(enter, 0u);
    EXPECT_EQ(finder->ModalResult, 0) << "nothing chosen";

    finder->FindEdit->SetText(QStringLiteral("paisaje"));
    finder->ApplyFilter();
    ASSERT_EQ(Listed(*finder), QStringList{QStringLiteral("Paisaje en movimiento")});
    // Both the list index and SelectElement are set, as a click on the first listed item would do.
    finder->ElementList->SetItemIndex(0);
    finder->SelectElement(0);
    EXPECT_TRUE(finder->AcceptButton->Enabled);
    EXPECT_TRUE(finder->HasResult);
    EXPECT_EQ(finder->ElementCode, 34200);
    EXPECT_EQ(finder->ElementName, QStringLiteral("Paisaje en movimiento"));
    EXPECT_EQ(finder->ElementPath, QStringLiteral("paisaje.avi"));
    enter = VK_RETURN;
    finder->KeyDown(enter);
    EXPECT_EQ(finder->ModalResult, 1);
    // The modal result is reset before each key or command, so each check sees only its own
    // result.
    finder->ModalResult = 0;
    UINT escape = VK_ESCAPE;
    finder->KeyDown(escape);
    EXPECT_EQ(finder->ModalResult, 2);
    // The accept and cancel commands give 1 and 2, the same as Enter and Escape.
    for (const auto& [code, result] : {std::pair{kFindMovieAccept, 1}, std::pair{kFindMovieCancel, 2}}) {
        finder->ModalResult = 0;
        TWndBase::ExecuteCommand(finder.get(), std::make_unique<TWndCommand>(finder.get(), code));
        EXPECT_EQ(finder->ModalResult, result);
    }

    // A new filter drops the selection.
    finder->FindEdit->SetText(QStringLiteral("campo"));
    finder->ApplyFilter();
    EXPECT_EQ(finder->ElementList->ItemIndex, -1);
    EXPECT_FALSE(finder->AcceptButton->Enabled);
}

// An element gone from the book since the list was read leaves no path and name to play, and
// keeps the last code.
TEST_F(MediaIndexTest, AVanishedMovieLeavesTheFindersResultEmpty)
{
    auto finder = Finder();
    finder->FindEdit->SetText(QStringLiteral("campo"));
    finder->ApplyFilter();
    finder->ElementList->SetItemIndex(0);
    // Choosing the campo movie first gives the finder a known code, 34202, to keep once the next
    // lookup fails.
    finder->SelectElement(0);
    ASSERT_EQ(finder->ElementCode, 34202);
    finder->FindEdit->SetText(QStringLiteral("crecimiento"));
    finder->ApplyFilter();
    SqlHandle sql;
    // The deletion is committed so that the finder's lookup at selection time no longer finds
    // 34201.
    BindSqlHandle(sql, ModuloDatos->SqlQuery1);
    sql.ExecSQL(QStringLiteral("DELETE FROM elemento WHERE codigo = 34201"));
    sql.Commit();
    finder->ElementList->SetItemIndex(0);
    finder->SelectElement(0);
    EXPECT_TRUE(finder->ElementPath.isEmpty());
    EXPECT_TRUE(finder->ElementName.isEmpty());
    EXPECT_EQ(finder->ElementCode, 34202);
    // Accept stays enabled after the failed lookup, even though the name and path are now empty.
    EXPECT_TRUE(finder->AcceptButton->Enabled);
}

}  // namespace
