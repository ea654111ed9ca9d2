// A program with as many threads as the reader runs, each with memory of its own, that then asks
// for one large block, as a drawing does: exit 0 when it gets it. Built without the sanitizers,
// to run under an address-space limit.
#include "platform/shell/AddressSpace.h"

#include <cstdio>
#include <cstdlib>
#include <latch>
#include <thread>
#include <vector>

int main()
{
    ShareArenasUnderALimit();
    constexpr int kThreads = 24;
    std::latch allocated(kThreads);
    std::latch done(1);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&] {
            void* own = std::malloc(4096);
            allocated.count_down();
            done.wait();
            std::free(own);
        });
    allocated.wait();
    void* block = std::malloc(std::size_t(384) << 20);
    done.count_down();
    for (std::thread& thread : threads)
        thread.join();
    std::printf("%s\n", block ? "block" : "no block");
    std::free(block);
    return block ? 0 : 1;
}
