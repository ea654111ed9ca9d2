// The book tree on a small book made for each test, the content-selection form with its
// selection files, and the subjects index it refills.
#include "controls/base/SharedResources.h"
#include "objects/BaseDatos.h"
#include "reader/settings/ReaderConfig.h"
#include "reader/forms/BookTreeView.h"
#include "reader/forms/SelectContent.h"
#include "reader/indexes/WndIdxMateria.h"
#include "tests/fixtures/DatabaseTest.h"
#include "windows/MainStyleList.h"
#include "windows/StyleList.h"

#include <QFile>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Two books; the second, shown first by its order, has pages whose orders tie, a section whose
// order is huge, one returned by the query before its parent, and an unnumbered one.
const char* const kBookScript =
    "INSERT INTO libro (codigo, nombre, orden) VALUES (1, 'Física', 2);\n"
    "INSERT INTO libro (codigo, nombre, orden) VALUES (2, 'Álgebra', 1);\n"
    "INSERT INTO seccion (codigo, libro, seccion, nombre, orden, numerar) VALUES (10, 2, 0, 'Tema uno', 1, 2);\n"
    "INSERT INTO seccion (codigo, libro, seccion, nombre, orden, numerar) VALUES (11, 2, 0, 'Tema dos', 2, 1);\n"
    "INSERT INTO seccion (codigo, libro, seccion, nombre, orden, numerar) VALUES (30, 2, 0, 'Tema tres', 3, 1);\n"
    "INSERT INTO seccion (codigo, libro, seccion, nombre, orden, numerar) VALUES (12, 2, 10, 'Apartado', 1342177280, 3);\n"
    "INSERT INTO seccion (codigo, libro, seccion, nombre, orden, numerar) VALUES (13, 2, 10, 'Anexo', 5, 0);\n"
    "INSERT INTO seccion (codigo, libro, seccion, nombre, orden, numerar) VALUES (20, 2, 21, 'Hijo', 1, 2);\n"
    "INSERT INTO seccion (codigo, libro, seccion, nombre, orden, numerar) VALUES (21, 2, 30, 'Padre', 1, 5);\n"
    "INSERT INTO bloque (codigo, nombre) VALUES (1, 'Pág 100');\n"
    "INSERT INTO bloque (codigo, nombre) VALUES (2, 'Pág 101');\n"
    "INSERT INTO bloque (codigo, nombre) VALUES (3, 'Pág 102');\n"
    "INSERT INTO bloque (codigo, nombre) VALUES (4, 'Pág 103');\n"
    "INSERT INTO bloque (codigo, nombre) VALUES (5, 'Pág 104');\n"
    "INSERT INTO bloque (codigo, nombre) VALUES (6, 'Pág 105');\n"
    "INSERT INTO pagina (codigo, bloque, seccion, orden) VALUES (100, 1, 12, 1);\n"
    "INSERT INTO pagina (codigo, bloque, seccion, orden) VALUES (101, 2, 13, 1);\n"
    "INSERT INTO pagina (codigo, bloque, seccion, orden) VALUES (102, 3, 20, 2);\n"
    "INSERT INTO pagina (codigo, bloque, seccion, orden) VALUES (103, 4, 20, 1);\n"
    "INSERT INTO pagina (codigo, bloque, seccion, orden) VALUES (105, 6, 11, 1);\n"
    "INSERT INTO pagina (codigo, bloque, seccion, orden) VALUES (104, 5, 11, 1);\n";

// One node of the tree, flattened: its distance from the top-level item, its kind, and its shown
// text. The defaulted == lets a whole expected vector be compared in one EXPECT_EQ.
struct TNodeLine {
    int Depth;
    int Kind;
    QString Text;
    bool operator==(const TNodeLine&) const = default;
};

// Prints a line as depth, kind and quoted text, so a failing EXPECT_EQ on vectors of lines shows
// which node differs instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const TNodeLine& line)
{
    return out << line.Depth << ' ' << line.Kind << " \"" << line.Text.toStdString() << '"';
}

