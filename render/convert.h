// Turns the planes of a frame (or frame pair) into pixels side by side, in one of the four views:
// 4 bytes a pixel (byte 3 zero) or 3. A function of its arguments alone: integer only, straight
// into the destination, no state, nothing read from the player's record (ConvertFrame32 and
// ConvertFrame24, render/loaded_frame.h, take the record's fields and call these).
//
// The planes hold W x H luma and (W + 1) / 2 x (H + 1) / 2 samples of each chroma (odd sizes
// too), one byte each, or, when the depth is above 8 bits, one little-endian 16-bit word each.
// Deep samples are brought to 8 bits by rounding, (v + half) >> (depth - 8), 255 at most, and
// then converted as 8-bit ones; the difference view alone takes them at full depth:
// min(255, |Y1 - Y2| << shift) in their own units, so that a one-unit difference shows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"
#include "render/render_state.h"

// The planes of one sequence's frame. Strides are the signed distance in bytes from the start of
// a row to the start of the next; a plane's first byte is that of its top row.
//
// U and V are what the planes hold, whatever order the file stored them in: the loading puts U in
// a slot's chromaPlane1 and V in its chromaPlane2, and the described entry points take them as
// (luma, chromaPlane2, chromaPlane1), that is (Y, V, U). The colour arithmetic is the viewer's
// classic one, kept exactly because it is the picture it has always shown, which every fast
// path matches byte for byte: d1 = U - 128 goes into byte 0 (shown as blue) with 1.402, and
// d2 = V - 128 into byte 2 (red) with 1.722, byte 1 taking -0.714·d1 - 0.344·d2. Each chroma
// thus lands on its own colour but is weighed with the other's coefficients (1.402 and 0.714
// are V's, 0.344 and 1.772 U's), and 1.722 is not 1.772. It is not a slip to correct in one
// place alone.
struct FramePlanes {
    const BYTE* lumaPlane = nullptr;
    const BYTE* uPlane = nullptr;
    const BYTE* vPlane = nullptr;
    ptrdiff_t lumaStride = 0;
    ptrdiff_t uStride = 0;
    ptrdiff_t vStride = 0;
};

// What a call converts, besides the planes. Layout and colour matrix are the classic ones
// (planes of 4:2:0, the arithmetic above); parameters for others belong here.
struct ConvertParameters {
    uint32_t width = 0;  // of one sequence's frame, in luma samples
    uint32_t height = 0;
    uint32_t bitDepth = 8;  // 8, or 9..16: 16-bit words in every plane
    int sequences = 1;      // 2: the second sequence from column `width` on
    // A value outside the four views writes nothing.
    ViewMode view = ModeNormal;
    uint32_t shift = 0;  // of the difference view; taken modulo 32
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
// between rows; the bytes beyond a row's pixels are not written. Vector code picked at run time
// where it fits the frame, else ConvertPicture32Reference (render/convert_reference.h).
void ConvertPicture32(const FramePlanes* planes, const ConvertParameters& parameters, RowRange rows,
                      BYTE* destination, ptrdiff_t pitch);
void ConvertPicture24(const FramePlanes* planes, const ConvertParameters& parameters, RowRange rows,
                      BYTE* destination, ptrdiff_t pitch);

// The planes of a frame stored without padding: each row of a plane right after the one above.
FramePlanes PackedFramePlanes(const BYTE* lumaPlane, const BYTE* uPlane, const BYTE* vPlane,
                              const ConvertParameters& parameters);
