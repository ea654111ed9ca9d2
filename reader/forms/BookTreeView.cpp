/*
 * Builds and walks the book tree shown in the selection forms. A builder clears the tree widget,
 * adds one root, then reads each book's sections and pages into Entries, nests them by parent code
 * and numbers the sections. Each node is a TBookTreeItem that owns its data, and NodeData gets
 * that data back. The walking functions visit nodes depth first, a node before its children,
 * across top-level items too. The frame copies its settings into a new builder on each Build, and
 * the base form puts the frame and a client panel side by side in a splitter.
 */
#include "reader/forms/BookTreeView.h"

#include "objects/BookIndexTree.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScopeGuard>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

// A number N and a text T give "N T"; a node with no number shows only its text.
QString TBaseBookNode::GetText() const { return Number.isEmpty() ? Text : Number + QLatin1Char(' ') + Text; }

void TBaseBookNode::ComputeNumbers(QTreeWidgetItem* node)
{
    auto* own = dynamic_cast<TBaseBookNode*>(NodeData(node));
    // Numbering starts from the node's own number, which is empty for the root or a node without
    // book data. Each child with book data takes the next number its Numerar asks for. Children
    // without book data are skipped and use up no number. The recursion runs after the child's
    // number is set, so grandchildren number behind it.
    TSectionNumbering numbering(own ? own->Number : QString());
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem* child = node->child(i);
        if (auto* data = dynamic_cast<TBaseBookNode*>(NodeData(child))) {
            data->Number = numbering.Next(data->Numerar);
            ComputeNumbers(child);
        }
    }
}

TBookTreeItem::TBookTreeItem(std::unique_ptr<TBasicNodeData> data) : Data(std::move(data)) {}

QVariant TBookTreeItem::data(int column, int role) const
{
    // Only column 0 has a caption; an item with no data shows empty text.
    if (column == 0 && role == Qt::DisplayRole)
        return Data ? Data->GetText() : QString();
    if (column == 0 && role == Qt::DecorationRole && Data) {
        // Indexed by kind: root, book, section, page. Any other kind, or no running application,
        // falls through to the default data.
        static const QStyle::StandardPixmap kIcons[] = {QStyle::SP_DriveHDIcon, QStyle::SP_DirIcon,
                                                        QStyle::SP_DirClosedIcon, QStyle::SP_FileIcon};
        if (Data->Kind >= 0 && Data->Kind < 4 && qApp)
            return QApplication::style()->standardIcon(kIcons[Data->Kind]);
    }
    return QTreeWidgetItem::data(column, role);
}

TBasicNodeData* NodeData(QTreeWidgetItem* node)
{
    // The dynamic_cast makes a plain QTreeWidgetItem give null instead of misreading it.
    auto* item = dynamic_cast<TBookTreeItem*>(node);
    return item ? item->Data.get() : nullptr;
}

QTreeWidgetItem* AddTreeNode(QTreeWidget* tree, QTreeWidgetItem* parent, std::unique_ptr<TBasicNodeData> data,
                             bool checkBox)
{
    auto* item = new TBookTreeItem(std::move(data));
    if (checkBox) {
        // With auto-tristate, Qt passes a tick down to the children and shows a parent as partly
        // ticked.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        item->setCheckState(0, Qt::Unchecked);
    }
    if (parent)
        parent->addChild(item);
    else
        tree->addTopLevelItem(item);
    return item;
}

QTreeWidgetItem* NextTreeNode(QTreeWidgetItem* node)
{
    if (!node)
        return nullptr;
    if (node->childCount() > 0)
        return node->child(0);
    // With no children, climb until some node has a next sibling. Top-level nodes take their
    // siblings from the widget. A node in no widget gets index -1 and ends the walk. Example:
    // after the last leaf of the last book, every ancestor up to the root lacks a next sibling, so
    // the result is null.
    for (QTreeWidgetItem* up = node; up; up = up->parent()) {
        QTreeWidgetItem* parent = up->parent();
        QTreeWidget* tree = up->treeWidget();
        const int index = parent ? parent->indexOfChild(up) : (tree ? tree->indexOfTopLevelItem(up) : -1);
        const int count = parent ? parent->childCount() : (tree ? tree->topLevelItemCount() : 0);
        if (index >= 0 && index + 1 < count)
            return parent ? parent->child(index + 1) : tree->topLevelItem(index + 1);
    }
    return nullptr;
}

bool IsNodeChecked(QTreeWidgetItem* node)
{
    // Nodes made without a check box have no check state and never count. A partly ticked parent
    // does not count either.
    return node && node->data(0, Qt::CheckStateRole).isValid() && node->checkState(0) == Qt::Checked;
}

// ---- Builder ----

void TVirtualIndexBuilder::BuildTree(bool checkAll, const QString& rootCaption)
{
    // The scope guard restores the cursor on every way out of the method.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    // Clearing deletes the old items, and with them their data.
    TreeView->clear();
    if (OnBeforeBuild)
        OnBeforeBuild(TreeView);
    QTreeWidgetItem* root =
        AddTreeNode(TreeView, nullptr, std::make_unique<TBasicNodeData>(rootCaption, 0, nkRoot), CheckBooks);
    LoadBooks(root);
    // The root is ticked only after loading, so the tick reaches every child that now exists.
    if (CheckBooks && checkAll)
        root->setCheckState(0, Qt::Checked);
    if (OnAfterBuild)
        OnAfterBuild(TreeView);
    root->setExpanded(true);
    Entries.Clear(true);
}

