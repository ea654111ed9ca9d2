/*
 * A print dialog for book pages and the run that prints them. TFormBookPrint shows a tree of
 * books, sections and pages with ticks, plus options for numbering, footer, background and
 * margins. BtnPrintClick checks the margins, builds the numbered page list and a title, stores the
 * options in Remembered if one was given, and runs TFormBookPrinting modally. That dialog starts
 * printing once it has been shown, loads each page into a hidden view and hands it to
 * TPagePrinter, showing progress after each page. The flags filling_, TicksChanged and
 * PageNumEdited decide when the first page number is recalculated by itself.
 */
#include "reader/forms/BookPrint.h"

#include "controls/records/Pagina.h"
#include "objects/MsgUtils.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win32/WinUser.h"
#include "reader/page/LstContent.h"
#include "reader/page/PagePrinter.h"
#include "windows/Language.h"
#include "windows/ProgramFonts.h"
#include "windows/WndBasic.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

bool IsPageNode(QTreeWidgetItem* node)
{
    const TBasicNodeData* data = NodeData(node);
    return data && data->Kind == nkPage;
}

bool IsUnchecked(QTreeWidgetItem* node)
{
    // A node with no check state counts as not unchecked.
    return node->data(0, Qt::CheckStateRole).isValid() && node->checkState(0) == Qt::Unchecked;
}

// A margin as the pupil typed it: the form shows the decimal comma, and a point is taken too.
bool ReadMargin(const QString& text, float& margin)
{
    bool ok = false;
    // Parsed in the C locale after commas become points: "12,5" gives 12.5, while "abc" gives
    // false and a margin of 0.
    margin = QLocale::c().toFloat(QString(text).replace(u',', u'.'), &ok);
    return ok;
}

}  // namespace

const QString kNoPageTicked = QStringLiteral("No hay ninguna página marcada para imprimir.");

// ---- The printing run ----

TFormBookPrinting::TFormBookPrinting(QWidget* owner)
    : QDialog(owner), LabelPercent(new QLabel(QStringLiteral("0%"))), ProgressBar(new QProgressBar),
      BtnCancel(new QPushButton(QStringLiteral("Cancelar")))
{
    setWindowTitle(QStringLiteral("Imprimiendo..."));
    resize(394, 141);
    LabelPercent->setObjectName(QStringLiteral("LabelPercent"));
    LabelPercent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setTextVisible(false);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    connect(BtnCancel, &QPushButton::clicked, this, &TFormBookPrinting::BtnCancelClick);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelPercent);
    layout->addWidget(ProgressBar);
    layout->addWidget(BtnCancel, 0, Qt::AlignHCenter);
}

void TFormBookPrinting::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only a show from the program's own exec starts the run; the zero timer lets the dialog paint
    // first, and done closes it with Print's result.
    if (!event->spontaneous())
        QTimer::singleShot(0, this, [this] { done(Print()); });
}

int TFormBookPrinting::Print()
{
    // An empty list returns 1 without installing fonts.
    if (Pages.empty())
        return 1;
    // The book's fonts are installed for the run and removed after it, also after an exception
    // caught here.
    std::unique_ptr<TBookFontList> fonts = InstallBookFonts();
    try {
        // The page's fields (edits, memos, combo boxes) are windows: they are made, and printed
        // with what they hold, only inside a window of the view's, which stays hidden.
        TWndBasic fieldWindows;
        fieldWindows.Visible = false;
        TLstContent view(nullptr);
        view.SetParentHandle(fieldWindows.GetHandle());
        view.Pagina = std::make_unique<TPagina>();
        view.Pagina->SetEditMode(false);
        view.PageAreaWidth = 648;
        view.PageAreaHeight = 1000;
        PrintPages(view);
    } catch (const std::exception& error) {
        MessageBoxHook(nullptr, QString::fromUtf8(error.what()), QStringLiteral("Error"), 0, MB_OK | MB_ICONERROR);
        // A failure is reported as a cancelled run, so Print returns 2.
        Cancelled = true;
    }
    RemoveBookFonts(std::move(fonts));
    return Cancelled ? 2 : 1;
}

