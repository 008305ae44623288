// SPDX-License-Identifier: Apache-2.0
// Two sequences in one place: A and B alone, and the wipe.
#include "viewer_fixture.h"

namespace {

using namespace e2e;

// A different grey at every sample of sequence 1; sequence 2 is its negative, so that no
// sample of one is mistaken for the other's.
int First(int x, int y) {
    return (x * 3 + y * 7) & 255;
}
int Second(int x, int y) {
    return 255 - First(x, y);
}

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// Below the info line and the lines under it.
constexpr int kTop = 60;

class PairViewTest : public ViewerTest {
  protected:
    void StartPair() {
        WriteFrames(folder_ / "a_640x480.yuv", {kWidth, kHeight}, 2,
                    [](int, int x, int y) { return First(x, y); });
        WriteFrames(folder_ / "b_640x480.yuv", {kWidth, kHeight}, 2,
                    [](int, int x, int y) { return Second(x, y); });
        StartViewer(ClassicColours({Path("a_640x480.yuv"), Path("b_640x480.yuv")}));
        // Side by side at 1x on a page of the screen's size: sequence 1 from x = -240.
        ASSERT_TRUE(Shows(400, 300, Grey(Second(0, 240))));
    }

    // Whether screen pixels (x, y) of [left, right) x [kTop, bottom) show `expected(x, y)`.
    template <typename Expected>
    ::testing::AssertionResult AreaIs(int left, int right, int bottom, Expected expected) {
        const Screenshot screen(display_);
        for (int y = kTop; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                if (!(screen.At(x, y) == expected(x, y))) {
                    return ::testing::AssertionFailure()
                           << "at " << x << ", " << y << ": saw " << Describe(screen.At(x, y))
                           << ", expected " << Describe(expected(x, y));
                }
            }
        }
        return ::testing::AssertionSuccess();
    }

    template <typename Expected>
    ::testing::AssertionResult BecomesArea(int left, int right, int bottom, Expected expected) {
        ::testing::AssertionResult last = ::testing::AssertionSuccess();
        if (WaitUntil([&] {
                last = AreaIs(left, right, bottom, expected);
                return static_cast<bool>(last);
            })) {
            return last;
        }
        return last;
    }
};

TEST_F(PairViewTest, AThenBAtTwiceWithAPanBlinkTheSameSamplesInPlace) {
    StartPair();
    Press(XK_F2);
    PressWith(XK_Shift_L, XK_Right);
    // One sequence at 2x is 1280 x 960, centred at (-240, -180), moved right by an eighth of
    // the page: its corner at (-140, -180).
    const auto sample = [](int x, int y) { return std::make_pair((x + 140) / 2, (y + 180) / 2); };
    Press(XK_a);
    EXPECT_TRUE(BecomesArea(0, screenWidth, screenHeight, [&](int x, int y) {
        const auto [column, row] = sample(x, y);
        return Grey(First(column, row));
    }));
    Press(XK_b);
    EXPECT_TRUE(BecomesArea(0, screenWidth, screenHeight, [&](int x, int y) {
        const auto [column, row] = sample(x, y);
        return Grey(Second(column, row));
    }));
    Press(XK_a);
    EXPECT_TRUE(BecomesArea(0, screenWidth, screenHeight, [&](int x, int y) {
        const auto [column, row] = sample(x, y);
        return Grey(First(column, row));
    }));
    // A again while A is shown: side by side, the pair 2560 wide, with the same pan.
    Press(XK_a);
    EXPECT_TRUE(BecomesArea(0, screenWidth, screenHeight, [&](int x, int y) {
        const int column = (x + 880 - 100) / 2;
        const int row = (y + 180) / 2;
        return Grey(column < kWidth ? First(column, row) : Second(column - kWidth, row));
    }));
}

TEST_F(PairViewTest, TheWipeShowsSequenceOneLeftOfItsLineAndSequenceTwoRight) {
    StartPair();
    Press(XK_w);
    // One sequence at 1x, centred: its corner at (80, 60); the line starts in the middle.
    const auto first = [](int x, int y) { return Grey(First(x - 80, y - 60)); };
    const auto second = [](int x, int y) { return Grey(Second(x - 80, y - 60)); };
    ASSERT_TRUE(BecomesArea(80, 400, 540, first));
    EXPECT_TRUE(AreaIs(401, 720, 540, second));
    // The pointer takes the line with it.
    XTestFakeMotionEvent(display_, DefaultScreen(display_), 300, 200, CurrentTime);
    XSync(display_, False);
    ASSERT_TRUE(BecomesArea(301, 720, 540, second));
    EXPECT_TRUE(AreaIs(80, 300, 540, first));
    // One pixel wide, and told from the pictures on either side of it.
    const Screenshot screen(display_);
    for (int y = kTop; y < 540; ++y) {
        const Rgb line = screen.At(300, y);
        ASSERT_TRUE(line == Grey(0) || line == Grey(255)) << y << ": " << Describe(line);
        ASSERT_EQ(line, screen.At(300, kTop)) << y;
    }
    // > moves it a sixteenth of the screen.
    Press(XK_greater);
    ASSERT_TRUE(BecomesArea(80, 350, 540, first));
    EXPECT_TRUE(AreaIs(351, 720, 540, second));
    Press(XK_less);
    Press(XK_less);
    ASSERT_TRUE(BecomesArea(251, 720, 540, second));
    EXPECT_TRUE(AreaIs(80, 250, 540, first));
    // W again: side by side.
    Press(XK_w);
    EXPECT_TRUE(Shows(400, 300, Grey(Second(0, 240))));
}

}  // namespace
