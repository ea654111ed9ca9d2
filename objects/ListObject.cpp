/*
 * The object model's base types. TBaseObject carries a name and a back-pointer to the TListObject
 * that owns it. TListObject holds raw pointers to its children, writes them as nested blocks,
 * reads them back through the factory, and sorts them. The owner pointer is believed only while
 * that list's alive_ token has not expired, so an object that outlives its list reports no owner.
 * A destroyed object unlinks itself from its owner, and a list unlinks its children before
 * deleting them.
 */
#include "objects/ListObject.h"

#include "objects/ObjectFactory.h"
#include "objects/ProjectStream.h"

#include <QString>
#include <algorithm>

// ---- TBaseObject ----

TBaseObject::TBaseObject() = default;

TBaseObject::~TBaseObject()
{
    // false only unlinks the object, which is already being destroyed.
    if (TListObject* owner = Owner())
        owner->Remove(this, false);
    owner_ = nullptr;
}

// alive_ expires with the list, so an owner_ left behind by a destroyed list reads as null.
TListObject* TBaseObject::Owner() const { return ownerAlive_.expired() ? nullptr : owner_; }

void TBaseObject::SetOwner(TListObject* list)
{
    if (list == nullptr) {
        owner_ = nullptr;
        ownerAlive_.reset();
    } else if (Owner() == nullptr) {
        owner_ = list;
        ownerAlive_ = list->alive_;
    }
}

void TBaseObject::SetName(const QString& name) { Name = name; }

QString TBaseObject::GetTypeName() const { return QStringLiteral("TBaseObject"); }

void TBaseObject::WriteProperties(TProjectStream&) const {}

void TBaseObject::ReadProperty(QStringView key, QStringView value)
{
    if (key == u"Name")
        Name = UnescapeText(value);
}

void TBaseObject::ReadChild(QIODevice& stream, const QString&, const QString&) { SkipBlock(stream); }

void TBaseObject::WriteBlock(TProjectStream& stream) const { stream.WriteObjectBlock(*this); }

void TBaseObject::Assign(const TBaseObject& other)
{
    Name = other.Name;
    SetOwner(other.Owner());
}

void TBaseObject::Clear(bool) {}

TBaseObject* TBaseObject::Clone() const
{
    // The copy is made by type name through the factory, so subclasses clone as themselves; a name
    // the factory does not know gives null.
    TBaseObject* copy = CreateObjectByTypeName(GetTypeName(), QString());
    if (copy)
        copy->Assign(*this);
    return copy;
}

// ---- TListObject ----

int CompareObjectNames(TListObject*, TBaseObject* a, TBaseObject* b)
{
    // Both names are lowered first, so "apple" and "Apple" compare equal.
    return QString::localeAwareCompare(a->Name.toLower(), b->Name.toLower());
}

TListObject::TListObject(int growStep) { SetGrowStep(growStep); }

TListObject::~TListObject() { Clear(true); }

void TListObject::SetGrowStep(int n)
{
    if (n > 0)
        growStep_ = n;
}

void TListObject::SetCapacity(int n)
{
    // capacity_ is the list's own logical count; the vector's reserve only ever grows beyond it.
    if (n > capacity_) {
        // The storage grows by half at least: a list filled a step at a time would otherwise be
        // copied once for every step.
        if (size_t(n) > items_.capacity())
            items_.reserve(std::max(size_t(n), items_.capacity() + items_.capacity() / 2));
        capacity_ = n;
    }
}

int TListObject::Add(TBaseObject* object)
{
    if (object == nullptr)
        return -1;
    // Only an object that was ever added can be here already: filling a list with new objects
    // stays linear however long it grows.
    if (object->listed_)
        if (const int present = IndexOf(object); present >= 0)
            return present;
    return AddNew(object);
}

// No duplicate check is made here: the caller must know the object is not yet in the list.
int TListObject::AddNew(TBaseObject* object)
{
    if (object == nullptr)
        return -1;
    if (Count() == capacity_)
        SetCapacity(capacity_ + growStep_);
    items_.push_back(object);
    object->listed_ = true;
    object->SetOwner(this);
    return Count() - 1;
}