void TFormBookPrinting::PrintPages(TLstContent& view)
{
    ::PrintSettings settings;
    settings.Title = Title;
    settings.Description1 = Description1;
    settings.Description2 = Description2;
    settings.PageNumText = LanguageText(QStringLiteral("PrintPageText"));
    settings.PrintBackground = PrintBackground;
    settings.PrintDescription = PrintDescription;
    settings.PrintPageNum = PrintPageNum;
    settings.MarginX = MarginX;
    settings.MarginY = MarginY;
    TPagePrinter printer(view);
    printer.SetShownView(ShownView);
    // If Begin fails, nothing is printed and Cancelled stays unchanged, so Print returns 1.
    if (!printer.Begin(nullptr, settings))
        return;
    // Cancelled can be set by the cancel button while ShowProgress pumps messages, which stops the
    // loop before the next page.
    for (size_t i = 0; i < Pages.size() && !Cancelled; ++i) {
        try {
            view.ShowBlock(Pages[i].PageCode, 0);
            printer.PrintPage(Pages[i].Number);
            // The page's controls are stopped and the page cleared before the next page is loaded
            // into the same view.
            view.StopControls();
            view.ClearPage();
        } catch (const std::exception& error) {
            MessageBoxHook(nullptr, QString::fromUtf8(error.what()), QStringLiteral("Error"), 0, MB_OK | MB_ICONERROR);
            Cancelled = true;
            break;
        }
        ShowProgress(i);
    }
    if (Cancelled)
        printer.Abort();
    else
        printer.End();
}

void TFormBookPrinting::ShowProgress(size_t index)
{
    // Rounded share of pages done: after page 3 of 7, 42.86 rounds to 43.
    const int percent = int(std::lround(100.0 * double(index + 1) / double(Pages.size())));
    ProgressBar->setValue(percent);
    LabelPercent->setText(QString::number(percent) + QLatin1Char('%'));
    // Both message loops run, so a click on Cancelar is handled during the run.
    ProcessMessages();
    QCoreApplication::processEvents();
    repaint();
}

// ---- The print form ----

TFormBookPrint::TFormBookPrint(QWidget* owner)
    : TFormSelectBasePages(owner), CheckPageNum(new QCheckBox(QStringLiteral("Numerar las páginas a partir de"))),
      UpDnPageNum(new QSpinBox), BtnCalcPageNum(new QToolButton),
      CheckEnumPages(new QCheckBox(QStringLiteral("Mantener la numeración aunque no se imprima la página"))),
      CheckBackground(new QCheckBox(QStringLiteral("Imprimir el fondo de las páginas"))),
      CheckDescription(new QCheckBox(QStringLiteral("Imprimir pie de página"))), EditDescrip1(new QLineEdit),
      EditDescrip2(new QLineEdit), LabelMarginX(new QLabel(QStringLiteral("Margen izquierdo (mm)"))),
      EditMarginX(new QLineEdit), LabelMarginY(new QLabel(QStringLiteral("Margen superior (mm)"))),
      EditMarginY(new QLineEdit), BtnPrint(new QPushButton(QStringLiteral("Imprimir"))),
      BtnExit(new QPushButton(QStringLiteral("Salir")))
{
    setObjectName(QStringLiteral("FormBookPrint"));
    resize(706, 541);
    Splitter->setSizes({300, 406});
    VirtualTree->WithPages = true;
    // Books, sections and pages all get tick boxes.
    VirtualTree->CheckBooks = VirtualTree->CheckSections = VirtualTree->CheckPages = true;
    UpDnPageNum->setObjectName(QStringLiteral("EditPageNum"));
    UpDnPageNum->setRange(0, 32000);
    UpDnPageNum->setGroupSeparatorShown(false);
    BtnCalcPageNum->setAutoRaise(true);
    BtnCalcPageNum->setText(QStringLiteral("#"));
    BtnPrint->setDefault(true);

    // The captions come from the interface language where it has them.
    const auto caption = [](const char* key, const auto& set) {
        const QString text = LanguageText(QString::fromLatin1(key));
        if (!text.isEmpty())
            set(text);
    };
    setWindowTitle(QStringLiteral("Imprimir páginas"));
    caption("PrintTitle", [this](const QString& t) { setWindowTitle(t); });
    caption("PrintPageNum", [this](const QString& t) { CheckPageNum->setText(t); });
    caption("PrintEnumPages", [this](const QString& t) { CheckEnumPages->setText(t); });
    caption("PrintBackground", [this](const QString& t) { CheckBackground->setText(t); });
    caption("PrintDescription", [this](const QString& t) { CheckDescription->setText(t); });
    BtnCalcPageNum->setToolTip(QStringLiteral("Calcular el número de la primera página seleccionada"));
    caption("PrintCalcPageNum", [this](const QString& t) { BtnCalcPageNum->setToolTip(t); });
    caption("DialogPrint", [this](const QString& t) { BtnPrint->setText(t); });
    caption("DialogExit", [this](const QString& t) { BtnExit->setText(t); });
    caption("PrintMarginX", [this](const QString& t) { LabelMarginX->setText(t); });
    caption("PrintMarginY", [this](const QString& t) { LabelMarginY->setText(t); });

    // Defaults are shown until RememberOptions brings stored ones.
    ShowOptions(TBookPrintOptions());

    auto* panel = new QGridLayout(ClientPanel);
    auto* numbering = new QHBoxLayout;
    numbering->addWidget(CheckPageNum);
    numbering->addWidget(UpDnPageNum);
    numbering->addWidget(BtnCalcPageNum);
    panel->addLayout(numbering, 0, 0, 1, 2);
    panel->addWidget(CheckEnumPages, 1, 0, 1, 2);
    panel->addWidget(CheckBackground, 2, 0, 1, 2);
    panel->addWidget(CheckDescription, 3, 0, 1, 2);
    panel->addWidget(EditDescrip1, 4, 0, 1, 2);
    panel->addWidget(EditDescrip2, 5, 0, 1, 2);
    panel->addWidget(LabelMarginX, 6, 0);
    panel->addWidget(EditMarginX, 6, 1);
    panel->addWidget(LabelMarginY, 7, 0);
    panel->addWidget(EditMarginY, 7, 1);
    panel->setRowStretch(8, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnPrint);
    buttons->addWidget(BtnExit);
    panel->addLayout(buttons, 9, 0, 1, 2);

    connect(BtnPrint, &QPushButton::clicked, this, &TFormBookPrint::BtnPrintClick);
    connect(BtnExit, &QPushButton::clicked, this, [this] { done(2); });
    connect(BtnCalcPageNum, &QToolButton::clicked, this, &TFormBookPrint::BtnCalcPageNumClick);
    connect(CheckPageNum, &QCheckBox::clicked, this, &TFormBookPrint::CheckPageNumClick);
    connect(CheckDescription, &QCheckBox::clicked, this, &TFormBookPrint::CheckDescriptionClick);
    connect(UpDnPageNum, &QSpinBox::valueChanged, this, &TFormBookPrint::EditPageNumChange);
    connect(VirtualTree->TreeView, &QTreeWidget::itemChanged, this, &TFormBookPrint::VirtualTreeChecked);
    // Mouse releases on the tree's viewport reach eventFilter.
    VirtualTree->TreeView->viewport()->installEventFilter(this);
}

