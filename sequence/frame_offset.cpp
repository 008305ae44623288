// SPDX-License-Identifier: Apache-2.0
#include "sequence/frame_offset.h"

#include <algorithm>

#include "sequence/read_ahead.h"
#include "sequence/sequence_files.h"

using sequence::player;

namespace {

uint64_t Skipped(int sequence, int32_t offset) {
    const int64_t shift = sequence == 0 ? -int64_t{offset} : int64_t{offset};
    return static_cast<uint64_t>(std::max<int64_t>(0, shift));
}

}  // namespace

uint64_t PairedFrameCount(uint64_t frames1, uint64_t frames2, int32_t offset) {
    const uint64_t skip1 = Skipped(0, offset);
    const uint64_t skip2 = Skipped(1, offset);
    if (frames1 <= skip1 || frames2 <= skip2) {
        return 0;
    }
    return std::min(frames1 - skip1, frames2 - skip2);
}

uint64_t FrameOfPair(int sequence, uint64_t pair, int32_t offset) {
    return pair + Skipped(sequence, offset);
}

bool SetFrameOffset(int32_t offset) {
    if (player.sequenceCount < 2 || offset < -kLargestFrameOffset || offset > kLargestFrameOffset) {
        return false;
    }
    const uint64_t pairs =
        PairedFrameCount(player.sequenceFrames[0], player.sequenceFrames[1], offset);
    if (pairs == 0) {
        return false;
    }
    // The files are the read-ahead's until it ends; what it read is of the old pairing.
    EndReadAhead();
    player.frameOffset = offset;
    // No more pairs than there are frames of sequence 1, which SetGeometry counted in 32 bits.
    player.frameCount = static_cast<uint32_t>(pairs);
    player.loadedFrame = 0;
    return true;
}
