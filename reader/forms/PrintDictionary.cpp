/*
 * Shows the technical dictionary's words as a checkable tree grouped under their letters, and
 * prints the ticked ones. FormShow rebuilds the tree on each show. BtnPrintClick opens the print
 * dialog only if a node is ticked, and PrintWords walks the tree in order, drawing a grey heading
 * band and a definition box for each word. StartPrintPage sets the page geometry members, which
 * are used with the running Position, all in 1/96-inch units. A scope guard in PrintWords closes
 * the page and the document when it returns, including by an exception.
 */
#include "reader/forms/PrintDictionary.h"

#include "controls/widgets/CtrlText.h"
#include "objects/BookRows.h"
#include "objects/MsgUtils.h"
#include "platform/gdiplus/GdiPlusFont.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusText.h"
#include "platform/win32/WinGdi.h"
#include "platform/win32/WinPrint.h"
#include "reader/forms/BookTreeView.h"
#include "reader/indexes/WndIdxDiccion.h"
#include "windows/Language.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Arial 12 and 10 points, in the 1/96-inch units the pages are drawn in; the letters in 16.
constexpr float kHeadingSize = 16.0f;
// 10 pt is 10 × 96 / 72 = 40/3 units.
constexpr float kFooterSize = 40.0f / 3.0f;
// 16 pt is 16 × 96 / 72 = 64/3 units.
constexpr float kLetterSize = 64.0f / 3.0f;
// The height of a word's heading band, and also the gap between the printable area and the footer.
constexpr int kBand = 24;
constexpr int kLetterHeight = 36;  // a letter, the rule under it and the gap to its first word

// Returns true as soon as any node from node onward, in NextTreeNode order, is checked. Called on
// Root, this covers the whole tree, including Root and the letter nodes.
bool AnyWordTicked(QTreeWidgetItem* node)
{
    for (; node; node = NextTreeNode(node))
        if (IsNodeChecked(node))
            return true;
    return false;
}

}  // namespace

TFormPrintDictionary::TFormPrintDictionary(QWidget* owner)
    : QDialog(owner), TreeView(new QTreeWidget), BtnPrint(new QPushButton(QStringLiteral("Imprimir"))),
      BtnExit(new QPushButton(QStringLiteral("Salir")))
{
    setObjectName(QStringLiteral("FormPrintDictionary"));
    setWindowTitle(QStringLiteral("Imprimir el diccionario técnico"));
    setWindowFlags(windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint);
    resize(651, 434);
    TreeView->setObjectName(QStringLiteral("TreeView"));
    TreeView->setHeaderHidden(true);
    BtnPrint->setObjectName(QStringLiteral("BtnPrint"));
    BtnPrint->setDefault(true);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    auto* splitter = new QSplitter;
    splitter->addWidget(TreeView);
    auto* side = new QWidget;
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnPrint);
    buttons->addWidget(BtnExit);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->addStretch(1);
    sideLayout->addLayout(buttons);
    splitter->addWidget(side);
    splitter->setSizes({297, 354});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    connect(BtnPrint, &QPushButton::clicked, this, &TFormPrintDictionary::BtnPrintClick);
    // Salir ends with done(2), not reject(), so exec returns 2.
    connect(BtnExit, &QPushButton::clicked, this, [this] { done(2); });
}

TFormPrintDictionary::~TFormPrintDictionary() = default;

void TFormPrintDictionary::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A restore from minimized is spontaneous and does not rebuild the tree, so the ticks survive
    // it.
    if (!event->spontaneous())
        FormShow();
}

void TFormPrintDictionary::FormShow()
{
    // The guard restores the cursor even if reading the words throws.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    TreeView->clear();
    // Root carries code 0, as the letter nodes do, so PrintWords passes over both and prints only
    // word nodes.
    Root = AddTreeNode(TreeView, nullptr, std::make_unique<TBasicNodeData>(QStringLiteral("Palabras"), 0, 0), true);
    FillWords();
    Root->setExpanded(true);
    Root->setCheckState(0, Qt::Checked);
}

