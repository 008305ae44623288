// SPDX-License-Identifier: Apache-2.0
// The real viewer on pictures other than CIF: 1080p on a screen of its size, one to one and
// fitted, a 10-bit pair in the difference view, interleaved chroma. The files are named as
// test sequences are, so that the viewer finds their size and layout in the name.
#include "expected_picture.h"

namespace {

using namespace e2e;

// A different grey at every pixel, and another in every frame: one pixel out of place shows.
int FinePattern(int frame, int x, int y) {
    return (x * 3 + y * 7 + frame * 50) & 255;
}

TEST_F(LargeScreenTest, OneFullHdPictureAtOneToOneIsShownPixelForPixel) {
    WriteFrames(folder_ / "still_1920x1080.yuv", {1920, 1080}, 2, FinePattern);
    StartViewer(ClassicColours({Path("still_1920x1080.yuv")}));
    ASSERT_TRUE(Shows(960, 540, Grey(FinePattern(1, 960, 540))));
    const Screenshot screen(display_);
    int wrong = 0;
    std::string first;
    // Below the info line, every pixel of the screen is the picture's own.
    for (int y = 24; y < 1080; ++y) {
        for (int x = 0; x < 1920; ++x) {
            if (!(screen.At(x, y) == Grey(FinePattern(1, x, y))) && wrong++ == 0) {
                first =
                    std::to_string(x) + ", " + std::to_string(y) + ": " + Describe(screen.At(x, y));
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "first at " << first;
    Press(XK_Right);
    EXPECT_TRUE(Shows(1919, 1079, Grey(FinePattern(2, 1919, 1079))));
}

// Flat 4 x 4 blocks: a picture halved by nearest sampling shows each block at 2 x 2.
int BlockPattern(int x, int y) {
    return 30 + ((x / 4) * 7 + (y / 4) * 13) % 180;
}

TEST_F(LargeScreenTest, TwoFullHdPicturesFitTheWidthAtHalfTheirHeight) {
    WriteFrames(folder_ / "left_1920x1080.yuv", {1920, 1080}, 2,
                [](int, int x, int y) { return BlockPattern(x, y); });
    WriteFrames(folder_ / "right_1920x1080.yuv", {1920, 1080}, 2,
                [](int, int x, int y) { return BlockPattern(x, y) + 20; });
    StartViewer(ClassicColours({Path("left_1920x1080.yuv"), Path("right_1920x1080.yuv")}));
    // At 1x the pair is 1:1, its middle at the screen's: sequence 2 begins at column 960.
    ASSERT_TRUE(Shows(960, 540, Grey(BlockPattern(0, 540) + 20)));
    Press(XK_F5);
    ASSERT_TRUE(Shows(2 * 100 + 1, 270 + 2 * 60 + 1, Grey(BlockPattern(4 * 100, 4 * 60))));
    Press(XK_F6);  // luma: the same greys, drawn again after the scale changed
    ASSERT_TRUE(Shows(960 + 2 * 100 + 1, 270 + 2 * 60 + 1, Grey(BlockPattern(400, 240) + 20)));
    const Screenshot screen(display_);
    // 3840 x 1080 fitted to 1920 x 540, centred: rows 270..809.
    for (int x : {0, 700, 1919}) {
        EXPECT_EQ(screen.At(x, 269), Grey(0)) << "above, x " << x;
        EXPECT_EQ(screen.At(x, 810), Grey(0)) << "below, x " << x;
    }
    for (int by = 0; by < 270; by += 17) {
        for (int bx = 0; bx < 480; bx += 23) {
            const int y = 270 + 2 * by + 1;
            ASSERT_EQ(screen.At(2 * bx + 1, y), Grey(BlockPattern(4 * bx, 4 * by)))
                << "left block " << bx << ", " << by;
            ASSERT_EQ(screen.At(960 + 2 * bx + 1, y), Grey(BlockPattern(4 * bx, 4 * by) + 20))
                << "right block " << bx << ", " << by;
        }
    }
}

// 600 and 601 both round to 150 in 8 bits: only the full-depth difference tells them apart.
TEST_F(LargeScreenTest, ATenBitPairOneUnitApartShowsInTheDifferenceView) {
    const FrameSpec deep{1280, 720, false, 10, 512, 512};
    WriteFrames(folder_ / "a_1280x720_10bit.yuv", deep, 2, [](int, int, int) { return 600; });
    WriteFrames(folder_ / "b_1280x720_10bit.yuv", deep, 2, [](int, int, int) { return 601; });
    StartViewer(ClassicColours({Path("a_1280x720_10bit.yuv"), Path("b_1280x720_10bit.yuv")}));
    ASSERT_TRUE(Shows(960, 540, Grey(150)));
    Press(XK_F5);
    // 2560 x 720 fitted to 1920 x 540: the halves' centres at 480 and 1440.
    ASSERT_TRUE(Shows(480, 540, Grey(150)));
    EXPECT_TRUE(Shows(1440, 540, Grey(150)));
    SwitchToDifferenceView();
    EXPECT_TRUE(Shows(480, 540, Grey(150)));
    EXPECT_TRUE(Shows(1440, 540, Grey(1)));
    for (int press = 0; press < 7; ++press) {
        Press(XK_KP_Add);
    }
    EXPECT_TRUE(Shows(1440, 540, Grey(128)));
    EXPECT_EQ(PixelAt(1440, 269), Grey(0));
}

// U and V differ, so that chroma read in the wrong order shows another colour.
TEST_F(ViewerTest, AnNv12FileShowsItsColoursAtOneToOne) {
    const FrameSpec nv12{640, 360, true, 8, 200, 50};
    WriteFrames(folder_ / "clip_640x360_nv12.yuv", nv12, 2, [](int, int, int) { return 100; });
    const FormatResolution format = ResolvedFormatOf(Path("clip_640x360_nv12.yuv"));
    const Rgb colour = ShownColour(format, 100, 200, 50);
    ASSERT_FALSE(colour == ShownColour(format, 100, 50, 200));
    StartViewer({Path("clip_640x360_nv12.yuv")});
    // The screen's own size as the mode: 640 x 360 in the middle of 800 x 600.
    ASSERT_TRUE(Shows(400, 300, colour));
    EXPECT_EQ(PixelAt(80, 120), colour);
    EXPECT_EQ(PixelAt(719, 479), colour);
    EXPECT_EQ(PixelAt(79, 300), Grey(0));
    EXPECT_EQ(PixelAt(400, 480), Grey(0));
}

// Two pictures that are each within the largest side, but wider than it side by side: each is
// still shown, sequence 2 beginning at the screen's middle column at 1x (the pair's middle).
struct WidePairCase {
    const char* name;
    int width;
    int height;
};

void PrintTo(const WidePairCase& c, std::ostream* out) {
    *out << c.name;
}

class WidePairTest : public ViewerTest, public ::testing::WithParamInterface<WidePairCase> {};

TEST_P(WidePairTest, ShowsBothPicturesSideBySide) {
    const WidePairCase& c = GetParam();
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    const std::string left = "left_" + size + ".yuv";
    const std::string right = "right_" + size + ".yuv";
    WriteFrames(folder_ / left, {c.width, c.height}, 2,
                [](int frame, int, int) { return 50 + 10 * frame; });
    WriteFrames(folder_ / right, {c.width, c.height}, 2,
                [](int frame, int, int) { return 150 + 10 * frame; });
    StartViewer(ClassicColours({Path(left.c_str()), Path(right.c_str())}));
    ASSERT_TRUE(Shows(410, 300, Grey(160))) << "sequence 2, frame 1";
    EXPECT_EQ(PixelAt(390, 300), Grey(60)) << "sequence 1, frame 1";
    EXPECT_EQ(ViewableSmallWindows(display_), 0) << "a box is on the screen";
    Press(XK_Right);
    EXPECT_TRUE(Shows(410, 300, Grey(170))) << "sequence 2, frame 2";
    EXPECT_EQ(PixelAt(390, 300), Grey(70)) << "sequence 1, frame 2";
    Press(XK_Escape);
    EXPECT_EQ(viewer_.WaitForExit(), std::optional<int>(0)) << ViewerOutput();
    EXPECT_EQ(ViewerErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, WidePairTest,
                         ::testing::Values(WidePairCase{"Widest16383x5", 16383, 5},
                                           WidePairCase{"JustTooWide8193x8", 8193, 8},
                                           WidePairCase{"Widest16384x2", 16384, 2}),
                         [](const ::testing::TestParamInfo<WidePairCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
