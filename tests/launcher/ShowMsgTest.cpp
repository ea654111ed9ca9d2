/*
 * Tests the TFormShowMsg dialog: the button row SetButtons lays out for each type, how SetMessage
 * sizes the dialog and its label for long text, line breaks and folder paths, and what Execute and
 * FormMessageBox return. The layout tests build the form directly and read its geometry. The modal
 * tests first arm ClickWhenShown, whose timer fires inside the modal loop that Execute runs,
 * records what the dialog showed and presses a button by its caption. ShownLines rebuilds the
 * label's wrapped lines with QTextLayout, so each line's width can be checked.
 */
#include "launcher/ShowMsg.h"
#include "tests/launcher/LauncherTestSupport.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QTextLayout>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The visible buttons from left to right, by caption, with their left edges.
std::vector<std::pair<QString, int>> Row(const TFormShowMsg& form)
{
    std::vector<std::pair<QString, int>> row;
    // Hidden buttons are left out, so only the buttons a type shows are counted.
    for (QPushButton* button : form.findChildren<QPushButton*>())
        if (!button->isHidden())
            row.emplace_back(button->text(), button->x());
    // findChildren gives no order by position, so sorting by x yields the left-to-right order the
    // expected rows use.
    std::sort(row.begin(), row.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return row;
}

// Clicks a button of the dialog as soon as it is shown, and keeps what it showed.
struct Visit {
    // Window title of the dialog when it was first seen visible.
    QString caption;
    // Dialog size at that moment, taken before the click closes it.
    QSize size;
    // Text of LabelMessage as the dialog shows it.
    QString text;
};

// Must be called before Execute or FormMessageBox, because those block in the dialog's modal loop
// and the timer armed here is what runs inside it. visit is held by reference and must outlive the
// click.
void ClickWhenShown(const QString& caption, Visit& visit)
{
    // The timer has no parent and deletes itself with deleteLater once it has acted, so each call
    // leaves nothing behind after its dialog.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, caption, &visit] {
        // Polls every 10 ms; until a modal dialog exists and is visible, a tick does nothing and
        // the timer keeps running.
        auto* form = dynamic_cast<TFormShowMsg*>(QApplication::activeModalWidget());
        if (!form || !form->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        // Recorded before the click, because clicking closes the dialog.
        visit = {form->windowTitle(), form->size(), form->LabelMessage->text()};
        // Only a visible button whose caption matches exactly, & marker included, is clicked.
        for (QPushButton* button : form->findChildren<QPushButton*>())
            if (button->text() == caption && !button->isHidden())
                button->click();
    });
    timer->start(10);
}

}  // namespace

// Centring as a worked example: n buttons span 75 + 87·(n−1). Two span 162 and start at
// (409−162)/2 = 123 under integer division, one starts at (409−75)/2 = 167, three at (409−249)/2 =
// 80 and four at (409−336)/2 = 36.
TEST(ShowMsgTest, ButtonRowsAreCentredForEachType)
{
    using Buttons = std::vector<std::pair<QString, int>>;
    // The row is centred on the 409 wide client area with 87 from one button to the next.
    const struct {
        // Types 2, 8 and 15 expect no visible button. The last two rows add an icon flag to
        // MB_YESNO and MB_OK and expect the same rows as plain types 4 and 0.
        UINT type;
        Buttons row;
    } rows[] = {
        {0, {{"&Aceptar", 167}}},
        {1, {{"&Aceptar", 123}, {"&Cancelar", 210}}},
        {2, {}},
        {3, {{"&Sí", 80}, {"&No", 167}, {"&Cancelar", 254}}},
        {4, {{"&Sí", 123}, {"&No", 210}}},
        {5, {{"&Sí", 80}, {"&No", 167}, {"Sí a todo", 254}}},
        {6, {{"&Sí", 80}, {"&No", 167}, {"No a todo", 254}}},
        {7, {{"&Sí", 36}, {"&No", 123}, {"Sí a todo", 210}, {"No a todo", 297}}},
        {8, {}},
        {15, {}},
        {MB_YESNO | MB_ICONQUESTION, {{"&Sí", 123}, {"&No", 210}}},
        {MB_OK | MB_ICONERROR, {{"&Aceptar", 167}}},
    };
    for (const auto& row : rows) {
        TFormShowMsg form;
        form.SetButtons(row.type);
        EXPECT_EQ(Row(form), row.row) << "type " << row.type;
        // DialogType gives back the whole value passed, icon bits included.
        EXPECT_EQ(form.DialogType(), row.type);
        // Hidden buttons are checked too: each button, shown or not, must sit at y 103 with size
        // 75×25.
        for (QPushButton* button : form.findChildren<QPushButton*>()) {
            EXPECT_EQ(button->y(), 103);
            EXPECT_EQ(button->size(), QSize(75, 25));
        }
    }
}