void TFormBookPrint::RememberOptions(TBookPrintOptions& options)
{
    // Only the address is kept; BtnPrintClick writes the chosen options back through it.
    Remembered = &options;
    ShowOptions(options);
}

void TFormBookPrint::ShowOptions(const TBookPrintOptions& options)
{
    CheckPageNum->setChecked(options.PageNum);
    CheckEnumPages->setChecked(options.EnumPages);
    CheckDescription->setChecked(options.Description);
    CheckBackground->setChecked(options.Background);
    EditMarginX->setText(ShownReal(options.MarginX, 1));
    EditMarginY->setText(ShownReal(options.MarginY, 1));
}

void TFormBookPrint::SetDescription1(const QString& text) { EditDescrip1->setText(text); }
void TFormBookPrint::SetDescription2(const QString& text) { EditDescrip2->setText(text); }
QString TFormBookPrint::GetDescription1() const { return EditDescrip1->text(); }
QString TFormBookPrint::GetDescription2() const { return EditDescrip2->text(); }

void TFormBookPrint::showEvent(QShowEvent* event)
{
    TFormSelectBasePages::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// The tree ticks a box when the release reaches it, after this filter: the ticks are looked at
// once the release has been handled.
bool TFormBookPrint::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease)
        QMetaObject::invokeMethod(this, &TFormBookPrint::VirtualTreeTreeViewMouseUp, Qt::QueuedConnection);
    return TFormSelectBasePages::eventFilter(watched, event);
}

void TFormBookPrint::FormShow()
{
    // filling_ keeps the itemChanged signals of the build from counting as the user's ticks.
    filling_ = true;
    VirtualTree->Build(false);
    filling_ = false;
    TicksChanged = false;
    // Enabled states follow the boxes, then the number is computed and counted as not typed by the
    // user.
    CheckPageNumClick();
    CheckDescriptionClick();
    CalcPageNum();
    PageNumEdited = false;
}

void TFormBookPrint::CheckPageNumClick() { UpDnPageNum->setEnabled(CheckPageNum->isChecked()); }

void TFormBookPrint::CheckDescriptionClick()
{
    EditDescrip1->setEnabled(CheckDescription->isChecked());
    EditDescrip2->setEnabled(CheckDescription->isChecked());
}

void TFormBookPrint::EditPageNumChange()
{
    // Only the user's changes count; CalcPageNum sets filling_ around its own setValue.
    if (!filling_)
        PageNumEdited = true;
}

