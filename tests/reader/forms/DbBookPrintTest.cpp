// Page printing and dictionary printing into PDF files (the print dialog answered by a path),
// read back with the system's PDF tools: how many sheets, and which footers they carry.
#include "controls/base/SharedResources.h"
#include "controls/dialogs/WndDialogBox.h"
#include "objects/BaseDatos.h"
#include "objects/ConnectionIBX.h"
#include "objects/SqlHandle.h"
#include "platform/win32/WinPrint.h"
#include "reader/settings/ReaderConfig.h"
#include "reader/forms/BookPrint.h"
#include "reader/forms/PrintDictionary.h"
#include "reader/indexes/WndIdxDiccion.h"
#include "tests/fixtures/DatabaseTest.h"
#include "tests/fixtures/NativeModal.h"
#include "windows/Language.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace {

// A section of four pages; the second page's box reaches below the printed band of 1000 units.
const char* const kPagesScript =
    "INSERT INTO libro (codigo, nombre, orden) VALUES (1, 'Libro', 1);\n"
    "INSERT INTO seccion (codigo, libro, seccion, nombre, orden, numerar) VALUES (10, 1, 0, 'Capítulo', 1, 2);\n"
    "INSERT INTO seccion (codigo, libro, seccion, nombre, orden, numerar) VALUES (11, 1, 0, 'Otro', 2, 2);\n"
    "INSERT INTO bloque (codigo, nombre) VALUES (1, 'Primera');\n"
    "INSERT INTO bloque (codigo, nombre) VALUES (2, 'Larga');\n"
    "INSERT INTO bloque (codigo, nombre) VALUES (3, 'Tercera');\n"
    "INSERT INTO bloque (codigo, nombre) VALUES (4, 'Cuarta');\n"
    "INSERT INTO pagina (codigo, bloque, seccion, orden) VALUES (201, 1, 10, 1);\n"
    "INSERT INTO pagina (codigo, bloque, seccion, orden) VALUES (202, 2, 10, 2);\n"
    "INSERT INTO pagina (codigo, bloque, seccion, orden) VALUES (203, 3, 10, 3);\n"
    "INSERT INTO pagina (codigo, bloque, seccion, orden) VALUES (204, 4, 11, 1);\n"
    "INSERT INTO elemento (codigo, nombre, tipo_elem) VALUES (32501, 'Caja', 8);\n"
    "INSERT INTO bloque_elemento (codigo, bloque, elemento, coorx, coory, ancho, altura, orden, flags) "
    "VALUES (1, 1, 32501, 50, 100, 200, 100, 1, 2);\n"
    "INSERT INTO bloque_elemento (codigo, bloque, elemento, coorx, coory, ancho, altura, orden, flags) "
    "VALUES (2, 2, 32501, 50, 900, 200, 300, 1, 2);\n";

QString PdfText(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// In the order the text was drawn: a footer printed over an overflowing definition stays whole.
QString PdfDrawnText(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), path, QStringLiteral("-")});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

int PdfPages(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {path});
    process.waitForFinished(30000);
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

class PrintTest : public kovtest::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        kovtest::RunScript(bookPath, QString::fromUtf8(kPagesScript));
        ASSERT_TRUE(ConnectDatabases(nullptr));
        CreateSharedResources();
        AcquireSharedStyles();
        ProgramLanguage->LoadFromDocument(std::nullopt);
        pdf = dir.File(QStringLiteral("salida.pdf"));
        previousHook = SetPrintDialogHook([this] {
            ++dialogs;
            return answer;
        });
        answer = pdf;
    }
    void TearDown() override
    {
        SetPrintDialogHook(previousHook);
        ReleaseSharedStyles();
        FreeSharedResources();
        DatabaseTest::TearDown();
    }

    TModuloDatos module;
    QString pdf;
    QString answer;
    int dialogs = 0;
    TPrintDialogHook previousHook;
};

// ---- The print form ----

