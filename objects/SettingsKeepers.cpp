/*
 * Keeps numbered store callbacks of open windows in one map and runs them on demand.
 */
#include "objects/SettingsKeepers.h"

#include <map>

namespace {

struct TKeepers {
    int Last = 0;
    std::map<int, std::function<void()>> Stores;
};

TKeepers& Keepers()
{
    static TKeepers keepers;
    return keepers;
}

}  // namespace

int KeepSettingsOf(std::function<void()> store)
{
    TKeepers& keepers = Keepers();
    // Numbers only grow, so a forgotten one is never given again; stores run in registration
    // order.
    keepers.Stores.emplace(++keepers.Last, std::move(store));
    return keepers.Last;
}

void ForgetSettingsKeeper(int keeper) { Keepers().Stores.erase(keeper); }

void StoreKeptSettings()
{
    for (const auto& [keeper, store] : Keepers().Stores)
        store();
}
