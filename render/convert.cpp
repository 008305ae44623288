// The views of a picture from the kernels of dsp/convert_rows.h: the view chosen once per call,
// the pixel size by the routine, each kernel walking all the rows of the range.
#include "render/convert.h"

#include "render/convert_reference.h"

namespace {

// The kernels of one pixel size: their vector forms, or their references.
struct ViewKernels {
    decltype(&ColourBlocks32) colour;
    decltype(&ChromaBlocks32) chroma;
    decltype(&LumaRows32) luma;
    decltype(&LumaDifferenceRows32) difference;
};

constexpr ViewKernels kKernels32{ColourBlocks32, ChromaBlocks32, LumaRows32, LumaDifferenceRows32};
constexpr ViewKernels kKernels24{ColourBlocks24, ChromaBlocks24, LumaRows24, LumaDifferenceRows24};
constexpr ViewKernels kReferences32{ColourBlocks32Reference, ChromaBlocks32Reference,
                                    LumaRows32Reference, LumaDifferenceRows32Reference};
constexpr ViewKernels kReferences24{ColourBlocks24Reference, ChromaBlocks24Reference,
                                    LumaRows24Reference, LumaDifferenceRows24Reference};

void ConvertWith(const ViewKernels& kernels, int bytesPerPixel, const FramePlanes* planes,
                 const ConvertParameters& parameters, RowRange rows, BYTE* destination,
                 ptrdiff_t pitch) {
    const uint32_t end = rows.end < parameters.height ? rows.end : parameters.height;
    if (rows.begin >= end) {
        return;
    }
    const size_t width = parameters.width;
    const uint32_t depth = parameters.bitDepth;
    const int sequences = parameters.sequences == 2 ? 2 : 1;
    // Sequence 2's luma is passed only when it is open: the grey kernels write its half then.
    const BYTE* luma2 = sequences == 2 ? planes[1].lumaPlane : nullptr;
    switch (parameters.view) {
        case ModeLumaDifference:
            // With one sequence the difference view is the luma view.
            (luma2 != nullptr
                 ? kernels.difference(planes[0].lumaPlane, planes[0].lumaStride, luma2,
                                      planes[1].lumaStride, width, depth, parameters.shift % 32,
                                      rows.begin, end, destination, pitch)
                 : kernels.luma(planes[0].lumaPlane, planes[0].lumaStride, nullptr, 0, width, depth,
                                rows.begin, end, destination, pitch));
            break;
        case ModeLuma:
            kernels.luma(planes[0].lumaPlane, planes[0].lumaStride, luma2,
                         sequences == 2 ? planes[1].lumaStride : 0, width, depth, rows.begin, end,
                         destination, pitch);
            break;
        case ModeNormal:
        case ModeChroma: {
            const auto blocks = parameters.view == ModeNormal ? kernels.colour : kernels.chroma;
            for (int s = 0; s < sequences; ++s) {
                blocks(planes[s], width, depth, rows.begin, end,
                       destination + static_cast<ptrdiff_t>(s * width * bytesPerPixel), pitch);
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

void ConvertPicture32Reference(const FramePlanes* planes, const ConvertParameters& parameters,
                               RowRange rows, BYTE* destination, ptrdiff_t pitch) {
    ConvertWith(kReferences32, 4, planes, parameters, rows, destination, pitch);
}

void ConvertPicture24Reference(const FramePlanes* planes, const ConvertParameters& parameters,
                               RowRange rows, BYTE* destination, ptrdiff_t pitch) {
    ConvertWith(kReferences24, 3, planes, parameters, rows, destination, pitch);
}

FramePlanes PackedFramePlanes(const BYTE* lumaPlane, const BYTE* uPlane, const BYTE* vPlane,
                              const ConvertParameters& parameters) {
    const ptrdiff_t bytes = parameters.bitDepth > 8 ? 2 : 1;
    const ptrdiff_t chromaStride = bytes * ((parameters.width + 1) / 2);
    return FramePlanes{lumaPlane,    uPlane,      vPlane, bytes * parameters.width,
                       chromaStride, chromaStride};
}
