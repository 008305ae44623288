#include "render/sample_values.h"

#include "render/convert_reference.h"
#include "render/render_state.h"

using render::player;

namespace {

int32_t SampleOf(const BYTE* plane, int64_t index, bool words) {
    if (words) {
        return plane[2 * index] | (int32_t{plane[2 * index + 1]} << 8);
    }
    return plane[index];
}

}  // namespace

SampleTriple SamplesAt(int sequence, LONG column, LONG row) {
    const SequenceSlot& slot = player.slots[sequence];
    const bool words = ConvertedSampleDepth() > 8;
    const int64_t width = player.frameWidth;
    const int64_t chromaWidth = (width + 1) / 2;
    const int64_t chroma = (row / 2) * chromaWidth + column / 2;
    SampleTriple samples;
    samples.y = SampleOf(slot.lumaPlane, row * width + column, words);
    samples.u = SampleOf(slot.chromaPlane1, chroma, words);
    samples.v = SampleOf(slot.chromaPlane2, chroma, words);
    return samples;
}

PictureColumn PictureColumnOf(LONG pictureColumn) {
    const LONG width = LONG{player.frameWidth};
    if (player.sequenceCount > 1 && width > 0 && pictureColumn >= width) {
        return {1, pictureColumn - width};
    }
    return {0, pictureColumn};
}
