// SPDX-License-Identifier: Apache-2.0
#include "dsp/split_pairs.h"
#include "dsp/swap_words.h"
#include "platform/kernel/files.h"
#include "sequence/frame_offset.h"
#include "sequence/frame_read.h"
#include "sequence/read_ahead.h"
#include "sequence/sequence_files.h"

using sequence::player;

namespace {

uint64_t Read(HANDLE file, BYTE* buffer, uint64_t bytes) {
    DWORD got = 0;
    ReadFile(file, buffer, static_cast<DWORD>(bytes), &got, nullptr);
    return got;
}

// Packed 4:2:2 into the planes: each 4 bytes a pixel pair's two luma samples, its U and its V,
// in the order the stored plane's components give.
void UnpackPixelPairs(const SequenceSlot& slot, const StoredPlane& plane) {
    const uint64_t pairs = uint64_t{plane.width} / 2 * plane.height;
    const BYTE* packed = slot.sampleBuffer;
    // Y0 U Y1 V (yuyv422) or U Y0 V Y1 (uyvy422): the second luma sample is two bytes on.
    const bool lumaFirst = plane.components[0] == ComponentY;
    const int at[3] = {lumaFirst ? 0 : 1, lumaFirst ? 1 : 0, lumaFirst ? 3 : 2};
    for (uint64_t i = 0; i < pairs; ++i) {
        const BYTE* pair = packed + 4 * i;
        slot.lumaPlane[2 * i] = pair[at[ComponentY]];
        slot.lumaPlane[2 * i + 1] = pair[at[ComponentY] + 2];
        slot.chromaPlane1[i] = pair[at[ComponentU]];
        slot.chromaPlane2[i] = pair[at[ComponentV]];
    }
}

}  // namespace

// The slot's buffer of a component, as dsp/convert_rows.h maps them.
BYTE* BufferOf(const SequenceSlot& slot, PlaneComponent component) {
    switch (component) {
        case ComponentU:
            return slot.chromaPlane1;
        case ComponentV:
            return slot.chromaPlane2;
        default:
            return slot.lumaPlane;
    }
}

BYTE* ReadTargetOf(const SequenceSlot& slot, const StoredPlane& plane) {
    return plane.componentCount == 1 ? BufferOf(slot, plane.components[0]) : slot.sampleBuffer;
}

void SplitStoredPairs(const SequenceSlot& slot, const StoredPlane& plane) {
    if (plane.componentCount == 3) {
        UnpackPixelPairs(slot, plane);
        return;
    }
    SplitPairs(slot.sampleBuffer, BufferOf(slot, plane.components[0]),
               BufferOf(slot, plane.components[1]), uint64_t{plane.width} * plane.height);
}

// The buffers keep the frame loaded before wherever a short read did not reach: the planes
// directly, or through the buffer of chroma pairs, which keeps that frame's pairs as well. Deep
// samples are read as they are: the conversion rounds them.
void ReadFrameInto(const SequenceSlot& source, uint32_t frame, const SequenceSlot& planes,
                   bool split, FrameReadCounts* counts) {
    // 64 bits, passed with its high part: frames beyond 2 GiB and 4 GiB are reached too. A y4m
    // frame's planes follow its own line, wherever the index found it.
    const uint64_t offset = source.y4m ? source.y4mIndex.PlanesOffset(frame)
                                       : static_cast<uint64_t>(frame - 1) * player.frameSize;
    LONG high = static_cast<LONG>(static_cast<uint32_t>(offset >> 32));
    SetFilePointer(source.file, static_cast<LONG>(static_cast<uint32_t>(offset)), &high,
                   FILE_BEGIN);
    const StoredPlanes stored = StoredPlanesOf(player.slots[0].format);
    for (uint32_t p = 0; p < stored.count; ++p) {
        const StoredPlane& plane = stored.plane[p];
        const uint64_t got =
            Read(source.file, ReadTargetOf(planes, plane), plane.rowBytes * plane.height);
        // Only what was read is turned: the bytes past it keep the frame before, turned already.
        if (StoresBigEndian(player.slots[0].format.layout)) {
            SwapWordBytes(ReadTargetOf(planes, plane), got);
        }
        if (counts != nullptr) {
            counts->got[p] = got;
        }
        if (plane.componentCount > 1 && split) {
            SplitStoredPairs(planes, plane);
        }
    }
}

void LoadFrame() {
    if (player.nextFrame == 0 || player.nextFrame > player.frameCount) {
        player.nextFrame = 1;
    }
    // A read-ahead still under way ends here, whatever frame it reads: the files are the
    // worker's until then.
    if (player.loadedFrame == player.nextFrame) {
        EndReadAhead();
        return;
    }
    player.loadedFrame = player.nextFrame;
    if (TakeReadAhead(player.nextFrame)) {
        return;
    }
    for (int s = 0; s < player.sequenceCount && s < 2; ++s) {
        ReadFrameInto(player.slots[s],
                      static_cast<uint32_t>(FrameOfPair(s, player.nextFrame, player.frameOffset)),
                      player.slots[s], true, nullptr);
    }
}
