// SPDX-License-Identifier: Apache-2.0
// The digits that sample values are written in on the picture: a 5 x 7 pixel font of its own,
// scaled by whole pixels, so that the same value always gives the same pixels whatever fonts
// the system has, and so that a tester can draw the expected digits the same way. Pure: writes
// into the memory it is given and reads nothing else.
#pragma once

#include "platform/types.h"

// One glyph is kDigitWidth x kDigitHeight pixels at scale 1; glyphs are kDigitAdvance apart and
// lines kDigitLine apart.
constexpr int kDigitWidth = 5;
constexpr int kDigitHeight = 7;
constexpr int kDigitAdvance = 6;
constexpr int kDigitLine = 8;

// The width of `length` glyphs at `scale`: no spacing after the last.
inline LONG DigitTextWidth(int length, int scale) {
    return length > 0 ? LONG{(length * kDigitAdvance - 1) * scale} : 0;
}

// Writes `text` (digits and '-'; other characters are blanks) with its top-left corner at
// (x, y), each glyph pixel a scale x scale square of the colour (bytes blue, green, red; a
// fourth byte is left alone), only inside `clip` (right and bottom exclusive), into `pixels`
// of `bytesPerPixel` (3 or 4) bytes a pixel and `pitch` bytes a row. The glyphs' background is
// not touched.
void DrawDigitText(BYTE* pixels, LONG pitch, int bytesPerPixel, const RECT& clip, LONG x, LONG y,
                   const char* text, int scale, const BYTE colour[3]);