// In the order and under the letters of the dictionary pane, so that the reader finds a word
// where the pane shows it. A word with no letter of its own stays with the letter before it;
// one that comes before any letter (an empty word) is left out.
void TFormPrintDictionary::FillWords()
{
    std::vector<TDictionaryWord> words = ReadDictionaryWords();
    SortDictionaryWords(words);
    QTreeWidgetItem* group = nullptr;
    for (const TDictionaryWord& word : words) {
        const QString letter = DictionaryLetter(word.Word);
        // A new group starts only when the letter differs from the current group's text. Words
        // therefore group correctly only because they were sorted first, and a word with an empty
        // letter stays in the previous group.
        if (!letter.isEmpty() && (!group || NodeData(group)->Text != letter))
            group = AddTreeNode(TreeView, Root, std::make_unique<TBasicNodeData>(letter, 0, 1), true);
        // Until the first non-empty letter, group is null and such words are dropped.
        if (group)
            AddTreeNode(TreeView, group, std::make_unique<TBasicNodeData>(word.Word, word.Code, 2), true);
    }
}

// ---- Printing ----

bool TFormPrintDictionary::BeginPrint()
{
    const QString name = QStringLiteral("Diccionario técnico");
    // An empty job means the print dialog was cancelled, and no document is started. Page ranges
    // and selection are turned off because the ticked words are always printed in full.
    Job = PrintDlg(nullptr, PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION, name);
    if (!Job)
        return false;
    Job->StartDoc(name);
    return true;
}

void TFormPrintDictionary::EndPrint()
{
    // A second call does nothing, because Job is reset.
    if (Job) {
        Job->EndDoc();
        Job.reset();
    }
}

void TFormPrintDictionary::StartPrintPage()
{
    Job->StartPage();
    // The max(1, …) guards keep the divisions below from being by zero when a device reports 0.
    const double px = std::max(1, Job->GetDeviceCaps(LOGPIXELSX));
    const double py = std::max(1, Job->GetDeviceCaps(LOGPIXELSY));
    const double hs = std::max(1, Job->GetDeviceCaps(HORZSIZE));
    const double vs = std::max(1, Job->GetDeviceCaps(VERTSIZE));
    // The printable area in 1/96 inch: for example, 4800 pixels at 600 dpi is 8 inches, or 768
    // units.
    const double w = Job->GetDeviceCaps(HORZRES) * 96.0 / px;
    const double h = Job->GetDeviceCaps(VERTRES) * 96.0 / py;
    // Margins of 25 mm left, 12.5 mm right and 15 mm top and bottom.
    PrintLeft = float(w * 25 / hs - Job->GetDeviceCaps(PHYSICALOFFSETX) * 96.0 / px);
    PrintTop = float(h * 15 / vs - Job->GetDeviceCaps(PHYSICALOFFSETY) * 96.0 / py);
    // 37.5 mm is the left and right margins together, and 30 mm the top and bottom ones.
    PrintWidth = float(w * (hs - 37.5) / hs);
    PrintHeight = float(h * (vs - 30) / vs);
    Graphics = std::make_unique<Gdiplus::Graphics>(Job->PagePainter());
    // The scale px / 96 lets all drawing use 1/96-inch units; at 600 dpi, one unit is 6.25 device
    // pixels.
    Graphics->SetPageScale(float(px / 96.0));
    // Position is measured from PrintTop, and 0 marks a page with nothing on it yet.
    Position = 0;
}

void TFormPrintDictionary::EndPrintPage()
{
    Graphics.reset();
    if (Job)
        Job->EndPage();
}

