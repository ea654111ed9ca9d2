#include "platform/script/ScriptArena.h"

#include <algorithm>
#include <sanitizer/asan_interface.h>
#include <mutex>
#include <stdexcept>

namespace {

constexpr std::size_t kAlign = alignof(std::max_align_t);
static_assert(kAlign <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
// Blocks of this size stay under the size that malloc maps on its own.
constexpr std::size_t kBlock = 64 * 1024;
// Freed blocks kept for the next compile: a page's script is compiled again and again, and
// memory given back to the system would be faulted in afresh every time.
constexpr std::size_t kKeptBlocks = 16;

thread_local TScriptNodeArena* current = nullptr;

struct TSpareBlocks {
    std::mutex lock;
    std::vector<std::unique_ptr<std::byte[]>> blocks;
};

// Never destroyed: a program freed during the process's exit may still give its blocks back.
TSpareBlocks& SpareBlocks()
{
    static auto* spare = new TSpareBlocks;
    return *spare;
}

}  // namespace

TScriptNodeArena::~TScriptNodeArena()
{
    TSpareBlocks& spare = SpareBlocks();
    std::lock_guard lock(spare.lock);
    for (TBlock& block : blocks_)
        if (spare.blocks.size() < kKeptBlocks) {
            ASAN_POISON_MEMORY_REGION(block.get(), kBlock);  // nothing may reach a node through it
            spare.blocks.push_back(std::move(block));
        } else {
            ASAN_UNPOISON_MEMORY_REGION(block.get(), kBlock);
        }
}

TScriptNodeArena::TBlock TScriptNodeArena::NewBlock(std::size_t size)
{
    if (size == kBlock) {
        TSpareBlocks& spare = SpareBlocks();
        std::lock_guard lock(spare.lock);
        if (!spare.blocks.empty()) {
            TBlock block = std::move(spare.blocks.back());
            spare.blocks.pop_back();
            return block;
        }
    }
    return TBlock(new std::byte[size]);
}

void* TScriptNodeArena::Allocate(std::size_t size)
{
    size = (size + kAlign - 1) & ~(kAlign - 1);
    if (size > left_) {
        const std::size_t block = std::max(size, kBlock);
        blocks_.push_back(NewBlock(block));
        next_ = blocks_.back().get();
        left_ = block;
    }
    void* at = next_;
    next_ += size;
    left_ -= size;
    ASAN_UNPOISON_MEMORY_REGION(at, size);  // a block kept from an earlier program
    return at;
}

void TScriptArenaNode::operator delete(void* node, std::size_t size) noexcept { ASAN_POISON_MEMORY_REGION(node, size); }

TScriptNodeArena& TScriptNodeArena::Current()
{
    // Nodes are made only while a program compiles: one made elsewhere would have no owner.
    if (!current)
        throw std::logic_error("script node made outside a compilation");
    return *current;
}

TScriptNodeArena::TUse::TUse(TScriptNodeArena& arena) : saved_(current) { current = &arena; }

TScriptNodeArena::TUse::~TUse() { current = saved_; }
