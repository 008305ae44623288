#include "platform/kernel/files.h"
#include "platform/kernel/memory.h"
#include "sequence/sequence_files.h"

using sequence::player;

namespace {

bool AllocateSlotPlanes(SequenceSlot& slot) {
    slot.lumaPlane = static_cast<BYTE*>(LocalAlloc(LPTR, player.lumaSize));
    slot.chromaPlane1 = static_cast<BYTE*>(LocalAlloc(LPTR, player.chromaSize));
    slot.chromaPlane2 = static_cast<BYTE*>(LocalAlloc(LPTR, player.chromaSize));
    return slot.lumaPlane != nullptr && slot.chromaPlane1 != nullptr &&
           slot.chromaPlane2 != nullptr;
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
        FreePlane(slot.chromaPlane1);
        FreePlane(slot.chromaPlane2);
        FreePlane(slot.lumaPlane);
        if (slot.file != nullptr) {
            CloseHandle(slot.file);
            slot.file = nullptr;
        }
    }
}