void TFormBookPrint::VirtualTreeChecked()
{
    if (!filling_)
        TicksChanged = true;
}

void TFormBookPrint::VirtualTreeTreeViewMouseUp()
{
    // The number follows the ticks only while the user has not typed one.
    if (TicksChanged && !PageNumEdited)
        CalcPageNum();
    TicksChanged = false;
}

void TFormBookPrint::BtnCalcPageNumClick()
{
    // The button brings back automatic numbering.
    PageNumEdited = false;
    CalcPageNum();
}

// Without a ticked page the number stays as it is.
void TFormBookPrint::CalcPageNum()
{
    const int number = FirstTickedPageNumber();
    if (number == 0)
        return;
    filling_ = true;
    UpDnPageNum->setValue(number);
    filling_ = false;
}

int TFormBookPrint::FirstTickedPageNumber() const
{
    // Counts every page node in tree order, ticked or not, and gives the 1-based position of the
    // first ticked one: unticked, unticked, ticked gives 3; none ticked gives 0.
    int count = 0;
    for (QTreeWidgetItem* node = VirtualTree->GetFirst(); node; node = VirtualTree->GetNext(node)) {
        if (!IsPageNode(node))
            continue;
        ++count;
        if (IsNodeChecked(node))
            return count;
    }
    return 0;
}

std::vector<TPrintPageEntry> TFormBookPrint::PageList(int first) const
{
    std::vector<TPrintPageEntry> pages;
    // Starts at the first ticked page, then walks every following node, so unticked pages after it
    // can still use up numbers.
    QTreeWidgetItem* node = VirtualTree->GetFirstChecked();
    while (node && !IsPageNode(node))
        node = VirtualTree->GetNextChecked(node);
    int number = first;
    for (; node; node = VirtualTree->GetNext(node)) {
        if (!IsPageNode(node))
            continue;
        // With first 5 and pages ticked, unticked, ticked: numbers 5 and 7 when CheckEnumPages is
        // on, 5 and 6 when off.
        if (IsNodeChecked(node))
            pages.push_back({NodeData(node)->Code, number++});
        else if (CheckEnumPages->isChecked())
            ++number;
    }
    return pages;
}

QString TFormBookPrint::DocumentTitle() const
{
    QTreeWidgetItem* page = VirtualTree->GetFirstChecked();
    while (page && !IsPageNode(page))
        page = VirtualTree->GetNextChecked(page);
    if (!page)
        return {};
    // The highest ancestor whose every step up has more than one child still ticked.
    QString title;
    // Goes up while the parent has more than one child not unchecked; a section with three ticked
    // pages in a book with one ticked section gives the section's text.
    for (QTreeWidgetItem* parent = page->parent(); parent; parent = parent->parent()) {
        int ticked = 0;
        for (int i = 0; i < parent->childCount(); ++i)
            if (!IsUnchecked(parent->child(i)))
                ++ticked;
        if (ticked <= 1)
            break;
        title = NodeData(parent) ? NodeData(parent)->Text : QString();
    }
    // Without such an ancestor the title is the first ticked page's own text.
    return title.isEmpty() ? NodeData(page)->Text : title;
}

void TFormBookPrint::BtnPrintClick()
{
    float marginX = 0, marginY = 0;
    // Both margins must parse before anything else happens.
    if (!ReadMargin(EditMarginX->text(), marginX) || !ReadMargin(EditMarginY->text(), marginY)) {
        MessageBoxHook(nullptr, QStringLiteral("Error en el valor de los márgenes."), QStringLiteral("Error"), 0,
                       MB_OK | MB_ICONERROR);
        return;
    }
    const std::vector<TPrintPageEntry> pages = PageList(UpDnPageNum->value());
    if (pages.empty()) {
        MessageBoxHook(nullptr, kNoPageTicked, windowTitle(), 0, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Options are stored only after the checks pass, before printing starts.
    if (Remembered)
        *Remembered = {CheckPageNum->isChecked(),
                       CheckEnumPages->isChecked(),
                       CheckDescription->isChecked(),
                       CheckBackground->isChecked(),
                       marginX,
                       marginY};
    TFormBookPrinting printing(this);
    printing.Title = DocumentTitle();
    printing.PrintBackground = CheckBackground->isChecked();
    printing.PrintDescription = CheckDescription->isChecked();
    printing.PrintPageNum = CheckPageNum->isChecked();
    printing.MarginX = marginX;
    printing.MarginY = marginY;
    printing.Description1 = GetDescription1();
    printing.Description2 = GetDescription2();
    printing.Pages = pages;
    printing.ShownView = ShownView;
    // A finished run accepts the form, so the footer texts are kept for the next time.
    if (printing.exec() == 1)
        done(1);
}
