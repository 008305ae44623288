// SPDX-License-Identifier: Apache-2.0
#include "dsp/convert_rows.h"

#include <cstddef>
#include <cstdint>

namespace {

// Saturates rather than wraps, because chroma terms routinely push a level outside a byte. Luma
// 255 with U = 255 gives (255 · 65536 + 91881 · 127) >> 16 = 433, which must become 255 and not
// 433 modulo 256.
BYTE ClampByte(int32_t value) {
    if (value < 0) {
        return 0;
    }
    if (value > 255) {
        return 255;
    }
    return static_cast<BYTE>(value);
}

// The pixel size is a template argument, so the choice between the two layouts costs nothing in
// the inner loops.
template <int bytesPerPixel>
void WritePixel(BYTE* pixel, BYTE byte0, BYTE byte1, BYTE byte2) {
    pixel[0] = byte0;
    pixel[1] = byte1;
    pixel[2] = byte2;
    // A 3-byte pixel must stop here: a fourth write would land on byte 0 of the next pixel, or
    // past the row's last column.
    if constexpr (bytesPerPixel == 4) {
        pixel[3] = 0;
    }
}

// L·65536 + t stays below 32 million in magnitude, so the sum never leaves 32 bits; the shift
// floors (gcc shifts signed values arithmetically), no half unit is added.
template <int bytesPerPixel>
void WriteColour(BYTE* pixel, int32_t luma, int32_t term0, int32_t term1, int32_t term2) {
    // Luma is scaled by multiplication to the terms' unit of 1/65536 of a level. The floor shows
    // in small terms: luma 100 with U = 129 and V = 128 gives 101.40 -> 101 in byte 0 and 99.28 ->
    // 99 in byte 1.
    WritePixel<bytesPerPixel>(pixel, ClampByte((luma * 65536 + term0) >> 16),
                              ClampByte((luma * 65536 + term1) >> 16),
                              ClampByte((luma * 65536 + term2) >> 16));
}

// The samples of a row of a plane by their column: bytes, or words of `depth` bits rounded to
// 8 bits.
struct Samples {
    const BYTE* row;
    uint32_t depth;

