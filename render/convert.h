// Turns the planes of the loaded frame (or frame pair) into pixels side by side, in the view
// player.viewMode: 4 bytes a pixel (byte 3 zero) or 3. Sequence 2's planes are read only when
// player.sequenceCount is 2. Integer only, straight into the destination; no state.
//
// The planes hold W x H luma and (W + 1) / 2 x (H + 1) / 2 samples of each chroma
// (player.frameWidth, player.frameHeight; odd sizes too), one byte each, or, when the sequences'
// format is deeper than 8 bits, one little-endian 16-bit word each. Deep samples are brought to
// 8 bits by rounding, (v + half) >> (depth - 8), 255 at most, and then converted as 8-bit ones;
// the difference view alone takes them at full depth: min(255, |Y1 - Y2| << shift) in their own
// units, so that a one-unit difference shows.
#pragma once

#include "platform/types.h"

void ConvertFrame32(const BYTE* luma1, const BYTE* secondChroma1, const BYTE* firstChroma1,
                    const BYTE* luma2, const BYTE* secondChroma2, const BYTE* firstChroma2,
                    BYTE* destination, LONG pitch);
void ConvertFrame24(const BYTE* luma1, const BYTE* secondChroma1, const BYTE* firstChroma1,
                    const BYTE* luma2, const BYTE* secondChroma2, const BYTE* firstChroma2,
                    BYTE* destination, LONG pitch);