class BookPrintFormTest : public PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        form = std::make_unique<TFormBookPrint>();
        form->FormShow();
    }
    void TearDown() override
    {
        form.reset();
        PrintTest::TearDown();
    }
    QTreeWidgetItem* Page(int code) const
    {
        for (QTreeWidgetItem* node = form->VirtualTree->GetFirst(); node; node = form->VirtualTree->GetNext(node))
            if (NodeData(node)->Kind == nkPage && NodeData(node)->Code == code)
                return node;
        return nullptr;
    }
    void TickOnly(std::initializer_list<int> codes)
    {
        form->VirtualTree->GetFirst()->setCheckState(0, Qt::Unchecked);
        for (int code : codes)
            Page(code)->setCheckState(0, Qt::Checked);
    }

    std::unique_ptr<TFormBookPrint> form;
};

TEST_F(BookPrintFormTest, PagesAreNumberedFromTheFirstTickedOneSkippedOnesCountingWhenAsked)
{
    const struct {
        const char* what;
        std::vector<int> ticked;
        bool enumSkipped;
        int first;
        std::vector<TPrintPageEntry> pages;
    } cases[] = {
        {"all", {201, 202, 203, 204}, true, 1, {{201, 1}, {202, 2}, {203, 3}, {204, 4}}},
        {"a gap that counts", {201, 203, 204}, true, 1, {{201, 1}, {203, 3}, {204, 4}}},
        {"a gap that does not", {201, 203, 204}, false, 1, {{201, 1}, {203, 2}, {204, 3}}},
        {"from a later page", {203, 204}, true, 7, {{203, 7}, {204, 8}}},
        {"none", {}, true, 1, {}},
    };
    for (const auto& c : cases) {
        form->VirtualTree->GetFirst()->setCheckState(0, Qt::Unchecked);
        for (int code : c.ticked)
            Page(code)->setCheckState(0, Qt::Checked);
        form->CheckEnumPages->setChecked(c.enumSkipped);
        EXPECT_EQ(form->PageList(c.first), c.pages) << c.what;
    }
}

TEST_F(BookPrintFormTest, TheFirstNumberAndTheTitleFollowTheTicks)
{
    EXPECT_EQ(form->UpDnPageNum->value(), 0);  // nothing ticked when the form opens
    TickOnly({203, 204});
    EXPECT_EQ(form->FirstTickedPageNumber(), 3);
    form->TicksChanged = true;
    form->VirtualTreeTreeViewMouseUp();
    EXPECT_EQ(form->UpDnPageNum->value(), 3);
    form->UpDnPageNum->setValue(10);  // by hand: ticks no longer change it
    Page(201)->setCheckState(0, Qt::Checked);
    form->VirtualTreeTreeViewMouseUp();
    EXPECT_EQ(form->UpDnPageNum->value(), 10);
    form->BtnCalcPageNumClick();
    EXPECT_EQ(form->UpDnPageNum->value(), 1);

    const struct {
        std::vector<int> ticked;
        QString title;
    } titles[] = {
        {{201, 202}, "Capítulo"},    // two pages of one section
        {{202}, "Larga"},            // a single page
        {{203, 204}, "Tercera"},     // the only ticked page of its section
        {{201, 202, 204}, "Libro"},  // pages of two sections: the book
    };
    for (const auto& t : titles) {
        form->VirtualTree->GetFirst()->setCheckState(0, Qt::Unchecked);
        for (int code : t.ticked)
            Page(code)->setCheckState(0, Qt::Checked);
        EXPECT_EQ(form->DocumentTitle(), t.title);
    }
}

// The tree ticks a box as the mouse button goes up in it: the first number follows that tick.
TEST_F(BookPrintFormTest, TickingAPageWithTheMouseSetsTheFirstNumber)
{
    form->show();
    QTreeWidget* tree = form->VirtualTree->TreeView;
    tree->expandAll();
    tree->doItemsLayout();
    const auto click = [tree](QTreeWidgetItem* node) {
        QStyleOptionViewItem option;
        option.initFrom(tree);
        option.rect = tree->visualItemRect(node);
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.text = node->text(0);
        const QPoint at = tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree).center();
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(tree->viewport(), &event);
        }
        QCoreApplication::processEvents();
    };
    EXPECT_EQ(form->UpDnPageNum->value(), 0);  // nothing ticked when the form opens
    click(Page(203));
    ASSERT_EQ(Page(203)->checkState(0), Qt::Checked);
    EXPECT_EQ(form->UpDnPageNum->value(), 3);
    click(Page(202));
    EXPECT_EQ(form->UpDnPageNum->value(), 2);
    click(Page(202));
    EXPECT_EQ(form->UpDnPageNum->value(), 3);
    click(Page(203));  // none ticked: the number stays
    EXPECT_EQ(form->UpDnPageNum->value(), 3);
}

