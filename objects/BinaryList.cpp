/*
 * Maps text keys to object pointers in an unbalanced binary search tree whose nodes own their
 * children. Add and Find walk the tree with the same locale-aware comparison. Clear frees every
 * node, and also the objects when OwnsObjects is set.
 */
#include "objects/BinaryList.h"

#include "platform/vcl/SysUtils.h"

#include <vector>

TObjectBinaryList::~TObjectBinaryList() { Clear(); }

void TObjectBinaryList::Add(const QString& key, TObject* object)
{
    // Walks a pointer to the owning link, so the new node goes straight into the empty child slot,
    // or into Root, where the search ended.
    std::unique_ptr<Node>* place = &Root;
    while (*place) {
        const int c = QString::localeAwareCompare(key, (*place)->Key);
        if (c == 0)
            throw Exception(QStringLiteral("Ya existe la clave ") + key);
        place = c < 0 ? &(*place)->Left : &(*place)->Right;
    }
    *place = std::make_unique<Node>();
    (*place)->Key = key;
    (*place)->Object = object;
}

TObject* TObjectBinaryList::Find(const QString& key) const
{
    const Node* node = Root.get();
    while (node) {
        const int c = QString::localeAwareCompare(key, node->Key);
        if (c == 0)
            return node->Object;
        node = c < 0 ? node->Left.get() : node->Right.get();
    }
    return nullptr;
}

void TObjectBinaryList::Clear()
{
    std::vector<std::unique_ptr<Node>> pending;
    if (Root)
        pending.push_back(std::move(Root));
    while (!pending.empty()) {
        // Each node's children are moved onto the stack before the node dies, so destroying a node
        // never recurses down a chain; Root is left null, so IsEmpty holds afterwards.
        std::unique_ptr<Node> node = std::move(pending.back());
        pending.pop_back();
        if (OwnsObjects)
            delete node->Object;
        if (node->Left)
            pending.push_back(std::move(node->Left));
        if (node->Right)
            pending.push_back(std::move(node->Right));
    }
}
