// Turns the planes of the loaded frame (or frame pair) into pixels side by side, in the view
// player.viewMode: 4 bytes a pixel (byte 3 zero) or 3. Sequence 2's planes are read only when
// player.sequenceCount is 2. Integer only, straight into the destination; no state.
#pragma once

#include "platform/types.h"

void ConvertFrame32(const BYTE* luma1, const BYTE* secondChroma1, const BYTE* firstChroma1,
                    const BYTE* luma2, const BYTE* secondChroma2, const BYTE* firstChroma2,
                    BYTE* destination, LONG pitch);
void ConvertFrame24(const BYTE* luma1, const BYTE* secondChroma1, const BYTE* firstChroma1,
                    const BYTE* luma2, const BYTE* secondChroma2, const BYTE* firstChroma2,
                    BYTE* destination, LONG pitch);