    // Column x is counted in samples, hence 2 · x. Putting the word together from two bytes keeps
    // it little-endian on any processor and asks no alignment of the plane. Bits above `depth` are
    // not masked off here.
    uint32_t Word(ptrdiff_t x) const { return row[2 * x] | (uint32_t{row[2 * x + 1]} << 8); }
    // The value the difference view works on: the sample at its own depth.
    uint32_t Full(ptrdiff_t x) const { return depth > 8 ? Word(x) : row[x]; }
    // Gives a value of 0..255 whatever the depth, so callers may narrow it to a byte without loss.
    int32_t operator[](ptrdiff_t x) const {
        if (depth <= 8) {
            return row[x];
        }
        // At least 1 on this path, which keeps the shift by `shift - 1` below valid.
        const uint32_t shift = depth - 8;
        // Rounding can carry past the top: at depth 10 a word of 1023 gives (1023 + 2) >> 2 = 256,
        // which the next line brings back to 255. A word of 514 gives 516 >> 2 = 129.
        const uint32_t rounded = (Word(x) + (1u << (shift - 1))) >> shift;
        return static_cast<int32_t>(rounded > 255 ? 255 : rounded);
    }
};

// `y` is signed so that its product with a negative stride stays signed. Nothing is checked
// against the plane's size; the caller's row range must lie inside it.
Samples RowOf(const BYTE* plane, ptrdiff_t stride, int y, uint32_t depth) {
    return Samples{plane + y * stride, depth};
}

// The three terms of the classic arithmetic from one U and one V sample, U and V as FramePlanes
// tells.
struct Terms {
    // Each term is in 1/65536 of a level, ready to be added to luma · 65536, and its number is
    // that of the pixel byte it goes into.
    int32_t term0;
    int32_t term1;
    int32_t term2;
};

// The coefficients are the classic ones times 65536, so 1.402 becomes 91881. Both parts of the
// middle term are summed before the single floor in WriteColour. With U = 138 and V = 128 the
// terms are 918810, -467930 and 0; on luma 100 they give the bytes 114, 92 and 100.
Terms TermsOf(int32_t u, int32_t v) {
    const int32_t d1 = u - 128;
    const int32_t d2 = v - 128;
    return Terms{91881 * d1, -46793 * d1 - 22544 * d2, 112853 * d2};
}

// Chroma per pixel (across 1) or per pixel pair (across 2), each row its own chroma row.
template <int bytesPerPixel, bool chromaOnly, int across>
void ConvertPixels(const FramePlanes& planes, size_t columns, uint32_t depth, uint32_t rowBegin,
                   uint32_t rowEnd, BYTE* destination, ptrdiff_t pitch) {
    const int width = static_cast<int>(columns);
    // Rows are counted from the top of the picture and not from `rowBegin`, so separate ranges
    // land in their own places. An empty range writes nothing.
    for (int y = static_cast<int>(rowBegin); y < static_cast<int>(rowEnd); ++y) {
        BYTE* row = destination + y * pitch;
        const Samples luma = RowOf(planes.lumaPlane, planes.lumaStride, y, depth);
        const Samples u = RowOf(planes.uPlane, planes.uStride, y, depth);
        const Samples v = RowOf(planes.vPlane, planes.vStride, y, depth);
        for (int x = 0; x < width; ++x) {
            // With `across` 2, pixels 0 and 1 read sample 0. At width 5 the last pixel, x = 4,
            // reads sample 2, so the chroma rows need (width + 1) / 2 samples.
            const Terms t = TermsOf(u[x / across], v[x / across]);
            WriteColour<bytesPerPixel>(row + x * bytesPerPixel, chromaOnly ? 128 : luma[x], t.term0,
                                       t.term1, t.term2);
        }
    }
}

// An odd width or height leaves a last column or row of half blocks: their chroma sample
// still covers them (the planes round up), and the missing half is simply not there. A row
// range may likewise take only one row of a block.
template <int bytesPerPixel, bool chromaOnly>
void ConvertBlocks(const FramePlanes& planes, size_t columns, uint32_t depth, uint32_t rowBegin,
                   uint32_t rowEnd, BYTE* destination, ptrdiff_t pitch) {
    const int width = static_cast<int>(columns);
    const int begin = static_cast<int>(rowBegin);
    const int end = static_cast<int>(rowEnd);
    // Rounded up so that an odd last column still gets its chroma: width 5 makes 3 blocks.
    const int chromaWidth = (width + 1) / 2;
    // Visits each block that the range touches, even by one row. Rows [3, 6) give j = 1 and 2:
    // block 1 writes row 3 alone, block 2 writes rows 4 and 5.
    for (int j = begin / 2; j < (end + 1) / 2; ++j) {
        BYTE* top = destination + 2 * j * pitch;
        BYTE* bottom = top + pitch;
        // One test per row is enough, because the loop's bounds settle the other side: row 2 · j
        // is below `end`, and row 2 · j + 1 is not before `begin`. An empty range starting on an
        // odd row still visits one block, but both flags are then false and nothing is written.
        const bool topRow = 2 * j >= begin;
        const bool bottomRow = 2 * j + 1 < end;
        const Samples upperLuma = RowOf(planes.lumaPlane, planes.lumaStride, 2 * j, depth);
        // When the lower row is outside the range this falls back to the upper row, so no pointer
        // is formed to a luma row the plane may not have. It is not read in that case.
        const Samples lowerLuma =
            RowOf(planes.lumaPlane, planes.lumaStride, bottomRow ? 2 * j + 1 : 2 * j, depth);
        const Samples u = RowOf(planes.uPlane, planes.uStride, j, depth);
        const Samples v = RowOf(planes.vPlane, planes.vStride, j, depth);
        for (int i = 0; i < chromaWidth; ++i) {
            // Computed once and shared by up to four pixels, which is why both rows of a block are
            // handled in one pass.
            const Terms t = TermsOf(u[i], v[i]);
            // The second condition trims the half block: at width 5, i = 2 visits x = 4 only.
            for (int x = 2 * i; x < 2 * i + 2 && x < width; ++x) {
                if (topRow) {
                    const int32_t upper = chromaOnly ? 128 : upperLuma[x];
                    WriteColour<bytesPerPixel>(top + x * bytesPerPixel, upper, t.term0, t.term1,
                                               t.term2);
                }
                if (bottomRow) {
                    const int32_t lower = chromaOnly ? 128 : lowerLuma[x];
                    WriteColour<bytesPerPixel>(bottom + x * bytesPerPixel, lower, t.term0, t.term1,
                                               t.term2);
                }
            }
        }
    }
}

// A sample of the matrices at 16 bits: clamped to the depth's peak and moved up.
struct WideSamples {
    const BYTE* row;
    uint32_t depth;
    ptrdiff_t step = 1;  // samples from one pixel to the next

