#pragma once
// The memory of a program's syntax nodes. A long script is millions of small nodes made one
// after another and freed all together with their program: taking them in large blocks spares
// an allocation each (which grows costly as the heap fills with them) and their headers.
#include <cstddef>
#include <memory>
#include <vector>

class TScriptNodeArena {
public:
    TScriptNodeArena() = default;
    ~TScriptNodeArena();
    TScriptNodeArena(const TScriptNodeArena&) = delete;
    TScriptNodeArena& operator=(const TScriptNodeArena&) = delete;

    void* Allocate(std::size_t size);

    // The arena of the program being compiled on this thread, where the nodes made go.
    static TScriptNodeArena& Current();

    // Makes an arena the current one for its lifetime (compiles may nest).
    class TUse {
    public:
        explicit TUse(TScriptNodeArena& arena);
        ~TUse();
        TUse(const TUse&) = delete;
        TUse& operator=(const TUse&) = delete;

    private:
        TScriptNodeArena* saved_;
    };

private:
    using TBlock = std::unique_ptr<std::byte[]>;
    TBlock NewBlock(std::size_t size);

    std::vector<TBlock> blocks_;
    std::byte* next_ = nullptr;
    std::size_t left_ = 0;
};

// The base of the node families: nodes live in their program's arena and are freed with it,
// so deleting one only runs its destructor (and, under AddressSanitizer, marks its memory so
// that a use after the delete is still caught).
struct TScriptArenaNode {
    static void* operator new(std::size_t size) { return TScriptNodeArena::Current().Allocate(size); }
    static void operator delete(void* node, std::size_t size) noexcept;
};
