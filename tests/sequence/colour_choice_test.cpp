// SPDX-License-Identifier: Apache-2.0
#include "sequence/colour_choice.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Checks how colour matrices and ranges are stepped through, named and parsed. Each table row
// drives one parameterised test, which takes the following matrix, formats the pair into a fixed
// buffer and flips the range twice; a plain test covers the two name parsers. The four rows chain
// from Bt601 to Bt709, Bt2020, Classic and back to Bt601, so together they pin the whole cycle.
struct ChoiceCase {
    // Becomes the end of the gtest name, so it must be unique in the table and hold only letters,
    // digits or underscores.
    const char* name;
    ColourMatrix matrix;
    ColourRange range;
    ColourMatrix following;  // after key M
    const char* text;        // on the second line
};

void PrintTo(const ChoiceCase& c, std::ostream* out) {
    *out << c.name;
}

class ColourChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ColourChoiceTest, StepsOnAndIsNamedOnTheSecondLine) {
    const ChoiceCase& c = GetParam();
    EXPECT_EQ(FollowingMatrix(c.matrix), c.following);
    char text[64];
    FormatColourChoice(c.matrix, c.range, text, sizeof(text));
    EXPECT_STREQ(text, c.text);
    EXPECT_EQ(OtherRange(OtherRange(c.range)), c.range);
    // Without this check an OtherRange that returned its argument would pass the double flip
    // above.
    EXPECT_NE(OtherRange(c.range), c.range);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColourChoiceTest,
    ::testing::Values(ChoiceCase{"Bt601Limited", ColourMatrix::Bt601, ColourRange::Limited,
                                 ColourMatrix::Bt709, "colour: BT.601 limited"},
                      ChoiceCase{"Bt709Limited", ColourMatrix::Bt709, ColourRange::Limited,
                                 ColourMatrix::Bt2020, "colour: BT.709 limited"},
                      ChoiceCase{"Bt2020Full", ColourMatrix::Bt2020, ColourRange::Full,
                                 ColourMatrix::Classic, "colour: BT.2020 full"},
                      ChoiceCase{"ClassicHasNoRange", ColourMatrix::Classic, ColourRange::Full,
                                 ColourMatrix::Bt601, "colour: classic (takes no range)"}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

TEST(ColourChoiceTest, NamesAreReadWithoutRegardToCaseAndNothingElse) {
    ColourMatrix matrix = ColourMatrix::Classic;
    EXPECT_TRUE(ParseColourMatrixName("Bt709", &matrix));
    EXPECT_EQ(matrix, ColourMatrix::Bt709);
    // The whole name has to match: "bt70" stops short, "bt7090" runs on, and " bt709" differs only
    // by a leading blank.
    for (const char* wrong : {"", "bt70", "bt7090", "709", "bt.709", " bt709"}) {
        EXPECT_FALSE(ParseColourMatrixName(wrong, &matrix)) << '"' << wrong << '"';
    }
    EXPECT_FALSE(ParseColourMatrixName(nullptr, &matrix));
    ColourRange range = ColourRange::Limited;
    EXPECT_TRUE(ParseColourRangeName("FULL", &range));
    EXPECT_EQ(range, ColourRange::Full);
    for (const char* wrong : {"", "tv", "pc", "fulll"}) {
        EXPECT_FALSE(ParseColourRangeName(wrong, &range)) << '"' << wrong << '"';
    }
}

}  // namespace