// Counts parent links up to the top-level item, which has no parent. The root is 0, a book 1, and
// "Pág 103" under Hijo, Padre, Tema tres and Álgebra is 5.
int DepthOf(QTreeWidgetItem* node)
{
    int depth = 0;
    for (; node->parent(); node = node->parent())
        ++depth;
    return depth;
}

// Follows GetFirst/GetNext, so the vector keeps the frame's walking order; the expected lists
// below are written in that order.
std::vector<TNodeLine> Lines(const TFrameBookTreeView& frame)
{
    std::vector<TNodeLine> lines;
    for (QTreeWidgetItem* node = frame.GetFirst(); node; node = frame.GetNext(node))
        lines.push_back({DepthOf(node), frame.GetNodeData(node)->Kind, node->text(0)});
    return lines;
}

// Matches kind and code together, since a code alone does not say which kind of node it names.
// Returns the first match in walking order, or nullptr, which callers here dereference without
// checking.
QTreeWidgetItem* FindNode(const TFrameBookTreeView& frame, int kind, int code)
{
    for (QTreeWidgetItem* node = frame.GetFirst(); node; node = frame.GetNext(node))
        if (frame.GetNodeData(node)->Kind == kind && frame.GetNodeData(node)->Code == code)
            return node;
    return nullptr;
}

// Each test loads kBookScript into the book database before connecting. ReaderSettings is reset to
// a default-constructed value, so a setting changed by an earlier test does not reach the tree
// built here.
class BookTreeTest : public kovtest::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        kovtest::RunScript(bookPath, QString::fromUtf8(kBookScript));
        ASSERT_TRUE(ConnectDatabases(nullptr));
        ReaderSettings = TReaderSettings();
    }

    TModuloDatos module;
};

// With pages and Build(false), every book, section and page appears. The number shown before a
// section name comes from its numerar word and its parent's number.
TEST_F(BookTreeTest, EverySectionAndPageSitsUnderItsParentInOrderWithItsNumber)
{
    TFrameBookTreeView frame;
    frame.WithPages = true;
    frame.Build(false);
    const std::vector<TNodeLine> expected = {
        {0, nkRoot, "Libros"},         {1, nkBook, "Álgebra"},
        {2, nkSection, "1. Tema uno"}, {3, nkSection, "Anexo"},  // numbering word 0: no number, the counter stays
        {4, nkPage, "Pág 101"},        {3, nkSection, "1.A. Apartado"},  // an order from 2^30 up still sorts, last
        {4, nkPage, "Pág 100"},        {2, nkSection, "2. Tema dos"},
        {3, nkPage, "Pág 105"},  // same order as the next page: kept as read
        {3, nkPage, "Pág 104"},        {2, nkSection, "3. Tema tres"},
        {3, nkSection, "3.I. Padre"},  {4, nkSection, "3.I.1. Hijo"},  // read before its parent, placed under it
        {5, nkPage, "Pág 103"},        {5, nkPage, "Pág 102"},
        {1, nkBook, "Física"},  // no sections: the book node alone
    };
    EXPECT_EQ(Lines(frame), expected);
    // Only the first top-level item (the root) is checked for expansion.
    EXPECT_TRUE(frame.TreeView->topLevelItem(0)->isExpanded());
}

// Without WithPages, the expected 10 lines are the root, 2 books and the 7 sections of
// kBookScript.
TEST_F(BookTreeTest, WithoutPagesOnlyBooksAndSectionsAppear)
{
    TFrameBookTreeView frame;
    frame.RootCaption = QStringLiteral("Todo");
    frame.Build(true);
    const std::vector<TNodeLine> lines = Lines(frame);
    EXPECT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines.front().Text, "Todo");
    for (const TNodeLine& line : lines)
        EXPECT_NE(line.Kind, nkPage) << line;
    // No switch asked for check boxes: none is shown, and nothing counts as ticked.
    EXPECT_EQ(frame.GetFirstChecked(), nullptr);
}