// The page on screen is selected and ticked when the form opens: the first number is its own.
TEST_F(BookPrintFormTest, ASelectedAndTickedPageStartsTheNumbering)
{
    form = std::make_unique<TFormBookPrint>();
    form->VirtualTree->SelectKind = nkPage;
    form->VirtualTree->SelectCode = 203;
    form->VirtualTree->SelectChecked = true;
    form->FormShow();
    EXPECT_EQ(form->VirtualTree->TreeView->currentItem(), Page(203));
    EXPECT_EQ(Page(203)->checkState(0), Qt::Checked);
    EXPECT_EQ(form->UpDnPageNum->value(), 3);
    EXPECT_FALSE(form->PageNumEdited);
    EXPECT_EQ(form->PageList(form->UpDnPageNum->value()), (std::vector<TPrintPageEntry>{{203, 3}}));
}

TEST_F(BookPrintFormTest, PrintingWithNoPageTickedSaysSo)
{
    TickOnly({});
    form->BtnPrintClick();
    ASSERT_EQ(kovtest::ScriptedMessageBox::Boxes().size(), 1u);
    EXPECT_EQ(kovtest::ScriptedMessageBox::Boxes()[0].text, kNoPageTicked);
    EXPECT_EQ(dialogs, 0);
    EXPECT_FALSE(QFile::exists(pdf));
}

// The program's styled box for a message; a message asked while one shows (the form printing
// again behind it) is only counted.
class StyledBoxes {
public:
    StyledBoxes() : previous_(MessageBoxHook) { MessageBoxHook = &Show; }
    ~StyledBoxes() { MessageBoxHook = previous_; }
    StyledBoxes(const StyledBoxes&) = delete;
    StyledBoxes& operator=(const StyledBoxes&) = delete;

    static inline std::vector<int> answers;
    static inline int askedBehind = 0;

private:
    static int Show(HWND owner, const QString& text, const QString& caption, int width, UINT flags)
    {
        if (showing) {
            ++askedBehind;
            return IDOK;
        }
        showing = true;
        answers.push_back(ShowMessageBox(owner, text, caption, width, flags));
        showing = false;
        return answers.back();
    }
    static inline bool showing = false;
    TMessageBoxFunc previous_;
};

// A key as the window system hands it: to the window that has the keyboard.
void TypeKey(Qt::Key key)
{
    QWindow* focused = QGuiApplication::focusWindow();
    ASSERT_NE(focused, nullptr) << "no window has the keyboard";
    QTest::keyClick(focused, key);
}

