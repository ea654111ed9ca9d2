// A result plug-in for the tests: it answers every page with a fixed answers text naming the
// page, except page 0, for which it has no answers (null). It counts its loads and its calls.
#include <cstdint>
#include <string>

namespace {

int loads = 0;
int creates = 0;
int deletes = 0;
int nullDeletes = 0;
std::int32_t lastPage = -1;
std::u16string lastAlias;

struct TCountLoad {
    TCountLoad() { ++loads; }
} countLoad;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) const char16_t* CreateResultProc(void*, std::int32_t page, const char16_t* alias)
{
    ++creates;
    lastPage = page;
    lastAlias = alias ? alias : u"";
    if (page == 0)
        return nullptr;
    const std::u16string text = u"[Pregunta 1]=si\r\n[Página]=" + std::u16string(alias ? alias : u"");
    auto* copy = new char16_t[text.size() + 1];
    text.copy(copy, text.size());
    copy[text.size()] = 0;
    return copy;
}

__attribute__((visibility("default"))) void DeleteResultProc(const char16_t* result)
{
    ++deletes;
    if (!result)
        ++nullDeletes;
    delete[] result;
}

// What the test reads back: loads, creates, deletes, deletes of null, the last page.
__attribute__((visibility("default"))) void ResultPluginCounters(int* out)
{
    out[0] = loads;
    out[1] = creates;
    out[2] = deletes;
    out[3] = nullDeletes;
    out[4] = lastPage;
}
}
