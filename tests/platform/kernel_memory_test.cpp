// SPDX-License-Identifier: Apache-2.0
#include "platform/kernel/memory.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <thread>
#include <vector>

#include "platform/testing/allocation_seam.h"

namespace {

struct BlockCase {
    const char* name;
    size_t bytes;
    bool pageAligned;
};

void PrintTo(const BlockCase& c, std::ostream* out) {
    *out << c.name;
}

class LocalAllocTest : public ::testing::TestWithParam<BlockCase> {};

// The C library would put these blocks 16 bytes past a page, where reads into them are slow.
TEST_P(LocalAllocTest, LargeBlocksStartOnAPageAndZeroInitFillsThem) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    for (const UINT flags : {UINT{LPTR}, UINT{LMEM_FIXED}}) {
        auto* block = static_cast<unsigned char*>(LocalAlloc(flags, GetParam().bytes));
        ASSERT_NE(block, nullptr);
        if (GetParam().pageAligned) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % page, 0u);
        }
        if (flags == LPTR) {
            size_t nonZero = 0;
            for (size_t i = 0; i < GetParam().bytes; ++i) {
                nonZero += block[i] != 0 ? 1 : 0;
            }
            EXPECT_EQ(nonZero, 0u);
        }
        std::memset(block, 0xA5, GetParam().bytes);  // the whole block is ours to write
        EXPECT_EQ(LocalFree(block), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, LocalAllocTest,
                         ::testing::Values(BlockCase{"Small", 100, false},
                                           BlockCase{"OnePage", 4096, true},
                                           BlockCase{"CifLuma", 352 * 288, true},
                                           BlockCase{"UhdDeepLuma", 3840 * 2160 * 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The frame reader and the comparison's workers allocate while the main thread does: the count
// of live blocks that the leak checks read must not lose a single one of them.
TEST(LocalAllocCount, StaysTrueWhileThreadsAllocateAtOnce) {
    const long before = platform::testing::LiveAllocations();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 100000; ++i) {
                LocalFree(LocalAlloc(LMEM_FIXED, 16));
            }
        });
    }
    std::vector<HLOCAL> kept;
    for (int i = 0; i < 1000; ++i) {
        kept.push_back(LocalAlloc(LMEM_FIXED, 16));
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(platform::testing::LiveAllocations(), before + 1000);
    for (HLOCAL block : kept) {
        LocalFree(block);
    }
    EXPECT_EQ(platform::testing::LiveAllocations(), before);
}

}  // namespace
