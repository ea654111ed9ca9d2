// The dictionary on the demo book in the running reader: its index pane with the find box, the
// entry window with its link buttons, the definition pop-up of a dictionary word in a page's
// text, the look-up behind it, and the links of a text to files and addresses.
#include "controls/fields/CtrlDBText.h"
#include "controls/records/Pagina.h"
#include "controls/widgets/CtrlButton.h"
#include "controls/widgets/CtrlEdit.h"
#include "controls/widgets/CtrlPanel.h"
#include "controls/widgets/CtrlText.h"
#include "reader/book/DictionaryFeature.h"
#include "reader/indexes/WndIdxDiccion.h"
#include "reader/page/LstPagina.h"
#include "reader/page/WndContent.h"
#include "reader/tools/WndDiccionario.h"
#include "reader/tools/WndToolTxt.h"
#include "tests/fixtures/DbFixture.h"
#include "tests/reader/ReaderFixture.h"
#include "windows/Language.h"
#include "windows/Paragraph.h"
#include "windows/ProgramFonts.h"
#include "windows/WndScrollBar.h"

#include <QFile>
#include <QThread>

using readertest::ReaderFixture;

namespace {

// This block of the demo book has a page with a text control holding marked dictionary words.
constexpr int kWordsPage = 340;

// A top-level window that only records the commands it receives. Its style drops WS_CHILD and
// gains WS_POPUP, so it can be shown with no parent.
class CommandSpy : public TWndBase {
public:
    // The code and value of each command received, in order of arrival.
    std::vector<std::pair<int, std::intptr_t>> Commands;
    void CreateParams(DWORD& style, DWORD&) override { style = (style & ~WS_CHILD) | WS_POPUP; }
    void HandleCommand(TWndCommand& command) override { Commands.emplace_back(command.Code, command.Value); }
};

// A reader fixture on the demo book with four extra dictionary words, plus helpers that drive the
// index pane, the entry window and the pop-up.
class DictionaryTest : public ReaderFixture {
protected:
    // Words whose initials a built query could not take literally.
    void Configure() override
    {
        // A quote, a percent sign and an underscore start three of the words. The fourth word,
        // aciento, matches %ciento with a different first letter, so a look-up or filter that
        // treated % or _ as a wildcard would also find it.
        kovtest::RunScript(
            dir.File(QStringLiteral("libro.fdb")),
            QStringLiteral(
                "INSERT INTO diccionario (codigo, palabra, definicion) VALUES (34900, '''comilla', 'Con comilla.');\n"
                "INSERT INTO diccionario (codigo, palabra, definicion) VALUES (34901, '%ciento', 'Por ciento.');\n"
                "INSERT INTO diccionario (codigo, palabra, definicion) VALUES (34902, '_guion', 'Con guion bajo.');\n"
                "INSERT INTO diccionario (codigo, palabra, definicion) VALUES (34903, 'aciento', 'Sin signo.');\n"));
    }

