// SPDX-License-Identifier: Apache-2.0
#include "platform/kernel/memory.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/kernel/kernel_seam_internal.h"

namespace {

size_t PageBytes() {
    static const size_t page = [] {
        const long bytes = sysconf(_SC_PAGESIZE);
        return bytes > 0 ? static_cast<size_t>(bytes) : size_t{4096};
    }();
    return page;
}

// The C library puts a large block 16 bytes past a page boundary (its header comes first). A
// read() into such a block copies at a fraction of the speed it reaches into a page-aligned one,
// and frames are read into these blocks up to a hundred times a second.
void* AllocatePageAligned(size_t size, bool zeroed) {
    void* block = nullptr;
    if (posix_memalign(&block, PageBytes(), size) != 0) {
        return nullptr;
    }
    if (zeroed) {
        std::memset(block, 0, size);
    }
    return block;
}

}  // namespace

HLOCAL LocalAlloc(UINT flags, size_t bytes) {
    if (platform::AllocationRefused()) {
        return nullptr;
    }
    const size_t size = bytes == 0 ? 1 : bytes;
    const bool zeroed = (flags & LMEM_ZEROINIT) != 0;
    void* block = nullptr;
    if (size >= PageBytes()) {
        block = AllocatePageAligned(size, zeroed);
    } else {
        block = zeroed ? std::calloc(1, size) : std::malloc(size);
    }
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
