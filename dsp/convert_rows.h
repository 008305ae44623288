// SPDX-License-Identifier: Apache-2.0
// The kernels of the conversion of planes into pixels: each view's walk over a range of picture
// rows, for 4-byte pixels (byte 3 zero) and 3-byte ones, with chroma per 2 x 2 block (4:2:0), per
// pixel pair (4:2:2) or per pixel (4:4:4). Integer only, straight into the
// destination. Each has a plain reference that the vector form (picked at run time for the
// processor) matches byte for byte on every target; the vector form needs a width of at least
// one vector, even where pixels share chroma across, and any other width takes the reference.
//
// Samples are bytes, or with `depth` above 8 little-endian 16-bit words. The classic arithmetic
// brings them to 8 bits by rounding, (v + half) >> (depth - 8), 255 at most; the standard
// matrices and the difference take them at full depth. Rows [rowBegin, rowEnd) are counted from the
// top of the picture, and `destination` is always the first byte of its top row, so that calls for
// different ranges fill one picture; the planes must hold those rows (and the blocks' chroma rows).
// Only the pixels of the rows' `width` columns are written, nothing between rows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dsp/colour_matrix.h"
#include "platform/types.h"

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
    // Luma samples from one pixel to the next: 1, or 2 for a luma row read at every second
    // sample where it lies (a picture shown at half its width). Only the standard matrices'
    // colour view with a chroma sample per pixel reads a step of 2 (MatrixColour32 and 24); every
    // other kernel takes the luma side by side.
    uint32_t lumaStep = 1;
};

// The colour view of one sequence: each 2 x 2 block's three terms computed once from its U and
// V and applied to its four luma samples, both rows of a block in one pass. A range that starts
// or ends inside a block writes only its own row of it; an odd width leaves a last column of
// half blocks.
void ColourBlocks32(const FramePlanes& planes, size_t width, uint32_t depth, uint32_t rowBegin,
                    uint32_t rowEnd, BYTE* destination, ptrdiff_t pitch);
void ColourBlocks24(const FramePlanes& planes, size_t width, uint32_t depth, uint32_t rowBegin,
                    uint32_t rowEnd, BYTE* destination, ptrdiff_t pitch);
void ColourBlocks32Reference(const FramePlanes& planes, size_t width, uint32_t depth,
                             uint32_t rowBegin, uint32_t rowEnd, BYTE* destination,
                             ptrdiff_t pitch);
void ColourBlocks24Reference(const FramePlanes& planes, size_t width, uint32_t depth,
                             uint32_t rowBegin, uint32_t rowEnd, BYTE* destination,
                             ptrdiff_t pitch);

// The chroma view of one sequence: as ColourBlocks with every luma sample taken as 128, so the
// four pixels of a block are equal. The luma plane is not read.
void ChromaBlocks32(const FramePlanes& planes, size_t width, uint32_t depth, uint32_t rowBegin,
                    uint32_t rowEnd, BYTE* destination, ptrdiff_t pitch);
void ChromaBlocks24(const FramePlanes& planes, size_t width, uint32_t depth, uint32_t rowBegin,
                    uint32_t rowEnd, BYTE* destination, ptrdiff_t pitch);
void ChromaBlocks32Reference(const FramePlanes& planes, size_t width, uint32_t depth,
                             uint32_t rowBegin, uint32_t rowEnd, BYTE* destination,
                             ptrdiff_t pitch);
void ChromaBlocks24Reference(const FramePlanes& planes, size_t width, uint32_t depth,
                             uint32_t rowBegin, uint32_t rowEnd, BYTE* destination,
                             ptrdiff_t pitch);

// The colour and chroma views of one sequence whose chroma has a sample for every luma sample
// (4:4:4): the terms computed per pixel from its own U and V, the classic arithmetic as above.
// Each pixel's bytes are those the block kernels give a pixel of the same samples, so a picture
// gathered into 4:4:4 planes sample by sample converts to the same bytes. The vector form needs
// a width of at least one vector, odd or even.
void ColourPixels32(const FramePlanes& planes, size_t width, uint32_t depth, uint32_t rowBegin,
                    uint32_t rowEnd, BYTE* destination, ptrdiff_t pitch);
void ColourPixels24(const FramePlanes& planes, size_t width, uint32_t depth, uint32_t rowBegin,
                    uint32_t rowEnd, BYTE* destination, ptrdiff_t pitch);
void ChromaPixels32(const FramePlanes& planes, size_t width, uint32_t depth, uint32_t rowBegin,
                    uint32_t rowEnd, BYTE* destination, ptrdiff_t pitch);
void ChromaPixels24(const FramePlanes& planes, size_t width, uint32_t depth, uint32_t rowBegin,
                    uint32_t rowEnd, BYTE* destination, ptrdiff_t pitch);
void ColourPixels32Reference(const FramePlanes& planes, size_t width, uint32_t depth,
                             uint32_t rowBegin, uint32_t rowEnd, BYTE* destination,
                             ptrdiff_t pitch);
