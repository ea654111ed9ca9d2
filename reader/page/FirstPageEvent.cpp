#include "reader/page/FirstPageEvent.h"

#include <map>
#include <utility>

namespace {

struct TListeners {
    int LastId = 0;
    std::map<int, std::function<void()>> Waiting;  // in the order they were added
};

TListeners& Listeners()
{
    static TListeners listeners;
    return listeners;
}

}  // namespace

int ListenFirstPagePainted(std::function<void()> listener)
{
    TListeners& listeners = Listeners();
    listeners.Waiting.emplace(++listeners.LastId, std::move(listener));
    return listeners.LastId;
}

void ForgetFirstPageListener(int id) { Listeners().Waiting.erase(id); }

void RaiseFirstPagePainted()
{
    // A listener may add another, which waits for the next raise.
    for (auto& [id, listener] : std::exchange(Listeners().Waiting, {}))
        listener();
}
