// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <cstdint>
#include <string>

#include "sequence/sequence_files.h"

using sequence::player;

namespace {

// The frames of `bytes` of raw frames, a partial last one counting.
uint64_t FramesIn(uint64_t bytes, uint32_t frameSize) {
    return bytes / frameSize + (bytes % frameSize != 0 ? 1 : 0);
}

}  // namespace

SequenceResult SetGeometry() {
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
    player.frameCount = 0;
    if (player.frameSize == 0) {
        return {};
    }
    // In 64 bits: the rounding up must not wrap for a file just under 2^64 bytes either.
    uint64_t frames = FramesIn(player.playSize, player.frameSize);
    // A y4m file counts the frames its index found; a raw file beside it its own length's.
    const bool anyY4m = player.slots[0].y4m || (player.sequenceCount > 1 && player.slots[1].y4m);
    if (anyY4m) {
        frames = UINT64_MAX;
        for (int32_t s = 0; s < player.sequenceCount && s < 2; ++s) {
            const SequenceSlot& slot = player.slots[s];
            frames =
                std::min<uint64_t>(frames, slot.y4m ? slot.y4mIndex.FrameCount()
                                                    : FramesIn(slot.fileSize, player.frameSize));
        }
    }
    if (frames > UINT32_MAX) {
        // Frame numbers are 32-bit: a count cut to fit would hide frames without a word.
        const std::string size =
            std::to_string(player.frameWidth) + "x" + std::to_string(player.frameHeight);
        const std::string holders = player.sequenceCount > 1
                                        ? std::string("\"") + player.slots[0].path + "\" and \"" +
                                              player.slots[1].path + "\" hold "
                                        : std::string("\"") + player.slots[0].path + "\" holds ";
        return {SequenceFailed,
                "Too many frames: " + holders + std::to_string(frames) + " frames of " + size +
                    (player.sequenceCount > 1 ? " (the shorter)" : "") + ", more than the " +
                    std::to_string(UINT32_MAX) + " the viewer can count!"};
    }
    player.frameCount = static_cast<uint32_t>(frames);
    // Each sequence's own count, for a shift of one against the other; none longer than the
    // count of 32 bits, which is all a shift can reach of it.
    player.frameOffset = 0;
    for (int32_t s = 0; s < 2; ++s) {
        const SequenceSlot& slot = player.slots[s < player.sequenceCount ? s : 0];
        const uint64_t own = slot.y4m             ? slot.y4mIndex.FrameCount()
                             : slot.fileSize != 0 ? FramesIn(slot.fileSize, player.frameSize)
                                                  : frames;
        player.sequenceFrames[s] = static_cast<uint32_t>(std::min<uint64_t>(own, UINT32_MAX));
    }
    return {};
}
