// SPDX-License-Identifier: Apache-2.0
// The comparison from the real binary: without a display, and the PSNR line of the viewer.
#include "viewer_fixture.h"

namespace {

using namespace e2e;

// Rows [top, bottom) of the top of the screen that hold white text, and the white columns of
// each, one band per line of text.
struct TextBand {
    int top = 0;
    int bottom = 0;
    std::vector<bool> columns;
};

std::vector<TextBand> TextBands(Display* display) {
    const Screenshot shot(display);
    std::vector<TextBand> bands;
    bool inBand = false;
    for (int y = 0; y < 80; ++y) {
        std::vector<bool> columns(screenWidth, false);
        bool any = false;
        for (int x = 0; x < screenWidth; ++x) {
            columns[x] = shot.At(x, y).Bright();
            any = any || columns[x];
        }
        if (any && !inBand) {
            bands.push_back(TextBand{y, y + 1, columns});
        } else if (any) {
            bands.back().bottom = y + 1;
            for (int x = 0; x < screenWidth; ++x) {
                bands.back().columns[x] = bands.back().columns[x] || columns[x];
            }
        }
        inBand = any;
    }
    return bands;
}

// The words of a line of text: runs of white columns parted by gaps of at least `gap` empty
// columns (a blank of a fixed-width font; letters stand closer).
std::vector<std::pair<int, int>> Words(const TextBand& band, int gap) {
    std::vector<std::pair<int, int>> words;
    int empty = gap;
    for (int x = 0; x < screenWidth; ++x) {
        if (!band.columns[x]) {
            ++empty;
            continue;
        }
        if (empty >= gap) {
            words.emplace_back(x, x + 1);
        } else {
            words.back().second = x + 1;
        }
        empty = 0;
    }
    return words;
}

TEST_F(ViewerTest, PShowsThePairsPsnrUnderTheInfoLineAndHidesItAgain) {
    StartViewer({"one.cif", "two.cif"});
    ASSERT_TRUE(Shows(leftX, middleY, NormalColour(1)));
    ASSERT_TRUE(InfoLineShown(true));
    ASSERT_EQ(TextBands(display_).size(), 1u) << "only the info line";
    Press(XK_p);
    std::vector<TextBand> bands;
    ASSERT_TRUE(WaitUntil([&] {
        bands = TextBands(display_);
        return bands.size() == 2;
    })) << ViewerOutput();
    EXPECT_GE(bands[1].top, bands[0].bottom) << "the line stands under the info line";
    // The luma 3 apart everywhere, the chroma the same: "PSNR Y 38.59 U inf V inf dB", eight
    // words of 4, 1, 5, 1, 3, 1, 3 and 2 letters in cells of one width.
    const std::vector<std::pair<int, int>> info = Words(bands[0], 6);
    const std::vector<std::pair<int, int>> words = Words(bands[1], 6);
    ASSERT_EQ(words.size(), 8u);
    // "Frame" starts the info line two cells in, as "PSNR" starts this one.
    EXPECT_NEAR(words[0].first, info[0].first, 2);
    const double cell = (words[7].second - words[0].first) / 27.0;
    const int starts[8] = {0, 5, 7, 13, 15, 19, 21, 25};
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(words[i].first - words[0].first, starts[i] * cell, cell / 2) << "word " << i;
    }
    EXPECT_EQ(words[4].second - words[4].first, words[6].second - words[6].first)
        << "the two inf are alike";

    Press(XK_p);
    EXPECT_TRUE(WaitUntil([&] { return TextBands(display_).size() == 1; }))
        << "the line is still there";
    EXPECT_TRUE(Shows(leftX, middleY, NormalColour(1)));
    Press(XK_Escape);
    EXPECT_EQ(viewer_.WaitForExit(), std::optional<int>(0)) << ViewerOutput();
}

struct HeadlessCase {
    const char* name;
    std::vector<std::string> arguments;
    int exitCode;
    std::vector<std::string> output;
};

void PrintTo(const HeadlessCase& c, std::ostream* out) {
    *out << c.name;
}

class HeadlessCompareTest : public ViewerTest, public ::testing::WithParamInterface<HeadlessCase> {
  protected:
    void SetUp() override {
        ViewerTest::SetUp();
        // A name with a `*` in it, beside a file it would match as a pattern.
        WriteSequence(folder_ / "c*_cif.yuv", frames, 0);
        WriteSequence(folder_ / "cx_cif.yuv", frames, 7);
    }
};

TEST_P(HeadlessCompareTest, RunsWithoutADisplayAndExitsAsCmp) {
    const HeadlessCase& c = GetParam();
    StartViewer(c.arguments, std::string(":4711"));
    EXPECT_EQ(viewer_.WaitForExit(), std::optional<int>(c.exitCode)) << ViewerOutput();
    const std::string output = ViewerStandardOutput();
    for (const std::string& part : c.output) {
        EXPECT_NE(output.find(part), std::string::npos) << "no '" << part << "' in\n" << output;
    }
    if (c.exitCode == 2) {
        EXPECT_EQ(output, "");
        EXPECT_NE(ViewerErrors(), "");
    } else {
        EXPECT_EQ(ViewerErrors(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeadlessCompareTest,
    ::testing::Values(HeadlessCase{"Identical",
                                   {"--compare", "one.cif", "one.cif"},
                                   0,
                                   {"frames identical:        10"}},
                      HeadlessCase{"Different",
                                   {"--compare", "--summary", "one.cif", "two.cif"},
                                   1,
                                   {"frames compared:         10", "38.59 dB at frame 1"}},
                      HeadlessCase{"PatternForBoth",
                                   {"--compare", "--format", "csv", "*.cif"},
                                   1,
                                   {"frame,mse_y", "\n10,9.000000,"}},
                      HeadlessCase{"Missing", {"--compare", "one.cif", "none.cif"}, 2, {}},
                      HeadlessCase{"AnExistingNameWithAStar",
                                   {"--compare", "--summary", "c*_cif.yuv", "one.cif"},
                                   0,
                                   {"frames identical:        10"}},
                      HeadlessCase{"NothingExpandedAfterTheEndOfOptions",
                                   {"--compare", "--summary", "--", "c*_cif.yuv", "two.cif"},
                                   1,
                                   {"frames compared:         10", "38.59 dB at frame 1"}},
                      HeadlessCase{"APatternAfterTheEndOfOptionsIsAName",
                                   {"--compare", "--", "o*.cif", "two.cif"},
                                   2,
                                   {}}),
    [](const ::testing::TestParamInfo<HeadlessCase>& info) {
        return std::string(info.param.name);
    });

}  // namespace
