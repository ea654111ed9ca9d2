#pragma once
// The process's address space under a limit (ulimit -v, as a login profile may set it): kept for
// the memory the program uses, and asked for room before a library that ends the process when it
// finds none.
#include <cstddef>

// Under an address-space limit, lets the threads share two memory arenas instead of one each:
// every arena reserves 64 MB of address space, so a dozen threads would hold most of a gigabyte
// they never use, and a library that then finds none left ends the process. Called first in main,
// before any thread starts; without a limit nothing changes.
void ShareArenasUnderALimit();

// Whether the process runs under an address-space limit.
bool AddressSpaceLimited();

// Whether the address space has room for a block of the bytes given now; always without a limit.
bool AddressSpaceRoom(std::size_t bytes);
