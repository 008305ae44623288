// SPDX-License-Identifier: Apache-2.0
#include "platform/kernel/files.h"
#include "platform/kernel/memory.h"
#include "sequence/frame_read.h"
#include "sequence/read_ahead.h"
#include "sequence/sequence_files.h"

using sequence::player;

namespace {

// Gray has no chroma: its planes hold the midpoint (128, or 2^(depth - 1) in words), which every
// view converts as colourless.
void FillWithMidpoint(BYTE* plane, const FrameGeometry& geometry, uint32_t depth) {
    const uint32_t midpoint = 1u << (depth - 1);
    for (uint64_t i = 0; i < geometry.chromaSamples; ++i) {
        if (geometry.bytesPerSample == 1) {
            plane[i] = static_cast<BYTE>(midpoint);
        } else {
            plane[2 * i] = static_cast<BYTE>(midpoint);
            plane[2 * i + 1] = static_cast<BYTE>(midpoint >> 8);
        }
    }
}

}  // namespace

// Planes of samples as the conversion takes them: one byte each, or one 16-bit word each for
// samples deeper than 8 bits. Semi-planar chroma also needs a buffer for the pairs as read.
bool AllocateSlotPlanes(SequenceSlot& slot) {
    const SequenceFormat& format = player.slots[0].format;
    const FrameGeometry geometry = GeometryOf(format);
    slot.lumaPlane = static_cast<BYTE*>(LocalAlloc(LPTR, geometry.lumaBytes));
    slot.chromaPlane1 = static_cast<BYTE*>(LocalAlloc(LPTR, geometry.chromaBytes));
    slot.chromaPlane2 = static_cast<BYTE*>(LocalAlloc(LPTR, geometry.chromaBytes));
    const bool planes =
        slot.lumaPlane != nullptr && slot.chromaPlane1 != nullptr && slot.chromaPlane2 != nullptr;
    if (planes && StoresNoChroma(format.layout)) {
        FillWithMidpoint(slot.chromaPlane1, geometry, format.bitDepth);
        FillWithMidpoint(slot.chromaPlane2, geometry, format.bitDepth);
    }
    const bool packed = LayoutRow(format.layout).storage == ChromaPacked;
    if (!planes || (!IsSemiPlanar(format.layout) && !packed)) {
        return planes;
    }
    // Pairs of chroma as read, or whole packed frames.
    slot.sampleBuffer = static_cast<BYTE*>(
        LocalAlloc(LPTR, packed ? geometry.frameBytes : 2 * geometry.chromaBytes));
    return slot.sampleBuffer != nullptr;
}

namespace {

template <typename Buffer>
void FreePlane(Buffer*& plane) {
    if (plane != nullptr) {
        LocalFree(plane);
        plane = nullptr;
    }
}

}  // namespace

void FreeSlotPlanes(SequenceSlot& slot) {
    FreePlane(slot.sampleBuffer);
    FreePlane(slot.chromaPlane1);
    FreePlane(slot.chromaPlane2);
    FreePlane(slot.lumaPlane);
}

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
    // The worker may be reading into the planes and from the files.
    ReleaseReadAhead();
    for (SequenceSlot& slot : player.slots) {
        FreeSlotPlanes(slot);
        if (slot.file != nullptr) {
            CloseHandle(slot.file);
            slot.file = nullptr;
        }
        slot.y4m = false;
        slot.y4mIndex = Y4mFrameIndex{};
    }
}
