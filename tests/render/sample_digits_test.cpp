// SPDX-License-Identifier: Apache-2.0
#include "render/sample_digits.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Draws digit text into a small canvas in memory and checks the glyphs, their scaling, the
// clipping and the text width. Drawn fills a fresh canvas with 0x77, a value the ink does not
// contain, and draws at column 1, row 2; Inked then tells drawn pixels from untouched ones by
// their first byte.
constexpr int kWidth = 40;
constexpr int kHeight = 20;
constexpr BYTE kInk[3] = {1, 2, 3};

std::vector<BYTE> Drawn(const char* text, int scale, RECT clip = RECT{0, 0, kWidth, kHeight}) {
    std::vector<BYTE> pixels(kWidth * kHeight * 4, 0x77);
    DrawDigitText(pixels.data(), kWidth * 4, 4, clip, 1, 2, text, scale, kInk);
    return pixels;
}

bool Inked(const std::vector<BYTE>& pixels, int x, int y) {
    return pixels[(y * kWidth + x) * 4] == kInk[0];
}

TEST(SampleDigitsTest, EveryGlyphIsItsOwnAndBlanksDrawNothing) {
    std::set<std::vector<BYTE>> patterns;
    for (const char* glyph : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "-"}) {
        patterns.insert(Drawn(glyph, 1));
    }
    // A set keeps equal canvases once, so two glyphs that look alike would give fewer than 11.
    EXPECT_EQ(patterns.size(), 11u);
    EXPECT_EQ(Drawn(" ", 1), std::vector<BYTE>(kWidth * kHeight * 4, 0x77));
}

TEST(SampleDigitsTest, AScaledGlyphIsEveryPixelAsASquare) {
    const std::vector<BYTE> one = Drawn("8", 1);
    const std::vector<BYTE> two = Drawn("8", 2);
    for (int y = 0; y < kDigitHeight; ++y) {
        for (int x = 0; x < kDigitWidth; ++x) {
            const bool ink = Inked(one, 1 + x, 2 + y);
            // k runs through the 2 x 2 square of one pixel: k = 3 is its right column and lower
            // row. The origin (1, 2) is not scaled.
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(Inked(two, 1 + 2 * x + k % 2, 2 + 2 * y + k / 2), ink) << x << ", " << y;
            }
        }
    }
}

TEST(SampleDigitsTest, NothingIsWrittenOutsideTheClipNorTheFourthByte) {
    // The clip ends before column 10, while the text, 29 wide from column 1, runs on to column 29.
    const std::vector<BYTE> clipped = Drawn("-1023", 1, RECT{0, 0, 10, 20});
    const std::vector<BYTE> whole = Drawn("-1023", 1);
    int inside = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool expected = x < 10 && Inked(whole, x, y);
            EXPECT_EQ(Inked(clipped, x, y), expected) << x << ", " << y;
            inside += expected ? 1 : 0;
            EXPECT_EQ(clipped[(y * kWidth + x) * 4 + 3], 0x77);
        }
    }
    // Without any ink inside the clip, the comparisons above would prove nothing.
    EXPECT_GT(inside, 0);
    EXPECT_EQ(DigitTextWidth(5, 1), 29);
    EXPECT_EQ(DigitTextWidth(0, 2), 0);
}

}  // namespace
