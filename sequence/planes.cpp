#include "platform/kernel/files.h"
#include "platform/kernel/memory.h"
#include "sequence/sequence_files.h"

using sequence::player;

namespace {

// Bytes of the sample buffer the format needs; 0 for none.
size_t SampleBufferBytes(const SequenceFormat& format) {
    const FrameGeometry geometry = GeometryOf(format);
    if (format.bitDepth > 8) {
        return geometry.frameBytes;
    }
    if (format.layout == LayoutSemiPlanar || format.layout == LayoutSemiPlanarSwapped) {
        return 2 * geometry.chromaBytes;
    }
    return 0;
}

bool AllocateSlotPlanes(SequenceSlot& slot) {
    const FrameGeometry geometry = GeometryOf(player.slots[0].format);
    slot.lumaPlane = static_cast<BYTE*>(LocalAlloc(LPTR, geometry.lumaSamples));
    slot.chromaPlane1 = static_cast<BYTE*>(LocalAlloc(LPTR, geometry.chromaSamples));
    slot.chromaPlane2 = static_cast<BYTE*>(LocalAlloc(LPTR, geometry.chromaSamples));
    const bool planes =
        slot.lumaPlane != nullptr && slot.chromaPlane1 != nullptr && slot.chromaPlane2 != nullptr;
    const size_t bufferBytes = SampleBufferBytes(player.slots[0].format);
    if (!planes || bufferBytes == 0) {
        return planes;
    }
    slot.sampleBuffer = static_cast<BYTE*>(LocalAlloc(LPTR, bufferBytes));
    return slot.sampleBuffer != nullptr;
}

template <typename Buffer>
void FreePlane(Buffer*& plane) {
    if (plane != nullptr) {
        LocalFree(plane);
        plane = nullptr;
    }
}

}  // namespace

SequenceResult AllocatePlanes() {
    const SequenceResult outOfMemory{SequenceFailed, "Not enough memory for raw image data!"};
    if (!AllocateSlotPlanes(player.slots[0])) {
        return outOfMemory;
    }
    if (player.sequenceCount > 1 && !AllocateSlotPlanes(player.slots[1])) {
        return outOfMemory;
    }
    return {};
}

void ReleaseSequences() {
    for (SequenceSlot& slot : player.slots) {
        FreePlane(slot.sampleBuffer);
        FreePlane(slot.chromaPlane1);
        FreePlane(slot.chromaPlane2);
        FreePlane(slot.lumaPlane);
        if (slot.file != nullptr) {
            CloseHandle(slot.file);
            slot.file = nullptr;
        }
    }
}
