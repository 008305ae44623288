// SPDX-License-Identifier: Apache-2.0
#include "dsp/split_pairs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "tests/vector_targets.h"

namespace {

// Lengths around the vector widths of every target: whole vectors, tails, and nothing written
// past the planes.
TEST(SplitPairs, EveryTargetSplitsAsTheReferenceAtEveryLength) {
    std::mt19937 random(5);
    // 300 pairs for a longest count of 299, filled once so that every target splits the same
    // bytes.
    std::vector<BYTE> pairs(2 * 300);
    for (BYTE& b : pairs) {
        b = static_cast<BYTE>(random());
    }
    ForEachVectorTarget([&] {
        for (size_t count :
             {size_t{0}, size_t{1}, size_t{31}, size_t{64}, size_t{65}, size_t{299}}) {
            // One guard byte follows each plane. It also keeps the vectors from being empty at
            // count 0, so data() always points at real memory.
            std::vector<BYTE> first(count + 1, 0xA5), second(count + 1, 0xA5);
            std::vector<BYTE> plainFirst(count + 1, 0xA5), plainSecond(count + 1, 0xA5);
            SplitPairs(pairs.data(), first.data(), second.data(), count);
            SplitPairsReference(pairs.data(), plainFirst.data(), plainSecond.data(), count);
            EXPECT_EQ(first, plainFirst) << "count " << count;
            EXPECT_EQ(second, plainSecond) << "count " << count;
            for (size_t i = 0; i < count; ++i) {
                // Checks against the source itself, as the reference could share a mistake: pair 3
                // is bytes 6 and 7, the first going to one plane and the second to the other.
                ASSERT_EQ(first[i], pairs[2 * i]) << "count " << count << " pair " << i;
                ASSERT_EQ(second[i], pairs[2 * i + 1]) << "count " << count << " pair " << i;
            }
            // Two splits that both ran one byte over could still compare equal above, so the guard
            // bytes are checked against their fill.
            ASSERT_EQ(first[count], 0xA5);
            ASSERT_EQ(second[count], 0xA5);
        }
    });
}

}  // namespace