    // The book must have a pane of this type for the dictionary index, because the pointer is
    // dereferenced as it is.
    TWndIdxDiccion& Pane() const { return *dynamic_cast<TWndIdxDiccion*>(Book().Pane(cmDictionaryIndex)); }
    // Level and caption of every row, top to bottom.
    std::vector<QString> Rows() const
    {
        std::vector<QString> rows;
        for (int i = 0; i < Pane().RowCount(); ++i)
            rows.push_back((Pane().Row(i)->Level == 0 ? QStringLiteral("# ") : QString()) + Pane().Row(i)->Caption);
        return rows;
    }
    // The captions of the level-0 rows, which are the initial headings, in list order.
    std::vector<QString> Headings() const
    {
        std::vector<QString> headings;
        for (int i = 0; i < Pane().RowCount(); ++i)
            if (Pane().Row(i)->Level == 0)
                headings.push_back(Pane().Row(i)->Caption);
        return headings;
    }
    // Sends each character to the pane's window as its own WM_CHAR, so the list is narrowed step
    // by step as during typing.
    void Type(const QString& text) const
    {
        for (QChar ch : text)
            TestInjectMessage(Pane().GetHandle(), WM_CHAR, ch.unicode(), 0);
        ReportShown();
    }
    // Presses Backspace until the find box is empty. The loop ends only if each key reaches the
    // box and shortens it.
    void ClearFindBox() const
    {
        while (!Pane().FindEdit->GetText().isEmpty())
            TestInjectMessage(Pane().GetHandle(), WM_KEYDOWN, VK_BACK, 0);
        ReportShown();
    }
    // An entry window must be open, because the pointer is dereferenced without a check.
    TWndDiccion& Entry() const { return *Book().Feature<TDictionaryFeature>()->EntryWindow(); }
    // Builds a cmDictionaryWord tip record holding the word and its rectangle in page units, then
    // runs it through the content window.
    void Hover(const QString& word, const RECT& pageRect) const
    {
        auto record = std::make_unique<TWndTipCommand>(nullptr, cmDictionaryWord);
        record->TipText = word;
        record->Rect = pageRect;
        TWndBase::ExecuteCommand(Book().ContentWindow(), std::move(record));
        ReportShown();
    }
    // Returns the book's current pop-up when it is a text pop-up, and null otherwise.
    TWndToolTxt* Popup() const { return dynamic_cast<TWndToolTxt*>(Book().CurrentPopup()); }
    void ClosePopup() const
    {
        if (Book().CurrentPopup())
            Book().CurrentPopup()->Close();
        ReportShown();
    }
    // Builds the text the look-up gives for a found entry: the word in bold and underlined, a
    // colon, the formatting tags, then the definition.
    static QString Entry(const char* word, const char* definition)
    {
        return QStringLiteral("<B><U>") + QString::fromUtf8(word) + QStringLiteral("<u>:<b><p 6><a t>") +
               QString::fromUtf8(definition);
    }
};

// ---- the index pane ----

TEST_F(DictionaryTest, ThePaneStartsHiddenWithEveryWordUnderItsInitial)
{
    // The pane exists from the start even while it is hidden.
    ASSERT_NE(Book().Pane(cmDictionaryIndex), nullptr);
    EXPECT_FALSE(Pane().Visible);
    // Nothing is read before the reader opens the pane: the first page never waits for it.
    EXPECT_EQ(Pane().RowCount(), 0);
    EXPECT_TRUE(Pane().Words.empty());
    Command(cmDictionaryIndex);
    EXPECT_TRUE(Pane().Visible);
    // Headings come in this order: the underscore, quote and percent words first, then the
    // letters, with Ñ after N.
    EXPECT_EQ(Headings(), (std::vector<QString>{"_", "'", "%", "A", "C", "D", "E", "F", "H", "I", "M",
                                                "N", "Ñ", "O", "P", "R", "S", "T", "U", "V", "Z"}))
        << Rows().size();
    const std::vector<QString> rows = Rows();
    // Returns the count rows that follow the given heading.
    const auto after = [&rows](const QString& heading, int count) {
        const auto at = std::find(rows.begin(), rows.end(), QStringLiteral("# ") + heading);
        return std::vector<QString>(at + 1, at + 1 + count);
    };
    // Initials with accents sort among the plain ones and case is ignored, so Álamo falls between
    // agua and árbol.
    EXPECT_EQ(
        after(QStringLiteral("A"), 5),
        (std::vector<QString>{"abeja", "aciento", "agua", QString::fromUtf8("Álamo"), QString::fromUtf8("árbol")}));
    EXPECT_EQ(after(QString::fromUtf8("Ñ"), 2),
              (std::vector<QString>{QString::fromUtf8("ñandú"), QString::fromUtf8("Ñu")}));
    EXPECT_EQ(after(QStringLiteral("E"), 3),
              (std::vector<QString>{"ecosistema", QString::fromUtf8("élitro"), "Estoma"}));
    // Headings in bold and larger type, words in the regular index font.
    for (int i = 0; i < Pane().RowCount(); ++i)
        EXPECT_EQ(Pane().Row(i)->Font, Pane().Row(i)->Level == 0 ? ProgramFonts.InterfaceFontBoldLarge.get()
                                                                 : ProgramFonts.InterfaceFont.get());
}

// At its first opening the list starts at its first row, its vertical bar runs beside the rows
// from the first one, and short words need no horizontal bar.
TEST_F(DictionaryTest, ThePaneOpensAtItsTopWithTheBarBesideTheRows)
{
    // The pages are turned twice before the first opening, so the pane is shown to start at its
    // top whatever page is displayed.
    Command(cmNextPage);
    Command(cmNextPage);
    Command(cmDictionaryIndex);
    const TWndIdxDiccion& pane = Pane();
    EXPECT_EQ(pane.FirstShown, 0);
    ASSERT_TRUE(pane.VertBar->Visible);
    EXPECT_EQ(pane.VertBar->Position, 0);
    // The vertical bar starts at the top margin, level with the first row. It ends above the
    // horizontal bar's place even while that bar is hidden.
    EXPECT_EQ(pane.VertBar->Top, pane.Margins.top);
    EXPECT_LT(pane.VertBar->Top + pane.VertBar->Height, pane.HorzBar->Top);
    EXPECT_FALSE(pane.HorzBar->Visible);
    // A point just inside the top-left margin hits the first row, which is the underscore heading.
    TIndexRow* first = pane.RowAt(pane.Margins.left + 10, pane.Margins.top + 2);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Caption, QStringLiteral("_"));
}

