#pragma once
// The root of the program's object model and its owning list. Every persisted object writes
// itself as a block of the object text format and reads itself back through these operations.
#include "platform/vcl/Classes.h"
#include <QString>
#include <QStringView>
#include <memory>
#include <vector>

class QIODevice;
class TListObject;
class TProjectStream;

class TBaseObject : public TObject {
public:
    TBaseObject();
    ~TBaseObject() override;

    QString Name;

    // The list that owns this object, or none. A back link only; it reads as none once that
    // list is gone, so a clone that outlives its original's list never points at freed memory.
    TListObject* Owner() const;
    // Stores the list when it is none or when there is no owner yet; never replaces an owner.
    void SetOwner(TListObject* list);

    virtual void SetName(const QString& name);
    virtual QString GetTypeName() const;
    virtual void WriteProperties(TProjectStream& stream) const;
    virtual void ReadProperty(QStringView key, QStringView value);
    virtual void ReadChild(QIODevice& stream, const QString& typeName, const QString& name);
    virtual void LoadFromStream(QIODevice& stream);
    virtual void SaveToStream(QIODevice& stream) const;
    virtual void LoadFromFile(const QString& path);
    virtual void SaveToFile(const QString& path) const;
    virtual void ReadBlock(QIODevice& stream);
    virtual void WriteBlock(TProjectStream& stream) const;
    virtual void Assign(const TBaseObject& other);
    virtual void Clear(bool freeChildren);
    // A new object of the same type name with this one's values, owned by the caller; none when
    // the factory does not know the type name.
    virtual TBaseObject* Clone() const;

private:
    friend class TListObject;
    TListObject* owner_ = nullptr;
    std::weak_ptr<void> ownerAlive_;
    bool listed_ = false;  // has been added to a list; an object that never was is in none
};

class TListObject;
using TObjectCompareFunc = int (*)(TListObject* list, TBaseObject* a, TBaseObject* b);
int CompareObjectNames(TListObject* list, TBaseObject* a, TBaseObject* b);

class TListObject : public TBaseObject {
public:
    explicit TListObject(int growStep = 32);
    ~TListObject() override;

    int Count() const { return int(items_.size()); }
    int Capacity() const { return capacity_; }
    int GrowStep() const { return growStep_; }
    void SetGrowStep(int n);
    void SetCapacity(int n);

    int Add(TBaseObject* object);
    // Add for an object just made, which no list can hold yet: appended without looking for it,
    // so that filling a list costs as much as its items.
    int AddNew(TBaseObject* object);
    int IndexOf(const TBaseObject* object) const;
    bool Contains(const TBaseObject* object) const { return IndexOf(object) >= 0; }
    TBaseObject* GetItem(int index) const;
    void Delete(int index, bool free);
    void Remove(TBaseObject* object, bool free);
    TBaseObject* FindByName(QStringView name) const;
    bool ContainsName(QStringView name) const { return FindByName(name) != nullptr; }
    bool Move(int source, int target);
    bool MoveObject(TBaseObject* object, int target);
    void Sort(TObjectCompareFunc compare = nullptr);

    QString GetTypeName() const override;
    void WriteProperties(TProjectStream& stream) const override;
    void ReadChild(QIODevice& stream, const QString& typeName, const QString& name) override;
    void Clear(bool freeChildren) override;

private:
    friend class TBaseObject;
    void QuickSort(int low, int high, TObjectCompareFunc compare);

    std::vector<TBaseObject*> items_;
    int capacity_ = 0;
    int growStep_ = 32;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
