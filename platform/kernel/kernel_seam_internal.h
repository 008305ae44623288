// SPDX-License-Identifier: Apache-2.0
// What the kernel's calls share with their test seams (platform/testing/), which steer and
// count them. Internal to platform/.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "platform/kernel/resource.h"

namespace platform {

// LocalAlloc: whether the seam makes this allocation fail, and the blocks not yet freed. The
// counts here are kept by calls that the reader and the comparison's workers make at the same
// time as the main thread.
bool AllocationRefused();
std::atomic<long>& LiveBlocks();

// The file calls made so far and the handles not yet closed.
struct FileCounts {
    std::atomic<long> reads{0};
    std::atomic<long> seeks{0};
    std::atomic<long> openHandles{0};
};
FileCounts& FileCalls();

// The line GetCommandLineA gives in place of the process's own; nullptr when none is set.
std::string* CommandLineOverride();

// Resources that tests put before the program's (the last one given wins); a hidden one is
// not found at all.
struct ResourceOverride {
    LPCSTR type;
    LPCSTR name;
    bool hidden;
    ProgramResource resource;
};
std::vector<ResourceOverride>& ResourceOverrides();

}  // namespace platform