// A message the form asks for is modal over the form, as the form is over the book: the keys the
// window system hands to the focused window answer the message, the form takes no click and no
// key while it shows, and the form has the keyboard back once it is answered.
TEST_F(BookPrintFormTest, AMessageOfTheFormTakesTheKeyboardAndHoldsTheFormUntilAnswered)
{
    StyledBoxes boxes;
    StyledBoxes::answers.clear();
    StyledBoxes::askedBehind = 0;
    TickOnly({});
    form->setWindowModality(Qt::ApplicationModal);  // as the book window shows it
    form->show();
    form->activateWindow();
    QCoreApplication::processEvents();
    ASSERT_EQ(QGuiApplication::focusWindow(), form->windowHandle());
    const struct {
        const char* name;
        Qt::Key key;
        int answer;
    } cases[] = {{"Enter", Qt::Key_Return, IDOK}, {"Esc", Qt::Key_Escape, IDCANCEL}};
    for (const auto& c : cases) {
        bool shown = false;
        // Runs inside the message's loop; goes with this round if the message never came.
        QTimer inside;
        inside.setSingleShot(true);
        QObject::connect(&inside, &QTimer::timeout, [&] {
            auto* box = kovtest::ActiveWindowObject<TWndDialogBox>();
            ASSERT_NE(box, nullptr);
            shown = true;
            const std::weak_ptr<const bool> life = box->Liveness();
            QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {},
                              form->BtnPrint->mapTo(form.get(), form->BtnPrint->rect().center()));
            EXPECT_EQ(StyledBoxes::askedBehind, 0) << "the form behind took a click";
            TypeKey(c.key);
            if (IsAlive(life) && box->ModalResult == 0) {
                ADD_FAILURE() << c.name << " did not reach the message";
                box->SetModalResult(-1);
            }
        });
        inside.start(0);
        TypeKey(Qt::Key_Return);  // the form's default button
        EXPECT_TRUE(shown) << c.name;
        ASSERT_EQ(StyledBoxes::answers.size(), 1u) << c.name;
        EXPECT_EQ(StyledBoxes::answers[0], c.answer) << c.name;
        EXPECT_EQ(StyledBoxes::askedBehind, 0) << c.name;
        EXPECT_EQ(QGuiApplication::focusWindow(), form->windowHandle()) << c.name << ": the form has the keyboard back";
        StyledBoxes::answers.clear();
        StyledBoxes::askedBehind = 0;
    }
    EXPECT_EQ(dialogs, 0);
}

// The margins show the interface's decimal comma whatever the machine's locale, and what the
// pupil types is read with a comma or a point; a margin that is no number is said, and the
// print dialog is not shown.
TEST_F(BookPrintFormTest, MarginsShowTheDecimalCommaAndAreReadWithEitherSeparator)
{
    EXPECT_EQ(form->LabelMarginX->text(), "Margen izquierdo (mm)");
    EXPECT_EQ(form->LabelMarginY->text(), "Margen superior (mm)");
    EXPECT_EQ(form->EditMarginX->text(), "28,0");
    EXPECT_EQ(form->EditMarginY->text(), "15,0");
    TickOnly({201});
    answer.clear();  // the print dialog is cancelled: the margins are read, nothing is printed
    const struct {
        const char* typed;
        std::optional<float> read;  // none: refused
    } cases[] = {
        {"12,5", 12.5f},      {"12.5", 12.5f},    {" 7 ", 7.0f},
        {"2x", std::nullopt}, {"", std::nullopt}, {"1,2,5", std::nullopt},
    };
    int shown = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TBookPrintOptions options;
        form->RememberOptions(options);
        form->EditMarginY->setText(QString::fromUtf8(c.typed));
        kovtest::ScriptedMessageBox boxes;
        form->BtnPrintClick();
        EXPECT_EQ(options.MarginY, c.read.value_or(15.0f));
        EXPECT_EQ(dialogs, c.read ? ++shown : shown);
        EXPECT_EQ(kovtest::ShownTexts(),
                  c.read ? QStringList() : QStringList{QStringLiteral("Error en el valor de los márgenes.")});
    }
    EXPECT_FALSE(QFile::exists(pdf));
}

// ---- The printing run ----

class BookPrintingTest : public PrintTest {
protected:
    int Run(std::vector<TPrintPageEntry> pages, float marginY = 15.0f)
    {
        TFormBookPrinting printing;
        printing.Title = QStringLiteral("Capítulo");
        printing.PrintPageNum = true;
        printing.PrintDescription = true;
        printing.Description1 = QStringLiteral("Pie uno");
        printing.Description2 = QStringLiteral("Pie dos");
        printing.MarginY = marginY;
        printing.Pages = std::move(pages);
        return printing.Print();
    }
};

TEST_F(BookPrintingTest, ATallPageTakesSeveralSheetsEachWithItsFooter)
{
    EXPECT_EQ(Run({{201, 1}, {202, 2}, {203, 3}}), 1);
    EXPECT_EQ(PdfPages(pdf), 4);
    const QString text = PdfText(pdf);
    const QStringList sheets = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(sheets.size(), 4) << text.toStdString();
    const char* const numbers[] = {"Página 1", "Página 2-1", "Página 2-2", "Página 3"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(sheets[i].contains(QString::fromUtf8(numbers[i]))) << sheets[i].toStdString();
        EXPECT_TRUE(sheets[i].contains(QStringLiteral("Pie uno"))) << i;
        EXPECT_TRUE(sheets[i].contains(QStringLiteral("Pie dos"))) << i;
    }
    EXPECT_FALSE(sheets[0].contains(QStringLiteral("Página 1-")));
}