// A one-line message keeps the designed 134 high dialog and 73 high label. A long one grows both
// by the same amount, so form height minus label height stays 61. Buttons stay 31 above the
// bottom, which for the short form gives 134 − 31 = 103.
TEST(ShowMsgTest, LongMessageGrowsTheDialogAndButtonsFollowTheBottom)
{
    TFormShowMsg shortForm;
    shortForm.SetButtons(MB_OK);
    shortForm.SetMessage("Una línea.");
    EXPECT_EQ(shortForm.height(), 134);
    EXPECT_EQ(shortForm.LabelMessage->geometry(), QRect(16, 8, 379, 73));
    EXPECT_EQ(shortForm.BtnOk->y(), 103);

    TFormShowMsg longForm;
    longForm.SetButtons(MB_YESNO);
    QString text;
    // Thirty copies of the sentence make a text far taller than the 73 high label at its fixed 379
    // width.
    for (int i = 0; i < 30; ++i)
        text += QStringLiteral("Una frase larga que ocupa su sitio en el mensaje. ");
    longForm.SetMessage(text);
    const int labelHeight = longForm.LabelMessage->height();
    EXPECT_GT(labelHeight, 73);
    EXPECT_EQ(longForm.LabelMessage->width(), 379);
    EXPECT_EQ(longForm.height(), labelHeight + 134 - 73);
    EXPECT_EQ(longForm.BtnYes->y(), longForm.height() - 31);
    EXPECT_EQ(longForm.BtnNo->y(), longForm.height() - 31);
    // The white panel holds the whole label, so no line is cut off.
    EXPECT_GE(longForm.Panel1->height(), longForm.LabelMessage->geometry().bottom() + 1);
    // The panel ends 40 above the form's bottom, so the buttons, at height − 31, lie below it.
    EXPECT_EQ(longForm.Panel1->height(), longForm.height() - 40);
}

TEST(ShowMsgTest, LinesOfTheMessageBreakWhereTheTextSays)
{
    TFormShowMsg form;
    form.SetMessage("uno\r\ndos\rtres");
    // Both \r\n and a lone \r become one \n; \r\n does not give two breaks.
    EXPECT_EQ(form.LabelMessage->text(), "uno\ndos\ntres");
}

