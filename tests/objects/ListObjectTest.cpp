/*
 * Tests TListObject, the object factory and TObjectBinaryList. Named makes a TBaseObject with a
 * given name, and Names reads the list's names back in order, so most checks compare name lists. A
 * list grows its capacity by its step, and the first list an object joins becomes its owner;
 * deleting an owned object takes it out of that list. The factory test registers lambda factories
 * by rank and unregisters them at the end, and the binary list tests use Counted to count live
 * objects.
 */
#include "objects/BinaryList.h"
#include "objects/ListObject.h"
#include "objects/ObjectFactory.h"
#include "platform/vcl/SysUtils.h"
#include "tests/objects/TestItem.h"

#include <gtest/gtest.h>

namespace {

TBaseObject* Named(const char* name)
{
    auto* o = new TBaseObject;
    o->Name = QString::fromUtf8(name);
    return o;
}

QStringList Names(const TListObject& list)
{
    QStringList names;
    for (int i = 0; i < list.Count(); ++i)
        names << list.GetItem(i)->Name;
    return names;
}

TEST(ListObject, AddGrowsByStepAndKeepsIndexOfPresentObject)
{
    TListObject list(2);
    TBaseObject* a = Named("a");
    // nullptr is refused with -1. Capacity goes from 2 to 4 only when a third item arrives, and
    // adding a present object returns its existing index without raising Count.
    EXPECT_EQ(list.Add(nullptr), -1);
    EXPECT_EQ(list.Add(a), 0);
    EXPECT_EQ(list.Capacity(), 2);
    EXPECT_EQ(list.Add(Named("b")), 1);
    EXPECT_EQ(list.Add(Named("c")), 2);
    EXPECT_EQ(list.Capacity(), 4);
    EXPECT_EQ(list.Add(a), 0);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(a->Owner(), &list);
}

TEST(ListObject, AddNewAppendsWithoutLookingAndGrowsByStep)
{
    TListObject list(2);
    EXPECT_EQ(list.AddNew(nullptr), -1);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list.AddNew(Named(QByteArray::number(i).constData())), i);
    // Five items with step 2 need capacity 6: 2, then 4, then 6.
    EXPECT_EQ(list.Capacity(), 6);
    EXPECT_EQ(Names(list), (QStringList{"0", "1", "2", "3", "4"}));
    EXPECT_EQ(list.GetItem(4)->Owner(), &list);
}

TEST(ListObject, FirstListOwnsAndDestroyedItemLeavesOnlyItsOwner)
{
    TListObject first, second;
    TBaseObject* shared = Named("shared");
    first.Add(Named("x"));
    first.Add(shared);
    first.Add(Named("y"));
    // shared sits in both lists, but its owner stays the first list that took it.
    second.Add(shared);
    EXPECT_EQ(shared->Owner(), &first);
    // Leaving a list that does not own it keeps the owner link.
    second.Remove(shared, false);
    EXPECT_EQ(shared->Owner(), &first);
    delete shared;
    // Deleting an owned object removes it from its owner's list.
    EXPECT_EQ(Names(first), (QStringList{"x", "y"}));
}

TEST(ListObject, FindByNameIgnoresCaseAndPrefersTheLast)
{
    TListObject list;
    list.Add(Named("ABC"));
    list.Add(Named("x"));
    TBaseObject* third = Named("Abc");
    list.Add(third);
    // Matching ignores case and the last match wins, so "abc" finds the third item rather than
    // "ABC".
    EXPECT_EQ(list.FindByName(u"abc"), third);
    EXPECT_TRUE(list.ContainsName(u"X"));
    EXPECT_EQ(list.FindByName(u"zz"), nullptr);
}

