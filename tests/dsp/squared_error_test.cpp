// SPDX-License-Identifier: Apache-2.0
#include "dsp/squared_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tests/vector_targets.h"

namespace {

// Checks sums of squared differences over 8-bit and 16-bit samples, and the decibel figure worked
// out from a mean squared error. The parameterised test fills its arrays once for each length and
// then compares the vector sums with the plain ones inside ForEachVectorTarget, so each target
// sums the same samples. The test of the largest differences needs no reference, since its totals
// follow from the count alone. PsnrOf is tested apart and takes a mean, not one of these sums.
struct LengthCase {
    const char* name;
    size_t count;
};

void PrintTo(const LengthCase& c, std::ostream* out) {
    *out << c.name;
}

class SquaredErrorSumTest : public ::testing::TestWithParam<LengthCase> {};

// Every length around the vector widths (the tail is summed apart) and past the point where the
// 8-bit lanes are emptied into the 64-bit totals.
TEST_P(SquaredErrorSumTest, TheVectorSumsEqualThePlainOnesOnRandomSamples) {
    const size_t count = GetParam().count;
    std::mt19937 random(static_cast<uint32_t>(count));
    // With a count of 0 these are empty and data() may be null, so the sums must cope with that.
    std::vector<uint8_t> a8(count), b8(count);
    std::vector<uint16_t> a16(count), b16(count);
    for (size_t i = 0; i < count; ++i) {
        a8[i] = static_cast<uint8_t>(random());
        b8[i] = static_cast<uint8_t>(random());
        a16[i] = static_cast<uint16_t>(random());
        b16[i] = static_cast<uint16_t>(random());
    }
    ForEachVectorTarget([&] {
        EXPECT_EQ(SquaredErrorSum8(a8.data(), b8.data(), count),
                  SquaredErrorSum8Reference(a8.data(), b8.data(), count));
        EXPECT_EQ(SquaredErrorSum16(a16.data(), b16.data(), count),
                  SquaredErrorSum16Reference(a16.data(), b16.data(), count));
    });
}

// The lengths sit on and beside multiples of 16 and 64. The longest is 786439 samples, whose last
// 7 are left over after whole groups of 64.
INSTANTIATE_TEST_SUITE_P(Lengths, SquaredErrorSumTest,
                         ::testing::Values(LengthCase{"Empty", 0}, LengthCase{"One", 1},
                                           LengthCase{"Fifteen", 15}, LengthCase{"Sixteen", 16},
                                           LengthCase{"Seventeen", 17}, LengthCase{"SixtyFive", 65},
                                           LengthCase{"CifLuma", 352 * 288},
                                           LengthCase{"PastTheFlush", 4096 * 64 * 3 + 7}),
                         [](const ::testing::TestParamInfo<LengthCase>& info) {
                             return std::string(info.param.name);
                         });

// The largest difference everywhere: totals far beyond 32 bits must come out exact.
TEST(SquaredErrorSum, LargestDifferencesSumExactlyBeyondThirtyTwoBits) {
    // 1048579 samples, with 3 beyond a power of two to leave a tail. The 8-bit total is about
    // 6.8e10, already over the 4.3e9 that 32 bits hold.
    const size_t count = (1u << 20) + 3;
    const std::vector<uint8_t> black8(count, 0), white8(count, 255);
    const std::vector<uint16_t> black16(count, 0), white16(count, 65535);
    ForEachVectorTarget([&] {
        EXPECT_EQ(SquaredErrorSum8(black8.data(), white8.data(), count),
                  uint64_t{count} * 255 * 255);
        // Swapping the planes turns the sign of every difference, which must not change the total.
        EXPECT_EQ(SquaredErrorSum8(white8.data(), black8.data(), count),
                  uint64_t{count} * 255 * 255);
        // One square of 65535 is 4294836225 and just fits in 32 unsigned bits, but two added
        // together do not. The expected product starts from the 64-bit count because 65535 * 65535
        // alone would overflow an int.
        EXPECT_EQ(SquaredErrorSum16(black16.data(), white16.data(), count),
                  uint64_t{count} * 65535 * 65535);
        EXPECT_EQ(SquaredErrorSum16(white16.data(), black16.data(), count),
                  uint64_t{count} * 65535 * 65535);
    });
}

// The figure is 10 * log10(peak^2 / mean square): 255^2 / 9 = 7225 gives 38.5884. A mean square
// equal to the squared peak gives a ratio of 1 and so 0 dB.
TEST(PsnrOf, PeakOverMeanSquareInDecibelsAndInfinityForNoError) {
    EXPECT_TRUE(std::isinf(PsnrOf(0.0, 255)));
    EXPECT_NEAR(PsnrOf(9.0, 255), 38.5884, 1e-4);
    EXPECT_NEAR(PsnrOf(1.0, 1023), 60.1975, 1e-4);
    EXPECT_DOUBLE_EQ(PsnrOf(65535.0 * 65535.0, 65535), 0.0);
}

}  // namespace
