// SPDX-License-Identifier: Apache-2.0
#include "dsp/ssim_sums.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tests/vector_targets.h"

namespace {

// Four arrays of sums of `count` entries in one vector.
template <typename Sums, typename Value>
Sums SumsOf(std::vector<Value>& memory, size_t count) {
    // Clears the old contents and may move the memory, so sums handed out earlier for the same
    // vector must no longer be used. The arrays lie back to back: with a count of 88 the third
    // starts at entry 176.
    memory.assign(4 * count, Value{});
    return Sums{memory.data(), memory.data() + count, memory.data() + 2 * count,
                memory.data() + 3 * count};
}

// Block counts around the vector widths of every target, up to a 1920-wide plane's.
const size_t kBlockCounts[] = {1, 2, 3, 5, 9, 17, 88, 481};

// Follows the 8-bit path from end to end: four sample rows are summed by column, the columns by
// block, and two block rows then give one row of windows, each two blocks wide and two high.
TEST(SsimSums, EveryTargetGivesThePlainStepsFiguresOnEightBitSamples) {
    ForEachVectorTarget([] {
        // Seeded inside the lambda, so each target gets the same planes.
        std::mt19937 random(7);
        for (const size_t blocks : kBlockCounts) {
            const size_t width = 4 * blocks + 3;  // columns past the last block are left out
            std::vector<uint8_t> planeA(width * 8), planeB(width * 8);
            for (size_t i = 0; i < planeA.size(); ++i) {
                planeA[i] = static_cast<uint8_t>(random());
                // Staying within 8 of the other plane keeps the two alike, which the check for a
                // total above 0 relies on. Every fifth sample is 255, and sums over 255 wrap: 250
                // + 8 becomes 2.
                planeB[i] = i % 5 == 0 ? 255 : static_cast<uint8_t>(planeA[i] + random() % 9);
            }
            std::vector<int32_t> fast, plain, blockRows[2];
            for (int blockRow = 0; blockRow < 2; ++blockRow) {
                const uint8_t* rowsA[4];
                const uint8_t* rowsB[4];
                for (int r = 0; r < 4; ++r) {
                    // The second block row starts four sample rows down, so its row 1 is row 5 of
                    // the plane.
                    rowsA[r] = planeA.data() + (4 * blockRow + r) * width;
                    rowsB[r] = planeB.data() + (4 * blockRow + r) * width;
                }
                const SsimSums fastSums = SumsOf<SsimSums>(fast, width);
                SumColumns8(rowsA, rowsB, width, fastSums);
                SumColumns8Reference(rowsA, rowsB, width, SumsOf<SsimSums>(plain, width));
                EXPECT_EQ(fast, plain) << "width " << width;
                // Must run before the next pass, which clears and reuses the memory behind
                // `fastSums`. The block sums get a vector for each block row because both are
                // needed after the loop.
                SumBlocks8(fastSums, blocks, SumsOf<SsimSums>(blockRows[blockRow], blocks));
            }
            // Built by hand because SumsOf would set the finished sums back to zero.
            const SsimSums above{blockRows[0].data(), blockRows[0].data() + blocks,
                                 blockRows[0].data() + 2 * blocks,
                                 blockRows[0].data() + 3 * blocks};
            const SsimSums below{blockRows[1].data(), blockRows[1].data() + blocks,
                                 blockRows[1].data() + 2 * blocks,
                                 blockRows[1].data() + 3 * blocks};
            // A window takes two neighbouring blocks, so a row of n blocks has n - 1 windows.
            const double vector = SsimRowSum8(above, below, blocks - 1, 416.16f, 235963.44f);
            const double reference =
                SsimRowSum8Reference(above, below, blocks - 1, 416.16f, 235963.44f);
            // The allowance grows with the number of windows added up, as their rounding errors
            // do.
            EXPECT_NEAR(vector, reference, 1e-5 * static_cast<double>(blocks))
                << "blocks " << blocks;
            // A single block makes no window and the total is 0, so the strict bounds cannot hold
            // there.
            if (blocks > 1) {
                EXPECT_GT(reference, 0.0);
                EXPECT_LT(reference, static_cast<double>(blocks - 1));
            }
        }
    });
}

// Unrelated planes, planes close to each other, and two flat pairs whose samples have the top bit
// set. 32768 and 65535 would turn negative if a vector step took them for signed words.
enum DeepContent { DeepRandom, DeepNearby, DeepPeakAgainstZero, DeepPeakAgainstHalf };

struct DeepCase {
    const char* name;
    DeepContent content;
};

void PrintTo(const DeepCase& c, std::ostream* out) {
    *out << c.name;
}

class DeepSsimSumsTest : public ::testing::TestWithParam<DeepCase> {};

// Full 16-bit words, where the squares of a window need more than 32 bits: the vector sums are
// the reference's to the bit, and so is each window's SSIM; only their total is added up in
// another order.
TEST_P(DeepSsimSumsTest, EveryTargetGivesThePlainStepsFigures) {
    const DeepContent content = GetParam().content;
    ForEachVectorTarget([content] {
        std::mt19937 random(11);
        for (const size_t blocks : kBlockCounts) {
            const size_t width = 4 * blocks + 3;
            std::vector<uint16_t> planeA(width * 8), planeB(width * 8);
            for (size_t i = 0; i < planeA.size(); ++i) {
                const auto value = static_cast<uint16_t>(random());
                switch (content) {
                    case DeepRandom:
                        planeA[i] = value;
                        planeB[i] = static_cast<uint16_t>(random());
                        break;
                    case DeepNearby:
                        planeA[i] = value;
                        // Goes down from values above 65000 and up from the rest, so the planes
                        // differ by at most 499 and nothing wraps: the highest sum is 65000 + 499
                        // = 65499.
                        planeB[i] = static_cast<uint16_t>(value > 65000 ? value - random() % 500
                                                                        : value + random() % 500);
                        break;
                    case DeepPeakAgainstZero:
                        planeA[i] = 65535;
                        planeB[i] = 0;
                        break;
                    case DeepPeakAgainstHalf:
                        planeA[i] = 65535;
                        planeB[i] = 32768;
                        break;
                }
            }
            // Doubles hold these block sums exactly: the squares of 16 samples from both planes
            // stay under 32 * 65535^2, about 1.4e11, far below 2^53. That is why the sums can be
            // compared for equality.
            std::vector<double> fast[2], plain[2];
            SsimSums16 fastSums[2], plainSums[2];
            for (int blockRow = 0; blockRow < 2; ++blockRow) {
                const uint16_t* rowsA[4];
                const uint16_t* rowsB[4];
                for (int r = 0; r < 4; ++r) {
                    rowsA[r] = planeA.data() + (4 * blockRow + r) * width;
                    rowsB[r] = planeB.data() + (4 * blockRow + r) * width;
                }
                fastSums[blockRow] = SumsOf<SsimSums16>(fast[blockRow], blocks);
                plainSums[blockRow] = SumsOf<SsimSums16>(plain[blockRow], blocks);
                // Goes from samples to blocks in one step, without the column sums of the 8-bit
                // path. It is given blocks and not a width, so the three spare columns are not
                // part of the sums.
                SumBlocks16(rowsA, rowsB, blocks, fastSums[blockRow]);
                SumBlocks16Reference(rowsA, rowsB, blocks, plainSums[blockRow]);
                EXPECT_EQ(fast[blockRow], plain[blockRow]) << "blocks " << blocks;
            }
            // SSIM's usual 0.01 and 0.03 of the peak, squared, with factors for the 64 samples of
            // a window, as the figures are worked out from sums and not from means.
            const double c1 = 0.01 * 0.01 * 65535.0 * 65535 * 64;
            const double c2 = 0.03 * 0.03 * 65535.0 * 65535 * 64 * 63;
            // Each side uses its own block sums, so the two chains share nothing but the samples.
            const double vector = SsimRowSum16(fastSums[0], fastSums[1], blocks - 1, c1, c2);
            const double reference =
                SsimRowSum16Reference(plainSums[0], plainSums[1], blocks - 1, c1, c2);
            EXPECT_NEAR(vector, reference, 1e-14 * static_cast<double>(blocks))
                << "blocks " << blocks;
            // No window's figure is above 1. There is no lower bound here, since unrelated planes
            // can have a negative covariance and so a figure below 0.
            EXPECT_LE(reference, static_cast<double>(blocks - 1));
            if (content == DeepPeakAgainstZero) {
                // No variance and no covariance: each window is c1 / (s1^2 + c1).
                const double s1 = 64 * 65535.0;
                // Each window gives only about 1.56e-6, so the allowance is relative to the
                // result; a fixed one could hide a wrong figure.
                EXPECT_NEAR(reference, static_cast<double>(blocks - 1) * c1 / (s1 * s1 + c1),
                            1e-12 * reference);
            }
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Contents, DeepSsimSumsTest,
                         ::testing::Values(DeepCase{"Random", DeepRandom},
                                           DeepCase{"Nearby", DeepNearby},
                                           DeepCase{"PeakAgainstZero", DeepPeakAgainstZero},
                                           DeepCase{"PeakAgainstHalf", DeepPeakAgainstHalf}),
                         [](const ::testing::TestParamInfo<DeepCase>& info) {
                             return std::string(info.param.name);
                         });

// The whole-plane form holds sums far past what 64-bit products can take.
TEST(SsimOfSums, SumsOfAWholeDeepPlaneGiveTheExactFigure) {
    // 16384 x 7 samples: a all 65535, b all 32768.
    const int64_t count = 16384 * 7;
    const int64_t sumA = 65535 * count;
    const int64_t sumB = 32768 * count;
    // Times the count this is about 7.1e19, and the square of `sumA` is about 5.6e19, while a
    // signed 64-bit integer ends near 9.2e18. The LL suffixes are needed because 65535 * 65535 is
    // worked out before the 64-bit count joins in.
    const int64_t squares = (65535LL * 65535 + 32768LL * 32768) * count;
    const int64_t products = 65535LL * 32768 * count;
    const double n = static_cast<double>(count);
    // The same form as the window's constants, with n in place of 64 and n - 1 in place of 63.
    const double c1 = 0.01 * 0.01 * 65535.0 * 65535 * n;
    const double c2 = 0.03 * 0.03 * 65535.0 * 65535 * n * (n - 1);
    // Dividing the luminance fraction through by n * n turns its sums into means, so c1 is divided
    // by n * n too. The result is about 0.80001.
    const double meanA = 65535;
    const double meanB = 32768;
    // No variances: the figure is the luminance term alone.
    const double expected =
        (2 * meanA * meanB + c1 / (n * n)) / (meanA * meanA + meanB * meanB + c1 / (n * n));
    EXPECT_NEAR(SsimOfSums(sumA, sumB, squares, products, count, c1, c2), expected, 1e-12);
}

}  // namespace
