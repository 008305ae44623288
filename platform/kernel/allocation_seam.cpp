// SPDX-License-Identifier: Apache-2.0
// The allocation seam and the state it steers.
#include "platform/testing/allocation_seam.h"

#include "platform/kernel/kernel_seam_internal.h"

namespace {
long allocationsUntilFailure = 0;  // 0: never fail
}  // namespace

namespace platform {

bool AllocationRefused() {
    return allocationsUntilFailure > 0 && --allocationsUntilFailure == 0;
}

long& LiveBlocks() {
    static long blocks = 0;
    return blocks;
}

}  // namespace platform

namespace platform::testing {

void FailAllocation(long n) {
    allocationsUntilFailure = n > 0 ? n : 0;
}

void ResetAllocationSeam() {
    allocationsUntilFailure = 0;
}

long LiveAllocations() {
    return platform::LiveBlocks();
}

}  // namespace platform::testing