    int32_t operator[](ptrdiff_t pixel) const {
        const ptrdiff_t x = pixel * step;
        // A byte cannot exceed the peak of 255, so this path needs no clamp: 255 becomes 65280.
        if (depth <= 8) {
            return row[x] << 8;
        }
        const uint32_t word = row[2 * x] | (uint32_t{row[2 * x + 1]} << 8);
        // Without this clamp, stray high bits would leave the 16-bit range: at depth 10 a word of
        // 1024 would shift to 65536. Clamped to 1023 it becomes 65472.
        const uint32_t peak = (1u << depth) - 1;
        return static_cast<int32_t>((word < peak ? word : peak) << (16 - depth));
    }
};

// The floored high half of a 16 x 16-bit product, as a vector multiply gives it.
int32_t High(int32_t sample, int32_t coefficient) {
    // The shift floors towards minus infinity, so a product of -1 gives -1 and not 0. Centred
    // chroma times a 16-bit signed coefficient is at most 2^30 in magnitude, and a luma sample of
    // 65535 fits 32 signed bits with any coefficient up to 32767.
    return (sample * coefficient) >> 16;
}

// Takes a sum in 1/32 of a level. It adds no rounding of its own, since the half level is already
// in the sum: 4096 gives 128, and -1 floors to -1 and clamps to 0.
BYTE MatrixLevel(int32_t sum) {
    return ClampByte(sum >> 5);
}

// One walk serves all three chroma layouts. Every pixel is worked out from its own samples with
// nothing carried over, so splitting the rows into ranges at any place leaves the bytes unchanged.
template <int bytesPerPixel, bool chromaOnly>
void ConvertMatrix(const FramePlanes& planes, const MatrixCoefficients& matrix,
                   ChromaSubsampling subsampling, size_t columns, uint32_t rowBegin,
                   uint32_t rowEnd, BYTE* destination, ptrdiff_t pitch) {
    const int width = static_cast<int>(columns);
    // Besides choosing the layout, this keeps the divisors below at 1 or 2, so a subsampling of 0
    // cannot divide by zero.
    const int across = subsampling.across == 2 ? 2 : 1;
    const int down = subsampling.down == 2 ? 2 : 1;
    for (int y = static_cast<int>(rowBegin); y < static_cast<int>(rowEnd); ++y) {
        BYTE* row = destination + y * pitch;
        // The step of 2 is honoured only with a chroma sample per pixel across; otherwise luma is
        // read side by side.
        const WideSamples luma{planes.lumaPlane + y * planes.lumaStride, matrix.depth,
                               across == 1 && planes.lumaStep == 2 ? 2 : 1};
        // With `down` 2, picture rows 6 and 7 both read chroma row 3. Chroma keeps the default
        // step of 1 whatever `lumaStep` says.
        const WideSamples u{planes.uPlane + (y / down) * planes.uStride, matrix.depth};
        const WideSamples v{planes.vPlane + (y / down) * planes.vStride, matrix.depth};
        for (int x = 0; x < width; ++x) {
            // The midpoint already holds the rounding half, so `matrix.offset` is added only to a
            // real luma product.
            const int32_t base =
                chromaOnly ? kMatrixMidLuma : High(luma[x], matrix.luma) + matrix.offset;
            // Neutral chroma comes to exactly 0 at every depth: 128 << 8 and 512 << 6 are both
            // 32768. The result lies in -32768..32767, which fits a signed 16-bit lane.
            const int32_t du = u[x / across] - 32768;
            const int32_t dv = v[x / across] - 32768;
            // The middle byte floors its two products separately before adding them, unlike the
            // classic terms. Adding first and flooring once could change the result by a unit, and
            // so a byte.
            WritePixel<bytesPerPixel>(
                row + x * bytesPerPixel, MatrixLevel(base + High(du, matrix.blueU)),
                MatrixLevel(base + High(du, matrix.greenU) + High(dv, matrix.greenV)),
                MatrixLevel(base + High(dv, matrix.redV)));
        }
    }
}

// The shifted difference is compared before shifting: 255 << 31 does not fit in 32 bits.
BYTE AmplifiedDifference(uint32_t luma1, uint32_t luma2, unsigned shift) {
    // The larger is taken first because the values are unsigned and a negative difference would
    // wrap.
    const uint32_t difference = luma1 > luma2 ? luma1 - luma2 : luma2 - luma1;
    // At shift 3 the limit is 31: a difference of 31 gives 248, and 32 gives 255. From shift 8 on
    // the limit is 0, so equal samples stay 0 and any difference at all shows as 255.
    if (difference > (255u >> shift)) {
        return 255;
    }
    return static_cast<BYTE>(difference << shift);
}

// Fills the left `width` columns from `luma1` and, given a second plane, as many again to their
// right, so the destination rows must then hold 2 · width pixels.
template <int bytesPerPixel, bool difference>
void ConvertGrey(const BYTE* luma1, ptrdiff_t stride1, const BYTE* luma2, ptrdiff_t stride2,
                 size_t columns, uint32_t depth, unsigned shift, uint32_t rowBegin, uint32_t rowEnd,
                 BYTE* destination, ptrdiff_t pitch) {
    const int width = static_cast<int>(columns);
    for (int y = static_cast<int>(rowBegin); y < static_cast<int>(rowEnd); ++y) {
        BYTE* row = destination + y * pitch;
        const Samples first = RowOf(luma1, stride1, y, depth);
        for (int x = 0; x < width; ++x) {
            const BYTE grey = static_cast<BYTE>(first[x]);
            WritePixel<bytesPerPixel>(row + x * bytesPerPixel, grey, grey, grey);
        }
        // Leaves the right-hand columns untouched, and comes before any row address is worked out
        // from the null plane.
        if (luma2 == nullptr) {
            continue;
        }
        const Samples second = RowOf(luma2, stride2, y, depth);
        BYTE* right = row + width * bytesPerPixel;
        for (int x = 0; x < width; ++x) {
            // The difference is taken at full depth so that it survives rounding. At depth 10,
            // samples 512 and 513 both show as 128, yet differ by 1, which shift 5 turns into 32.
            const BYTE value = difference
                                   ? AmplifiedDifference(first.Full(x), second.Full(x), shift)
                                   : static_cast<BYTE>(second[x]);
            WritePixel<bytesPerPixel>(right + x * bytesPerPixel, value, value, value);
        }
    }
}

}  // namespace

