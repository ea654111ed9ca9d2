#pragma once
// Objects in a search tree keyed by text (case-sensitive). Its shape follows the order of
// insertion; the walks are iterative, so a tree filled in key order (a chain) cannot exhaust
// the stack.
#include "platform/vcl/Classes.h"
#include <QString>
#include <memory>

class TObjectBinaryList : public TObject {
public:
    TObjectBinaryList() = default;
    ~TObjectBinaryList() override;

    // Set by a subclass whose tree frees the stored objects.
    bool OwnsObjects = false;

    // Raises Exception "Ya existe la clave <key>" when the key is present; the tree is unchanged.
    virtual void Add(const QString& key, TObject* object);
    virtual void Clear();
    virtual TObject* Find(const QString& key) const;

    bool IsEmpty() const { return !Root; }

private:
    struct Node {
        QString Key;
        TObject* Object = nullptr;
        std::unique_ptr<Node> Left;
        std::unique_ptr<Node> Right;
    };
    std::unique_ptr<Node> Root;
};
