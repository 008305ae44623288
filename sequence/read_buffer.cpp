// SPDX-License-Identifier: Apache-2.0
#include "sequence/read_buffer.h"

#include <cstddef>
#include <limits>

#include "platform/kernel/memory.h"

ReadBuffer::~ReadBuffer() {
    LocalFree(block_);
}

bool ReadBuffer::Reserve(uint64_t bytes) {
    if (bytes <= capacity_ && block_ != nullptr) {
        return true;
    }
    // The old block is freed before the new one is requested, so the two never coexist. LocalFree
    // returns null on success, and with capacity_ at 0 a failure below leaves the buffer empty.
    block_ = static_cast<BYTE*>(LocalFree(block_));
    capacity_ = 0;
    if (bytes > std::numeric_limits<size_t>::max()) {
        return false;
    }
    block_ = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, static_cast<size_t>(bytes)));
    if (block_ == nullptr) {
        return false;
    }
    capacity_ = bytes;
    return true;
}
