// SPDX-License-Identifier: Apache-2.0
// Test seam for LocalAlloc. Never called by the viewer.
#pragma once

namespace platform::testing {

// Makes the n-th LocalAlloc from now fail (1: the next one); the ones after it succeed again.
// 0 or less turns the seam off.
void FailAllocation(long n);
void ResetAllocationSeam();

// Blocks obtained from LocalAlloc and not yet freed: a test's leak check.
long LiveAllocations();

}  // namespace platform::testing
