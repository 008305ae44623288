// SPDX-License-Identifier: Apache-2.0
// Sequence 2 shifted against sequence 1 by [ and ], and the comparison's --offset.
#include "viewer_fixture.h"

namespace {

using namespace e2e;

// Sequence 1 is flat grey 100 throughout. Sequence 2 holds two frames more at its start:
// its frame j is grey 100 + j - 2, so that with sequence 2 two frames on, pair k differs by k
// in luma everywhere; "later" is the same without those two frames.
constexpr int kBase = 100;
constexpr int kFrames = 10;
// The middle of each half of the 1x pair of 64 x 48 pictures, centred on the screen.
constexpr int kLeftX = screenWidth / 2 - 32;
constexpr int kRightX = screenWidth / 2 + 32;
constexpr int kY = screenHeight / 2;

// The pixels of the second text row (rows of 19 pixels, as the viewer's font gives them on the
// test server), and where its text ends.
struct TextRow {
    std::vector<Rgb> pixels;  // kRowHeight rows of screenWidth
    int end = 0;              // one past the last bright column
};
constexpr int kRowTop = 19;
constexpr int kRowHeight = 19;

// The words of a text row: runs of bright columns parted by at least 8 dark ones (a blank;
// letters and the full stop of a number stand closer).
std::vector<std::pair<int, int>> Words(const TextRow& row) {
    std::vector<std::pair<int, int>> words;
    int dark = 8;
    for (int x = 0; x < row.end; ++x) {
        bool bright = false;
        for (int y = 0; y < kRowHeight && !bright; ++y) {
            bright = row.pixels[y * screenWidth + x].Bright();
        }
        if (!bright) {
            ++dark;
            continue;
        }
        if (dark >= 8) {
            words.emplace_back(x, x + 1);
        } else {
            words.back().second = x + 1;
        }
        dark = 0;
    }
    return words;
}

class OffsetTest : public ViewerTest {
  protected:
    void SetUp() override {
        ViewerTest::SetUp();
        WriteFrames(folder_ / "first_64x48.yuv", {64, 48}, kFrames,
                    [](int, int, int) { return kBase; });
        WriteFrames(folder_ / "second_64x48.yuv", {64, 48}, kFrames + 2,
                    [](int frame, int, int) { return kBase + frame - 2; });
        WriteFrames(folder_ / "later_64x48.yuv", {64, 48}, kFrames,
                    [](int frame, int, int) { return kBase + frame; });
    }

    // The row once two looks a moment apart agree: a picture read while it is being drawn
    // would hold part of the text.
    TextRow SettledSecondRow() {
        TextRow before = SecondRow();
        for (;;) {
            std::this_thread::sleep_for(milliseconds(100));
            TextRow now = SecondRow();
            if (now.pixels == before.pixels) {
                return now;
            }
            before = std::move(now);
        }
    }

    TextRow SecondRow() {
        const Screenshot shot(display_);
        TextRow row;
        for (int y = kRowTop; y < kRowTop + kRowHeight; ++y) {
            for (int x = 0; x < screenWidth; ++x) {
                row.pixels.push_back(shot.At(x, y));
                if (shot.At(x, y).Bright()) {
                    row.end = std::max(row.end, x + 1);
                }
            }
        }
        return row;
    }

    // Frame 5 of the pair on the screen, with its PSNR line.
    void ShowFifthPairWithPsnr(int rightLuma) {
        Press(XK_p);
        for (int step = 0; step < 4; ++step) {
            Press(XK_Right);
        }
        ASSERT_TRUE(Shows(kRightX, kY, Grey(rightLuma)));
        ASSERT_TRUE(Shows(kLeftX, kY, Grey(kBase)));
    }

