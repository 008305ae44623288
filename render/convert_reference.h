// The plain conversion: the views computed pixel by pixel exactly as they are defined, with no
// vector code. It is the yardstick that every fast path must match byte for byte, and the path
// taken where no vector fits the frame. Same arguments, same fields of `player` read and the same
// bytes written as ConvertFrame32 and ConvertFrame24 (render/convert.h).
#pragma once

#include "platform/types.h"

void ConvertFrame32Reference(const BYTE* luma1, const BYTE* secondChroma1, const BYTE* firstChroma1,
                             const BYTE* luma2, const BYTE* secondChroma2, const BYTE* firstChroma2,
                             BYTE* destination, LONG pitch);
void ConvertFrame24Reference(const BYTE* luma1, const BYTE* secondChroma1, const BYTE* firstChroma1,
                             const BYTE* luma2, const BYTE* secondChroma2, const BYTE* firstChroma2,
                             BYTE* destination, LONG pitch);

// The depth of the samples in the planes the conversion is given: the sequences' format's when
// it is deeper than 8 bits, 8 otherwise.
int ConvertedSampleDepth();
