/*
 * Lets the reader tick books, sections and pages in the tree, and turns what stays ticked into the
 * subjects index when the form closes. The toolbar buttons and the context menu call the same four
 * tick handlers. Those handlers act either on the top-level nodes or on the selected rows. done()
 * runs FormClose() before the base class closes, so SubjectsIndex is refilled from the ticks still
 * in the tree. Selections are kept in ".idx" files: SaveSelection encodes the codes of ticked
 * pages, and LoadSelection decodes them and ticks the matching page nodes.
 */
#include "reader/forms/SelectContent.h"

#include "objects/AtomicFile.h"
#include "objects/ListIndex.h"
#include "objects/MsgUtils.h"
#include "platform/vcl/SysUtils.h"
#include "reader/settings/ReaderConfig.h"
#include "reader/indexes/WndIdxMateria.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtEndian>
#include <set>

namespace {

const QString kIndexFilter = QStringLiteral("Book Index (*.idx);;All files (*)");

// Writes the low byte first whatever the host's byte order, so 0x00000102 appends the bytes 02 01
// 00 00.
void AppendInt32(QByteArray& bytes, std::uint32_t value)
{
    char le[4];
    qToLittleEndian<std::uint32_t>(value, le);
    bytes.append(le, 4);
}

}  // namespace

// The result is always 4 + 4n bytes; an empty list gives only the magic. A negative code goes
// through the uint32 cast as its two's-complement bit pattern, and the decoder reads it back as
// the same signed value.
QByteArray EncodeIndexFile(const std::vector<std::int32_t>& pageCodes)
{
    QByteArray bytes;
    AppendInt32(bytes, kIndexFileMagic);
    for (std::int32_t code : pageCodes)
        AppendInt32(bytes, std::uint32_t(code));
    return bytes;
}

// The output is cleared first, so a failed decode leaves it empty.
bool DecodeIndexFile(const QByteArray& bytes, std::vector<std::int32_t>& pageCodes)
{
    pageCodes.clear();
    // The size check must come first: reading the magic from fewer than 4 bytes would run past the
    // data.
    if (bytes.size() < 4 || qFromLittleEndian<std::uint32_t>(bytes.constData()) != kIndexFileMagic)
        return false;
    // With 11 bytes, the code at offset 4 is read (4+4 <= 11) and the loop stops at 8 (8+4 > 11),
    // so bytes 8 to 10 are dropped.
    for (qsizetype at = 4; at + 4 <= bytes.size(); at += 4)
        pageCodes.push_back(qFromLittleEndian<std::int32_t>(bytes.constData() + at));
    return true;
}

