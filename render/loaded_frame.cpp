// SPDX-License-Identifier: Apache-2.0
#include "render/loaded_frame.h"

#include "render/convert_split.h"
#include "render/render_state.h"

using render::player;

namespace {

// The whole frame's conversion is split across every core the process may use once it comes to
// more than about 2 ms.
ConversionTiming wholeFrameTiming;

// Planes arrive as luma, V, U, but PackedFramePlanes takes U before V; keep the swap when editing
// either list.
void ConvertWholeFrame(PictureFunction convert, const BYTE* luma1, const BYTE* v1, const BYTE* u1,
                       const BYTE* luma2, const BYTE* v2, const BYTE* u2, BYTE* destination,
                       LONG pitch) {
    const ConvertParameters parameters = ConvertParametersOfPlayer();
    const FramePlanes planes[2] = {PackedFramePlanes(luma1, u1, v1, parameters),
                                   PackedFramePlanes(luma2, u2, v2, parameters)};
    // Both pixel sizes share this one timing record. The first frame runs on one worker; if it
    // takes 3 ms, the next gets all usable ones. If four then need 1 ms, that counts as 4 ms
    // alone, still above 2, so the split stays.
    wholeFrameTiming.Run([&](unsigned workers) {
        ConvertPictureSplit(convert, planes, parameters, destination, pitch, workers);
    });
}

}  // namespace

// Depths from 9 to 16 pass through, so 10 gives 10; anything else, 0 included, counts as 8.
int ConvertedSampleDepth() {
    const uint32_t depth = player.slots[0].format.bitDepth;
    return depth > 8 && depth <= 16 ? static_cast<int>(depth) : 8;
}

// Read afresh for each frame, so a changed view, shift or colour setting applies from the next
// conversion. Depth and chroma layout come from slot 0 and serve both sequences.
ConvertParameters ConvertParametersOfPlayer() {
    ConvertParameters parameters;
    parameters.width = player.frameWidth;
    parameters.height = player.frameHeight;
    parameters.bitDepth = static_cast<uint32_t>(ConvertedSampleDepth());
    const PixelFormatRow& layout = LayoutRow(player.slots[0].format.layout);
    parameters.chromaSubsamplingX = layout.chromaSubsamplingX;
    parameters.chromaSubsamplingY = layout.chromaSubsamplingY;
    // Any count other than 2 is converted as a single sequence.
    parameters.sequences = player.sequenceCount == 2 ? 2 : 1;
    parameters.view = player.viewMode;
    // Keeps the shift within 0 to 31, below the width of a 32-bit value: 33 becomes 1.
    parameters.shift = player.intensityShift % 32u;
    parameters.matrix = player.colourMatrix;
    parameters.range = player.colourRange;
    return parameters;
}

void ConvertFrame32(const BYTE* luma1, const BYTE* v1, const BYTE* u1, const BYTE* luma2,
                    const BYTE* v2, const BYTE* u2, BYTE* destination, LONG pitch) {
    ConvertWholeFrame(ConvertPicture32, luma1, v1, u1, luma2, v2, u2, destination, pitch);
}

void ConvertFrame24(const BYTE* luma1, const BYTE* v1, const BYTE* u1, const BYTE* luma2,
                    const BYTE* v2, const BYTE* u2, BYTE* destination, LONG pitch) {
    ConvertWholeFrame(ConvertPicture24, luma1, v1, u1, luma2, v2, u2, destination, pitch);
}