void TFormPrintDictionary::PrintFooter(int pageNumber)
{
    const Gdiplus::Font font(QStringLiteral("Arial"), kFooterSize, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    const Gdiplus::SolidBrush ink(Gdiplus::Color(0xFF000000));
    // The page label comes from the language texts, followed by the number.
    const QString text = QStringLiteral("%1 %2").arg(LanguageText(QStringLiteral("PrintPageText"))).arg(pageNumber);
    Gdiplus::RectF size;
    Gdiplus::MeasureString(Graphics.get(), text, &font, Gdiplus::PointF(0, 0), nullptr, &size);
    // Right-aligned: the left edge is the right margin minus the measured width, one band below
    // the printable height.
    Gdiplus::DrawString(Graphics.get(), text, &font,
                        Gdiplus::PointF(PrintLeft + PrintWidth - size.Width, PrintTop + PrintHeight + kBand), nullptr,
                        &ink);
}

void TFormPrintDictionary::PrintLetter(const QString& letter, const Gdiplus::Pen& pen)
{
    const Gdiplus::Font font(QStringLiteral("Arial"), kLetterSize, Gdiplus::FontStyleBold, Gdiplus::UnitPixel);
    const Gdiplus::SolidBrush ink(Gdiplus::Color(0xFF000000));
    const float y = PrintTop + float(Position);
    Gdiplus::DrawString(Graphics.get(), letter, &font, Gdiplus::PointF(PrintLeft, y), nullptr, &ink);
    // The rule lies 28 units below the letter's top, inside the 36 that kLetterHeight reserves.
    Graphics->DrawLine(&pen, PrintLeft, y + 28, PrintLeft + PrintWidth, y + 28);
    Position += kLetterHeight;
}

void TFormPrintDictionary::BtnPrintClick()
{
    // With nothing ticked, or a cancelled print dialog, nothing happens.
    if (!Root || !AnyWordTicked(Root) || !BeginPrint())
        return;
    try {
        PrintWords();
    } catch (const std::exception& error) {
        // By the time the message box appears, the guard inside PrintWords has already ended the
        // page and the document.
        MessageBoxHook(nullptr, QString::fromUtf8(error.what()), QStringLiteral("Error"), 0, MB_OK | MB_ICONERROR);
    }
}

void TFormPrintDictionary::PrintWords()
{
    const Gdiplus::Font heading(QStringLiteral("Arial"), kHeadingSize, Gdiplus::FontStyleBold, Gdiplus::UnitPixel);
    const Gdiplus::SolidBrush ink(Gdiplus::Color(0xFF000000));
    const Gdiplus::SolidBrush grey(Gdiplus::Color(255, 220, 220, 220));
    const Gdiplus::Pen pen(Gdiplus::Color(0xFF000000), 1.0f);
    TCtrlText text;
    int page = 1;
    StartPrintPage();
    // The last page, the page and the document end whatever happens on the way.
    const auto finish = qScopeGuard([this, &page] {
        // A single-page print gets no footer; with several pages, the last one is numbered here.
        if (Graphics && page > 1)
            PrintFooter(page);
        EndPrintPage();
        EndPrint();
    });
    // The definition wraps 4 units inside each side of its box.
    const int textWidth = int(std::lround(PrintWidth - 8));
    QTreeWidgetItem* letterPrinted = nullptr;
    for (QTreeWidgetItem* node = Root; node; node = NextTreeNode(node)) {
        const TBasicNodeData* data = NodeData(node);
        // Skips unticked nodes, Root and letters (code 0 or less), and words whose definition
        // cannot be read.
        if (!IsNodeChecked(node) || !data || data->Code <= 0)
            continue;
        const std::optional<QString> definition = ReadDictionaryDefinition(data->Code);
        if (!definition)
            continue;
        text.SetText(*definition);
        text.Width = textWidth;
        text.Recalc(Graphics.get());
        // The first printed word of a letter comes under that letter, which never stays behind
        // alone at the foot of a page.
        QTreeWidgetItem* letter = node->parent();
        // The letter's height counts only when this word's letter differs from the last one
        // printed.
        const int letterHeight = letter != letterPrinted ? kLetterHeight : 0;
        // A word at the top of a page is printed even when it is taller than the page.
        if (Position != 0 && Position + letterHeight + text.Height + kBand >= PrintHeight) {
            // For example, with PrintHeight 900, Position 800, a new letter (36), a text height of
            // 60 and the band (24), the total is 920 ≥ 900, so the footer is printed and the word
            // starts the next page under its letter.
            PrintFooter(page);
            ++page;
            EndPrintPage();
            StartPrintPage();
            // Measured again with the new page's Graphics, so the height matches the page it is
            // drawn on.
            text.Recalc(Graphics.get());
        }
        if (letterHeight > 0) {
            PrintLetter(NodeData(letter)->Text, pen);
            letterPrinted = letter;
        }
        const float y = PrintTop + float(Position);
        Graphics->FillRectangle(&grey, PrintLeft, y, PrintWidth, float(kBand));
        Graphics->DrawRectangle(&pen, PrintLeft, y, PrintWidth, float(kBand));
        Position += kBand;
        Gdiplus::DrawString(Graphics.get(), data->Text, &heading,
                            Gdiplus::RectF(PrintLeft + 4, y + 4, PrintWidth - 4, 20), nullptr, &ink);
        const float boxTop = PrintTop + float(Position);
        // The box is the text height plus 4 above and 4 below.
        Graphics->DrawRectangle(&pen, PrintLeft, boxTop, PrintWidth, float(text.Height + 8));
        text.Left = int(std::lround(PrintLeft + 4));
        text.Top = int(std::lround(boxTop + 4));
        text.Paint(Graphics.get(), 0, 0, 0);
        // 16 is the 8 of box padding plus an 8-unit gap before the next word.
        Position += text.Height + 16;
    }
}
