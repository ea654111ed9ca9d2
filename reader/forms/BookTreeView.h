#pragma once
// The books of the book database as a tree with check boxes: books, their sections nested by
// the section hierarchy and their pages, each section numbered the way the book numbers it.
// Ticking a node ticks everything below it; a parent shows whether all, some or none of its
// children are ticked. The selection and printing forms are built on it, and the dictionary
// printing form reuses its node data.
#include "objects/ListObject.h"

#include <QDialog>
#include <QString>
#include <QTreeWidgetItem>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

class QSplitter;
class QStatusBar;
class QTreeWidget;

// Kinds of the book tree's nodes; the dictionary tree's are 0 root, 1 letter, 2 word.
enum TBookNodeKind { nkRoot = 0, nkBook = 1, nkSection = 2, nkPage = 3 };

class TBasicNodeData {
public:
    TBasicNodeData(const QString& text, std::int32_t code, int kind) : Text(text), Code(code), Kind(kind) {}
    virtual ~TBasicNodeData() = default;
    virtual QString GetText() const { return Text; }

    QString Text;
    std::int32_t Code = 0;  // the book, section, page or word code; 0 for root and letters
    int Kind = 0;
};

class TBaseBookNode : public TBasicNodeData {
public:
    using TBasicNodeData::TBasicNodeData;
    QString GetText() const override;
    // Numbers the node's children and, recursively, theirs, behind the node's own number.
    static void ComputeNumbers(QTreeWidgetItem* node);

    QString Number;            // empty when the node is not numbered
    std::int32_t Numerar = 0;  // the section's numbering word; 0 for pages
    std::int32_t Style = 0;
};

class TBookNode : public TBaseBookNode {
public:
    TBookNode(const QString& text, std::int32_t code) : TBaseBookNode(text, code, nkBook) {}
};

class TSectNode : public TBaseBookNode {
public:
    TSectNode(const QString& text, std::int32_t code) : TBaseBookNode(text, code, nkSection) {}
};

class TPageNode : public TBaseBookNode {
public:
    TPageNode(const QString& text, std::int32_t pageCode, std::int32_t block)
        : TBaseBookNode(text, pageCode, nkPage), Block(block)
    {
    }
    std::int32_t Block = 0;
};

// A tree node that owns its data: freeing the node frees the data. Its caption is the data's
// text, its icon follows the data's kind.
class TBookTreeItem : public QTreeWidgetItem {
public:
    explicit TBookTreeItem(std::unique_ptr<TBasicNodeData> data);
    QVariant data(int column, int role) const override;

    std::unique_ptr<TBasicNodeData> Data;
};

// The node's data; null for no node or a node without data.
TBasicNodeData* NodeData(QTreeWidgetItem* node);
// Adds a node as the last child of parent (or as a top-level node), with a tri-state check box
// when asked.
QTreeWidgetItem* AddTreeNode(QTreeWidget* tree, QTreeWidgetItem* parent, std::unique_ptr<TBasicNodeData> data,
                             bool checkBox);
// All nodes in tree order: a node, then its children's subtrees.
QTreeWidgetItem* NextTreeNode(QTreeWidgetItem* node);
bool IsNodeChecked(QTreeWidgetItem* node);

// Reads the books and fills a tree with them.
class TBookIndexBuilder {
public:
    virtual ~TBookIndexBuilder() = default;

    bool WithPages = false;
    TListObject Entries;  // the current book's sections and pages, in reading order
    bool CheckBooks = false;
    bool CheckSections = false;
    bool CheckPages = false;
};

class TVirtualIndexBuilder : public TBookIndexBuilder {
public:
    using TTreeEvent = std::function<void(QTreeWidget* tree)>;

    // Clears the tree and builds it again under one root node with that caption; with checkAll
    // every node starts ticked.
    void BuildTree(bool checkAll, const QString& rootCaption);
    // Adds the entries from index on whose parent is parentCode, with their subtrees; returns
    // the index of the first entry that does not belong to the level.
    int AddLevel(QTreeWidgetItem* parent, int index, std::int32_t parentCode);

    std::int32_t BookCode = 0;  // 0: all books
    QTreeWidget* TreeView = nullptr;
    TTreeEvent OnBeforeBuild;
    TTreeEvent OnAfterBuild;

private:
    void LoadBooks(QTreeWidgetItem* root);
};

// The tree of books inside a form.
class TFrameBookTreeView : public QWidget {
    Q_OBJECT

public:
    explicit TFrameBookTreeView(QWidget* parent = nullptr);

    // Fills the tree from the book database, then selects the asked node.
    void Build(bool checkAll);
    // Selects the first node of that kind and code in tree order, scrolls to it and, when asked,
    // ticks it; nothing when there is none.
    void SelectNode(int kind, std::int32_t code, bool check);
    QTreeWidgetItem* GetFirst() const;
    QTreeWidgetItem* GetNext(QTreeWidgetItem* node) const;
    // The nodes whose check box is fully ticked, in tree order.
    QTreeWidgetItem* GetFirstChecked() const;
    QTreeWidgetItem* GetNextChecked(QTreeWidgetItem* node) const;
    TBasicNodeData* GetNodeData(QTreeWidgetItem* node) const { return NodeData(node); }

    QTreeWidget* TreeView;
    QString RootCaption = QStringLiteral("Libros");
    bool WithPages = false;
    bool CheckBooks = false;
    bool CheckSections = false;
    bool CheckPages = false;
    bool SelectChecked = false;
    int SelectKind = 0;
    std::int32_t SelectCode = 0;
    TVirtualIndexBuilder::TTreeEvent OnBeforeBuild;
    TVirtualIndexBuilder::TTreeEvent OnAfterBuild;
};

// The base of the forms that choose pages in the book tree: the tree on the left, a panel of
// the form's own on the right and a status bar below.
class TFormSelectBasePages : public QDialog {
    Q_OBJECT

public:
    explicit TFormSelectBasePages(QWidget* owner = nullptr);

    TBasicNodeData* GetNodeData(QTreeWidgetItem* node) const { return NodeData(node); }

    QSplitter* Splitter;
    TFrameBookTreeView* VirtualTree;
    QWidget* ClientPanel;
    QStatusBar* StatusBar;
};
