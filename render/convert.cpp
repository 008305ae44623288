// SPDX-License-Identifier: Apache-2.0
// The views of a picture from the kernels of dsp/convert_rows.h: the view chosen once per call,
// the pixel size by the routine, each kernel walking all the rows of the range.
#include "render/convert.h"

#include "render/convert_reference.h"

namespace {

// The kernels of one pixel size: their vector forms, or their references.
struct ViewKernels {
    // The types come from the 32-bit routines, so a 24-bit or reference routine with another
    // signature does not compile in the tables below. The first six members share one type, though
    // (ConvertColour takes them all as BlockKernel), so two of those swapped in a table would
    // compile and show the wrong view or chroma layout.
    decltype(&ColourBlocks32) colour;
    decltype(&ChromaBlocks32) chroma;
    decltype(&ColourPixels32) colourPixels;
    decltype(&ChromaPixels32) chromaPixels;
    decltype(&ColourPairs32) colourPairs;
    decltype(&ChromaPairs32) chromaPairs;
    decltype(&LumaRows32) luma;
    decltype(&LumaDifferenceRows32) difference;
    decltype(&MatrixColour32) matrixColour;
    decltype(&MatrixChroma32) matrixChroma;
};

// Filled by position: the order must be that of the members of ViewKernels. The pixel size is not
// in the table, so whoever hands one to ConvertWith gives the matching byte count beside it.
constexpr ViewKernels kKernels32{
    ColourBlocks32, ChromaBlocks32, ColourPixels32,       ChromaPixels32, ColourPairs32,
    ChromaPairs32,  LumaRows32,     LumaDifferenceRows32, MatrixColour32, MatrixChroma32};
constexpr ViewKernels kKernels24{
    ColourBlocks24, ChromaBlocks24, ColourPixels24,       ChromaPixels24, ColourPairs24,
    ChromaPairs24,  LumaRows24,     LumaDifferenceRows24, MatrixColour24, MatrixChroma24};
constexpr ViewKernels kReferences32{ColourBlocks32Reference, ChromaBlocks32Reference,
                                    ColourPixels32Reference, ChromaPixels32Reference,
                                    ColourPairs32Reference,  ChromaPairs32Reference,
                                    LumaRows32Reference,     LumaDifferenceRows32Reference,
                                    MatrixColour32Reference, MatrixChroma32Reference};
constexpr ViewKernels kReferences24{ColourBlocks24Reference, ChromaBlocks24Reference,
                                    ColourPixels24Reference, ChromaPixels24Reference,
                                    ColourPairs24Reference,  ChromaPairs24Reference,
                                    LumaRows24Reference,     LumaDifferenceRows24Reference,
                                    MatrixColour24Reference, MatrixChroma24Reference};

using BlockKernel = decltype(&ColourBlocks32);

// The colour or chroma view of one sequence in its chroma layout: 4:2:0 by blocks, 4:2:2 by
// pixel pairs, 4:4:4 by pixels.
void ConvertColour(BlockKernel blocks, BlockKernel pairs, BlockKernel pixels,
                   const FramePlanes& planes, const ConvertParameters& parameters, uint32_t begin,
                   uint32_t end, BYTE* destination, ptrdiff_t pitch) {
    // The horizontal factor is tested first: 1 across takes the pixel kernel whatever the vertical
    // factor is. With 2 across, 2 down gives blocks and 1 down gives pairs.
    const BlockKernel kernel = parameters.chromaSubsamplingX == 1   ? pixels
                               : parameters.chromaSubsamplingY == 2 ? blocks
                                                                    : pairs;
    kernel(planes, parameters.width, parameters.bitDepth, begin, end, destination, pitch);
}

// The colour or chroma view under a standard matrix: the coefficients worked out once a call.
void ConvertMatrix(decltype(&MatrixColour32) kernel, int bytesPerPixel, const FramePlanes* planes,
                   const ConvertParameters& parameters, uint32_t begin, uint32_t end,
                   BYTE* destination, ptrdiff_t pitch) {
    const MatrixCoefficients matrix =
        MatrixCoefficientsOf(parameters.matrix, parameters.range, parameters.bitDepth);
    if (matrix.luma == 0) {
        // As for a view: a matrix or range this program does not know draws nothing.
        return;
    }
    const ChromaSubsampling subsampling{parameters.chromaSubsamplingX,
                                        parameters.chromaSubsamplingY};
    const size_t width = parameters.width;
    // Sequence 2 starts one frame width to the right on the same rows: at width 352 and 3 bytes a
    // pixel, 1056 bytes in. Since width is a size_t, the product is not worked out in 32-bit int
    // on a 64-bit build.
    for (int s = 0; s < (parameters.sequences == 2 ? 2 : 1); ++s) {
        kernel(planes[s], matrix, subsampling, width, begin, end,
               destination + static_cast<ptrdiff_t>(s * width * bytesPerPixel), pitch);
    }
}

// The one path behind all four public routines: it clips the rows, picks the view and calls the
// kernels. bytesPerPixel must be that of the table's kernels, as it places sequence 2's half; a
// wrong one would shift that half sideways.
void ConvertWith(const ViewKernels& kernels, int bytesPerPixel, const FramePlanes* planes,
                 const ConvertParameters& parameters, RowRange rows, BYTE* destination,
                 ptrdiff_t pitch) {
    // Only the end is clipped: rows 280 to 300 of a 288-row frame become 280 to 288. A begin at or
    // past the height is caught by the test below, as are a reversed range and a height of 0, so
    // no kernel is called with an empty range.
    const uint32_t end = rows.end < parameters.height ? rows.end : parameters.height;
    if (rows.begin >= end) {
        return;
    }
    const size_t width = parameters.width;
    const uint32_t depth = parameters.bitDepth;
    // Any count but 2 is treated as 1, and planes[1] is then never read, so the caller may pass a
    // single FramePlanes.
    const int sequences = parameters.sequences == 2 ? 2 : 1;
    // Sequence 2's luma is passed only when it is open: the grey kernels write its half then.
    const BYTE* luma2 = sequences == 2 ? planes[1].lumaPlane : nullptr;
    switch (parameters.view) {
        // The shift is reduced to 0..31 here, because shifting a 32-bit value by 32 or more is
        // undefined in C++; 33 acts as 1.
        case ModeLumaDifference:
            // With one sequence the difference view is the luma view.
            (luma2 != nullptr
                 ? kernels.difference(planes[0].lumaPlane, planes[0].lumaStride, luma2,
                                      planes[1].lumaStride, width, depth, parameters.shift % 32,
                                      rows.begin, end, destination, pitch)
                 : kernels.luma(planes[0].lumaPlane, planes[0].lumaStride, nullptr, 0, width, depth,
                                rows.begin, end, destination, pitch));
            break;
        // One call covers both sequences, unlike the colour views, which call their kernel once
        // for each.
        case ModeLuma:
            kernels.luma(planes[0].lumaPlane, planes[0].lumaStride, luma2,
                         sequences == 2 ? planes[1].lumaStride : 0, width, depth, rows.begin, end,
                         destination, pitch);
            break;
        case ModeNormal:
        case ModeChroma: {
            const bool colour = parameters.view == ModeNormal;
            // The matrix kernels take the subsampling as an argument, so one kernel serves every
            // chroma layout; the classic arithmetic has a kernel for each and leaves the choice to
            // ConvertColour.
            if (parameters.matrix != ColourMatrix::Classic) {
                ConvertMatrix(colour ? kernels.matrixColour : kernels.matrixChroma, bytesPerPixel,
                              planes, parameters, rows.begin, end, destination, pitch);
                break;
            }
            for (int s = 0; s < sequences; ++s) {
                ConvertColour(colour ? kernels.colour : kernels.chroma,
                              colour ? kernels.colourPairs : kernels.chromaPairs,
                              colour ? kernels.colourPixels : kernels.chromaPixels, planes[s],
                              parameters, rows.begin, end,
                              destination + static_cast<ptrdiff_t>(s * width * bytesPerPixel),
                              pitch);
            }
            break;
        }
        default:
            // A view this program does not know draws nothing rather than a guess.
            break;
    }
}

}  // namespace

