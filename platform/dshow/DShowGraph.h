#pragma once
// The filter graph manager and the registry of filter classes it builds graphs from.
#include "platform/dshow/DShowInterfaces.h"

#include <vector>

constexpr unsigned MERIT_PREFERRED = 0x800000;
constexpr unsigned MERIT_NORMAL = 0x600000;
constexpr unsigned MERIT_DO_NOT_USE = 0x200000;  // made only when asked for by class

// A class of filters: Render tries classes of higher merit first, among those whose inputs
// take the type (GUID_NULL in a registered type takes any value).
struct TFilterClass {
    CLSID Clsid;
    QString Name;
    unsigned Merit = MERIT_NORMAL;
    std::vector<TMediaType> Inputs;
    std::function<TComPtr<IBaseFilter>()> Create;
};

// The built-in classes (splitter, renderers) are there from the start.
void RegisterFilterClass(const TFilterClass& cls);
void UnregisterFilterClass(const CLSID& clsid);
// A filter of the registered class, or REGDB_E_CLASSNOTREG.
HRESULT CoCreateFilter(const CLSID& clsid, IBaseFilter** filter);
// A new graph manager (CLSID_FilterGraph); its clock comes from CreateGraphClock.
HRESULT CreateFilterGraph(IFilterGraph** graph);

// Test hook: called on the graph's thread after each filter it pauses (none when empty), so
// that a test can widen the time between one filter's pause and the next.
void SetAfterFilterPauseHook(std::function<void(IBaseFilter*)> hook);
