#include "dsp/split_pairs.h"
#include "platform/kernel/files.h"
#include "sequence/sequence_files.h"

using sequence::player;

namespace {

void Read(HANDLE file, BYTE* buffer, uint64_t bytes) {
    DWORD got = 0;
    ReadFile(file, buffer, static_cast<DWORD>(bytes), &got, nullptr);
}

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

// The buffers keep the frame loaded before wherever a short read did not reach: the planes
// directly, or through the buffer of chroma pairs, which keeps that frame's pairs as well. Deep
// samples are read as they are: the conversion rounds them.
void ReadFrame(const SequenceSlot& slot, uint32_t frame) {
    // 64 bits, passed with its high part: frames beyond 2 GiB and 4 GiB are reached too. A y4m
    // frame's planes follow its own line, wherever the index found it.
    const uint64_t offset = slot.y4m ? slot.y4mIndex.PlanesOffset(frame)
                                     : static_cast<uint64_t>(frame - 1) * player.frameSize;
    LONG high = static_cast<LONG>(static_cast<uint32_t>(offset >> 32));
    SetFilePointer(slot.file, static_cast<LONG>(static_cast<uint32_t>(offset)), &high, FILE_BEGIN);
    const StoredPlanes stored = StoredPlanesOf(player.slots[0].format);
    for (uint32_t p = 0; p < stored.count; ++p) {
        const StoredPlane& plane = stored.plane[p];
        const uint64_t bytes = plane.rowBytes * plane.height;
        if (plane.componentCount == 1) {
            Read(slot.file, BufferOf(slot, plane.components[0]), bytes);
            continue;
        }
        Read(slot.file, slot.sampleBuffer, bytes);
        SplitPairs(slot.sampleBuffer, BufferOf(slot, plane.components[0]),
                   BufferOf(slot, plane.components[1]), uint64_t{plane.width} * plane.height);
    }
}

}  // namespace

void LoadFrame() {
    if (player.nextFrame == 0 || player.nextFrame > player.frameCount) {
        player.nextFrame = 1;
    }
    if (player.loadedFrame == player.nextFrame) {
        return;
    }
    player.loadedFrame = player.nextFrame;
    ReadFrame(player.slots[0], player.nextFrame);
    if (player.sequenceCount > 1) {
        ReadFrame(player.slots[1], player.nextFrame);
    }
}
