// SPDX-License-Identifier: Apache-2.0
// True pixels on a full-HD screen: the screen's own mode for sizes from a name, exact zooms,
// the part of a large picture that the screen holds, and the usual modes kept for .cif files.
#include "viewer_fixture.h"

#include "render/sample_digits.h"

namespace {

using namespace e2e;

// A different grey at every pixel: one pixel out of place shows.
int Fine(int x, int y) {
    return (x * 3 + y * 7) & 255;
}

// Below the info line and the line under it.
constexpr int firstCheckedRow = 40;

class TruePixelsTest : public LargeScreenTest {
  protected:
    // Whether every screen pixel from firstCheckedRow down shows `expected(x, y)`.
    template <typename Expected>
    ::testing::AssertionResult ScreenIs(Expected expected) {
        const Screenshot screen(display_);
        int wrong = 0;
        std::string first;
        for (int y = firstCheckedRow; y < 1080; ++y) {
            for (int x = 0; x < 1920; ++x) {
                if (!(screen.At(x, y) == expected(x, y)) && wrong++ == 0) {
                    first = std::to_string(x) + ", " + std::to_string(y) + ": saw " +
                            Describe(screen.At(x, y)) + ", expected " + Describe(expected(x, y));
                }
            }
        }
        if (wrong == 0) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << wrong << " pixels wrong, first at " << first;
    }

    void ShiftPress(KeySym key) { PressWith(XK_Shift_L, key); }

    void MoveTo(int x, int y) {
        XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
        XSync(display_, False);
    }

    void Click(unsigned button, bool down) {
        XTestFakeButtonEvent(display_, button, down ? True : False, CurrentTime);
        XSync(display_, False);
    }