void ColourPixels24Reference(const FramePlanes& planes, size_t width, uint32_t depth,
                             uint32_t rowBegin, uint32_t rowEnd, BYTE* destination,
                             ptrdiff_t pitch);
void ChromaPixels32Reference(const FramePlanes& planes, size_t width, uint32_t depth,
                             uint32_t rowBegin, uint32_t rowEnd, BYTE* destination,
                             ptrdiff_t pitch);
void ChromaPixels24Reference(const FramePlanes& planes, size_t width, uint32_t depth,
                             uint32_t rowBegin, uint32_t rowEnd, BYTE* destination,
                             ptrdiff_t pitch);

// The colour and chroma views of one sequence whose chroma has a sample for every pixel pair of
// every row (4:2:2): each pair's terms computed once from its U and V and applied to its two luma
// samples, row by row, the classic arithmetic as above. The bytes are those of the pixel kernels
// on planes with each chroma sample copied to both pixels of its pair. The vector form needs an
// even width of at least one vector; an odd width leaves a last half pair.
void ColourPairs32(const FramePlanes& planes, size_t width, uint32_t depth, uint32_t rowBegin,
                   uint32_t rowEnd, BYTE* destination, ptrdiff_t pitch);
void ColourPairs24(const FramePlanes& planes, size_t width, uint32_t depth, uint32_t rowBegin,
                   uint32_t rowEnd, BYTE* destination, ptrdiff_t pitch);
void ChromaPairs32(const FramePlanes& planes, size_t width, uint32_t depth, uint32_t rowBegin,
                   uint32_t rowEnd, BYTE* destination, ptrdiff_t pitch);
void ChromaPairs24(const FramePlanes& planes, size_t width, uint32_t depth, uint32_t rowBegin,
                   uint32_t rowEnd, BYTE* destination, ptrdiff_t pitch);
void ColourPairs32Reference(const FramePlanes& planes, size_t width, uint32_t depth,
                            uint32_t rowBegin, uint32_t rowEnd, BYTE* destination, ptrdiff_t pitch);
void ColourPairs24Reference(const FramePlanes& planes, size_t width, uint32_t depth,
                            uint32_t rowBegin, uint32_t rowEnd, BYTE* destination, ptrdiff_t pitch);
void ChromaPairs32Reference(const FramePlanes& planes, size_t width, uint32_t depth,
                            uint32_t rowBegin, uint32_t rowEnd, BYTE* destination, ptrdiff_t pitch);
void ChromaPairs24Reference(const FramePlanes& planes, size_t width, uint32_t depth,
                            uint32_t rowBegin, uint32_t rowEnd, BYTE* destination, ptrdiff_t pitch);

// The colour and chroma views under a standard matrix (dsp/colour_matrix.h), in fixed point at
// the samples' own depth: no sample is narrowed to 8 bits first. Each sample, clamped to the
// depth's peak, is moved up to 16 bits (s16 = s << (16 - depth)), chroma then centred by taking
// away 32768; each product with a coefficient keeps its high 16 bits, floored, in units of 1/32
// of an output level, and the sum's level is floor(sum / 32), clamped to 0..255 (the offset
// holds the half level that makes it round to nearest). Every step fits 16-bit lanes, so the
// vector form computes the same bytes, and every pixel stays within 0.65 of a level of the
// equations worked out exactly.
//
// The chroma view takes the luma at its black-to-white midpoint for the range, which is level
// 127.5 whatever the range: 125.5 << (depth - 8) limited, (2^depth - 1) / 2 full.
struct MatrixCoefficients {
    uint32_t depth = 8;  // 8..16
    uint16_t luma = 0;   // the level of s16 = (s16 · luma) >> 16, unsigned
    int16_t offset = 0;  // added to every sum: the black level, and half a level for rounding
    int16_t blueU = 0;   // (dU · blueU) >> 16, and so on, dU = U16 - 32768
    int16_t greenU = 0;
    int16_t greenV = 0;
    int16_t redV = 0;
};

// The coefficients of one of Bt601, Bt709 and Bt2020 with a range at a depth of 8..16; for any
// other matrix, range or depth they are all zero, `luma` too (which no known one has).
MatrixCoefficients MatrixCoefficientsOf(ColourMatrix matrix, ColourRange range, uint32_t depth);

// The sum that stands for luma in the chroma view: level 127.5 and the rounding half.
constexpr int32_t kMatrixMidLuma = 4096;

// Luma samples per chroma sample across and down: 2 and 2 (4:2:0), 2 and 1 (4:2:2), 1 and 1
// (4:4:4); any other value is taken as 1.
struct ChromaSubsampling {
    uint32_t across = 2;
    uint32_t down = 2;
};

// The colour and chroma views of one sequence under a matrix: each pixel from its own luma
// sample (or the midpoint) and the chroma samples of its block, pair or pixel. A range may start
// or end inside a block; odd sizes leave a last column or row of half blocks. With a chroma
// sample per pixel, the colour view takes pixel x's luma from sample x · planes.lumaStep of its
// row; a row then holds (width - 1) · lumaStep + 1 samples, none read beyond them.
// The vector form needs a width of at least one vector, even where pixels pair on a chroma
// sample; each pixel's bytes depend on its own samples alone, whatever the layout.
void MatrixColour32(const FramePlanes& planes, const MatrixCoefficients& matrix,
                    ChromaSubsampling subsampling, size_t width, uint32_t rowBegin, uint32_t rowEnd,
                    BYTE* destination, ptrdiff_t pitch);