TEST_F(DictionaryTest, TurningPagesLeavesTheListWhereTheReaderPutIt)
{
    Command(cmDictionaryIndex);
    ASSERT_TRUE(Pane().VertBar->Visible);
    // The list must be longer than one page, so that position 3 is a real scroll.
    ASSERT_LT(Pane().VertBar->Position + Pane().VertBar->PageSize, Pane().VertBar->Max);
    Pane().VertBar->SetPosition(3);
    Command(cmNextPage);
    Command(cmNextPage);
    EXPECT_EQ(Pane().VertBar->Position, 3);
    // Nor does it move when the pane is too low to show a single row.
    Pane().SetSize(Pane().Width, Pane().Margins.top + Pane().Margins.bottom + kIndexRowHeight / 2);
    Pane().Relayout();
    ASSERT_LE(Pane().VertBar->PageSize, 0);
    Command(cmNextPage);
    Command(cmNextPage);
    EXPECT_EQ(Pane().VertBar->Position, 3);
}

TEST_F(DictionaryTest, TheFindBoxNarrowsTheListAsTheReaderTypes)
{
    Command(cmDictionaryIndex);
    const std::size_t all = Rows().size();
    // Each typed text is paired with the rows it leaves, headings marked with #. Pieces of the
    // typed text match in any order, ignoring case, accents and extra spaces; a percent sign is
    // taken literally.
    const struct {
        const char* typed;
        std::vector<const char*> rows;
    } cases[] = {
        {"foto", {"# F", "fotosíntesis"}},
        {"  TI   co ", {"# N", "Neolítico", "# P", "Paleolítico"}},
        {"co ti", {"# N", "Neolítico", "# P", "Paleolítico"}},
        {"indice", {"# I", "índice"}},
        {"índice", {"# I", "índice"}},
        {"ÁRBOL", {"# A", "árbol"}},
        {"%", {"# %", "%ciento"}},
        {"ñu", {"# Ñ", "Ñu"}},
        {"ÑANDÚ", {"# Ñ", "ñandú"}},
        {"volcán", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Type(QString::fromUtf8(c.typed));
        std::vector<QString> expected;
        for (const char* row : c.rows)
            expected.push_back(QString::fromUtf8(row));
        EXPECT_EQ(Rows(), expected);
        // The box is cleared after each case, so every text is matched against the whole list.
        ClearFindBox();
        EXPECT_EQ(Rows().size(), all) << "an empty box lists every word again";
    }
    // A list scrolled down starts again at its top when the text changes.
    Pane().MouseWheel(0, -120 * 5, 0, 0);
    ASSERT_GT(Pane().VertBar->Position, 0);
    Type(QStringLiteral("a"));
    EXPECT_EQ(Pane().VertBar->Position, 0);
    EXPECT_EQ(Pane().FirstShown, 0);
}

TEST_F(DictionaryTest, TheFindBoxSitsInTheTopMarginAcrossThePane)
{
    Command(cmDictionaryIndex);
    TWndIdxDiccion& pane = Pane();
    // The find box takes the keys as soon as the pane opens.
    EXPECT_EQ(pane.FocusedControl, pane.FindEdit);
    // For a pane 300 wide, the panel spans 20 to 280 and sits 56 above the top margin. The label
    // sits 6 inside the panel, and the box starts 6 after the label and ends at 268, which is 12
    // inside the panel.
    EXPECT_EQ(pane.FindPanel->Left, 20);
    EXPECT_EQ(pane.FindPanel->Top, pane.Margins.top - 56);
    EXPECT_EQ(pane.FindPanel->Width, pane.Width - 40);
    EXPECT_EQ(pane.FindLabel->Left, pane.FindPanel->Left + 6);
    EXPECT_EQ(pane.FindLabel->Top, pane.FindPanel->Top + 6);
    EXPECT_EQ(pane.FindLabel->Text, LanguageText(QStringLiteral("BtnFind")));
    EXPECT_EQ(pane.FindEdit->Left, pane.FindLabel->Left + pane.FindLabel->Width + 6);
    EXPECT_EQ(pane.FindEdit->Left + pane.FindEdit->Width, pane.Width - 32);
    // Widening the pane by 50 moves the box's right edge by the same amount.
    pane.SetWidth(pane.Width + 50);
    EXPECT_EQ(pane.FindEdit->Left + pane.FindEdit->Width, pane.Width - 32) << "the box follows the pane's width";
}

// ---- the entry window ----

TEST_F(DictionaryTest, ChoosingAWordOpensItsEntryInOneReusedWindow)
{
    Command(cmDictionaryIndex);
    // Finds the agua row by its caption, then activates it.
    TIndexRow* agua = nullptr;
    for (int i = 0; i < Pane().RowCount(); ++i)
        if (Pane().Row(i)->Caption == QStringLiteral("agua"))
            agua = Pane().Row(i);
    ASSERT_NE(agua, nullptr);
    Pane().ActivateRow(agua);
    ReportShown();
    ASSERT_NE(Book().Feature<TDictionaryFeature>()->EntryWindow(), nullptr);
    TWndDiccion* window = Book().Feature<TDictionaryFeature>()->EntryWindow();
    EXPECT_TRUE(window->Visible);
    EXPECT_EQ(window->WordLabel->Text, QStringLiteral("agua"));
    // 34101 is agua's code in the demo book; later checks reuse it.
    EXPECT_EQ(window->EntryCode, 34101);
    // 1280 is the width of the test screen, so a window 400 wide sits at (1280 − 400) / 2 = 440.
    EXPECT_EQ(window->Left, (1280 - window->Width) / 2) << "centred when first shown";
    window->SetPosition(10, 20);
    // A second entry reuses the same window and keeps the place the window was moved to.
    Command(cmDictionaryEntry, 34110);
    EXPECT_EQ(Book().Feature<TDictionaryFeature>()->EntryWindow(), window);
    EXPECT_EQ(window->WordLabel->Text, QString::fromUtf8("fotosíntesis"));
    EXPECT_EQ(window->DefinitionText->GetText(),
              QString::fromUtf8("Con la luz, la planta fabrica su alimento con el CO<X>2<x> y el agua."));
    EXPECT_EQ(window->Left, 10) << "a moved window stays where the reader put it";
    // A code with no entry changes nothing.
    Command(cmDictionaryEntry, 999999);
    EXPECT_EQ(window->WordLabel->Text, QString::fromUtf8("fotosíntesis")) << "no entry: unchanged";

    // The window's liveness token expires when the window is destroyed, which is how the close is
    // observed.
    const std::weak_ptr<const bool> alive = window->Liveness();
    // Closing through the window's own command destroys it and clears the feature's pointer, so
    // the next entry must build a new window.
    TWndBase::ExecuteCommand(window, std::make_unique<TWndCommand>(window, kDictionaryClose));
    ReportShown();
    EXPECT_FALSE(IsAlive(alive));
    EXPECT_EQ(Book().Feature<TDictionaryFeature>()->EntryWindow(), nullptr);
    Command(cmDictionaryEntry, 34101);
    ASSERT_NE(Book().Feature<TDictionaryFeature>()->EntryWindow(), nullptr) << "the next entry opens a new window";
    EXPECT_EQ(Book().Feature<TDictionaryFeature>()->EntryWindow()->WordLabel->Text, QStringLiteral("agua"));
}

// The entry window takes the keys as it opens; Escape closes it, and only it.
TEST_F(DictionaryTest, EscapeClosesTheEntryWindow)
{
    Command(cmDictionaryEntry, 34101);
    ASSERT_NE(Book().Feature<TDictionaryFeature>()->EntryWindow(), nullptr);
    // The entry window must be active for Escape to reach it.
    ASSERT_EQ(GetActiveWindow(), Entry().Handle);
    Key(VK_ESCAPE);
    EXPECT_EQ(Book().Feature<TDictionaryFeature>()->EntryWindow(), nullptr);
    // The book window is still there after Escape.
    EXPECT_NE(BookWindow, nullptr);
}

// The link buttons stand in a column ending at the close button's right edge, page above
// element; the definition takes the width left of them and the window the taller height.
TEST_F(DictionaryTest, TheEntryWindowShowsAButtonForEachLinkOfTheEntry)
{
    // Four entries are used: no link, a page link only, an element link only, and both.
    const struct {
        int code;
        bool page, element;
    } cases[] = {{34100, false, false}, {34101, true, false}, {34121, false, true}, {34123, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        Command(cmDictionaryEntry, c.code);
        TWndDiccion& w = Entry();
        EXPECT_EQ(w.PageButton->Visible, c.page);
        EXPECT_EQ(w.ElementButton->Visible, c.element);
        // The right edge of the close button is where the column of link buttons ends.
        const int right = w.CloseButton->Left + w.CloseButton->Width;
        // widest tracks the widest button so far and stack the column's height, with 4 between the
        // two buttons. For example, a page button 30 high and an element button 30 high give a
        // stack of 30 + 30 + 4 = 64.
        int widest = 0, stack = 0;
        if (c.page) {
            widest = w.PageButton->Width;
            stack = w.PageButton->Height;
            EXPECT_EQ(w.PageButton->Left, right - widest);
            EXPECT_EQ(w.PageButton->Top, w.DefinitionText->Top);
        }
        if (c.element) {
            widest = std::max(widest, w.ElementButton->Width);
            stack += w.ElementButton->Height + 4;
            EXPECT_EQ(w.ElementButton->Left, right - widest);
            // The element button sits under the page button when both show, and otherwise at the
            // definition's top.
            EXPECT_EQ(w.ElementButton->Top, w.DefinitionText->Top + (c.page ? w.PageButton->Height + 4 : 0));
        }
        // The definition stops 8 short of the button column. With no buttons, widest is 0 and the
        // definition ends at right − 8.
        EXPECT_EQ(w.DefinitionText->Left + w.DefinitionText->Width, right - widest - 8);
        EXPECT_GT(w.DefinitionText->Height, 0);
        // The window's height is the taller of the button column and the definition, plus the
        // definition's top offset and the background's bottom client margin.
        EXPECT_EQ(w.Height, std::max(stack, w.DefinitionText->Height) + w.DefinitionText->Top +
                                w.Background->BackInfo.ClRect.bottom);
    }
}

TEST_F(DictionaryTest, TheLinkButtonsSendTheEntrysPageAndElementToTheOwner)
{
    CommandSpy spy;
    spy.Show(true);
    // A free-standing entry window owned by the spy, so the spy catches every command the window
    // passes on.
    auto* window = new TWndDiccion;
    window->SetOwner(&spy);
    window->ShowEntry(34123);  // pirámide: page 203, element 34211
    // Both link commands are sent with value 7. The window replaces that value with the entry's
    // page or element, and an unknown code reaches the owner unchanged.
    for (const int code : {int(cmGoToBlock), int(cmOpenElement), 999})
        TWndBase::ExecuteCommand(window, std::make_unique<TWndCommand>(window, code, 7));
    EXPECT_EQ(spy.Commands,
              (std::vector<std::pair<int, std::intptr_t>>{{cmGoToBlock, 203}, {cmOpenElement, 34211}, {999, 7}}));
}

// ---- the look-up and the pop-up ----

TEST_F(DictionaryTest, TheLookUpFindsTheEntryOfAPageWord)
{
    // Each word as it appears on a page is paired with the text the look-up returns. Found words
    // come back in the entry markup, matched ignoring case and surrounding spaces, and the
    // punctuation initials are matched literally, so _ciento finds neither %ciento nor aciento. A
    // word with no entry, quotes included, comes back lowercased, and a blank word gives a null
    // string.
    const struct {
        const char* word;
        QString expected;
    } cases[] = {
        {"agua", Entry("agua", "Líquido sin color ni olor; la <B>disolución<b> más común la tiene como disolvente.")},
        {"Agua", Entry("agua", "Líquido sin color ni olor; la <B>disolución<b> más común la tiene como disolvente.")},
        {"  hoja ", Entry("hoja", "Órgano verde de la planta que capta la luz.")},
        {"isla", Entry("Isla", "Tierra rodeada de agua por todas partes.")},
        {"Árbol", Entry("árbol", "Planta de tronco leñoso que se ramifica a cierta altura.")},
        {"álamo", Entry("Álamo", "Árbol de ribera, alto y de hojas temblonas.")},
        {"Ñandú", Entry("ñandú", "Ave corredora de América del Sur, parecida al avestruz.")},
        {"ñu", Entry("Ñu", "Antílope africano de cabeza grande y cuernos curvos.")},
        {"ÑU", Entry("Ñu", "Antílope africano de cabeza grande y cuernos curvos.")},
        {"ÑANDÚ", Entry("ñandú", "Ave corredora de América del Sur, parecida al avestruz.")},
        {"ÚNICO", Entry("único", "Solo uno de su especie.")},
        {"'comilla", Entry("'comilla", "Con comilla.")},
        {"%ciento", Entry("%ciento", "Por ciento.")},
        {"_guion", Entry("_guion", "Con guion bajo.")},
        {"_ciento", QStringLiteral("_ciento")},
        {"VOLCÁN", QString::fromUtf8("volcán")},
        {"x' OR '1'='1", QStringLiteral("x' or '1'='1")},
        {"", QString()},
        {"   ", QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LookupDictionaryWord(QString::fromUtf8(c.word)), c.expected) << c.word;
}

TEST_F(DictionaryTest, ADictionaryWordShowsOnePopupOverItsWordsAtATime)
{
    // The word's rectangle is in page units, and the mouse is put at a page point inside it,
    // converted to screen.
    const RECT words{100, 200, 180, 216};  // page units
    const POINT inside = Book().PageView()->PageToScreen(POINT{120, 208});
    SetCursorPos(inside.x, inside.y);
    Hover(QStringLiteral("Agua"), words);
    TWndToolTxt* popup = Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->Visible);
    EXPECT_TRUE(popup->DefinitionText->GetText().startsWith(QStringLiteral("<B><U>agua<u>:")));
    // The pop-up opens with its left edge at the mouse and its bottom edge at the mouse.
    EXPECT_EQ(popup->Left, inside.x);
    EXPECT_EQ(popup->Top + popup->Height, inside.y) << "above the mouse";
    const POINT topLeft = Book().PageView()->PageToScreen(POINT{words.left, words.top});
    // The hot rectangle starts at the word's top-left corner on the screen.
    EXPECT_EQ(popup->HotRect.left, topLeft.x);
    EXPECT_EQ(popup->HotRect.top, topLeft.y);
    EXPECT_EQ(popup->CloseDelay, 0);

    // A second word does not replace the pop-up that is already open.
    Hover(QStringLiteral("hoja"), words);
    EXPECT_EQ(Popup(), popup) << "the open pop-up stays";
    ClosePopup();
    EXPECT_EQ(Book().CurrentPopup(), nullptr);
    // A word with no entry still shows a pop-up, holding the word as the look-up returns it.
    Hover(QString::fromUtf8("volcán"), words);
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->DefinitionText->GetText(), QString::fromUtf8("volcán")) << "not in the dictionary: the word";
    ClosePopup();
    Hover(QStringLiteral("  "), words);
    EXPECT_EQ(Book().CurrentPopup(), nullptr) << "no word, no pop-up";
    // A bare command carrying no record opens nothing.
    Command(cmDictionaryWord);
    EXPECT_EQ(Book().CurrentPopup(), nullptr) << "no record, no pop-up";
}

// The pop-up fits its text and opens above the point, kept on the screen (1280 × 1024).
TEST_F(DictionaryTest, ThePopupFitsItsTextAndStaysOnTheScreen)
{
    // The pop-up is built directly and owned by the book, and it has no height until it has text.
    auto* popup = new TWndToolTxt;
    popup->SetOwner(&Book());
    EXPECT_EQ(popup->Height, 0);
    popup->SetText(QStringLiteral("<B><U>agua<u>:<b><p 6><a t>Un texto."));
    const RECT& cl = popup->Background->BackInfo.ClRect;
    // The width is the fixed text width plus the background's left and right client margins plus
    // 8; the height is built the same way from the text's height.
    EXPECT_EQ(popup->Width, kToolTxtWidth + cl.left + cl.right + 8);
    EXPECT_EQ(popup->Height, cl.top + popup->DefinitionText->GetHeight() + cl.bottom + 8);
    EXPECT_GT(popup->DefinitionText->GetHeight(), 0);
    const int w = popup->Width, h = popup->Height;
    // Each case gives a mouse point and the expected top-left corner. The pop-up sits above the
    // point and is pulled back onto the screen: at x = 1270 the left edge becomes 1280 − w, at y =
    // 10 the top 10 − h is negative and becomes 0, and at y = h + 1 the top is 1.
    const struct {
        int x, y, left, top;
    } cases[] = {
        {100, 500, 100, 500 - h}, {1270, 500, 1280 - w, 500 - h}, {100, 10, 100, 0}, {1279, h, 1280 - w, 0},
        {0, h + 1, 0, 1},
    };
    for (const auto& c : cases) {
        popup->PlaceAt(c.x, c.y);
        EXPECT_EQ(popup->Left, c.left) << c.x << "," << c.y;
        EXPECT_EQ(popup->Top, c.top) << c.x << "," << c.y;
    }
    popup->Show(true);
    ReportShown();
    // The captured window picture must be painted in its middle, not left transparent.
    const QImage picture = TestWindowPicture(popup->Handle);
    ASSERT_FALSE(picture.isNull());
    EXPECT_GT(picture.pixelColor(w / 2, h / 2).alpha(), 0) << "the bubble is painted";
    popup->Close();
    ReportShown();
}

// ---- links to files and addresses ----

TEST_F(DictionaryTest, ALinkNeverStartsAProgram)
{
    // A script that would create the marker file if it were ever run.
    const QString marker = dir.File(QStringLiteral("started"));
    const QString program = dir.File(QStringLiteral("programa.sh"));
    {
        QFile file(program);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(marker).toUtf8());
    }
    // The script is executable for its owner, so only a refusal to run it keeps the marker from
    // appearing.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The address record names the script, as a link to a file would.
    auto record = std::make_unique<TWndTipCommand>(nullptr, cmOpenAddress);
    record->TipText = program;
    TWndBase::ExecuteCommand(Book().ContentWindow(), std::move(record));
    Command(cmOpenAddress);  // no record: nothing
    ReportShown();
    // Gives any started process time to create the marker before the check.
    QThread::msleep(300);
    EXPECT_FALSE(QFile::exists(marker));
    // No link moved the reader, so the history still holds only the first block.
    EXPECT_EQ(HistoryBlocks(), std::vector<int>{101});
}

