#pragma once
// The library may be unloaded only when none of its objects lives and no class factory is
// locked; every object of the library counts itself here.
#include <atomic>

class TLibraryObject {
public:
    TLibraryObject() { ++Live(); }
    TLibraryObject(const TLibraryObject&) : TLibraryObject() {}
    ~TLibraryObject() { --Live(); }

    static std::atomic<int>& Live()
    {
        static std::atomic<int> live{0};
        return live;
    }
    static std::atomic<int>& Locks()
    {
        static std::atomic<int> locks{0};
        return locks;
    }
};
