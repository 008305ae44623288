// SPDX-License-Identifier: Apache-2.0
#include "render/sample_digits.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Rows top to bottom, bit 4 the leftmost pixel.
constexpr uint8_t kDigits[10][kDigitHeight] = {
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E},  // 0
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},  // 1
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F},  // 2
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},  // 3
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02},  // 4
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},  // 5
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E},  // 6
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},  // 7
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E},  // 8
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},  // 9
};
// A single bar on the fourth of the seven rows, as wide as the digits, so a minus takes the same
// cell as a digit.
constexpr uint8_t kMinus[kDigitHeight] = {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00};

// Null stands for a character without a glyph. The caller skips such a character but still leaves
// its cell free, because positions come from the character's index.
const uint8_t* GlyphOf(char c) {
    if (c >= '0' && c <= '9') {
        return kDigits[c - '0'];
    }
    return c == '-' ? kMinus : nullptr;
}

}  // namespace

// Each set glyph bit becomes one square that is clipped on its own, so a digit half outside the
// clip keeps its inner part. The clip is the only bound on the writes: it has to lie within the
// memory behind `pixels`.
void DrawDigitText(BYTE* pixels, LONG pitch, int bytesPerPixel, const RECT& clip, LONG x, LONG y,
                   const char* text, int scale, const BYTE colour[3]) {
    const size_t length = std::strlen(text);
    for (size_t i = 0; i < length; ++i) {
        const uint8_t* glyph = GlyphOf(text[i]);
        if (glyph == nullptr) {
            continue;
        }
        // With x = 10 and scale 3, the third character starts at 10 + 2 * 6 * 3 = 46.
        const int64_t left = x + static_cast<int64_t>(i) * kDigitAdvance * scale;
        for (int row = 0; row < kDigitHeight; ++row) {
            for (int column = 0; column < kDigitWidth; ++column) {
                if ((glyph[row] & (0x10 >> column)) == 0) {
                    continue;
                }
                // A square wholly outside the clip gives x0 >= x1 or y0 >= y1, and the loops below
                // then write nothing.
                const int64_t x0 = std::max<int64_t>(clip.left, left + column * scale);
                const int64_t x1 = std::min<int64_t>(clip.right, left + (column + 1) * scale);
                const int64_t y0 = std::max<int64_t>(clip.top, y + int64_t{row} * scale);
                const int64_t y1 = std::min<int64_t>(clip.bottom, y + int64_t{row + 1} * scale);
                for (int64_t py = y0; py < y1; ++py) {
                    BYTE* out = pixels + py * pitch + x0 * bytesPerPixel;
                    for (int64_t px = x0; px < x1; ++px, out += bytesPerPixel) {
                        out[0] = colour[0];
                        out[1] = colour[1];
                        out[2] = colour[2];
                    }
                }
            }
        }
    }
}