TEST(ListObject, MoveTable)
{
    struct Case {
        int from, to;
        bool ok;
        QStringList after;
    };
    // A target of -1 moves to the end, moving onto the same index is refused, and a source or
    // target outside 0..2 fails with the order unchanged.
    const Case cases[] = {
        {0, -1, true, {"b", "c", "a"}}, {1, 1, false, {"a", "b", "c"}},  {2, 0, true, {"c", "a", "b"}},
        {3, 0, false, {"a", "b", "c"}}, {-1, 0, false, {"a", "b", "c"}}, {0, 3, false, {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        TListObject list;
        for (const char* n : {"a", "b", "c"})
            list.Add(Named(n));
        EXPECT_EQ(list.Move(c.from, c.to), c.ok) << c.from << "->" << c.to;
        EXPECT_EQ(Names(list), c.after) << c.from << "->" << c.to;
    }
}

TEST(ListObject, DeleteOutsideRangeDoesNothingAndClearHonoursFreeing)
{
    TListObject list;
    TBaseObject* a = Named("a");
    TBaseObject* b = Named("b");
    list.Add(a);
    list.Add(b);
    list.Delete(2, true);
    list.Delete(-1, true);
    EXPECT_EQ(list.Count(), 2);
    // Deleting without freeing clears the owner link but leaves the object alive.
    list.Delete(0, false);
    EXPECT_EQ(a->Owner(), nullptr);
    EXPECT_EQ(Names(list), QStringList{"b"});
    list.Clear(false);
    EXPECT_EQ(list.Count(), 0);
    // Clear releases the storage as well, so capacity drops to 0; since nothing was freed, a and b
    // are deleted by hand below.
    EXPECT_EQ(list.Capacity(), 0);
    EXPECT_EQ(b->Owner(), nullptr);
    delete a;
    delete b;
}

TEST(ListObject, SortUsesNamesByDefaultAndSurvivesAnInconsistentComparison)
{
    TListObject list;
    for (const char* n : {"delta", "Alpha", "charlie", "Bravo", "echo"})
        list.Add(Named(n));
    list.Sort();
    EXPECT_EQ(Names(list), (QStringList{"Alpha", "Bravo", "charlie", "delta", "echo"}));

    for (int i = 0; i < 60; ++i)
        list.Add(Named("n"));
    // The comparator answers -1, 0 or 1 at random, and the sort must still finish with all 65
    // items present.
    list.Sort([](TListObject*, TBaseObject*, TBaseObject*) { return std::rand() % 3 - 1; });
    EXPECT_EQ(list.Count(), 65);
}

TEST(ListObject, CloneOfUnknownTypeIsNoneAndCloneOutlivesItsOriginalsList)
{
    TBaseObject plain;
    // A plain TBaseObject clones to nullptr.
    EXPECT_EQ(plain.Clone(), nullptr);

    TestFactoryScope factory;
    auto* list = new TListObject;
    auto* original = new TTestItem;
    original->Name = "orig";
    original->Caption = "hello";
    list->Add(original);
    std::unique_ptr<TBaseObject> clone(original->Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->Name, "orig");
    EXPECT_EQ(static_cast<TTestItem*>(clone.get())->Caption, "hello");
    // The clone has the owner as back link without being in the list.
    EXPECT_EQ(clone->Owner(), list);
    EXPECT_EQ(list->Count(), 1);
    delete list;
    // Freeing the list also clears the clone's back link.
    EXPECT_EQ(clone->Owner(), nullptr);
    clone.reset();  // must not touch the freed list
}

TEST(ListObject, DestroyingAnAssignedCopyLeavesTheListUnchanged)
{
    TestFactoryScope factory;
    TListObject list;
    auto* original = new TTestItem;
    list.Add(original);
    auto* copy = new TTestItem;
    // Assign fills a separate object; deleting that copy must not take the original out of the
    // list.
    copy->Assign(*original);
    delete copy;
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetItem(0), original);
}

TEST(ObjectFactory, KnowsListObjectAndAsksRegisteredFactoriesInRankOrder)
{
    std::unique_ptr<TBaseObject> list(CreateObjectByTypeName("TListObject", "Items"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Name, "Items");
    // A list made by the factory gets the grow step 32, and type names are matched
    // case-sensitively.
    EXPECT_EQ(static_cast<TListObject*>(list.get())->GrowStep(), 32);
    EXPECT_EQ(CreateObjectByTypeName("tlistobject", ""), nullptr);
    EXPECT_EQ(CreateObjectByTypeName("TNobody", ""), nullptr);

    // Static, so the captureless lambdas below can change it.
    static int asked;
    asked = 0;
    auto style = [](const QString&) -> TBaseObject* {
        asked = 2;
        return nullptr;
    };
    auto control = [](const QString& t) -> TBaseObject* {
        asked = 1;
        return t == u"TTestItem" ? new TTestItem : nullptr;
    };
    RegisterObjectFactory(kStyleFactoryRank, style);
    RegisterObjectFactory(kControlFactoryRank, control);
    std::unique_ptr<TBaseObject> item(CreateObjectByTypeName("TTestItem", "n"));
    EXPECT_EQ(asked, 1) << "the control factory is asked before the style factory";
    EXPECT_NE(item, nullptr);
    // Unregistering both keeps them from answering in later tests.
    UnregisterObjectFactory(style);
    UnregisterObjectFactory(control);
}

class Counted : public TObject {
public:
    // Counts itself in *alive for as long as it exists.
    explicit Counted(int* alive) : alive_(alive) { ++*alive_; }
    ~Counted() override { --*alive_; }
private:
    int* alive_;
};

TEST(ObjectBinaryList, FindsByCaseSensitiveKeyAndRefusesDuplicates)
{
    TObjectBinaryList tree;
    TObject a, b, c, other;
    tree.Add("B", &b);
    tree.Add("A", &a);
    tree.Add("C", &c);
    EXPECT_EQ(tree.Find("A"), &a);
    EXPECT_EQ(tree.Find("B"), &b);
    EXPECT_EQ(tree.Find("C"), &c);
    // Keys are case-sensitive: "b" does not find "B".
    EXPECT_EQ(tree.Find("b"), nullptr);
    tree.Add("Title", &a);
    try {
        tree.Add("Title", &other);
        FAIL() << "a duplicate key must raise";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Ya existe la clave Title");
    }
    // The duplicate raises an Exception, and the first value stays under the key.
    EXPECT_EQ(tree.Find("Title"), &a);
}

TEST(ObjectBinaryList, ClearFreesOnlyWhenOwning)
{
    int alive = 0;
    {
        TObjectBinaryList tree;
        Counted kept(&alive);
        tree.Add("k", &kept);
        // Without OwnsObjects, Clear leaves the objects alive.
        tree.Clear();
        EXPECT_EQ(alive, 1);
        tree.Add("k", &kept);  // a cleared tree takes the same keys again
        tree.Clear();
    }
    TObjectBinaryList owning;
    owning.OwnsObjects = true;
    for (int i = 0; i < 2000; ++i)
        owning.Add(QStringLiteral("%1").arg(i, 6, 10, QChar('0')), new Counted(&alive));
    EXPECT_EQ(alive, 2000);
    // With OwnsObjects set, Clear frees every object, bringing the count back to 0.
    owning.Clear();
    EXPECT_EQ(alive, 0);
}

}  // namespace
