// SPDX-License-Identifier: Apache-2.0
// The conversion as the player calls it: the planes as arguments, everything else from the
// player's record (viewMode, intensityShift, sequenceCount, frameWidth, frameHeight, the
// sequences' depth, colourMatrix and colourRange). These are the only readers of the record for
// the conversion; below them the conversion is a function of its arguments (render/convert.h).
#pragma once

#include "platform/types.h"
#include "render/convert.h"

// The planes in the described order: each sequence's luma, V (chromaPlane2), then U
// (chromaPlane1), as FramePlanes (dsp/convert_rows.h) tells; sequence 2's are not read when
// sequenceCount is not
// 2. The whole picture: frameWidth pixels per sequence by frameHeight rows, 4 bytes a pixel
// (byte 3 zero) or 3, into the locked surface at `destination`, rows `pitch` bytes apart.
void ConvertFrame32(const BYTE* luma1, const BYTE* v1, const BYTE* u1, const BYTE* luma2,
                    const BYTE* v2, const BYTE* u2, BYTE* destination, LONG pitch);
void ConvertFrame24(const BYTE* luma1, const BYTE* v1, const BYTE* u1, const BYTE* luma2,
                    const BYTE* v2, const BYTE* u2, BYTE* destination, LONG pitch);

// The record's fields that the conversion takes, as its parameters.
ConvertParameters ConvertParametersOfPlayer();

// The depth of the samples in the planes the conversion is given: the sequences' format's when
// it is deeper than 8 bits, 8 otherwise.
int ConvertedSampleDepth();