void TVirtualIndexBuilder::LoadBooks(QTreeWidgetItem* root)
{
    for (const TBookEntry& book : ReadBookEntries(BookCode)) {
        QTreeWidgetItem* node =
            AddTreeNode(TreeView, root, std::make_unique<TBookNode>(book.Name, book.Code), CheckBooks);
        // The node was just made from a TBookNode, so the cast matches.
        static_cast<TBookNode*>(NodeData(node))->Style = book.Style;
        // Sections come in reading order with every child placed under its parent, whatever
        // its order value, so no section or page of the book is left out of the tree.
        LoadBookSections(Entries, book.Code, WithPages);
        // A book's top-level sections have parent code 0. The returned index is not needed here.
        AddLevel(node, 0, 0);
        TBaseBookNode::ComputeNumbers(node);
    }
}

int TVirtualIndexBuilder::AddLevel(QTreeWidgetItem* parent, int index, std::int32_t parentCode)
{
    // The loop relies on reading order: a level's entries are contiguous, and each section's
    // subtree follows it directly. Example: entries A(parent 0), A1(parent A), B(parent 0). Level
    // 0 adds A and recurses at index 1, which adds A1 and stops at B, returning 2. Level 0 then
    // adds B.
    while (index < Entries.Count()) {
        auto* entry = static_cast<TBookSectionData*>(Entries.GetItem(index));
        if (entry->ParentSection != parentCode)
            break;
        ++index;
        // A non-zero PageBlock marks a page. A page is a leaf: it is not recursed into and keeps
        // Numerar 0.
        if (entry->PageBlock != 0) {
            AddTreeNode(TreeView, parent,
                        std::make_unique<TPageNode>(entry->ItemName, entry->ItemCode, entry->PageBlock), CheckPages);
            continue;
        }
        auto data = std::make_unique<TSectNode>(entry->ItemName, entry->ItemCode);
        data->Numerar = entry->Numbering;
        data->Style = entry->SectionStyle;
        QTreeWidgetItem* node = AddTreeNode(TreeView, parent, std::move(data), CheckSections);
        // The recursion uses up the section's children and returns the index where this level goes
        // on.
        index = AddLevel(node, index, entry->ItemCode);
    }
    return index;
}

// ---- Frame ----

TFrameBookTreeView::TFrameBookTreeView(QWidget* parent) : QWidget(parent), TreeView(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("VirtualTree"));
    TreeView->setObjectName(QStringLiteral("TreeView"));
    TreeView->setHeaderHidden(true);
    TreeView->setColumnCount(1);
    TreeView->setRootIsDecorated(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TreeView);
}

void TFrameBookTreeView::Build(bool checkAll)
{
    // A new builder is made on every Build. Changes to the frame's fields therefore apply from the
    // next Build on.
    TVirtualIndexBuilder builder;
    builder.TreeView = TreeView;
    builder.WithPages = WithPages;
    builder.CheckBooks = CheckBooks;
    builder.CheckSections = CheckSections;
    builder.CheckPages = CheckPages;
    builder.OnBeforeBuild = OnBeforeBuild;
    builder.OnAfterBuild = OnAfterBuild;
    builder.BuildTree(checkAll, RootCaption);
    // Selection has to wait until after building, because building clears the tree. SelectKind 0
    // means no node was asked for.
    if (SelectKind != 0 && SelectCode > 0)
        SelectNode(SelectKind, SelectCode, SelectChecked);
}

void TFrameBookTreeView::SelectNode(int kind, std::int32_t code, bool check)
{
    for (QTreeWidgetItem* node = GetFirst(); node; node = GetNext(node)) {
        const TBasicNodeData* data = NodeData(node);
        if (!data || data->Kind != kind || data->Code != code)
            continue;
        TreeView->setCurrentItem(node);
        TreeView->scrollToItem(node);
        // Only a node that has a check box is ticked.
        if (check && node->data(0, Qt::CheckStateRole).isValid())
            node->setCheckState(0, Qt::Checked);
        return;
    }
}

QTreeWidgetItem* TFrameBookTreeView::GetFirst() const
{
    return TreeView->topLevelItemCount() > 0 ? TreeView->topLevelItem(0) : nullptr;
}

QTreeWidgetItem* TFrameBookTreeView::GetNext(QTreeWidgetItem* node) const { return NextTreeNode(node); }

QTreeWidgetItem* TFrameBookTreeView::GetFirstChecked() const
{
    QTreeWidgetItem* node = GetFirst();
    // The root itself is checked first; GetNextChecked starts after the node it is given.
    return IsNodeChecked(node) ? node : GetNextChecked(node);
}

QTreeWidgetItem* TFrameBookTreeView::GetNextChecked(QTreeWidgetItem* node) const
{
    // The loop starts with the next node, so the given node is never returned; a null node gives
    // null.
    do
        node = NextTreeNode(node);
    while (node && !IsNodeChecked(node));
    return node;
}

// ---- Base form ----

TFormSelectBasePages::TFormSelectBasePages(QWidget* owner)
    : QDialog(owner), Splitter(new QSplitter(this)), VirtualTree(new TFrameBookTreeView), ClientPanel(new QWidget),
      StatusBar(new QStatusBar(this))
{
    setWindowTitle(QStringLiteral("Selección de páginas del libro"));
    resize(532, 543);
    Splitter->addWidget(VirtualTree);
    Splitter->addWidget(ClientPanel);
    // Extra width goes to the client panel. The starting sizes add up to the dialog's 532 width.
    Splitter->setStretchFactor(1, 1);
    Splitter->setSizes({300, 232});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The splitter takes all extra height, so the status bar keeps its own height.
    layout->addWidget(Splitter, 1);
    layout->addWidget(StatusBar);
}
