#include <cstdint>

#include "sequence/sequence_files.h"

using sequence::player;

namespace {

// The frames of `bytes` of raw frames, a partial last one counting; at most 0xFFFFFFFF. In 64
// bits: the rounding up must not wrap for a file just under 2^64 bytes either.
uint32_t FramesIn(uint64_t bytes, uint32_t frameSize) {
    const uint64_t frames = bytes / frameSize + (bytes % frameSize != 0 ? 1 : 0);
    return frames > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(frames);
}

}  // namespace

void SetGeometry() {
    // A size settled before (the options, the name) wins over the movie type.
    const bool sizeSettled =
        player.slots[0].format.width != 0 && player.slots[0].format.height != 0;
    if (!sizeSettled && player.movieType == MovieCif) {
        player.slots[0].format.width = kCifSize.width;
        player.slots[0].format.height = kCifSize.height;
    } else if (!sizeSettled && player.movieType == MovieQcif) {
        player.slots[0].format.width = kQcifSize.width;
        player.slots[0].format.height = kQcifSize.height;
    }
    const FrameGeometry geometry = GeometryOf(player.slots[0].format);
    // The largest picture (16384 x 16384 at 16 bits) is 805306368 bytes a frame: every size
    // fits the 32-bit fields, and the picture sides their 16 bits.
    player.frameWidth = static_cast<uint16_t>(player.slots[0].format.width);
    player.frameHeight = static_cast<uint16_t>(player.slots[0].format.height);
    player.lumaSize = static_cast<uint32_t>(geometry.lumaSamples);
    player.chromaSize = static_cast<uint32_t>(geometry.chromaSamples);
    player.frameSize = static_cast<uint32_t>(geometry.frameBytes);
    if (player.frameSize == 0) {
        player.frameCount = 0;
        return;
    }
    const bool anyY4m = player.slots[0].y4m || (player.sequenceCount > 1 && player.slots[1].y4m);
    if (!anyY4m) {
        player.frameCount = FramesIn(player.playSize, player.frameSize);
        return;
    }
    // A y4m file counts the frames its index found; a raw file beside it its own length's.
    player.frameCount = UINT32_MAX;
    for (int32_t s = 0; s < player.sequenceCount && s < 2; ++s) {
        const SequenceSlot& slot = player.slots[s];
        const uint32_t frames =
            slot.y4m ? slot.y4mIndex.FrameCount() : FramesIn(slot.fileSize, player.frameSize);
        player.frameCount = frames < player.frameCount ? frames : player.frameCount;
    }
}
