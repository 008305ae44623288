// SPDX-License-Identifier: Apache-2.0
#include "sequence/read_buffer.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/testing/allocation_seam.h"

namespace {

// Tests that the read buffer grows on page boundaries, keeps its block when a request is smaller,
// and ends empty after a failed allocation. The memset calls write the full size asked for, so a
// block that is too short would be overrun. The allocation seam makes a chosen request fail and
// counts live blocks.
bool OnAPage(const BYTE* data) {
    return reinterpret_cast<uintptr_t>(data) % static_cast<uintptr_t>(sysconf(_SC_PAGESIZE)) == 0;
}

TEST(ReadBuffer, GrowsOnAPageBoundaryAndKeepsItsBlockForSmallerRequests) {
    ReadBuffer buffer;
    ASSERT_TRUE(buffer.Reserve(4u << 20));
    EXPECT_TRUE(OnAPage(buffer.data()));
    std::memset(buffer.data(), 1, 4u << 20);
    BYTE* const first = buffer.data();
    ASSERT_TRUE(buffer.Reserve(1u << 20));
    EXPECT_EQ(buffer.data(), first) << "a smaller request reuses the block";
    ASSERT_TRUE(buffer.Reserve(9u << 20));
    EXPECT_TRUE(OnAPage(buffer.data()));
    std::memset(buffer.data(), 2, 9u << 20);
}

TEST(ReadBuffer, OutOfMemoryLeavesItEmptyAndReleasesTheOldBlock) {
    const long live = platform::testing::LiveAllocations();
    {
        ReadBuffer buffer;
        ASSERT_TRUE(buffer.Reserve(1u << 16));
        // Counts from here, so it is the growth to 1 MiB that fails, not the first 64 KiB.
        platform::testing::FailAllocation(1);
        EXPECT_FALSE(buffer.Reserve(1u << 20));
        platform::testing::ResetAllocationSeam();
        EXPECT_EQ(buffer.data(), nullptr);
        EXPECT_EQ(platform::testing::LiveAllocations(), live);
        EXPECT_TRUE(buffer.Reserve(1u << 20)) << "a later request may succeed";
    }
    EXPECT_EQ(platform::testing::LiveAllocations(), live);
}

}  // namespace
