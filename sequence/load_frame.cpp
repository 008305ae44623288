#include "platform/kernel/files.h"
#include "sequence/sequence_files.h"

using sequence::player;

namespace {

void ReadFrame(const SequenceSlot& slot, uint32_t frame) {
    // 64 bits, passed with its high part: frames beyond 2 GiB and 4 GiB are reached too.
    const uint64_t offset = static_cast<uint64_t>(frame - 1) * player.frameSize;
    LONG high = static_cast<LONG>(static_cast<uint32_t>(offset >> 32));
    SetFilePointer(slot.file, static_cast<LONG>(static_cast<uint32_t>(offset)), &high, FILE_BEGIN);
    DWORD got = 0;
    ReadFile(slot.file, slot.lumaPlane, player.lumaSize, &got, nullptr);
    ReadFile(slot.file, slot.chromaPlane1, player.chromaSize, &got, nullptr);
    ReadFile(slot.file, slot.chromaPlane2, player.chromaSize, &got, nullptr);
}

}  // namespace

void LoadFrame() {
    if (player.nextFrame > player.frameCount) {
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
