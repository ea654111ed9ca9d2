/*
 * Holds the process's browser features under a reference count. The first EnableBrowserFeatures
 * switches both features on and applies them to the web settings, and the release that drops the
 * count to zero switches both off. A release with the count already at zero does nothing.
 */
#include "media/viewers/BrowserFeatures.h"

#include "platform/webengine/WebContent.h"

#include <mutex>

namespace {

struct TFeatureState {
    std::mutex Lock;
    int References = 0;
    TBrowserFeatures Features;
};

TFeatureState& State()
{
    static TFeatureState state;
    return state;
}

}  // namespace

void EnableBrowserFeatures()
{
    TFeatureState& state = State();
    std::lock_guard<std::mutex> lock(state.Lock);
    if (state.References++ == 0) {
        state.Features = TBrowserFeatures{true, true};
        ApplyWebSettings(TWebSettings{true, true});
    }
}

void ReleaseBrowserFeatures()
{
    TFeatureState& state = State();
    std::lock_guard<std::mutex> lock(state.Lock);
    if (state.References > 0 && --state.References == 0) {
        state.Features = TBrowserFeatures{};
        ApplyWebSettings(TWebSettings{});
    }
}

TBrowserFeatures BrowserFeatures()
{
    TFeatureState& state = State();
    std::lock_guard<std::mutex> lock(state.Lock);
    return state.Features;
}
