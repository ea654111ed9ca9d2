// The drawn answer controls without a database: check boxes and option groups, the word search
// and the puzzles. Marks come from tables of reader actions with scores other than 1 and 0.
#include "tests/controls/CtrlTestSupport.h"

#include "controls/answers/CtrlDBCheckBox.h"
#include "controls/answers/CtrlDBPuzzle.h"
#include "controls/answers/CtrlDBWordSearch.h"
#include "objects/ProjectStream.h"

#include <QBuffer>

using namespace kovtest;

namespace {

struct Totals {
    double Maximum = 0, Obtained = 0;
};

// Every control adds its own maximum and obtained score into the two running totals, so the result
// is the sum over the whole list.
Totals Evaluate(TCtrlList& list)
{
    Totals t;
    for (int i = 0; i < list.Count(); ++i)
        list.GetControl(i)->Evaluate(t.Maximum, t.Obtained);
    return t;
}

template <class T>
void RoundTrip(const T& from, T& to)
{
    // The buffer's position is at the end after writing, so it must go back to 0 before loading,
    // or the load would read nothing.
    QBuffer saved;
    saved.open(QIODevice::ReadWrite);
    from.SaveToStream(saved);
    saved.seek(0);
    to.LoadFromStream(saved);
}

// ---------------------------------------------------------------- check boxes

TCtrlDBCheckBox* AddBox(TCtrlList& list, int group, bool correct, int left = 0)
{
    auto* box = new TCtrlDBCheckBox;
    box->Group = group;
    box->Correct = correct;
    box->SuccessVal = 2;
    box->FailedVal = 0.5;
    box->Left = left;
    box->Width = 20;
    box->Height = 20;
    list.Add(box);
    return box;
}

void Click(TCtrlDBCheckBox* box)
{
    // A press and a release at the same point 5 pixels into the box, which the box counts as one
    // click.
    box->MouseDown(box->Left + 5, 5);
    box->MouseUp(box->Left + 5, 5);
}

class CheckBoxTest : public SharedResourcesTest {};

TEST_F(CheckBoxTest, DefaultsAndKeysRoundTrip)
{
    TCtrlDBCheckBox fresh, empty;
    // Saving a default box and loading it into another must give back the defaults, here group 1
    // and the "Opción" caption.
    RoundTrip(fresh, empty);
    EXPECT_EQ(empty.Group, 1);
    EXPECT_EQ(empty.Caption, u"Opción");

    TCtrlDBCheckBox c;
    c.SetCaption(QStringLiteral("Sí, [claro]\r\n"));
    c.SetImageName(QStringLiteral("img.png"));
    c.Group = 0;
    c.ThreeStates = false;
    c.Transparent = false;
    c.Correct = true;
    c.AntiAlias = true;
    c.SetChecked(true);
    TProjectStream stream;
    c.WriteProperties(stream);
    const QString text = stream.Text();
    const qsizetype caption = text.indexOf(u"Caption="), image = text.indexOf(u"ImageName="),
                    group = text.indexOf(u"Group="), three = text.indexOf(u"ThreeStates="),
                    transparent = text.indexOf(u"Transparent="), correct = text.indexOf(u"Correct="),
                    anti = text.indexOf(u"AntiAlias=");
    // The keys must be written in this fixed order, after ReadOnly, which the base writes first.
    EXPECT_TRUE(text.indexOf(u"ReadOnly=") < caption && caption < image && image < group && group < three &&
                three < transparent && transparent < correct && correct < anti)
        << text.toStdString();
    EXPECT_FALSE(text.contains(u"Checked")) << "the reader's answer is no key";

    TCtrlDBCheckBox back;
    RoundTrip(c, back);
    EXPECT_EQ(back.Caption, c.Caption);
    EXPECT_EQ(back.ImageName, u"img.png");
    EXPECT_EQ(back.Group, 0);
    EXPECT_FALSE(back.ThreeStates || back.Transparent || back.Checked);
    EXPECT_TRUE(back.Correct && back.AntiAlias);
    // Only the exact key "Correct" is read, and any non-zero integer sets it; the lower-case key
    // in the next step is ignored.
    back.ReadProperty(u"Correct", u"7");
    EXPECT_TRUE(back.Correct) << "any non-zero integer is true";
    back.ReadProperty(u"correct", u"0");
    EXPECT_TRUE(back.Correct) << "keys match case-sensitively";
}

TEST_F(CheckBoxTest, ClicksInAGroupKeepAtMostOneTicked)
{
    TCtrlList list;
    TCtrlDBCheckBox* a = AddBox(list, 3, true, 0);
    TCtrlDBCheckBox* b = AddBox(list, 3, false, 30);
    TCtrlDBCheckBox* other = AddBox(list, 4, false, 60);
    TCtrlDBCheckBox* single = AddBox(list, 0, false, 90);
    Click(other);
    Click(single);
    // A ticks in group 3; ticking b in that same group must untick a and switch a's drawing state
    // from ticked (1) to plain (0).
    Click(a);
    EXPECT_TRUE(a->Checked);
    Click(b);
    EXPECT_FALSE(a->Checked);
    EXPECT_TRUE(b->Checked);
    EXPECT_EQ(a->DrawState, 0);
    EXPECT_EQ(b->DrawState, 1);
    EXPECT_TRUE(other->Checked && single->Checked) << "other groups and independent boxes are left alone";
    Click(b);
    EXPECT_FALSE(b->Checked) << "a click on the ticked option clears the group";
}

TEST_F(CheckBoxTest, PressReleasedOutsideChangesNothing)
{
    TCtrlList list;
    TCtrlDBCheckBox* box = AddBox(list, 0, false);
    // A press inside shows the pressed state 2; a release outside the box returns to state 0 and
    // leaves the tick as it was.
    EXPECT_TRUE(box->MouseDown(5, 5));
    EXPECT_EQ(box->DrawState, 2);
    EXPECT_TRUE(box->MouseUp(50, 50));
    EXPECT_FALSE(box->Checked);
    EXPECT_EQ(box->DrawState, 0);
}

TEST_F(CheckBoxTest, ReadOnlyBoxShowsTheKeyAndIgnoresPresses)
{
    TCtrlList list;
    TCtrlDBCheckBox* box = AddBox(list, 0, true);
    box->ReadOnly = true;
    // Attaching a read-only box ticks it exactly when it is correct, and it then refuses presses.
    box->Attach(nullptr, nullptr);
    EXPECT_TRUE(box->Checked);
    EXPECT_FALSE(box->MouseDown(5, 5));
    EXPECT_FALSE(box->MouseUp(5, 5));
    EXPECT_TRUE(box->Checked);
    EXPECT_EQ(box->DrawState, 1);

    TCtrlDBCheckBox* plain = AddBox(list, 0, true, 40);
    plain->SetChecked(true);
    plain->Attach(nullptr, nullptr);
    EXPECT_FALSE(plain->Checked) << "attaching resets the reader's answer";
}

// Boxes: group 0 (two independent boxes) and group 3 (correct, wrong); S = 2, F = 0.5.
TEST_F(CheckBoxTest, MarksForEachWayOfTicking)
{
    struct Case {
        const char* What;
        bool TickIndependentRight, TickIndependentWrong, TickGroupRight, TickGroupWrong;
        double Maximum, Obtained;
    };
    // Each independent box gives S when its state matches its key and −F otherwise, and a group
    // gives S for the correct tick, −F for a wrong one and 0 when nothing is ticked. The maximum
    // is 2 + 2 + 2 = 6. With nothing ticked, the correct box scores −0.5, the wrong box scores +2
    // and the group scores 0.
    const Case cases[] = {
        // independent: correct one (Correct true) and wrong one (Correct false)
        {"nothing ticked", false, false, false, false, 6, 2 - 0.5 + 0},
        {"all right", true, false, true, false, 6, 2 + 2 + 2},
        {"all wrong", false, true, false, true, 6, -0.5 - 0.5 - 0.5},
        {"group unanswered", true, false, false, false, 6, 2 + 2},
    };
    for (const Case& k : cases) {
        TCtrlList list;
        TCtrlDBCheckBox* right = AddBox(list, 0, true, 0);
        TCtrlDBCheckBox* wrong = AddBox(list, 0, false, 30);
        TCtrlDBCheckBox* groupRight = AddBox(list, 3, true, 60);
        TCtrlDBCheckBox* groupWrong = AddBox(list, 3, false, 90);
        right->SetChecked(k.TickIndependentRight);
        wrong->SetChecked(k.TickIndependentWrong);
        groupRight->SetChecked(k.TickGroupRight);
        groupWrong->SetChecked(k.TickGroupWrong);
        const Totals t = Evaluate(list);
        EXPECT_DOUBLE_EQ(t.Maximum, k.Maximum) << k.What;
        EXPECT_DOUBLE_EQ(t.Obtained, k.Obtained) << k.What;
    }
}

TEST_F(CheckBoxTest, StoredAnswersTickOnlyOnSi)
{
    struct Case {
        const char16_t* Answer;
        bool Checked;
    };
    // Only a case-insensitive "si" followed at once by "]" ticks the box, and anything after that
    // bracket is ignored. The accented "sí", a space before the bracket, a missing bracket and an
    // empty answer all leave it unticked.
    const Case cases[] = {
        {u"si]", true},  {u"Si]", true},   {u"SI]-[x]", true}, {u"no]", false},
        {u"sí]", false}, {u"si ]", false}, {u"si", false},     {u"", false},
    };
    for (const Case& k : cases) {
        TCtrlDBCheckBox box;
        // The box starts in the opposite state, so each case proves SetAnswer sets the tick both
        // ways.
        box.SetChecked(!k.Checked);
        box.SetAnswer(QString::fromUtf16(k.Answer));
        EXPECT_EQ(box.Checked, k.Checked) << QString::fromUtf16(k.Answer).toStdString();
        EXPECT_EQ(box.DrawState, k.Checked ? 1 : 0);
    }
    TCtrlDBCheckBox box;
    box.SetChecked(true);
    box.ClearAnswer();
    EXPECT_FALSE(box.Checked);
    EXPECT_EQ(box.DrawState, 0);
}

// ---------------------------------------------------------------- word search

// 4 × 5 grid, cells of 21 with spacing 2 (pitch 22, centre offset 10):
//   C A S A A
//   X X X X S
//   X X X X A
//   S A S A C
// CASA reads forwards in the top row, backwards in the bottom row and upwards in the last column.
constexpr int kPitch = 22;
constexpr int kHalf = 10;

// The grid's rows joined left to right, top to bottom: 20 letters for 4 rows of 5.
const QString kGrid = QStringLiteral("CASAAXXXXSXXXXASASAC");

std::unique_ptr<TCtrlDBWordSearch> Grid(bool reverse, const QString& text = kGrid)
{
    auto grid = std::make_unique<TCtrlDBWordSearch>();
    grid->SetCols(5);
    grid->SetRows(4);
    grid->SetText(text);
    // "casa" is lower case while the grid holds capitals, so matches must ignore case. SOL is not
    // in the grid.
    grid->SetWords({QStringLiteral("casa"), QStringLiteral("SOL")});
    grid->Reverse = reverse;
    grid->Left = 100;
    grid->Top = 50;
    return grid;
}

POINT Cell(const TCtrlDBWordSearch& g, int row, int col)
{
    // Page point at the centre of a cell: the grid's corner plus col or row times the 22-pixel
    // pitch, plus 10.
    return POINT{g.Left + col * kPitch + kHalf, g.Top + row * kPitch + kHalf};
}

bool Drag(TCtrlDBWordSearch& g, POINT from, POINT to)
{
    const int before = g.FoundWords.Count();
    g.MouseDown(from.x, from.y);
    g.MouseMove(to.x, to.y);
    g.MouseUp(to.x, to.y);
    // Once the pointer is released, no band is left in progress, whether it was accepted or
    // refused.
    EXPECT_EQ(g.Selecting, nullptr);
    return g.FoundWords.Count() > before;
}

TEST(WordSearchTest, SelectionsAcceptedAndRefused)
{
    struct Case {
        const char* What;
        bool Reverse;
        int FromRow, FromCol, ToRow, ToCol;
        bool Accepted;
    };
    // Direction of the drag never matters for a forward word. A backwards or upwards word needs
    // Reverse on. The downwards run S A C spells no word, a knight's move is no straight line, and
    // ASAA is not listed.
    const Case cases[] = {
        {"left to right", false, 0, 0, 0, 3, true},
        {"right to left reads left to right", false, 0, 3, 0, 0, true},
        {"written backwards, Reverse off", false, 3, 4, 3, 1, false},
        {"written backwards, Reverse on", true, 3, 4, 3, 1, true},
        {"written upwards, Reverse off", false, 3, 4, 0, 4, false},
        {"written upwards, Reverse on", true, 3, 4, 0, 4, true},
        {"written downwards", false, 1, 4, 3, 4, false},  // S A C: no word
        {"knight's move", false, 0, 0, 1, 2, false},
        {"unlisted word", false, 0, 1, 0, 4, false},
    };
    for (const Case& k : cases) {
        auto g = Grid(k.Reverse);
        EXPECT_EQ(Drag(*g, Cell(*g, k.FromRow, k.FromCol), Cell(*g, k.ToRow, k.ToCol)), k.Accepted) << k.What;
    }
}

TEST(WordSearchTest, AcceptedBandSnapsToTheCellCentresInReadingOrder)
{
    auto g = Grid(false);
    // The release lands 4 pixels left of and 3 below the first cell's centre, but the band still
    // snaps to the centres.
    ASSERT_TRUE(Drag(*g, Cell(*g, 0, 3), POINT{Cell(*g, 0, 0).x - 4, Cell(*g, 0, 0).y + 3}));
    const auto* band = static_cast<TWordSelected*>(g->FoundWords.GetItem(0));
    EXPECT_EQ(band->Name, u"CASA");
    EXPECT_EQ((std::vector<int>{band->StartX, band->StartY, band->EndX, band->EndY}),
              (std::vector<int>{kHalf, kHalf, 3 * kPitch + kHalf, kHalf}));
}

TEST(WordSearchTest, AWordIsFoundOnlyOnce)
{
    // CASA appears in the top row and again in the bottom row, at columns 1 to 4.
    auto g = Grid(false, QStringLiteral("CASAXXXXXXXXXXXXCASA"));
    EXPECT_TRUE(Drag(*g, Cell(*g, 0, 0), Cell(*g, 0, 3)));
    EXPECT_FALSE(Drag(*g, Cell(*g, 3, 1), Cell(*g, 3, 4))) << "CASA again, elsewhere";
    EXPECT_EQ(g->FoundWords.Count(), 1);
    double maximum = 0, obtained = 0;
    EXPECT_TRUE(g->Evaluate(maximum, obtained));
    EXPECT_EQ(maximum, 0);
    EXPECT_EQ(obtained, 0) << "found words do not change the marks";
}

TEST(WordSearchTest, WhileDraggingTheBandFollowsThePointer)
{
    auto g = Grid(false);
    EXPECT_FALSE(g->MouseMove(10, 10)) << "nothing to follow";
    EXPECT_TRUE(g->MouseDown(Cell(*g, 1, 1).x, Cell(*g, 1, 1).y));
    // EndX and EndY follow the pointer relative to the grid's corner, with no snapping while
    // dragging: 70 and 5 here.
    EXPECT_TRUE(g->MouseMove(g->Left + 70, g->Top + 5));
    ASSERT_NE(g->Selecting, nullptr);
    EXPECT_EQ(g->Selecting->EndX, 70);
    EXPECT_EQ(g->Selecting->EndY, 5);
    // That single item is the band being drawn, since nothing has been accepted yet.
    EXPECT_EQ(g->FoundWords.Count(), 1) << "the band being drawn is in the list";
}

// Under AddressSanitizer: no cell outside the grid or the text is ever read.
TEST(WordSearchTest, ShortTextsAndPressesBesideTheGridStaySafe)
{
    struct Case {
        const char* What;
        QString Text;
        POINT From, To;  // relative to the grid's corner
        bool Started, Accepted;
    };
    // The grid is 5 × 20 + 4 × 2 + 1 = 109 wide and 4 × 20 + 3 × 2 + 1 = 87 high. A press at x =
    // 115 or y = 95 is therefore beside it and starts nothing. A press at x = −30 is left of it.
    const Case cases[] = {
        {"text ends before the word's last letter", QStringLiteral("CAS"), {10, 10}, {76, 10}, true, false},
        {"empty text", QString(), {10, 10}, {76, 10}, true, false},
        {"press left of the grid", kGrid, {-30, 10}, {76, 10}, false, false},
        {"press below the grid", kGrid, {10, 95}, {76, 10}, false, false},
        {"press right of the grid", kGrid, {115, 10}, {10, 10}, false, false},
        {"release far outside", kGrid, {10, 10}, {500, -300}, true, false},
    };
    for (const Case& k : cases) {
        auto g = Grid(true, k.Text);
        EXPECT_EQ(g->MouseDown(g->Left + k.From.x, g->Top + k.From.y), k.Started) << k.What;
        g->MouseUp(g->Left + k.To.x, g->Top + k.To.y);
        EXPECT_EQ(g->FoundWords.Count(), k.Accepted ? 1 : 0) << k.What;
        TCanvas canvas(300, 200);
        g->Paint(canvas.Graphics.get(), 0, 0, kLayerMiddle);
        g->SolveAll();
    }
}

TEST(WordSearchTest, SizesAndRefusedSettings)
{
    TCtrlDBWordSearch g;
    // A default grid is 8 by 8, which is why Rows keeps 8 after the refused value 3.
    EXPECT_EQ(g.Text.size(), 64) << "a fresh grid is filled with letters";
    for (const QChar c : g.Text)
        EXPECT_TRUE(c >= u'A' && c <= u'Z');
    g.ReadProperty(u"Rows", u"3");
    g.ReadProperty(u"CellSize", u"7");
    g.ReadProperty(u"Spacing", u"-1");
    // All three values read above were refused, and the fields keep their defaults: 8 rows, cell
    // size 21 and spacing 2.
    EXPECT_EQ(g.Rows, 8);
    EXPECT_EQ(g.CellSize, 21);
    EXPECT_EQ(g.Spacing, 2);
    g.ReadProperty(u"Rows", u"10");
    g.ReadProperty(u"Cols", u"12");
    g.Recalc(nullptr);
    // Width is (CellSize − 1) × Cols + (Cols − 1) × Spacing + 1: 20 × 12 + 11 × 2 + 1 = 263.
    // Height is 20 × 10 + 9 × 2 + 1 = 219.
    EXPECT_EQ(g.Width, 263);
    EXPECT_EQ(g.Height, 219);
    EXPECT_FLOAT_EQ(g.Font.GetSize(), 14.0f);
    EXPECT_TRUE(g.Font.GetBold());
}

// Under the sanitizers: sizes a damaged book gives are refused like any other bad value, so the
// control's size stays computable and a paint or a click never walks an endless grid.
TEST(WordSearchTest, HostileSizesAreRefusedAndTheGridStaysUsable)
{
    struct Case {
        const char16_t* Key;
        QString Value;
        int Rows, Cols, CellSize, Spacing;  // what the control keeps
    };
    // MaxCells rows or columns is the largest count accepted; every larger, zero or negative count
    // leaves the grid at 4 × 5.
    const int most = TCtrlDBWordSearch::MaxCells;
    const Case cases[] = {
        {u"Rows", QStringLiteral("50000"), 4, 5, 21, 2},
        {u"Cols", QStringLiteral("50000"), 4, 5, 21, 2},
        {u"Rows", QStringLiteral("2000000000"), 4, 5, 21, 2},
        {u"Cols", QStringLiteral("2000000000"), 4, 5, 21, 2},
        {u"Rows", QStringLiteral("-2000000000"), 4, 5, 21, 2},
        {u"Cols", QStringLiteral("-7"), 4, 5, 21, 2},
        {u"Rows", QStringLiteral("0"), 4, 5, 21, 2},
        {u"Cols", QStringLiteral("0"), 4, 5, 21, 2},
        {u"CellSize", QStringLiteral("2000000000"), 4, 5, 21, 2},
        {u"CellSize", QStringLiteral("-2000000000"), 4, 5, 21, 2},
        {u"Spacing", QStringLiteral("2000000000"), 4, 5, 21, 2},
        {u"Spacing", QStringLiteral("-1"), 4, 5, 21, 2},
        {u"Rows", QString::number(most), most, 5, 21, 2},
        {u"Cols", QString::number(most), 4, most, 21, 2},
        {u"CellSize", QStringLiteral("16384"), 4, 5, 16384, 2},
        {u"Spacing", QStringLiteral("16384"), 4, 5, 21, 16384},
    };
    for (const Case& k : cases) {
        const QString what = QString::fromUtf16(k.Key) + QStringLiteral(" = ") + k.Value;
        auto g = Grid(true);
        g->ReadProperty(k.Key, k.Value);
        EXPECT_EQ(g->Rows, k.Rows) << qPrintable(what);
        EXPECT_EQ(g->Cols, k.Cols) << qPrintable(what);
        EXPECT_EQ(g->CellSize, k.CellSize) << qPrintable(what);
        EXPECT_EQ(g->Spacing, k.Spacing) << qPrintable(what);
        g->Recalc(nullptr);
        // The expected size is computed in 64 bits, so the test itself cannot overflow with the
        // largest accepted values.
        const qint64 width = qint64(k.CellSize - 1) * k.Cols + qint64(k.Cols - 1) * k.Spacing + 1;
        const qint64 height = qint64(k.CellSize - 1) * k.Rows + qint64(k.Rows - 1) * k.Spacing + 1;
        EXPECT_EQ(g->Width, width) << qPrintable(what);
        EXPECT_EQ(g->Height, height) << qPrintable(what);
        TCanvas canvas(300, 200);
        g->Paint(canvas.Graphics.get(), 0, 0, kLayerMiddle);
        // The drag starts in the first cell's centre and runs 60 pixels right, with a paint in the
        // middle, to check that painting works while a band is being drawn.
        const POINT first{g->Left + g->CellSize / 2, g->Top + g->CellSize / 2};
        g->MouseDown(first.x, first.y);
        g->MouseMove(first.x + 60, first.y);
        g->Paint(canvas.Graphics.get(), 0, 0, kLayerMiddle);
        g->MouseUp(first.x + 60, first.y);
        EXPECT_EQ(g->Selecting, nullptr) << qPrintable(what);
    }
}

// The largest grid a book may hold, seen through a small window anywhere over it: the cells
// there are drawn in their places, and nothing is drawn past the grid's last row and column.
TEST(WordSearchTest, OnlyTheCellsInSightArePaintedAndInTheirPlaces)
{
    // Background is given as a TColor with red in the low byte, while the canvas reports pixels as
    // 0xRRGGBB, so the same red is expected as 0xFF0000.
    constexpr quint32 red = 0x0000FF;  // a TColor is $00BBGGRR
    const int most = TCtrlDBWordSearch::MaxCells;
    TCtrlDBWordSearch g;
    g.SetRows(most);
    g.SetCols(most);
    g.SetText(QString());
    g.Background = red;
    g.BackgAlpha = 255;
    g.Left = 40;
    g.Top = 30;
    g.Recalc(nullptr);
    struct Case {
        const char* What;
        int OffsetX, OffsetY;  // the page point at the canvas's corner
        POINT Probe;
        quint32 Expected;
    };
    // The last cell starts at end − kPitch from the grid's corner.
    const int end = most * kPitch;  // one past the last cell's gap, from the grid's corner
    const Case cases[] = {
        {"inside the first cell", 0, 0, {40 + 3, 30 + 3}, 0xFF0000u},
        {"before the grid", 0, 0, {20, 20}, 0xFFFFFFu},
        {"a cell in the middle", 40 + 1000 * kPitch, 30 + 1200 * kPitch, {3, 3}, 0xFF0000u},
        {"the gap after it", 40 + 1000 * kPitch, 30 + 1200 * kPitch, {kPitch - 1, 3}, 0xFFFFFFu},
        {"a cell half in sight", 40 + 1000 * kPitch + 10, 30 + 10, {2, 2}, 0xFF0000u},
        {"the last cell", 40 + end - 50, 30 + end - 50, {50 - kPitch + 3, 50 - kPitch + 3}, 0xFF0000u},
        {"past the last column", 40 + end - 50, 30 + end - 50, {50 + 5, 10}, 0xFFFFFFu},
        {"past the last row", 40 + end - 50, 30 + end - 50, {10, 50 + 5}, 0xFFFFFFu},
    };
    for (const Case& k : cases) {
        TCanvas canvas(120, 100);
        g.Paint(canvas.Graphics.get(), k.OffsetX, k.OffsetY, kLayerMiddle);
        EXPECT_EQ(canvas.Pixel(k.Probe.x, k.Probe.y), k.Expected) << k.What;
    }
}

TEST(WordSearchTest, PropertyTextRoundTripsWithTheWords)
{
    auto g = Grid(true);
    g->SetSelectColor(0x00112233);
    g->SetSelectAlpha(40);
    TCtrlDBWordSearch back;
    RoundTrip(*g, back);
    EXPECT_EQ(back.Rows, 4);
    EXPECT_EQ(back.Cols, 5);
    EXPECT_EQ(back.Text, g->Text);
    EXPECT_EQ(back.Words, g->Words);
    EXPECT_TRUE(back.Reverse);
    EXPECT_EQ(back.SelectColor, TColor(0x00112233));
    EXPECT_EQ(back.SelectAlpha, 40);
}

TEST(WordSearchTest, SolvingMarksEveryPlaceOfEveryWord)
{
    struct Case {
        bool Reverse;
        int Bands;
    };
    // Forwards CASA lies once; backwards its C in the corner starts it twice more, but one band
    // is made per starting cell.
    for (const Case& k : {Case{false, 1}, Case{true, 2}}) {
        auto g = Grid(k.Reverse);
        g->SolveAll();
        EXPECT_EQ(g->FoundWords.Count(), k.Bands) << k.Reverse;
        for (int i = 0; i < g->FoundWords.Count(); ++i)
            EXPECT_EQ(g->FoundWords.GetItem(i)->Name, u"CASA");
    }
    // Setting the words forgets what was found.
    auto g = Grid(false);
    g->SolveAll();
    g->SetWords({QStringLiteral("SOL")});
    EXPECT_EQ(g->FoundWords.Count(), 0);
}

TEST(WordSearchTest, FoundBandIsPaintedOverTheLetters)
{
    auto g = Grid(false);
    g->Left = 0;
    g->Top = 0;
    g->SetSelectColor(0x000000FF);  // red
    g->SetSelectAlpha(255);
    g->Background = clWhite;
    ASSERT_TRUE(Drag(*g, Cell(*g, 0, 0), Cell(*g, 0, 3)));
    TCanvas canvas(200, 120);
    g->Paint(canvas.Graphics.get(), 0, 0, kLayerMiddle);
    EXPECT_EQ(canvas.Pixel(kPitch + kHalf, 6), 0xFF0000u) << "the band covers the letters";
    EXPECT_EQ(canvas.Pixel(kPitch + 3, kPitch + 3), 0xFFFFFFu) << "the row below is not covered";
}

// ---------------------------------------------------------------- puzzles

class PuzzleTest : public SharedResourcesTest {};

TEST_F(PuzzleTest, PiecesTileThePictureLeavingTheRemainder)
{
    TCtrlDBPuzzleA p;
    p.Width = 200;
    p.Height = 150;
    p.Rows = 4;
    p.Cols = 3;
    p.Activate();
    // Pieces come in reading order across 3 columns, so piece 5 is in row 1, column 2.
    ASSERT_EQ(p.PieceCount, 12);
    ASSERT_EQ(p.Pieces.size(), 12u);
    // Piece sizes are the whole divisions 200 / 3 = 66 and 150 / 4 = 37, and the pieces start at
    // multiples of these: piece 5 is at 2 × 66 = 132 and 1 × 37 = 37.
    EXPECT_EQ(p.PieceWidth, 66);
    EXPECT_EQ(p.PieceHeight, 37);
    EXPECT_EQ(p.Pieces[5].Index, 5);
    EXPECT_EQ(p.Pieces[5].X, 132);
    EXPECT_EQ(p.Pieces[5].Y, 37);
    TCanvas canvas(220, 170);
    p.Paint(canvas.Graphics.get(), 0, 0, kLayerMiddle);
    EXPECT_EQ(canvas.Pixel(5, 5), 0xC0C0C0u) << "no linked picture: grey";
    EXPECT_EQ(canvas.Pixel(197, 75), 0xC0C0C0u);
    // The three columns cover 3 × 66 = 198 pixels of the 200.
    EXPECT_EQ(canvas.Pixel(198, 75), 0xFFFFFFu) << "the two-pixel strip at the right stays unpainted";
    EXPECT_EQ(canvas.Pixel(100, 147), 0xC0C0C0u);
    EXPECT_EQ(canvas.Pixel(100, 148), 0xFFFFFFu) << "and the one at the bottom (4 × 37 = 148)";
}

TEST_F(PuzzleTest, NoRowsNoColumnsOrTinyPiecesGiveAnEmptyControl)
{
    struct Case {
        int Rows, Cols, Width, Height;
    };
    // A zero or negative count gives no pieces. So do 300 columns on 200 pixels, whose whole
    // division gives pieces 0 wide, and a control of size zero. Painting must still work.
    for (const Case& k : {Case{0, 3, 200, 150}, Case{4, 0, 200, 150}, Case{-2, 3, 200, 150}, Case{4, 300, 200, 150},
                          Case{4, 3, 0, 0}}) {
        TCtrlDBPuzzleA p;
        p.Width = k.Width;
        p.Height = k.Height;
        p.SetRows(k.Rows);
        p.SetCols(k.Cols);
        p.Activate();
        EXPECT_EQ(p.PieceCount, 0) << k.Rows << "x" << k.Cols;
        EXPECT_TRUE(p.Pieces.empty());
        TCanvas canvas;
        p.Paint(canvas.Graphics.get(), 0, 0, kLayerMiddle);
    }
}

TEST_F(PuzzleTest, NeitherPuzzleMarksNorTakesTheMouse)
{
    TCtrlDBPuzzleA a;
    TCtrlDBPuzzleB b;
    double maximum = 0, obtained = 0;
    // Both puzzles report success yet add nothing to either total.
    EXPECT_TRUE(a.Evaluate(maximum, obtained));
    EXPECT_TRUE(b.Evaluate(maximum, obtained));
    EXPECT_EQ(maximum, 0);
    EXPECT_EQ(obtained, 0);
    EXPECT_FALSE(a.MouseDown(5, 5));
    EXPECT_FALSE(b.MouseDown(5, 5));
    TCanvas canvas;
    b.Paint(canvas.Graphics.get(), 0, 0, kLayerMiddle);
    // With nothing drawn, the canvas keeps its white background.
    EXPECT_EQ(canvas.Pixel(5, 5), 0xFFFFFFu) << "the second kind shows nothing";
}

}  // namespace