void ConvertPicture32(const FramePlanes* planes, const ConvertParameters& parameters, RowRange rows,
                      BYTE* destination, ptrdiff_t pitch) {
    ConvertWith(kKernels32, 4, planes, parameters, rows, destination, pitch);
}

void ConvertPicture24(const FramePlanes* planes, const ConvertParameters& parameters, RowRange rows,
                      BYTE* destination, ptrdiff_t pitch) {
    ConvertWith(kKernels24, 3, planes, parameters, rows, destination, pitch);
}

// Goes through the same clipping and view choice as ConvertPicture32, so the two can differ only
// in what their kernels write.
void ConvertPicture32Reference(const FramePlanes* planes, const ConvertParameters& parameters,
                               RowRange rows, BYTE* destination, ptrdiff_t pitch) {
    ConvertWith(kReferences32, 4, planes, parameters, rows, destination, pitch);
}

void ConvertPicture24Reference(const FramePlanes* planes, const ConvertParameters& parameters,
                               RowRange rows, BYTE* destination, ptrdiff_t pitch) {
    ConvertWith(kReferences24, 3, planes, parameters, rows, destination, pitch);
}

// Copies no samples: the result holds the caller's pointers, so the planes must outlive its use.
FramePlanes PackedFramePlanes(const BYTE* lumaPlane, const BYTE* uPlane, const BYTE* vPlane,
                              const ConvertParameters& parameters) {
    const ptrdiff_t bytes = parameters.bitDepth > 8 ? 2 : 1;
    const uint32_t across = parameters.chromaSubsamplingX;
    // Rounded up, so that an odd width keeps the chroma sample of its last column: width 175 at 2
    // across gives 88 samples, which is 88 bytes at 8 bits and 176 at 10. The subsampling must not
    // be 0, as it is the divisor.
    const ptrdiff_t chromaStride = bytes * ((parameters.width + across - 1) / across);
    return FramePlanes{lumaPlane,    uPlane,      vPlane, bytes * parameters.width,
                       chromaStride, chromaStride};
}
