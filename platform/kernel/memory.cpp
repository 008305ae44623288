#include "platform/kernel/memory.h"

#include <cstdlib>

#include "platform/testing/allocation_seam.h"

namespace {
long allocationsUntilFailure = 0;  // 0: never fail
long liveBlocks = 0;
}  // namespace

HLOCAL LocalAlloc(UINT flags, size_t bytes) {
    if (allocationsUntilFailure > 0 && --allocationsUntilFailure == 0) {
        return nullptr;
    }
    const size_t size = bytes == 0 ? 1 : bytes;
    void* block = (flags & LMEM_ZEROINIT) != 0 ? std::calloc(1, size) : std::malloc(size);
    if (block != nullptr) {
        ++liveBlocks;
    }
    return block;
}

HLOCAL LocalFree(HLOCAL memory) {
    if (memory != nullptr) {
        --liveBlocks;
        std::free(memory);
    }
    return nullptr;
}

namespace platform::testing {

void FailAllocation(long n) { allocationsUntilFailure = n > 0 ? n : 0; }

void ResetAllocationSeam() { allocationsUntilFailure = 0; }

long LiveAllocations() { return liveBlocks; }

}  // namespace platform::testing