    std::string CompareOutput(const std::vector<std::string>& arguments) {
        StartViewer(arguments, std::string(":4711"));
        EXPECT_EQ(viewer_.WaitForExit(), std::optional<int>(1)) << ViewerOutput();
        return ViewerStandardOutput();
    }
};

TEST_F(OffsetTest, TwoPressesOfRightBracketPairFrameKWithFrameKPlusTwo) {
    StartViewer(ClassicColours({Path("first_64x48.yuv"), Path("second_64x48.yuv")}));
    ASSERT_TRUE(Shows(kRightX, kY, Grey(kBase - 1)));
    Press(XK_bracketright);
    ASSERT_TRUE(Shows(kRightX, kY, Grey(kBase)));
    Press(XK_bracketright);
    ASSERT_TRUE(Shows(kRightX, kY, Grey(kBase + 1)));
    ShowFifthPairWithPsnr(kBase + 5);
    // Right until frame 1 comes back: ten pairs, where the files hold 10 and 12 frames.
    Press(XK_End);
    ASSERT_TRUE(Shows(kRightX, kY, Grey(kBase + kFrames)));
    Press(XK_Right);
    EXPECT_TRUE(Shows(kRightX, kY, Grey(kBase + 1)));
    Press(XK_bracketleft);
    Press(XK_bracketleft);
    EXPECT_TRUE(Shows(kRightX, kY, Grey(kBase - 1))) << "back to the files as they are";
}

// The line under the info line at offset 2 ends in the PSNR line of the pair as the files
// would give it with the two frames cut away; the comparison at --offset 2 measures that pair.
TEST_F(OffsetTest, ThePsnrLineAfterTwoBracketsIsThatOfTheComparisonAtOffsetTwo) {
    StartViewer(ClassicColours({Path("first_64x48.yuv"), Path("later_64x48.yuv")}));
    ASSERT_TRUE(Shows(kRightX, kY, Grey(kBase + 1)));
    ShowFifthPairWithPsnr(kBase + 5);
    TextRow cut;
    ASSERT_TRUE(WaitUntil([&] {
        cut = SettledSecondRow();
        return cut.end > 0;
    }));
    Press(XK_Escape);
    ASSERT_EQ(viewer_.WaitForExit(), std::optional<int>(0));

    StartViewer(ClassicColours({Path("first_64x48.yuv"), Path("second_64x48.yuv")}));
    ASSERT_TRUE(Shows(kRightX, kY, Grey(kBase - 1)));
    Press(XK_bracketright);
    Press(XK_bracketright);
    ASSERT_TRUE(Shows(kRightX, kY, Grey(kBase + 1)));
    ShowFifthPairWithPsnr(kBase + 5);
    TextRow shifted;
    // "B +2 frames, " comes before the PSNR line: the two lines are alike from their ends back.
    ASSERT_TRUE(WaitUntil([&] {
        shifted = SettledSecondRow();
        return shifted.end > cut.end;
    }));
    // The text is placed in fractions of a pixel, so a word may come out a pixel wider or
    // narrower where it starts elsewhere: the PSNR line's words, their widths and their
    // distances agree to a pixel. (The player's tests compare the text itself.)
    const std::vector<std::pair<int, int>> cutWords = Words(cut);
    const std::vector<std::pair<int, int>> shiftedWords = Words(shifted);
    ASSERT_EQ(cutWords.size(), 8u) << "PSNR Y 34.15 U inf V inf dB";
    ASSERT_EQ(shiftedWords.size(), cutWords.size() + 3) << "B +2 frames, and the PSNR line";
    const int shift = shiftedWords[3].first - cutWords[0].first;
    for (size_t w = 0; w < cutWords.size(); ++w) {
        EXPECT_NEAR(shiftedWords[3 + w].first - shift, cutWords[w].first, 1) << "word " << w;
        EXPECT_NEAR(shiftedWords[3 + w].second - shift, cutWords[w].second, 1) << "word " << w;
    }
    Press(XK_Escape);
    ASSERT_EQ(viewer_.WaitForExit(), std::optional<int>(0));

    // Pair 5 differs by 5 in luma: MSE 25, as with the two frames cut away.
    const std::string offset = CompareOutput(
        {"--compare", "--offset", "2", Path("first_64x48.yuv"), Path("second_64x48.yuv")});
    EXPECT_NE(offset.find("frame offset:            B +2 frames"), std::string::npos) << offset;
    EXPECT_NE(offset.find("frames compared:         10\n"), std::string::npos) << offset;
    const std::string plain =
        CompareOutput({"--compare", Path("first_64x48.yuv"), Path("later_64x48.yuv")});
    const std::string fifth = "     5      25.000       0.000       0.000   34.15";
    EXPECT_NE(offset.find(fifth), std::string::npos) << offset;
    EXPECT_NE(plain.find(fifth), std::string::npos) << plain;
}

}  // namespace