// With every check switch on, the whole tree starts ticked. Unticking section 20 unticks its pages
// 102 and 103. It also unticks section 30, whose only content is Padre holding Hijo. The root
// becomes partly checked.
TEST_F(BookTreeTest, CheckingANodeChecksItsSubtreeAndShowsPartlyCheckedParents)
{
    TFrameBookTreeView frame;
    frame.WithPages = frame.CheckBooks = frame.CheckSections = frame.CheckPages = true;
    frame.Build(true);
    QTreeWidgetItem* root = frame.GetFirst();
    EXPECT_EQ(root->checkState(0), Qt::Checked);
    FindNode(frame, nkSection, 20)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(FindNode(frame, nkPage, 102)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(FindNode(frame, nkSection, 30)->checkState(0), Qt::Unchecked);  // holds only those pages
    EXPECT_EQ(root->checkState(0), Qt::PartiallyChecked);
    FindNode(frame, nkPage, 103)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(FindNode(frame, nkSection, 20)->checkState(0), Qt::PartiallyChecked);
    EXPECT_EQ(FindNode(frame, nkSection, 30)->checkState(0), Qt::PartiallyChecked);

    // Only fully ticked pages are gathered, in walking order. 102 stays unticked, so it is the
    // only page left out.
    std::vector<int> checkedPages;
    for (QTreeWidgetItem* node = frame.GetFirstChecked(); node; node = frame.GetNextChecked(node))
        if (frame.GetNodeData(node)->Kind == nkPage)
            checkedPages.push_back(frame.GetNodeData(node)->Code);
    EXPECT_EQ(checkedPages, (std::vector<int>{101, 100, 105, 104, 103}));
}

// SelectKind, SelectCode and SelectChecked are set before Build, so the asked page is current and
// ticked once the tree exists.
TEST_F(BookTreeTest, SelectNodeSelectsAndTicksTheAskedNodeOnly)
{
    TFrameBookTreeView frame;
    frame.WithPages = frame.CheckPages = true;
    frame.SelectKind = nkPage;
    frame.SelectCode = 102;
    frame.SelectChecked = true;
    frame.Build(false);
    QTreeWidgetItem* page = FindNode(frame, nkPage, 102);
    EXPECT_EQ(frame.TreeView->currentItem(), page);
    EXPECT_EQ(page->checkState(0), Qt::Checked);

    frame.SelectNode(nkPage, 999, true);  // no such page: nothing changes
    EXPECT_EQ(frame.TreeView->currentItem(), page);
    frame.SelectNode(nkSection, 102, true);  // a code of another kind is not the page
    EXPECT_EQ(frame.TreeView->currentItem(), page);
}

// ---- Numbering ----

TEST(BookTreeNumbering, ChildrenAreNumberedByTheirWordsBehindTheParentsNumber)
{
    // Each case gives the numerar words of the children in order, and the numbers they are
    // expected to get behind the parent's "4.". The cases show that word 1 keeps the style in
    // force (decimal when there is none) and word 0 leaves a child unnumbered without using up a
    // count.
    const struct {
        const char* what;
        std::vector<std::int32_t> words;
        std::vector<QString> numbers;
    } cases[] = {
        {"decimal", {2, 2, 2}, {"4.1.", "4.2.", "4.3."}},
        {"style in force starts decimal", {1, 1}, {"4.1.", "4.2."}},
        {"letters then the style in force", {3, 1, 4}, {"4.A.", "4.B.", "4.c."}},
        {"roman", {5, 5, 5, 5}, {"4.I.", "4.II.", "4.III.", "4.IV."}},
        {"unnumbered keeps the counter", {2, 0, 2}, {"4.1.", "", "4.2."}},
        {"set counter", {2 | 0x100 | (7 << 16), 2}, {"4.7.", "4.8."}},
    };
    // Each case builds a fresh tree, so counters and styles from one case cannot carry into the
    // next.
    for (const auto& c : cases) {
        QTreeWidget tree;
        auto parentData = std::make_unique<TSectNode>(QStringLiteral("Padre"), 1);
        parentData->Number = QStringLiteral("4.");
        QTreeWidgetItem* parent = AddTreeNode(&tree, nullptr, std::move(parentData), false);
        for (size_t i = 0; i < c.words.size(); ++i) {
            auto child = std::make_unique<TSectNode>(QStringLiteral("Hijo"), int(i) + 2);
            child->Numerar = c.words[i];
            AddTreeNode(&tree, parent, std::move(child), false);
        }
        // ComputeNumbers fills the children's Number from their words. The caption test only looks
        // at the first child, whose expected number is never empty in these cases.
        TBaseBookNode::ComputeNumbers(parent);
        std::vector<QString> numbers;
        for (int i = 0; i < parent->childCount(); ++i)
            numbers.push_back(static_cast<TBaseBookNode*>(NodeData(parent->child(i)))->Number);
        EXPECT_EQ(numbers, c.numbers) << c.what;
        EXPECT_EQ(parent->child(0)->text(0), c.numbers[0] + QStringLiteral(" Hijo")) << c.what;
    }
}

// ---- Selection files ----

QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values)
        bytes.append(char(v));
    return bytes;
}