// The lines the label shows: its own line ends, and where it wraps by itself, Qt's breaks.
QStringList ShownLines(const QLabel& label)
{
    // Without word wrap, the label breaks only at \n.
    if (!label.wordWrap())
        return label.text().split(u'\n');
    QStringList lines;
    for (const QString& paragraph : label.text().split(u'\n')) {
        // Each \n-separated paragraph is laid out on its own, using the label's font and, below,
        // its width.
        QTextLayout layout(paragraph, label.font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(label.width());
            // trimmed drops the space a word-wrap break leaves at a line's end, so the measured
            // width and the contents match what is shown.
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    return lines;
}

// A folder's path is one word of the message: the lines break at spaces only, and a path wider
// than the message's designed width widens the dialog, within the screen, where it is shortened
// in its middle only when the screen is too narrow for it.
TEST(ShowMsgTest, AFoldersPathIsNeverBrokenAcrossLines)
{
    const QString deep = QStringLiteral("/home/ana/Documentos/libros_de_la_clase/ciencias_naturales/instaladores");
    // deeper repeats the path twelve times with no space between: a single word meant to exceed
    // the screen's width.
    const QString deeper = QString(deep).repeated(12);
    const int screenWidth = QGuiApplication::primaryScreen()->availableGeometry().width();
    const struct {
        const char* what;
        QString path;
        bool whole;  // shown whole on one line
    } cases[] = {
        {"a short path", QStringLiteral("/opt/libro"), true},
        {"a path wider than the message", deep, true},
        {"a path wider than the screen", deeper, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TFormShowMsg form;
        // The path sits in quotes with a trailing slash, so the word that must stay together is
        // "path/" with its quotes.
        const QString text = QStringLiteral("El archivo \"libro.exe\" no aparece en la carpeta \"%1/\"").arg(c.path);
        form.SetMessage(text);
        const QStringList lines = ShownLines(*form.LabelMessage);
        const QFontMetrics metrics(form.LabelMessage->font());
        // No shown line may be wider than the label. A path broken at its slashes would still pass
        // this check, so the next one looks for the quoted path on a single line.
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), form.LabelMessage->width()) << line.toStdString();
        const QString quoted = u'"' + c.path + QStringLiteral("/\"");
        // whole is true when any one line holds the full quoted path.
        const bool whole =
            std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(quoted); });
        EXPECT_EQ(whole, c.whole) << lines.join(u'|').toStdString();
        // When the path is too wide for the screen, its start stays at the head of the last line,
        // so shortening removes only the middle.
        if (!c.whole)
            EXPECT_TRUE(lines.last().startsWith(QStringLiteral("\"/home/ana/"))) << lines.join(u'|').toStdString();
        // Each case expects the dialog to be at least the designed 409 wide and at most the
        // available screen width, with the label's last pixel column no further right than width −
        // 14.
        EXPECT_GE(form.width(), 409);
        EXPECT_LE(form.width(), screenWidth);
        EXPECT_LE(form.LabelMessage->geometry().right(), form.width() - 14);
    }
}

// Each row arms a click on one caption before Execute blocks, and expects Execute to return that
// button's answer.
TEST(ShowMsgTest, ExecuteAnswersTheButtonPressed)
{
    const struct {
        UINT type;
        QString click;
        int result;
    } rows[] = {
        {MB_OK, "&Aceptar", IDOK}, {MB_OKCANCEL, "&Cancelar", IDCANCEL},
        {MB_YESNO, "&Sí", IDYES},  {MB_YESNO, "&No", IDNO},
        {7, "Sí a todo", 10},      {7, "No a todo", 9},
    };
    for (const auto& row : rows) {
        // A fresh Visit per row keeps the timer's reference valid until that row's dialog closes.
        Visit visit;
        ClickWhenShown(row.click, visit);
        TFormShowMsg form;
        EXPECT_EQ(form.Execute("Mensaje", "", 0, row.type), row.result) << row.click.toStdString();
    }
}

// The first Execute passes an empty caption and width 0 and gets title "Error" at the designed
// 409×134. The second passes a title and width 500, which widens the dialog, recentres OK at (500
// − 75) / 2 = 212 and leaves the label at 379.
TEST(ShowMsgTest, EmptyCaptionAndZeroWidthKeepTheDesign)
{
    Visit visit;
    ClickWhenShown("&Aceptar", visit);
    TFormShowMsg designed;
    designed.Execute("Mensaje", "", 0, MB_OK);
    EXPECT_EQ(visit.caption, "Error");
    EXPECT_EQ(visit.size, QSize(409, 134));
    EXPECT_EQ(visit.text, "Mensaje");

    // The same Visit is reused; the second timer overwrites what the first recorded.
    ClickWhenShown("&Aceptar", visit);
    TFormShowMsg custom;
    custom.Execute("Mensaje", QStringLiteral("Actualización"), 500, MB_OK);
    EXPECT_EQ(visit.caption, QStringLiteral("Actualización"));
    EXPECT_EQ(visit.size, QSize(500, 134));
    EXPECT_EQ(custom.BtnOk->x(), (500 - 75) / 2);
    EXPECT_EQ(custom.LabelMessage->width(), 379);  // the message keeps its designed width
}

TEST(ShowMsgTest, HookShowsTheDialog)
{
    Visit visit;
    ClickWhenShown("&No", visit);
    // FormMessageBox shows the same dialog modally with a null parent and returns the clicked
    // button's answer, here IDNO for the No button.
    EXPECT_EQ(FormMessageBox(nullptr, "¿Seguir?", QStringLiteral("Actualización"), 0, MB_YESNO | MB_ICONQUESTION),
              IDNO);
    EXPECT_EQ(visit.text, QStringLiteral("¿Seguir?"));
}