int TListObject::IndexOf(const TBaseObject* object) const
{
    // The search runs from the end, so recently added objects are found first.
    for (int i = Count() - 1; i >= 0; --i)
        if (items_[size_t(i)] == object)
            return i;
    return -1;
}

TBaseObject* TListObject::GetItem(int index) const
{
    return (index >= 0 && index < Count()) ? items_[size_t(index)] : nullptr;
}

void TListObject::Delete(int index, bool free)
{
    if (index < 0 || index >= Count())
        return;
    TBaseObject* item = items_[size_t(index)];
    items_.erase(items_.begin() + index);
    // The owner link is cleared only when this list is the owner, so an object that another list
    // owns keeps that owner.
    if (item->Owner() == this)
        item->SetOwner(nullptr);
    if (free)
        delete item;
}

void TListObject::Remove(TBaseObject* object, bool free) { Delete(IndexOf(object), free); }

TBaseObject* TListObject::FindByName(QStringView name) const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (items_[size_t(i)]->Name.compare(name, Qt::CaseInsensitive) == 0)
            return items_[size_t(i)];
    return nullptr;
}

bool TListObject::Move(int source, int target)
{
    if (source < 0 || source >= Count())
        return false;
    if (target < 0)
        target = Count() - 1;
    // A negative target means the last slot: in a list of three, moving item 0 to -1 puts it at
    // index 2.
    if (target >= Count() || target == source)
        return false;
    TBaseObject* item = items_[size_t(source)];
    items_.erase(items_.begin() + source);
    items_.insert(items_.begin() + target, item);
    item->SetOwner(this);
    return true;
}

bool TListObject::MoveObject(TBaseObject* object, int target) { return Move(IndexOf(object), target); }

void TListObject::Sort(TObjectCompareFunc compare)
{
    // With no comparison given, items are sorted by name, ignoring case.
    if (Count() > 1)
        QuickSort(0, Count() - 1, compare ? compare : CompareObjectNames);
}

// Quicksort with the middle item as pivot. The cursors are kept inside the range so that a
// comparison that is not a consistent order can scramble the items but never run off the array.
void TListObject::QuickSort(int low, int high, TObjectCompareFunc compare)
{
    while (low < high) {
        int i = low;
        int j = high;
        // The pivot is held as a pointer, so it stays the same object while swaps move it.
        TBaseObject* pivot = items_[size_t((low + high) / 2)];
        do {
            while (i < high && compare(this, items_[size_t(i)], pivot) < 0)
                ++i;
            while (j > low && compare(this, items_[size_t(j)], pivot) > 0)
                --j;
            if (i <= j) {
                std::swap(items_[size_t(i)], items_[size_t(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        // Only the left part recurses; the loop goes on with the right part.
        if (low < j)
            QuickSort(low, j, compare);
        low = i;
    }
}

QString TListObject::GetTypeName() const { return QStringLiteral("TListObject"); }

void TListObject::WriteProperties(TProjectStream& stream) const
{
    // Each child is written as its own block, in list order, after the base properties.
    TBaseObject::WriteProperties(stream);
    for (TBaseObject* item : items_)
        item->WriteBlock(stream);
}

void TListObject::ReadChild(QIODevice& stream, const QString& typeName, const QString& name)
{
    std::unique_ptr<TBaseObject> child(CreateChildObject(stream, typeName, name));
    if (!child)
        return;
    child->ReadBlock(stream);
    // The new child was never listed, so Add appends it without a scan.
    Add(child.release());
}

void TListObject::Clear(bool freeChildren)
{
    // Taken out first: destroying an item must not find it in this list again.
    std::vector<TBaseObject*> items;
    items.swap(items_);
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        TBaseObject* item = *it;
        if (item->Owner() == this)
            item->SetOwner(nullptr);
        if (freeChildren)
            delete item;
    }
    // The next Add grows the capacity again from zero by the grow step.
    capacity_ = 0;
}