// EncodeIndexFile writes a fixed four-byte header, then each code as four little-endian bytes. For
// example, -2 becomes FE FF FF FF.
TEST(IndexFileFormat, CodesFollowTheMagicLittleEndian)
{
    EXPECT_EQ(EncodeIndexFile({}), Bytes({0xD4, 0xC3, 0xB2, 0xA1}));
    EXPECT_EQ(EncodeIndexFile({0x01020304, -2}),
              Bytes({0xD4, 0xC3, 0xB2, 0xA1, 0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF}));

    const struct {
        const char* what;
        QByteArray bytes;
        bool valid;
        std::vector<std::int32_t> codes;
    } cases[] = {
        {"only the magic", Bytes({0xD4, 0xC3, 0xB2, 0xA1}), true, {}},
        {"two codes", EncodeIndexFile({7, 300}), true, {7, 300}},
        {"trailing bytes ignored", EncodeIndexFile({7}) + Bytes({1, 2, 3}), true, {7}},
        {"too short", Bytes({0xD4, 0xC3, 0xB2}), false, {}},
        {"empty", QByteArray(), false, {}},
        {"wrong byte order", Bytes({0xA1, 0xB2, 0xC3, 0xD4, 1, 0, 0, 0}), false, {}},
    };
    // codes starts as {99}, and no expected result keeps it. So DecodeIndexFile must replace the
    // output even when it refuses the bytes.
    for (const auto& c : cases) {
        std::vector<std::int32_t> codes{99};
        EXPECT_EQ(DecodeIndexFile(c.bytes, codes), c.valid) << c.what;
        EXPECT_EQ(codes, c.codes) << c.what;
    }
}

// The form is built and shown in SetUp. In TearDown it is destroyed before the base fixture's
// teardown runs.
class SelectContentTest : public BookTreeTest {
protected:
    void SetUp() override
    {
        BookTreeTest::SetUp();
        form = std::make_unique<TFormSelectContent>();
        form->FormShow();
    }
    void TearDown() override
    {
        form.reset();
        BookTreeTest::TearDown();
    }
    QTreeWidgetItem* Node(int kind, int code) const { return FindNode(*form->VirtualTree, kind, code); }
    // An unreadable file yields the bytes "missing", so a comparison with the expected contents
    // fails visibly instead of matching an empty array.
    static QByteArray ReadAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
    }
    // A failed ASSERT here returns from this helper only; the calling test keeps running.
    static void WriteAll(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    std::unique_ptr<TFormSelectContent> form;
};

