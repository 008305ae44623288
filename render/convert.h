// SPDX-License-Identifier: Apache-2.0
// Turns the planes of a frame (or frame pair) into pixels side by side, in one of the four views:
// 4 bytes a pixel (byte 3 zero) or 3. A function of its arguments alone: integer only, straight
// into the destination, no state, nothing read from the player's record (ConvertFrame32 and
// ConvertFrame24, render/loaded_frame.h, take the record's fields and call these).
//
// The planes hold W x H luma and, for 4:2:0, (W + 1) / 2 x (H + 1) / 2 samples of each chroma
// (odd sizes too; (W + 1) / 2 x H for 4:2:2, W x H for 4:4:4), one byte each, or, when the depth
// is above 8 bits, one little-endian 16-bit word each.
// In the classic arithmetic deep samples are brought to 8 bits by rounding,
// (v + half) >> (depth - 8), 255 at most, and then converted as 8-bit ones; the standard matrices
// take them at full depth (MatrixCoefficients, dsp/convert_rows.h), and so does the difference
// view: min(255, |Y1 - Y2| << shift) in their own units, so that a one-unit difference shows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dsp/colour_matrix.h"
#include "dsp/convert_rows.h"
#include "platform/types.h"
#include "render/render_state.h"

// FramePlanes (dsp/convert_rows.h): the planes of one sequence's frame with their strides, and
// how their U and V map onto the described chromaPlane1 and chromaPlane2.

// What a call converts, besides the planes.
struct ConvertParameters {
    uint32_t width = 0;  // of one sequence's frame, in luma samples
    uint32_t height = 0;
    // Luma samples per chroma sample across and down: 2 and 2 (4:2:0), 2 and 1 (4:2:2: chroma
    // per pixel pair, each row its own), 1 and 1 (4:4:4: chroma per pixel).
    uint32_t chromaSubsamplingX = 2;
    uint32_t chromaSubsamplingY = 2;
    uint32_t bitDepth = 8;  // 8, or 9..16: 16-bit words in every plane
    int sequences = 1;      // 2: the second sequence from column `width` on
    // A value outside the four views writes nothing.
    ViewMode view = ModeNormal;
    uint32_t shift = 0;  // of the difference view; taken modulo 32
    // The colour and chroma views' equations; the luma and difference views show samples as
    // they are whatever the matrix. Under a standard matrix the chroma view takes every luma
    // sample at the range's black-to-white midpoint, as the classic one takes 128. A matrix or
    // range outside the enumerators draws nothing in those views.
    ColourMatrix matrix = ColourMatrix::Classic;
    ColourRange range = ColourRange::Limited;  // not looked at for Classic
};

// The picture rows [begin, end) of the frame, counted from its top row; rows past the frame's
// height are not there. The destination is always the picture's top row, so that calls for
// different ranges fill one picture. A range that starts or ends inside a 2 x 2 block writes
// only its own row of it.
struct RowRange {
    uint32_t begin = 0;
    uint32_t end = 0;
};

inline RowRange AllRows(const ConvertParameters& parameters) {
    return RowRange{0, parameters.height};
}

// `planes` holds sequence 1's frame, then sequence 2's, read only when parameters.sequences is 2.
// `destination` is the first byte of the picture's top row, `pitch` the signed distance in bytes
// between rows; the bytes beyond a row's pixels are not written. The views' kernels
// (dsp/convert_rows.h) in their vector form where it fits the frame, else their references.
void ConvertPicture32(const FramePlanes* planes, const ConvertParameters& parameters, RowRange rows,
                      BYTE* destination, ptrdiff_t pitch);
void ConvertPicture24(const FramePlanes* planes, const ConvertParameters& parameters, RowRange rows,
                      BYTE* destination, ptrdiff_t pitch);

// The planes of a frame stored without padding: each row of a plane right after the one above.
FramePlanes PackedFramePlanes(const BYTE* lumaPlane, const BYTE* uPlane, const BYTE* vPlane,
                              const ConvertParameters& parameters);
