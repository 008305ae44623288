// SPDX-License-Identifier: Apache-2.0
#include "dsp/gather_samples.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

// A row of `samples` samples, and `count` positions from `first` on: `step` apart, or, with a
// step of 0, the positions a shrink by samples / count takes (not evenly apart).
struct GatherCase {
    const char* name;
    size_t samples;
    int32_t first;
    // Also the value EvenStepOf must find for the table, so a case with step 0 has to give
    // positions whose gaps differ.
    int32_t step;
    size_t count;
};

// googletest finds this overload through the argument's type and prints the case's name in its
// messages.
void PrintTo(const GatherCase& c, std::ostream* out) {
    *out << c.name;
}

std::vector<int32_t> PositionsOf(const GatherCase& c) {
    std::vector<int32_t> positions(c.count);
    for (size_t i = 0; i < c.count; ++i) {
        // The product comes before the division, so the fraction carries over from one position to
        // the next. With 602 samples and a count of 320 the positions start 0, 1, 3, 5 and end at
        // 319 * 602 / 320 = 600, inside the row. Dividing first would give a step of 1 throughout.
        positions[i] = c.step > 0
                           ? c.first + c.step * static_cast<int32_t>(i)
                           : c.first + static_cast<int32_t>(i * (c.samples - c.first) / c.count);
    }
    return positions;
}

class GatherSamplesTest : public ::testing::TestWithParam<GatherCase> {};

// Rows exactly as long as their samples: a load past the last one is a fault the sanitizer sees.
TEST_P(GatherSamplesTest, BytesAndWordsMatchTheirReferences) {
    const GatherCase& c = GetParam();
    const std::vector<int32_t> positions = PositionsOf(c);
    const int32_t step = EvenStepOf(positions.data(), positions.size());
    EXPECT_EQ(step, c.step);
    // Seeded from the case, so a failing case fails again on the same bytes.
    std::mt19937 random(static_cast<uint32_t>(c.samples * 31 + c.count));
    for (const size_t bytes : {1, 2}) {
        std::vector<uint8_t> row(c.samples * bytes);
        for (uint8_t& byte : row) {
            byte = static_cast<uint8_t>(random());
        }
        // The two outputs start with different fills, so a byte that neither gather writes still
        // shows as a difference.
        std::vector<uint8_t> fast(c.count * bytes, 0xA5);
        std::vector<uint8_t> plain(c.count * bytes, 0x5A);
        if (bytes == 1) {
            GatherBytes(row.data(), c.samples, positions.data(), c.count, step, fast.data());
            GatherBytesReference(row.data(), positions.data(), c.count, plain.data());
        } else {
            // The word forms take byte pointers as well, but the length, the positions, the count
            // and the step stay in samples.
            GatherWords(row.data(), c.samples, positions.data(), c.count, step, fast.data());
            GatherWordsReference(row.data(), positions.data(), c.count, plain.data());
        }
        EXPECT_EQ(fast, plain) << bytes << " bytes a sample";
        for (size_t i = 0; i < c.count; ++i) {
            // Holds the reference itself to the row, so that an error shared by both gathers is
            // caught. For words this looks at the first byte of each sample.
            ASSERT_EQ(plain[i * bytes], row[static_cast<size_t>(positions[i]) * bytes]) << i;
        }
    }
}

// The ends matter most here: 1920 * 2 = 3840 is the very last of 3841 samples, while 1 + 1918 * 2
// = 3837 leaves two of 3840 after it. A single position counts as step 1.
INSTANTIATE_TEST_SUITE_P(
    Tables, GatherSamplesTest,
    ::testing::Values(
        GatherCase{"Copy", 1000, 0, 1, 1000}, GatherCase{"CopyFromOdd", 1001, 7, 1, 990},
        GatherCase{"HalvedToTheLastSample", 3841, 0, 2, 1921},
        GatherCase{"HalvedEndingOneShort", 3840, 1, 2, 1919}, GatherCase{"Thirds", 2000, 2, 3, 666},
        GatherCase{"QuarteredToTheLastSample", 7681, 0, 4, 1921},
        GatherCase{"QuarteredFromOdd", 7680, 3, 4, 1919},
        GatherCase{"FewerThanAVector", 9, 1, 2, 4}, GatherCase{"OneSample", 5, 4, 1, 1},
        GatherCase{"ShrunkByANonWholeFactor", 602, 0, 0, 320},
        GatherCase{"ShrunkByFivePointSomething", 7680, 0, 0, 1400}),
    [](const ::testing::TestParamInfo<GatherCase>& info) { return std::string(info.param.name); });

TEST(EvenStepOfTest, TablesNotEvenlyApartOrTooSparseHaveNone) {
    // Only the last gap differs, so all four have no step but the first three have a step of 2.
    const int32_t uneven[] = {0, 2, 4, 7};
    const int32_t five[] = {0, 5, 10};
    const int32_t still[] = {3, 3};
    EXPECT_EQ(EvenStepOf(uneven, 4), 0);
    EXPECT_EQ(EvenStepOf(five, 3), 0);
    EXPECT_EQ(EvenStepOf(still, 2), 0);
    EXPECT_EQ(EvenStepOf(uneven, 3), 2);
    EXPECT_EQ(EvenStepOf(uneven, 0), 0);
}

// Picture rows, `down` of them to a plane row, and the step their plane rows lie apart at.
struct RowStepCase {
    const char* name;
    std::vector<int32_t> rows;
    uint32_t down;
    int32_t step;
};

void PrintTo(const RowStepCase& c, std::ostream* out) {
    *out << c.name;
}

class EvenRowStepTest : public ::testing::TestWithParam<RowStepCase> {};

// The step is that of the rows after a whole division by `down`: rows 2, 6, 10 with 2 to a plane
// row become 1, 3, 5, a step of 2, while 0, 3, 6, 9 become 0, 1, 3, 4 and have none.
TEST_P(EvenRowStepTest, GivesTheStepOfEvenlySpacedPlaneRowsOnly) {
    const RowStepCase& c = GetParam();
    EXPECT_EQ(EvenRowStepOf(c.rows.data(), c.rows.size(), c.down), c.step);
}

// A plane row that comes twice also means 0, even at the end: 0, 2, 4, 5 halve to 0, 1, 2, 2. One
// row gives 1 and no rows give 0.
INSTANTIATE_TEST_SUITE_P(
    Rows, EvenRowStepTest,
    ::testing::Values(RowStepCase{"EveryRow", {5, 6, 7, 8}, 1, 1},
                      RowStepCase{"HalvedLuma", {0, 2, 4, 6}, 1, 2},
                      RowStepCase{"HalvedChromaOfBlocks", {0, 2, 4, 6}, 2, 1},
                      RowStepCase{"HalvedFromAnOddRow", {1, 3, 5, 7}, 2, 1},
                      RowStepCase{"QuarteredChroma", {2, 6, 10}, 2, 2},
                      RowStepCase{"EveryRowChromaRepeats", {0, 1, 2, 3}, 2, 0},
                      RowStepCase{"RepeatOnlyAtTheEnd", {0, 2, 4, 5}, 2, 0},
                      RowStepCase{"ThirdsChromaUneven", {0, 3, 6, 9}, 2, 0},
                      RowStepCase{"ShrunkByANonWholeFactor", {0, 1, 3, 4, 6}, 1, 0},
                      RowStepCase{"OneRow", {7}, 2, 1}, RowStepCase{"NoRows", {}, 1, 0}),
    [](const ::testing::TestParamInfo<RowStepCase>& info) { return std::string(info.param.name); });

}  // namespace
