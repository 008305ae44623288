// Turns the planes of the loaded frame (or frame pair) into pixels side by side, in the view
// player.viewMode: 4 bytes a pixel (byte 3 zero) or 3. Sequence 2's planes are read only when
// player.sequenceCount is 2. Integer only, straight into the destination; no state.
//
// The planes are 8-bit, W x H of luma and (W + 1) / 2 x (H + 1) / 2 of each chroma
// (player.frameWidth, player.frameHeight; odd sizes too). deepLuma1 and deepLuma2, when both are
// given, are the two sequences' luma in little-endian 16-bit words (samples deeper than 8 bits):
// the difference view then shows min(255, |Y1 - Y2| << shift) of those, in their own units, so
// that a one-unit difference shows; nullptr for 8-bit samples.
#pragma once

#include "platform/types.h"

void ConvertFrame32(const BYTE* luma1, const BYTE* secondChroma1, const BYTE* firstChroma1,
                    const BYTE* luma2, const BYTE* secondChroma2, const BYTE* firstChroma2,
                    const BYTE* deepLuma1, const BYTE* deepLuma2, BYTE* destination, LONG pitch);
void ConvertFrame24(const BYTE* luma1, const BYTE* secondChroma1, const BYTE* firstChroma1,
                    const BYTE* luma2, const BYTE* secondChroma2, const BYTE* firstChroma2,
                    const BYTE* deepLuma1, const BYTE* deepLuma2, BYTE* destination, LONG pitch);