TFormSelectContent::TFormSelectContent(QWidget* owner)
    : TFormSelectBasePages(owner), PopupMenu(new QMenu(this)), OpenDialog(new QFileDialog(this)),
      SaveDialog(new QFileDialog(this))
{
    setObjectName(QStringLiteral("FormSelectContent"));
    setWindowTitle(QStringLiteral("Content selection"));
    resize(923, 587);
    Splitter->setSizes({361, 562});
    // Pages must be in the tree and every level must have a box, because saving and loading a
    // selection work on ticked page nodes.
    VirtualTree->WithPages = true;
    VirtualTree->CheckBooks = true;
    VirtualTree->CheckSections = true;
    VirtualTree->CheckPages = true;
    QTreeWidget* tree = VirtualTree->TreeView;
    // Extended selection lets CheckSelection tick many rows in one step.
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // The request gives viewport coordinates; popup() wants global ones.
    connect(tree, &QWidget::customContextMenuRequested, this,
            [this, tree](const QPoint& at) { PopupMenu->popup(tree->viewport()->mapToGlobal(at)); });

    auto* bar = new QToolBar(ClientPanel);
    bar->setIconSize(QSize(22, 22));
    auto* layout = new QVBoxLayout(ClientPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addStretch(1);
    // AddButton makes the button and connects it; this lambda adds the icon and places it on the
    // bar. An empty hint leaves the button without a tooltip.
    auto add = [this, bar](const QString& name, QStyle::StandardPixmap icon, const QString& hint,
                           void (TFormSelectContent::*handler)()) {
        QToolButton* button = AddButton(name, hint, handler);
        button->setIcon(style()->standardIcon(icon));
        bar->addWidget(button);
        return button;
    };
    BtnCheckAll = add(QStringLiteral("BtnCheckAll"), QStyle::SP_DialogYesButton, QStringLiteral("Marcar todo"),
                      &TFormSelectContent::CmdCheckAllClick);
    BtnUncheckAll = add(QStringLiteral("BtnUncheckAll"), QStyle::SP_DialogNoButton, QStringLiteral("Desmarcar todo"),
                        &TFormSelectContent::CmdUncheckAllClick);
    bar->addSeparator();
    BtnCheckSelect = add(QStringLiteral("BtnCheckSelect"), QStyle::SP_DialogApplyButton,
                         QStringLiteral("Marcar la selección"), &TFormSelectContent::CmdCheckSelectionClick);
    BtnUncheckSelect = add(QStringLiteral("BtnUncheckSelect"), QStyle::SP_DialogDiscardButton,
                           QStringLiteral("Desmarcar la selección"), &TFormSelectContent::CmdUncheckSelectionClick);
    bar->addSeparator();
    BtnOpen = add(QStringLiteral("BtnOpen"), QStyle::SP_DialogOpenButton, QString(), &TFormSelectContent::BtnOpenClick);
    BtnSave = add(QStringLiteral("BtnSave"), QStyle::SP_DialogSaveButton, QString(), &TFormSelectContent::BtnSaveClick);
    bar->addSeparator();
    BtnOpenBook =
        add(QStringLiteral("BtnOpenBook"), QStyle::SP_DialogOkButton, QString(), &TFormSelectContent::BtnOpenBookClick);

    PopupMenu->addAction(QStringLiteral("Marcar la selección"), this, &TFormSelectContent::CmdCheckSelectionClick);
    PopupMenu->addAction(QStringLiteral("Desmarcar la selección"), this, &TFormSelectContent::CmdUncheckSelectionClick);
    PopupMenu->addSeparator();
    PopupMenu->addAction(QStringLiteral("Marcar todo"), this, &TFormSelectContent::CmdCheckAllClick);
    PopupMenu->addAction(QStringLiteral("Desmarcar todo"), this, &TFormSelectContent::CmdUncheckAllClick);

    // Opening requires an existing file. Saving accepts any name, because SaveSelection replaces
    // its extension with ".idx".
    OpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog->setFileMode(QFileDialog::ExistingFile);
    OpenDialog->setNameFilter(kIndexFilter);
    SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog->setFileMode(QFileDialog::AnyFile);
    SaveDialog->setNameFilter(kIndexFilter);
}

QToolButton* TFormSelectContent::AddButton(const QString& name, const QString& hint,
                                           void (TFormSelectContent::*handler)())
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setFixedSize(29, 28);
    if (!hint.isEmpty())
        button->setToolTip(hint);
    connect(button, &QToolButton::clicked, this, handler);
    return button;
}

void TFormSelectContent::showEvent(QShowEvent* event)
{
    TFormSelectBasePages::showEvent(event);
    // Only shows the program asks for rebuild the tree; spontaneous ones, sent by the window
    // system, are passed over.
    if (!event->spontaneous())
        FormShow();
}

void TFormSelectContent::FormShow() { VirtualTree->Build(true); }

// Runs for every result, accepted or rejected, and before the base class closes, while the tree
// still holds the ticks.
void TFormSelectContent::done(int result)
{
    FormClose();
    TFormSelectBasePages::done(result);
}

// ---- Ticking ----

void TFormSelectContent::CheckBooks(Qt::CheckState state)
{
    // Sets only the direct children of the first node; an empty tree does nothing.
    QTreeWidgetItem* root = VirtualTree->GetFirst();
    for (int i = 0; root && i < root->childCount(); ++i)
        root->child(i)->setCheckState(0, state);
}

void TFormSelectContent::CheckSelection(Qt::CheckState state)
{
    // Rows without a check-state role are skipped, because setCheckState would give them a box.
    for (QTreeWidgetItem* node : VirtualTree->TreeView->selectedItems())
        if (node->data(0, Qt::CheckStateRole).isValid())
            node->setCheckState(0, state);
}

void TFormSelectContent::CmdCheckAllClick() { CheckBooks(Qt::Checked); }
void TFormSelectContent::CmdUncheckAllClick() { CheckBooks(Qt::Unchecked); }
void TFormSelectContent::CmdCheckSelectionClick() { CheckSelection(Qt::Checked); }
void TFormSelectContent::CmdUncheckSelectionClick() { CheckSelection(Qt::Unchecked); }

void TFormSelectContent::BtnOpenBookClick() { accept(); }

// ---- The subjects index ----

void TFormSelectContent::FormClose()
{
    // The index is refilled once per form. With no index set nothing happens, and closed_ stays
    // false.
    if (!SubjectsIndex || closed_)
        return;
    closed_ = true;
    // AddRows uses Depth as the current row level, so it must start at 0 for the top-level nodes.
    Depth = 0;
    SubjectsIndex->ClearRows();
    QTreeWidgetItem* root = VirtualTree->GetFirst();
    for (int i = 0; root && i < root->childCount(); ++i)
        AddRows(root->child(i));
    SubjectsIndex->UpdateRows();
}

