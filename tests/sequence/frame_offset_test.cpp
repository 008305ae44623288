// SPDX-License-Identifier: Apache-2.0
#include "sequence/frame_offset.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Checks how two sequences are paired frame by frame under an offset. Each case gives two lengths
// and an offset; the test compares the number of pairs from PairedFrameCount and, if there are
// pairs, the frames FrameOfPair gives for the first and the last one. Pairs count from 1, and
// FrameOfPair's first argument picks the sequence, 0 or 1.
struct PairCase {
    const char* name;
    uint64_t frames1;
    uint64_t frames2;
    int32_t offset;
    uint64_t pairs;
    // Pair 1's frame of each sequence, when there is a pair.
    uint64_t first1;
    uint64_t first2;
};

void PrintTo(const PairCase& c, std::ostream* out) {
    *out << c.name;
}

class PairedFrameCountTest : public ::testing::TestWithParam<PairCase> {};

TEST_P(PairedFrameCountTest, CountsTheFramesWhereBothExist) {
    const PairCase& c = GetParam();
    EXPECT_EQ(PairedFrameCount(c.frames1, c.frames2, c.offset), c.pairs);
    if (c.pairs > 0) {
        EXPECT_EQ(FrameOfPair(0, 1, c.offset), c.first1);
        EXPECT_EQ(FrameOfPair(1, 1, c.offset), c.first2);
        // The last pair is the last frame of one sequence or the other.
        const uint64_t last1 = FrameOfPair(0, c.pairs, c.offset);
        const uint64_t last2 = FrameOfPair(1, c.pairs, c.offset);
        // With lengths 5 and 20 and offset -3 there are 2 pairs, the last being frame 5 of the
        // first sequence and frame 2 of the second. One end is reached, which is enough here; the
        // two checks below refuse a count that runs past the other end.
        EXPECT_TRUE(last1 == c.frames1 || last2 == c.frames2) << last1 << ", " << last2;
        EXPECT_LE(last1, c.frames1);
        EXPECT_LE(last2, c.frames2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Offsets, PairedFrameCountTest,
    ::testing::Values(PairCase{"NoShiftTakesTheShorter", 10, 8, 0, 8, 1, 1},
                      PairCase{"SecondOnByTwo", 10, 12, 2, 10, 1, 3},
                      PairCase{"SecondOnCutsTheSecondsEnd", 10, 10, 2, 8, 1, 3},
                      PairCase{"SecondBackByOne", 10, 10, -1, 9, 2, 1},
                      PairCase{"SecondBackOfALongerSecond", 5, 20, -3, 2, 4, 1},
                      PairCase{"AllButOneFrameShiftedAway", 100, 100, 99, 1, 1, 100},
                      PairCase{"AllButOneFrameShiftedBack", 100, 100, -99, 1, 100, 1},
                      PairCase{"ShiftedPastTheSecondsEnd", 10, 3, 3, 0, 0, 0},
                      PairCase{"ShiftedPastTheFirstsEnd", 2, 10, -2, 0, 0, 0},
                      PairCase{"NothingToShift", 0, 0, 1, 0, 0, 0},
                      PairCase{"LongestCountable", 0xFFFFFFFFull, 0xFFFFFFFFull, -99,
                               0xFFFFFFFFull - 99, 100, 1}),
    [](const ::testing::TestParamInfo<PairCase>& info) { return std::string(info.param.name); });

}  // namespace
