// SPDX-License-Identifier: Apache-2.0
// A growable block that file data is read into, for the readers that size their blocks as they
// go (the comparison's bands and frames). It comes from LocalAlloc like the plane buffers, so it
// starts on a page boundary once it holds a page or more, and reads into it copy at full speed.
#pragma once

#include <cstdint>

#include "platform/types.h"

class ReadBuffer {
  public:
    ReadBuffer() = default;
    ReadBuffer(const ReadBuffer&) = delete;
    ReadBuffer& operator=(const ReadBuffer&) = delete;
    ~ReadBuffer();

    // Makes room for `bytes` bytes; what it held before is not kept when it grows. Grows only:
    // a smaller request keeps the block. False when memory runs out (the buffer is then empty).
    bool Reserve(uint64_t bytes);

    BYTE* data() { return block_; }
    const BYTE* data() const { return block_; }

  private:
    BYTE* block_ = nullptr;
    uint64_t capacity_ = 0;
};
