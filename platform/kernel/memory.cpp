#include "platform/kernel/memory.h"

#include <cstdlib>

#include "platform/kernel/kernel_seam_internal.h"

// Allocates and frees C heap blocks while keeping a count of live ones, which goes up only when an
// allocation succeeds.
HLOCAL LocalAlloc(UINT flags, size_t bytes) {
    if (platform::AllocationRefused()) {
        return nullptr;
    }
    // malloc(0) may return null, which callers would take for failure.
    const size_t size = bytes == 0 ? 1 : bytes;
    void* block = (flags & LMEM_ZEROINIT) != 0 ? std::calloc(1, size) : std::malloc(size);
    if (block != nullptr) {
        ++platform::LiveBlocks();
    }
    return block;
}

HLOCAL LocalFree(HLOCAL memory) {
    if (memory != nullptr) {
        --platform::LiveBlocks();
        std::free(memory);
    }
    return nullptr;
}