// ---- the whole road ----

// Typing in the dictionary's find box, opening the entry and following its page link; then a
// marked word on a page shows its definition when the mouse rests on it.
TEST_F(DictionaryTest, FromTheFindBoxToTheEntrysPageAndAWordsPopup)
{
    Key(VK_ESCAPE);
    Command(cmDictionaryIndex);
    Type(QStringLiteral("solub"));
    ASSERT_EQ(Rows(), (std::vector<QString>{"# S", "solubilidad"}));
    TWndIdxDiccion& pane = Pane();
    // The word's row is the second shown row.
    const int x = pane.Margins.left + pane.Row(1)->Indent + 3, y = pane.Margins.top + kIndexRowHeight + 9;
    // A move, a press and a release, as a click on the row.
    TestMouseAt(pane.GetHandle(), WM_MOUSEMOVE, x, y);
    TestMouseAt(pane.GetHandle(), WM_LBUTTONDOWN, x, y);
    TestMouseAt(pane.GetHandle(), WM_LBUTTONUP, x, y);
    ReportShown();
    ASSERT_NE(Book().Feature<TDictionaryFeature>()->EntryWindow(), nullptr);
    TWndDiccion& entry = Entry();
    EXPECT_EQ(entry.WordLabel->Text, QStringLiteral("solubilidad"));
    ASSERT_TRUE(entry.PageButton->Visible);
    // The middle of the page button.
    const int bx = entry.PageButton->Left + entry.PageButton->Width / 2,
              by = entry.PageButton->Top + entry.PageButton->Height / 2;
    TestMouseAt(entry.GetHandle(), WM_MOUSEMOVE, bx, by);
    TestMouseAt(entry.GetHandle(), WM_LBUTTONDOWN, bx, by);
    TestMouseAt(entry.GetHandle(), WM_LBUTTONUP, bx, by);
    ReportShown();
    // 106 is solubilidad's page in the demo book.
    EXPECT_EQ(CurrentBlock(), 106);

    Command(cmGoToBlock, kWordsPage);
    ASSERT_EQ(CurrentBlock(), kWordsPage);
    // The text control on the words page that holds the marked words.
    auto* text =
        dynamic_cast<TCtrlDBText*>(Book().PageView()->GetPagina()->FindByName(QStringLiteral("Palabras marcadas")));
    ASSERT_NE(text, nullptr);
    // Where the page painted the word "hoja".
    POINT at{-1, -1};
    // Scans the text's area in steps of 2 until a dictionary node for hoja is found, then takes
    // the point 2 further in so it lies inside the word.
    for (int py = text->Top; py < text->Top + text->Height && at.x < 0; py += 2)
        for (int px = text->Left; px < text->Left + text->Width && at.x < 0; px += 2)
            if (auto* node = dynamic_cast<TParaDiccion*>(text->GetParagraph()->FindNodeAt(px, py));
                node && node->Word == "hoja")
                at = POINT{px + 2, py + 2};
    ASSERT_GE(at.x, 0) << "the page marks the word";
    const POINT screen = Book().PageView()->PageToScreen(at);
    SetCursorPos(screen.x, screen.y);
    // The mouse move starts the hover wait, and firing every pending timer at once ends that wait
    // without any delay.
    TestMouse(WM_MOUSEMOVE, screen);
    for (const TTimerInfo& timer : TestTimers())
        TestFireTimer(timer.hwnd, timer.id);
    ReportShown();
    ASSERT_NE(Popup(), nullptr);
    // The pop-up holds hoja's definition.
    EXPECT_TRUE(Popup()->DefinitionText->GetText().contains(QString::fromUtf8("Órgano verde de la planta")));
}

}  // namespace