// Only the number waits for a number above 0: the footer's texts are printed whatever it is.
TEST_F(BookPrintingTest, APageNumberedZeroPrintsItsFooterWithoutTheNumber)
{
    EXPECT_EQ(Run({{201, 0}}), 1);
    EXPECT_EQ(PdfPages(pdf), 1);
    const QString text = PdfText(pdf);
    EXPECT_FALSE(text.contains(QStringLiteral("Página")));
    EXPECT_TRUE(text.contains(QStringLiteral("Pie uno")));
    EXPECT_TRUE(text.contains(QStringLiteral("Pie dos")));
}

TEST_F(BookPrintingTest, ACancelledDialogPrintsNothing)
{
    answer.clear();
    EXPECT_EQ(Run({{201, 1}}), 1);
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(BookPrintingTest, AMarginAsTallAsThePaperStopsTheRunInsteadOfPrintingForever)
{
    EXPECT_EQ(Run({{202, 1}}, 400.0f), 2);
    ASSERT_EQ(kovtest::ScriptedMessageBox::Boxes().size(), 1u);
    EXPECT_EQ(kovtest::ScriptedMessageBox::Boxes()[0].text, "Error en el valor de los márgenes.");
    EXPECT_FALSE(QFile::exists(pdf));  // the aborted document leaves no file
}

// ---- Dictionary ----

// The printed dictionary files its words under the pane's letters: acute vowels under the plain
// ones, "ñ" with "Ñ", the other letters in capitals and any other character as it is.
TEST(DictionaryLetters, AcuteVowelsFileUnderThePlainOnesAndOtherCharactersStay)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"á", "A"}, {"Á", "A"}, {"é", "E"}, {"í", "I"}, {"Ó", "O"}, {"ú", "U"},
                 {"b", "B"}, {"Z", "Z"}, {"ñ", "Ñ"}, {"Ñ", "Ñ"}, {"ü", "Ü"}, {"1", "1"}};
    for (const auto& c : cases)
        EXPECT_EQ(DictionaryLetter(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

class DictionaryPrintTest : public PrintTest {
protected:
    void AddWord(int code, const QString& word, const QString& definition)
    {
        TConnection connection;
        connection.SetParams(DataSettings.Book);
        ASSERT_TRUE(connection.Connect(false));
        SqlHandle sql;
        InitSqlHandle(sql, connection.GetQuery());
        sql.SetSQL(QStringLiteral(
            "INSERT INTO diccionario (codigo, palabra, definicion) VALUES (:codigo, :palabra, :definicion)"));
        sql.SetParamInt(QStringLiteral("codigo"), code);
        sql.SetParamString(QStringLiteral("palabra"), word);
        sql.SetParamString(QStringLiteral("definicion"), definition);
        sql.Execute();
        sql.Commit();
    }
    std::vector<std::pair<QString, std::vector<QString>>> Groups(const TFormPrintDictionary& form) const
    {
        std::vector<std::pair<QString, std::vector<QString>>> groups;
        for (int i = 0; i < form.Root->childCount(); ++i) {
            QTreeWidgetItem* letter = form.Root->child(i);
            groups.push_back({letter->text(0), {}});
            for (int j = 0; j < letter->childCount(); ++j)
                groups.back().second.push_back(letter->child(j)->text(0));
        }
        return groups;
    }
    static QString Lines(int count)
    {
        QStringList lines;
        for (int i = 0; i < count; ++i)
            lines << QStringLiteral("Renglón %1 de la definición.").arg(i);
        return lines.join(QLatin1Char('\n'));
    }
};

// The tree follows the dictionary pane: Spanish order whatever the case and the accents, "ñ"
// and "Ñ" under one letter after N, an accented initial under its plain letter.
TEST_F(DictionaryPrintTest, WordsAreGroupedByLetterInThePanesOrderAndAnEmptyWordDoesNotStopTheList)
{
    const char* const words[] = {"Abeja", "árbol", "", "ñandú", "Ñu", "zorro", "clorofila", "célula", "único", "nube"};
    int code = 0;
    for (const char* word : words)
        AddWord(++code, QString::fromUtf8(word), QStringLiteral("Definición."));
    TFormPrintDictionary form;
    form.FormShow();
    EXPECT_EQ(form.Root->text(0), "Palabras");
    EXPECT_EQ(form.Root->checkState(0), Qt::Checked);
    const std::vector<std::pair<QString, std::vector<QString>>> expected = {
        {"A", {"Abeja", QString::fromUtf8("árbol")}},
        {"C", {QString::fromUtf8("célula"), "clorofila"}},
        {"N", {"nube"}},
        {QString::fromUtf8("Ñ"), {QString::fromUtf8("ñandú"), QString::fromUtf8("Ñu")}},
        {"U", {QString::fromUtf8("único")}},
        {"Z", {"zorro"}},
    };
    EXPECT_EQ(Groups(form), expected);
}

// Each letter is printed above its first printed word.
TEST_F(DictionaryPrintTest, ThePrintedWordsComeUnderTheirLettersInThePanesOrder)
{
    const char* const words[] = {"zigoto", "Ñu", "clorofila", "único", "célula", "ñandú", "Abeja"};
    int code = 0;
    for (const char* word : words)
        AddWord(++code, QString::fromUtf8(word), QStringLiteral("Definición."));
    TFormPrintDictionary form;
    form.FormShow();
    form.BtnPrintClick();
    QStringList printed;
    for (const QString& line : PdfText(pdf).split(QLatin1Char('\n'))) {
        const QString text = line.trimmed();
        if (!text.isEmpty() && text != QString::fromUtf8("Definición."))
            printed << text;
    }
    EXPECT_EQ(printed.join(u','), QString::fromUtf8("A,Abeja,C,célula,clorofila,Ñ,ñandú,Ñu,U,único,Z,zigoto"));
}

TEST_F(DictionaryPrintTest, AOnePagePrintHasNoFooter)
{
    AddWord(1, QStringLiteral("Abeja"), QStringLiteral("Insecto que hace miel."));
    AddWord(2, QStringLiteral("Zorro"), QStringLiteral("Cánido."));
    TFormPrintDictionary form;
    form.FormShow();
    form.BtnPrintClick();
    EXPECT_EQ(PdfPages(pdf), 1);
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Abeja")));
    EXPECT_TRUE(text.contains(QStringLiteral("Insecto que hace miel.")));
    EXPECT_FALSE(text.contains(QStringLiteral("Página")));
}

TEST_F(DictionaryPrintTest, ATallDefinitionStaysOnItsPageAndTheNextWordBreaksWithFootersOnBoth)
{
    AddWord(1, QStringLiteral("Abeja"), Lines(400));  // taller than a page
    AddWord(2, QStringLiteral("Zorro"), QStringLiteral("Cánido."));
    TFormPrintDictionary form;
    form.FormShow();
    form.BtnPrintClick();
    ASSERT_EQ(PdfPages(pdf), 2);
    const QStringList sheets = PdfDrawnText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_TRUE(sheets[0].contains(QStringLiteral("Abeja")));
    EXPECT_TRUE(sheets[0].contains(QStringLiteral("Página 1")));
    EXPECT_TRUE(sheets[1].contains(QStringLiteral("Zorro")));
    EXPECT_TRUE(sheets[1].contains(QStringLiteral("Página 2")));
}

TEST_F(DictionaryPrintTest, NothingTickedPrintsNothing)
{
    AddWord(1, QStringLiteral("Abeja"), QStringLiteral("Insecto."));
    TFormPrintDictionary form;
    form.FormShow();
    form.Root->setCheckState(0, Qt::Unchecked);
    form.BtnPrintClick();
    EXPECT_EQ(dialogs, 0);
    EXPECT_FALSE(QFile::exists(pdf));
}

}  // namespace
