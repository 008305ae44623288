// SPDX-License-Identifier: Apache-2.0
// The allocation seam and the state it steers.
#include "platform/testing/allocation_seam.h"

#include <atomic>

#include "platform/kernel/kernel_seam_internal.h"

namespace {
std::atomic<long> allocationsUntilFailure{0};  // 0: never fail
}  // namespace

namespace platform {

bool AllocationRefused() {
    long left = allocationsUntilFailure.load();
    // Counted down once per allocation, whichever thread makes it: the n-th one fails.
    while (left > 0 && !allocationsUntilFailure.compare_exchange_weak(left, left - 1)) {
    }
    return left == 1;
}

std::atomic<long>& LiveBlocks() {
    static std::atomic<long> blocks{0};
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