    void Start4k() {
        WriteFrames(folder_ / "still_3840x2160.yuv", {3840, 2160}, 2,
                    [](int, int x, int y) { return Fine(x, y); });
        StartViewer(ClassicColours({Path("still_3840x2160.yuv")}));
    }
};

TEST_F(TruePixelsTest, A4kFrameAtF1IsOneToOneAtTheCentre) {
    Start4k();
    ASSERT_TRUE(Shows(960, 540, Grey(Fine(960 + 960, 540 + 540))));
    EXPECT_TRUE(ScreenIs([](int x, int y) { return Grey(Fine(x + 960, y + 540)); }));
    // F5 still fits: the whole picture at half size.
    Press(XK_F5);
    ASSERT_TRUE(Shows(1001, 601, Grey(Fine(2002, 1202))));
    Press(XK_F1);
    ASSERT_TRUE(Shows(1001, 601, Grey(Fine(1001 + 960, 601 + 540))));
}

TEST_F(TruePixelsTest, ShiftRightMovesItAnEighthOfTheScreenAndStopsAtTheEdge) {
    Start4k();
    ASSERT_TRUE(Shows(960, 540, Grey(Fine(960 + 960, 540 + 540))));
    ShiftPress(XK_Right);
    ASSERT_TRUE(Shows(960, 540, Grey(Fine(960 + 720, 540 + 540))));
    EXPECT_TRUE(ScreenIs([](int x, int y) { return Grey(Fine(x + 720, y + 540)); }));
    for (int press = 0; press < 4; ++press) {
        ShiftPress(XK_Right);
    }
    // One press past the edge did nothing: the next move starts from the edge.
    ShiftPress(XK_Down);
    ASSERT_TRUE(Shows(960, 540, Grey(Fine(960, 540 + 405))));
    EXPECT_TRUE(ScreenIs([](int x, int y) { return Grey(Fine(x, y + 405)); }));
}

TEST_F(TruePixelsTest, ADragMovesItByTheDrag) {
    Start4k();
    ASSERT_TRUE(Shows(960, 540, Grey(Fine(960 + 960, 540 + 540))));
    MoveTo(1000, 600);
    Click(1, true);
    for (int step = 1; step <= 10; ++step) {
        MoveTo(1000 - 10 * step, 600 - 10 * step);
    }
    Click(1, false);
    ASSERT_TRUE(Shows(960, 540, Grey(Fine(960 + 1060, 540 + 640))));
    EXPECT_TRUE(ScreenIs([](int x, int y) { return Grey(Fine(x + 1060, y + 640)); }));
}

TEST_F(TruePixelsTest, AWheelStepKeepsTheSampleUnderThePointer) {
    Start4k();
    ASSERT_TRUE(Shows(960, 540, Grey(Fine(960 + 960, 540 + 540))));
    MoveTo(700, 300);
    Click(4, true);  // the wheel turned away from the user: zoom in
    Click(4, false);
    // Sample (1660, 840) stays under (700, 300) at 2x: the picture's corner at (-2620, -1380).
    ASSERT_TRUE(Shows(701, 301, Grey(Fine(1660, 840))));
    EXPECT_TRUE(ScreenIs([](int x, int y) { return Grey(Fine((x + 2620) / 2, (y + 1380) / 2)); }));
}

TEST_F(TruePixelsTest, ACifNamedByItsSizeIsExactlyTwiceAtF2) {
    WriteFrames(folder_ / "foreman_cif.yuv", {352, 288}, 2,
                [](int, int x, int y) { return Fine(x, y); });
    StartViewer(ClassicColours({Path("foreman_cif.yuv")}));
    // The screen's own mode: 1x is one to one in the middle of the screen.
    ASSERT_TRUE(Shows(784 + 10, 396 + 10, Grey(Fine(10, 10))));
    Press(XK_F2);
    // 704 x 576 at (608, 252); every picture pixel 2 x 2, black around.
    ASSERT_TRUE(Shows(608 + 21, 252 + 21, Grey(Fine(10, 10))));
    EXPECT_TRUE(ScreenIs([](int x, int y) {
        const bool inside = x >= 608 && x < 608 + 704 && y >= 252 && y < 252 + 576;
        return inside ? Grey(Fine((x - 608) / 2, (y - 252) / 2)) : Grey(0);
    }));
}

// The 800 x 600 page is shown on the 1920 x 1080 screen fitted, 1440 x 1080 from x 240, each
// screen pixel taking the page pixel under its centre.
int PageColumn(int x) {
    return (2 * (x - 240) + 1) * 800 / 2880;
}
int PageRow(int y) {
    return (2 * y + 1) * 600 / 2160;
}

// The first screen index from `from` on, going by `step`, whose page index lies in [low, high).
int FirstInside(int from, int step, int (*page)(int), int low, int high) {
    int index = from;
    while (page(index) < low || page(index) >= high) {
        index += step;
    }
    return index;
}

TEST_F(TruePixelsTest, ACifPairKeepsItsRectanglesInTheUsualMode) {
    struct PageRect {
        int left, top, right, bottom;
    };
    struct Key {
        KeySym key;
        PageRect page;
    };
    // Two CIF pictures side by side, 704 x 288, as the viewer has always placed them.
    // 0: no key, as the viewer starts.
    const Key keys[] = {{0, {48, 156, 752, 444}},    {XK_F2, {0, 136, 800, 463}},
                        {XK_F3, {0, 136, 800, 463}}, {XK_F4, {0, 136, 800, 463}},
                        {XK_F5, {0, 136, 800, 463}}, {XK_F1, {48, 156, 752, 444}}};
    StartViewer({Path("one.cif"), Path("two.cif")});
    const Rgb picture = NormalColour(1);
    const Rgb second = NormalColour(1, lumaOffset);
    for (const Key& key : keys) {
        if (key.key != 0) {
            Press(key.key);
        }
        // The first screen column and row inside the rectangle, and the last.
        const int left = FirstInside(240, 1, PageColumn, key.page.left, key.page.right);
        const int right = FirstInside(1679, -1, PageColumn, key.page.left, key.page.right);
        const int top = FirstInside(0, 1, PageRow, key.page.top, key.page.bottom);
        const int bottom = FirstInside(1079, -1, PageRow, key.page.top, key.page.bottom);
        // In the middle of sequence 1's half.
        const int middleX = (3 * left + right) / 4;
        const int middleY = (top + bottom) / 2;
        ASSERT_TRUE(Shows(left, middleY, picture)) << "key " << key.key;
        ASSERT_TRUE(Shows(right, middleY, second)) << "key " << key.key;
        EXPECT_EQ(PixelAt(middleX, top), picture);
        EXPECT_EQ(PixelAt(middleX, bottom), picture);
        if (left > 0) {
            EXPECT_EQ(PixelAt(left - 1, middleY), Grey(0));
        }
        if (right < 1919) {
            EXPECT_EQ(PixelAt(right + 1, middleY), Grey(0));
        }
        EXPECT_EQ(PixelAt(middleX, top - 1), Grey(0));
        EXPECT_EQ(PixelAt(middleX, bottom + 1), Grey(0));
    }
}

// A sample's square at 64x as the viewer draws it: the sample's grey, its value's digits over
// it centred, dark on light and light on dark; U and V on two more lines on the top-left
// sample of a chroma block.
std::vector<BYTE> ExpectedSquare(int grey, const std::vector<std::string>& lines) {
    constexpr int zoom = 64;
    constexpr int scale = 2;
    std::vector<BYTE> square(zoom * zoom * 4, static_cast<BYTE>(grey));
    const BYTE colour[3] = {grey >= 128 ? BYTE{0} : BYTE{255}, grey >= 128 ? BYTE{0} : BYTE{255},
                            grey >= 128 ? BYTE{0} : BYTE{255}};
    const LONG height = static_cast<LONG>(lines.size()) * kDigitLine * scale - scale;
    for (size_t line = 0; line < lines.size(); ++line) {
        const LONG width = DigitTextWidth(static_cast<int>(lines[line].size()), scale);
        DrawDigitText(square.data(), zoom * 4, 4, RECT{0, 0, zoom, zoom}, (zoom - width) / 2,
                      (zoom - height) / 2 + static_cast<LONG>(line) * kDigitLine * scale,
                      lines[line].c_str(), scale, colour);
    }
    return square;
}

// Luma that differs from sample to sample, flat chroma: the squares' colour is the luma's grey.
int Ramp(int x, int y) {
    return (x * 5 + y * 11) & 255;
}

TEST_F(TruePixelsTest, At64xTheDigitsDrawnAreTheSamplesValues) {
    WriteFrames(folder_ / "a_640x360.yuv", {640, 360}, 2,
                [](int, int x, int y) { return Ramp(x, y); });
    WriteFrames(folder_ / "b_640x360.yuv", {640, 360}, 2,
                [](int, int x, int y) { return std::max(0, Ramp(x, y) - 5); });
    StartViewer(ClassicColours({Path("a_640x360.yuv"), Path("b_640x360.yuv")}));
    // 1280 x 360 at 1x, from (320, 360): the screen's centre is on sample (640, 180), B's first.
    ASSERT_TRUE(Shows(960, 540, Grey(std::max(0, Ramp(0, 180) - 5))));
    // Fit (1.5x) comes between 1x and 2x; then 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64.
    for (int press = 0; press < 12; ++press) {
        Press(XK_equal);
    }
    // Zoomed about the centre: the picture's corner at (960 - 640 * 64, 540 - 180 * 64).
    const int left = 960 - 640 * 64;
    const int top = 540 - 180 * 64;
    const auto checkSquares = [&](bool difference) -> ::testing::AssertionResult {
        const Screenshot screen(display_);
        for (int pictureColumn = 626; pictureColumn < 654; ++pictureColumn) {
            for (int row = 173; row < 188; ++row) {
                const int x0 = left + pictureColumn * 64;
                const int y0 = top + row * 64;
                if (x0 < 0 || x0 + 64 > 1920 || y0 < 48 || y0 + 64 > 1080) {
                    continue;
                }
                const bool second = pictureColumn >= 640;
                const int column = second ? pictureColumn - 640 : pictureColumn;
                const int a = Ramp(column, row);
                const int b = std::max(0, a - 5);
                const int value = second ? (difference ? b - a : b) : a;
                const int grey = second && difference ? std::abs(b - a) : (second ? b : a);
                std::vector<std::string> lines{std::to_string(value)};
                if (column % 2 == 0 && row % 2 == 0) {
                    const int chroma = second && difference ? 0 : 128;
                    lines.push_back(std::to_string(chroma));
                    lines.push_back(std::to_string(chroma));
                }
                const std::vector<BYTE> expected = ExpectedSquare(grey, lines);
                for (int y = 0; y < 64; ++y) {
                    for (int x = 0; x < 64; ++x) {
                        const BYTE* pixel = &expected[(y * 64 + x) * 4];
                        const Rgb want{pixel[2], pixel[1], pixel[0]};
                        if (!(screen.At(x0 + x, y0 + y) == want)) {
                            return ::testing::AssertionFailure()
                                   << "sample " << pictureColumn << ", " << row << " at " << x
                                   << ", " << y << ": saw " << Describe(screen.At(x0 + x, y0 + y))
                                   << ", expected " << Describe(want);
                        }
                    }
                }
            }
        }
        return ::testing::AssertionSuccess();
    };
    ASSERT_TRUE(WaitUntil([&] { return checkSquares(false); }, milliseconds(5000)))
        << checkSquares(false).message();
    // The difference view: the second picture shows B - A, here -5 or less.
    SwitchToDifferenceView();
    ASSERT_TRUE(WaitUntil([&] { return checkSquares(true); }, milliseconds(5000)))
        << checkSquares(true).message();
}

}  // namespace