void TFormSelectContent::AddRows(QTreeWidgetItem* node)
{
    // An unticked node drops with its whole subtree. Nodes without a box, and partly ticked ones,
    // are kept. For book > section > page the rows get levels 0, 1 and 2, and only level 0 is
    // expanded. Only page rows carry a code; the others get 0.
    if (node->data(0, Qt::CheckStateRole).isValid() && node->checkState(0) == Qt::Unchecked)
        return;
    auto* data = dynamic_cast<TBaseBookNode*>(NodeData(node));
    // A node whose data is not a book node is left out together with all its children.
    if (!data)
        return;
    auto* row = new TIndexRow;
    row->SetData(data->Kind == nkPage ? data->Code : 0, Depth, data->Number, data->Text);
    row->StyleCode = data->Style;
    row->Expanded = Depth == 0;
    SubjectsIndex->Rows->Add(row);
    ++Depth;
    for (int i = 0; i < node->childCount(); ++i)
        AddRows(node->child(i));
    --Depth;
}

// ---- Selection files ----

void TFormSelectContent::BtnSaveClick()
{
    // The folder is remembered from the name actually written, with ".idx". If SaveSelection
    // throws, the folder stays as it was.
    SaveDialog->setDirectory(ReaderSettings.IndexFolder);
    if (SaveDialog->exec() != QDialog::Accepted || SaveDialog->selectedFiles().isEmpty())
        return;
    const QString written = SaveSelection(SaveDialog->selectedFiles().constFirst());
    ReaderSettings.IndexFolder = QFileInfo(written).absolutePath();
}

void TFormSelectContent::BtnOpenClick()
{
    OpenDialog->setDirectory(ReaderSettings.IndexFolder);
    if (OpenDialog->exec() != QDialog::Accepted || OpenDialog->selectedFiles().isEmpty())
        return;
    const QString path = OpenDialog->selectedFiles().constFirst();
    // The folder is remembered before loading, so it is kept even when the file proves invalid.
    ReaderSettings.IndexFolder = QFileInfo(path).absolutePath();
    LoadSelection(path);
}

QString TFormSelectContent::SaveSelection(const QString& path)
{
    const QFileInfo info(path);
    // completeBaseName drops only the last suffix: "a.b.txt" becomes "a.b.idx", and "sel" becomes
    // "sel.idx".
    const QString name = info.dir().filePath(info.completeBaseName() + QStringLiteral(".idx"));
    std::vector<std::int32_t> codes;
    for (QTreeWidgetItem* node = VirtualTree->GetFirstChecked(); node; node = VirtualTree->GetNextChecked(node)) {
        const TBasicNodeData* data = NodeData(node);
        // Only page nodes contribute codes; ticked books and sections add nothing of their own.
        if (data && data->Kind == nkPage)
            codes.push_back(data->Code);
    }
    TAtomicFile file(name);
    // The steps short-circuit in order: nothing is written unless Open succeeds, and Commit is
    // called only after a successful write. Any failure raises EFCreateError with the file's error
    // text.
    if (!file.Open() || file.Device().write(EncodeIndexFile(codes)) < 0 || !file.Commit())
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(name, file.ErrorString()));
    return name;
}

void TFormSelectContent::LoadSelection(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    std::vector<std::int32_t> codes;
    // An invalid file returns here, before any box changes.
    if (!DecodeIndexFile(file.readAll(), codes)) {
        MessageBoxHook(nullptr, QStringLiteral("Invalid file format"), QStringLiteral("Error"), 0,
                       MB_OK | MB_ICONERROR);
        return;
    }
    QTreeWidgetItem* root = VirtualTree->GetFirst();
    // The root's box is cleared first, then the listed pages are ticked one by one.
    if (root && root->data(0, Qt::CheckStateRole).isValid())
        root->setCheckState(0, Qt::Unchecked);
    // The set collapses duplicate codes and gives a logarithmic lookup for each node.
    const std::set<std::int32_t> chosen(codes.begin(), codes.end());
    for (QTreeWidgetItem* node = root; node; node = NextTreeNode(node)) {
        const TBasicNodeData* data = NodeData(node);
        // Codes in the file that match no page in this tree are ignored, and pages without a box
        // are never given one.
        if (data && data->Kind == nkPage && chosen.count(data->Code) && node->data(0, Qt::CheckStateRole).isValid())
            node->setCheckState(0, Qt::Checked);
    }
}
