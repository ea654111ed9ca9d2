#include "platform/shell/AddressSpace.h"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>

bool AddressSpaceLimited()
{
    rlimit limit{};
    return ::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
}

void ShareArenasUnderALimit()
{
    if (AddressSpaceLimited())
        ::mallopt(M_ARENA_MAX, 2);
}

bool AddressSpaceRoom(std::size_t bytes)
{
    if (!AddressSpaceLimited())
        return true;
    // Reserved without memory behind it, which the limit counts all the same.
    void* block = ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (block == MAP_FAILED)
        return false;
    ::munmap(block, bytes);
    return true;
}