// The form opens with every node ticked. The buttons then untick everything, tick or untick the
// selected nodes with their subtrees, or tick everything again.
TEST_F(SelectContentTest, EveryNodeStartsTickedAndTheButtonsTickBooksOrTheSelection)
{
    EXPECT_EQ(form->windowTitle(), "Content selection");
    EXPECT_EQ(form->VirtualTree->GetFirst()->checkState(0), Qt::Checked);
    form->CmdUncheckAllClick();
    EXPECT_EQ(form->VirtualTree->GetFirstChecked(), nullptr);
    // Section 13 holds page 101, so it gets ticked. Page 102 is a sibling of the selected 103, and
    // stays unticked.
    Node(nkSection, 13)->setSelected(true);
    Node(nkPage, 103)->setSelected(true);
    form->CmdCheckSelectionClick();
    EXPECT_EQ(Node(nkPage, 101)->checkState(0), Qt::Checked);
    EXPECT_EQ(Node(nkPage, 102)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(Node(nkBook, 2)->checkState(0), Qt::PartiallyChecked);
    form->CmdUncheckSelectionClick();
    EXPECT_EQ(Node(nkBook, 2)->checkState(0), Qt::Unchecked);
    form->CmdCheckAllClick();
    EXPECT_EQ(form->VirtualTree->GetFirst()->checkState(0), Qt::Checked);
}

// The given ".txt" name comes back with ".idx", and that is the file written. With 102 unticked,
// only the five fully ticked pages are saved, in walking order.
TEST_F(SelectContentTest, SavingWritesOnlyFullyTickedPagesUnderTheIdxExtension)
{
    Node(nkPage, 102)->setCheckState(0, Qt::Unchecked);  // "Hijo" is now partly ticked
    const QString written = form->SaveSelection(dir.File(QStringLiteral("seleccion.txt")));
    EXPECT_EQ(written, dir.File(QStringLiteral("seleccion.idx")));
    EXPECT_EQ(ReadAll(written), EncodeIndexFile({101, 100, 105, 104, 103}));

    form->CmdUncheckAllClick();
    // Saving over the same path with nothing ticked leaves only the four header bytes.
    EXPECT_EQ(ReadAll(form->SaveSelection(written)), Bytes({0xD4, 0xC3, 0xB2, 0xA1}));  // overwritten
}

// Of the codes 103, 10, 2 and 555 plus one trailing byte, only page 103 gets ticked. Section 20
// shows partly ticked because it still holds the unticked 102.
TEST_F(SelectContentTest, LoadingTicksExactlyTheNamedPages)
{
    const QString path = dir.File(QStringLiteral("s.idx"));
    WriteAll(path, EncodeIndexFile({103, 10, 2, 555}) + Bytes({9}));  // section and book codes do nothing
    form->LoadSelection(path);
    std::vector<int> checked;
    for (QTreeWidgetItem* node = form->VirtualTree->GetFirstChecked(); node;
         node = form->VirtualTree->GetNextChecked(node))
        checked.push_back(form->GetNodeData(node)->Code);
    EXPECT_EQ(checked, std::vector<int>{103});
    EXPECT_EQ(Node(nkSection, 20)->checkState(0), Qt::PartiallyChecked);
    EXPECT_EQ(Node(nkSection, 10)->checkState(0), Qt::Unchecked);

    // A saved partly ticked section comes back partly ticked.
    form->SaveSelection(path);
    // Everything is ticked before loading again, and 20 still comes back partly ticked. So loading
    // replaces the earlier ticks rather than adding to them.
    form->CmdCheckAllClick();
    form->LoadSelection(path);
    EXPECT_EQ(Node(nkSection, 20)->checkState(0), Qt::PartiallyChecked);
    EXPECT_TRUE(kovtest::ScriptedMessageBox::Boxes().empty());

    // A file holding only the header unticks every node.
    WriteAll(path, Bytes({0xD4, 0xC3, 0xB2, 0xA1}));  // only the magic: nothing ticked
    form->LoadSelection(path);
    EXPECT_EQ(form->VirtualTree->GetFirstChecked(), nullptr);
}

// Bytes without the header give an "Invalid file format" error box and leave the ticks as they
// were. A path that does not exist throws EFOpenError instead of showing a box.
TEST_F(SelectContentTest, AFileThatIsNoSelectionIsRefusedAndChangesNothing)
{
    Node(nkPage, 100)->setCheckState(0, Qt::Unchecked);
    const QString path = dir.File(QStringLiteral("malo.idx"));
    WriteAll(path, QByteArray("not an index"));
    form->LoadSelection(path);
    ASSERT_EQ(kovtest::ScriptedMessageBox::Boxes().size(), 1u);
    EXPECT_EQ(kovtest::ScriptedMessageBox::Boxes()[0].text, "Invalid file format");
    EXPECT_EQ(kovtest::ScriptedMessageBox::Boxes()[0].caption, "Error");
    EXPECT_EQ(Node(nkPage, 100)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(Node(nkPage, 101)->checkState(0), Qt::Checked);

    EXPECT_THROW(form->LoadSelection(dir.File(QStringLiteral("no-existe.idx"))), EFOpenError);
}

// Shared resources and styles are taken after the form exists and given back in reverse order,
// before the base teardown. The index is styled with MainIndex and handed to the form for
// refilling.
class RefillTest : public SelectContentTest {
protected:
    void SetUp() override
    {
        SelectContentTest::SetUp();
        CreateSharedResources();
        AcquireSharedStyles();
        index = std::make_unique<TWndIdxMateria>();
        index->ApplyStyle(CurrentStyle->MainIndex);
        form->SetSubjectsIndex(index.get());
    }
    void TearDown() override
    {
        index.reset();
        ReleaseSharedStyles();
        FreeSharedResources();
        SelectContentTest::TearDown();
    }
    // One index row as compared here: level, code, number, caption and whether it is expanded.
    struct TRowLine {
        int Level;
        int Code;
        QString Number;
        QString Caption;
        bool Expanded;
        bool operator==(const TRowLine&) const = default;
    };
    std::vector<TRowLine> Rows() const
    {
        std::vector<TRowLine> rows;
        for (int i = 0; i < index->RowCount(); ++i) {
            const TIndexRow* r = index->Row(i);
            rows.push_back({r->Level, r->Code, r->Number, r->Caption, r->Expanded});
        }
        return rows;
    }

    std::unique_ptr<TWndIdxMateria> index;
};

// Reload(-1) fills the index first, and ASSERT_GT makes sure there is content for the refill to
// remove. Book 1 and section 10 are unticked with their subtrees; pages 104 and 102 are unticked
// on their own.
TEST_F(RefillTest, ClosingTheFormLeavesOnlyTheTickedContentInTheSubjectsIndex)
{
    index->Reload(-1);
    ASSERT_GT(index->RowCount(), 0);
    Node(nkBook, 1)->setCheckState(0, Qt::Unchecked);
    Node(nkSection, 10)->setCheckState(0, Qt::Unchecked);
    Node(nkPage, 104)->setCheckState(0, Qt::Unchecked);
    Node(nkPage, 102)->setCheckState(0, Qt::Unchecked);
    form->BtnOpenBookClick();
    // Sections appear with code 0 and their numbers; pages carry their own codes and no number.
    // Tema uno is gone because section 10 and all it held were unticked.
    const std::vector<TRowLine> expected = {
        {0, 0, "", "Álgebra", true},     {1, 0, "2.", "Tema dos", false},  // partly ticked: kept with its ticked page
        {2, 105, "", "Pág 105", false},  {1, 0, "3.", "Tema tres", false}, {2, 0, "3.I.", "Padre", false},
        {3, 0, "3.I.1.", "Hijo", false}, {4, 103, "", "Pág 103", false},
    };
    EXPECT_EQ(Rows(), expected);
    // 105 is the first page row, and 103 is the second, which FindCodeByNumber(2) returns.
    EXPECT_EQ(index->GetStartCode(), 105);
    EXPECT_EQ(index->FindCodeByNumber(2), 103);
}

// FormClose refills the index too: with nothing ticked, no row is left.
TEST_F(RefillTest, NothingTickedLeavesTheSubjectsIndexEmpty)
{
    index->Reload(-1);
    form->CmdUncheckAllClick();
    form->FormClose();
    EXPECT_EQ(index->RowCount(), 0);
}

}  // namespace