// The entry points differ only in their template arguments: bytes per pixel, then whether 128
// replaces the luma. Since the vector forms must match these bytes, a change to a shared template
// above calls for the same change there.
void ColourBlocks32Reference(const FramePlanes& planes, size_t width, uint32_t depth,
                             uint32_t rowBegin, uint32_t rowEnd, BYTE* destination,
                             ptrdiff_t pitch) {
    ConvertBlocks<4, false>(planes, width, depth, rowBegin, rowEnd, destination, pitch);
}
void ColourBlocks24Reference(const FramePlanes& planes, size_t width, uint32_t depth,
                             uint32_t rowBegin, uint32_t rowEnd, BYTE* destination,
                             ptrdiff_t pitch) {
    ConvertBlocks<3, false>(planes, width, depth, rowBegin, rowEnd, destination, pitch);
}
void ChromaBlocks32Reference(const FramePlanes& planes, size_t width, uint32_t depth,
                             uint32_t rowBegin, uint32_t rowEnd, BYTE* destination,
                             ptrdiff_t pitch) {
    ConvertBlocks<4, true>(planes, width, depth, rowBegin, rowEnd, destination, pitch);
}
void ChromaBlocks24Reference(const FramePlanes& planes, size_t width, uint32_t depth,
                             uint32_t rowBegin, uint32_t rowEnd, BYTE* destination,
                             ptrdiff_t pitch) {
    ConvertBlocks<3, true>(planes, width, depth, rowBegin, rowEnd, destination, pitch);
}

// The last argument, 1, gives every pixel its own chroma sample.
void ColourPixels32Reference(const FramePlanes& planes, size_t width, uint32_t depth,
                             uint32_t rowBegin, uint32_t rowEnd, BYTE* destination,
                             ptrdiff_t pitch) {
    ConvertPixels<4, false, 1>(planes, width, depth, rowBegin, rowEnd, destination, pitch);
}
void ColourPixels24Reference(const FramePlanes& planes, size_t width, uint32_t depth,
                             uint32_t rowBegin, uint32_t rowEnd, BYTE* destination,
                             ptrdiff_t pitch) {
    ConvertPixels<3, false, 1>(planes, width, depth, rowBegin, rowEnd, destination, pitch);
}
void ChromaPixels32Reference(const FramePlanes& planes, size_t width, uint32_t depth,
                             uint32_t rowBegin, uint32_t rowEnd, BYTE* destination,
                             ptrdiff_t pitch) {
    ConvertPixels<4, true, 1>(planes, width, depth, rowBegin, rowEnd, destination, pitch);
}
void ChromaPixels24Reference(const FramePlanes& planes, size_t width, uint32_t depth,
                             uint32_t rowBegin, uint32_t rowEnd, BYTE* destination,
                             ptrdiff_t pitch) {
    ConvertPixels<3, true, 1>(planes, width, depth, rowBegin, rowEnd, destination, pitch);
}

