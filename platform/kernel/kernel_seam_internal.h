// SPDX-License-Identifier: Apache-2.0
// What the kernel's calls share with their test seams (platform/testing/), which steer and
// count them. Internal to platform/.
#pragma once

#include <string>
#include <vector>

#include "platform/kernel/resource.h"

namespace platform {

// LocalAlloc: whether the seam makes this allocation fail, and the blocks not yet freed.
bool AllocationRefused();
long& LiveBlocks();

// The file calls made so far and the handles not yet closed.
struct FileCounts {
    long reads = 0;
    long seeks = 0;
    long openHandles = 0;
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
