/*
 * Keeps a process-wide list of factory functions sorted by rank, and turns a block header's type
 * name into a new named object. List objects are built here directly, and every other type is
 * offered to the registered factories in rank order.
 */
#include "objects/ObjectFactory.h"

#include "objects/ListObject.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

std::vector<std::pair<int, TObjectFactoryFunc>>& Factories()
{
    static std::vector<std::pair<int, TObjectFactoryFunc>> factories;
    return factories;
}

}  // namespace

void RegisterObjectFactory(int rank, TObjectFactoryFunc factory)
{
    auto& list = Factories();
    // A factory already present is ignored even when it comes with another rank, so its first rank
    // stands.
    if (std::any_of(list.begin(), list.end(), [&](const auto& f) { return f.second == factory; }))
        return;
    list.emplace_back(rank, factory);
    // The sort is stable, so factories of equal rank are asked in the order they registered.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

void UnregisterObjectFactory(TObjectFactoryFunc factory)
{
    auto& list = Factories();
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& f) { return f.second == factory; }),
               list.end());
}

TBaseObject* CreateObjectByTypeName(const QString& typeName, const QString& name)
{
    TBaseObject* object = nullptr;
    // The library's own list type is built before any factory is asked, so no factory is consulted
    // for it.
    if (typeName == u"TListObject") {
        object = new TListObject(32);
    } else {
        // The first factory that returns an object wins, and later ones are not asked.
        for (const auto& [rank, factory] : Factories())
            if ((object = factory(typeName)) != nullptr)
                break;
    }
    if (object)
        object->SetName(name);
    return object;
}