// Pairs use the pixel walk and not the block walk because their chroma is shared across only: each
// picture row has its own chroma row.
void ColourPairs32Reference(const FramePlanes& planes, size_t width, uint32_t depth,
                            uint32_t rowBegin, uint32_t rowEnd, BYTE* destination,
                            ptrdiff_t pitch) {
    ConvertPixels<4, false, 2>(planes, width, depth, rowBegin, rowEnd, destination, pitch);
}
void ColourPairs24Reference(const FramePlanes& planes, size_t width, uint32_t depth,
                            uint32_t rowBegin, uint32_t rowEnd, BYTE* destination,
                            ptrdiff_t pitch) {
    ConvertPixels<3, false, 2>(planes, width, depth, rowBegin, rowEnd, destination, pitch);
}
void ChromaPairs32Reference(const FramePlanes& planes, size_t width, uint32_t depth,
                            uint32_t rowBegin, uint32_t rowEnd, BYTE* destination,
                            ptrdiff_t pitch) {
    ConvertPixels<4, true, 2>(planes, width, depth, rowBegin, rowEnd, destination, pitch);
}
void ChromaPairs24Reference(const FramePlanes& planes, size_t width, uint32_t depth,
                            uint32_t rowBegin, uint32_t rowEnd, BYTE* destination,
                            ptrdiff_t pitch) {
    ConvertPixels<3, true, 2>(planes, width, depth, rowBegin, rowEnd, destination, pitch);
}

// The shift of 0 is a filler, not read when the difference flag is false.
void LumaRows32Reference(const BYTE* luma1, ptrdiff_t stride1, const BYTE* luma2, ptrdiff_t stride2,
                         size_t width, uint32_t depth, uint32_t rowBegin, uint32_t rowEnd,
                         BYTE* destination, ptrdiff_t pitch) {
    ConvertGrey<4, false>(luma1, stride1, luma2, stride2, width, depth, 0, rowBegin, rowEnd,
                          destination, pitch);
}
void LumaRows24Reference(const BYTE* luma1, ptrdiff_t stride1, const BYTE* luma2, ptrdiff_t stride2,
                         size_t width, uint32_t depth, uint32_t rowBegin, uint32_t rowEnd,
                         BYTE* destination, ptrdiff_t pitch) {
    ConvertGrey<3, false>(luma1, stride1, luma2, stride2, width, depth, 0, rowBegin, rowEnd,
                          destination, pitch);
}

// The remainder keeps the shift within 0..31, as shifting a 32-bit value by 32 or more is
// undefined in C++. A shift of 33 therefore acts as 1.
void LumaDifferenceRows32Reference(const BYTE* luma1, ptrdiff_t stride1, const BYTE* luma2,
                                   ptrdiff_t stride2, size_t width, uint32_t depth, uint32_t shift,
                                   uint32_t rowBegin, uint32_t rowEnd, BYTE* destination,
                                   ptrdiff_t pitch) {
    ConvertGrey<4, true>(luma1, stride1, luma2, stride2, width, depth, shift % 32u, rowBegin,
                         rowEnd, destination, pitch);
}
void LumaDifferenceRows24Reference(const BYTE* luma1, ptrdiff_t stride1, const BYTE* luma2,
                                   ptrdiff_t stride2, size_t width, uint32_t depth, uint32_t shift,
                                   uint32_t rowBegin, uint32_t rowEnd, BYTE* destination,
                                   ptrdiff_t pitch) {
    ConvertGrey<3, true>(luma1, stride1, luma2, stride2, width, depth, shift % 32u, rowBegin,
                         rowEnd, destination, pitch);
}

// Stamps out the four matrix entry points, whose long parameter lists are identical, so that only
// the name, pixel size and chroma flag vary.
#define TOVELIX_MATRIX_REFERENCE(NAME, BYTES, CHROMA_ONLY)                                      \
    void NAME(const FramePlanes& planes, const MatrixCoefficients& matrix,                      \
              ChromaSubsampling subsampling, size_t width, uint32_t rowBegin, uint32_t rowEnd,  \
              BYTE* destination, ptrdiff_t pitch) {                                             \
        ConvertMatrix<BYTES, CHROMA_ONLY>(planes, matrix, subsampling, width, rowBegin, rowEnd, \
                                          destination, pitch);                                  \
    }
TOVELIX_MATRIX_REFERENCE(MatrixColour32Reference, 4, false)
TOVELIX_MATRIX_REFERENCE(MatrixColour24Reference, 3, false)
TOVELIX_MATRIX_REFERENCE(MatrixChroma32Reference, 4, true)
TOVELIX_MATRIX_REFERENCE(MatrixChroma24Reference, 3, true)
#undef TOVELIX_MATRIX_REFERENCE