void MatrixColour24(const FramePlanes& planes, const MatrixCoefficients& matrix,
                    ChromaSubsampling subsampling, size_t width, uint32_t rowBegin, uint32_t rowEnd,
                    BYTE* destination, ptrdiff_t pitch);
void MatrixChroma32(const FramePlanes& planes, const MatrixCoefficients& matrix,
                    ChromaSubsampling subsampling, size_t width, uint32_t rowBegin, uint32_t rowEnd,
                    BYTE* destination, ptrdiff_t pitch);
void MatrixChroma24(const FramePlanes& planes, const MatrixCoefficients& matrix,
                    ChromaSubsampling subsampling, size_t width, uint32_t rowBegin, uint32_t rowEnd,
                    BYTE* destination, ptrdiff_t pitch);
void MatrixColour32Reference(const FramePlanes& planes, const MatrixCoefficients& matrix,
                             ChromaSubsampling subsampling, size_t width, uint32_t rowBegin,
                             uint32_t rowEnd, BYTE* destination, ptrdiff_t pitch);
void MatrixColour24Reference(const FramePlanes& planes, const MatrixCoefficients& matrix,
                             ChromaSubsampling subsampling, size_t width, uint32_t rowBegin,
                             uint32_t rowEnd, BYTE* destination, ptrdiff_t pitch);
void MatrixChroma32Reference(const FramePlanes& planes, const MatrixCoefficients& matrix,
                             ChromaSubsampling subsampling, size_t width, uint32_t rowBegin,
                             uint32_t rowEnd, BYTE* destination, ptrdiff_t pitch);
void MatrixChroma24Reference(const FramePlanes& planes, const MatrixCoefficients& matrix,
                             ChromaSubsampling subsampling, size_t width, uint32_t rowBegin,
                             uint32_t rowEnd, BYTE* destination, ptrdiff_t pitch);

// The luma view: each row of `luma1` as grey pixels, then, when `luma2` is not null, the same
// row of `luma2` from column `width` on.
void LumaRows32(const BYTE* luma1, ptrdiff_t stride1, const BYTE* luma2, ptrdiff_t stride2,
                size_t width, uint32_t depth, uint32_t rowBegin, uint32_t rowEnd, BYTE* destination,
                ptrdiff_t pitch);
void LumaRows24(const BYTE* luma1, ptrdiff_t stride1, const BYTE* luma2, ptrdiff_t stride2,
                size_t width, uint32_t depth, uint32_t rowBegin, uint32_t rowEnd, BYTE* destination,
                ptrdiff_t pitch);
void LumaRows32Reference(const BYTE* luma1, ptrdiff_t stride1, const BYTE* luma2, ptrdiff_t stride2,
                         size_t width, uint32_t depth, uint32_t rowBegin, uint32_t rowEnd,
                         BYTE* destination, ptrdiff_t pitch);
void LumaRows24Reference(const BYTE* luma1, ptrdiff_t stride1, const BYTE* luma2, ptrdiff_t stride2,
                         size_t width, uint32_t depth, uint32_t rowBegin, uint32_t rowEnd,
                         BYTE* destination, ptrdiff_t pitch);

// The difference view of two sequences: each row of `luma1` as grey pixels, then from column
// `width` on grey min(255, |Y1 - Y2| << shift), shift 0..31, in the samples' own units. The
// shifted value is compared before it is formed: any shift is exact.
void LumaDifferenceRows32(const BYTE* luma1, ptrdiff_t stride1, const BYTE* luma2,
                          ptrdiff_t stride2, size_t width, uint32_t depth, uint32_t shift,
                          uint32_t rowBegin, uint32_t rowEnd, BYTE* destination, ptrdiff_t pitch);
void LumaDifferenceRows24(const BYTE* luma1, ptrdiff_t stride1, const BYTE* luma2,
                          ptrdiff_t stride2, size_t width, uint32_t depth, uint32_t shift,
                          uint32_t rowBegin, uint32_t rowEnd, BYTE* destination, ptrdiff_t pitch);
void LumaDifferenceRows32Reference(const BYTE* luma1, ptrdiff_t stride1, const BYTE* luma2,
                                   ptrdiff_t stride2, size_t width, uint32_t depth, uint32_t shift,
                                   uint32_t rowBegin, uint32_t rowEnd, BYTE* destination,
                                   ptrdiff_t pitch);
void LumaDifferenceRows24Reference(const BYTE* luma1, ptrdiff_t stride1, const BYTE* luma2,
                                   ptrdiff_t stride2, size_t width, uint32_t depth, uint32_t shift,
                                   uint32_t rowBegin, uint32_t rowEnd, BYTE* destination,
                                   ptrdiff_t pitch);
