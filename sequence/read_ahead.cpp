// SPDX-License-Identifier: Apache-2.0
#include "sequence/read_ahead.h"

#include <cstring>
#include <thread>
#include <utility>

#include "dsp/worker_threads.h"
#include "sequence/frame_offset.h"
#include "sequence/frame_read.h"
#include "sequence/sequence_files.h"

using sequence::player;

namespace {

struct ReadAhead {
    bool enabled = true;
    bool allocated = false;
    SequenceSlot spare[2];  // the second set of buffers, one per sequence
    std::thread worker;
    uint32_t frame = 0;  // the frame under way or read; 0: none
    FrameReadCounts got[2];
    // Each file's length before and after its read: a file whose length moved while it was read,
    // or has moved since, would not give LoadFrame's own read the same bytes.
    uint64_t lengthBefore[2] = {};
    uint64_t lengthAfter[2] = {};
};

ReadAhead& State() {
    static ReadAhead state;
    return state;
}

bool AllocateSpare(ReadAhead& state) {
    if (state.allocated) {
        return true;
    }
    for (int s = 0; s < player.sequenceCount; ++s) {
        if (!AllocateSlotPlanes(state.spare[s])) {
            for (SequenceSlot& spare : state.spare) {
                FreeSlotPlanes(spare);
            }
            return false;
        }
    }
    state.allocated = true;
    return true;
}

void Join(ReadAhead& state) {
    if (state.worker.joinable()) {
        state.worker.join();
    }
}

// Where a read got less than it asked, the rest of its buffer is the frame loaded before; pairs
// that were not read whole are split only now.
void CompleteFrame(const SequenceSlot& spare, const SequenceSlot& current,
                   const FrameReadCounts& counts) {
    const StoredPlanes stored = StoredPlanesOf(player.slots[0].format);
    for (uint32_t p = 0; p < stored.count; ++p) {
        const StoredPlane& plane = stored.plane[p];
        const uint64_t asked = plane.rowBytes * plane.height;
        const uint64_t got = counts.got[p];
        if (got >= asked) {
            continue;
        }
        std::memcpy(ReadTargetOf(spare, plane) + got, ReadTargetOf(current, plane) + got,
                    asked - got);
        if (plane.componentCount > 1) {
            SplitStoredPairs(spare, plane);
        }
    }
}

void SwapPlanes(SequenceSlot& a, SequenceSlot& b) {
    std::swap(a.lumaPlane, b.lumaPlane);
    std::swap(a.chromaPlane1, b.chromaPlane1);
    std::swap(a.chromaPlane2, b.chromaPlane2);
    std::swap(a.sampleBuffer, b.sampleBuffer);
}

}  // namespace

void BeginReadAhead(uint32_t frame) {
    ReadAhead& state = State();
    if (!state.enabled || state.frame != 0 || player.frameCount == 0) {
        return;
    }
    if (frame == 0 || frame > player.frameCount) {
        frame = 1;
    }
    if (frame == player.loadedFrame || !AllocateSpare(state)) {
        return;
    }
    state.frame = frame;
    // Only the files and the spare buffers are the worker's; it reads the slots' files, y4m
    // indexes, the frame size and the format, which stay as they are while the player runs.
    const int32_t sequences = player.sequenceCount;
    // Each sequence's own frame of the pair, as LoadFrame would read it.
    const uint32_t files[2] = {static_cast<uint32_t>(FrameOfPair(0, frame, player.frameOffset)),
                               static_cast<uint32_t>(FrameOfPair(1, frame, player.frameOffset))};
    const bool started = StartThread(&state.worker, [&state, files, sequences] {
        const StoredPlanes stored = StoredPlanesOf(player.slots[0].format);
        for (int s = 0; s < sequences; ++s) {
            state.lengthBefore[s] = FileLength(player.slots[s].file);
            ReadFrameInto(player.slots[s], files[s], state.spare[s], false, &state.got[s]);
            state.lengthAfter[s] = FileLength(player.slots[s].file);
            // Pairs read whole are split here, off the main thread.
            for (uint32_t p = 0; p < stored.count; ++p) {
                const StoredPlane& plane = stored.plane[p];
                if (plane.componentCount > 1 &&
                    state.got[s].got[p] == plane.rowBytes * plane.height) {
                    SplitStoredPairs(state.spare[s], plane);
                }
            }
        }
    });
    if (!started) {
        // No thread to read on: LoadFrame reads the frame itself, as it always did.
        state.frame = 0;
    }
}

bool TakeReadAhead(uint32_t frame) {
    ReadAhead& state = State();
    Join(state);
    bool taken = state.frame != 0 && state.frame == frame;
    state.frame = 0;
    // The frame as the file holds it now is what LoadFrame would read: a read made before the
    // file shrank or grew is not that frame any more.
    for (int s = 0; taken && s < player.sequenceCount; ++s) {
        taken = state.lengthBefore[s] == state.lengthAfter[s] &&
                state.lengthAfter[s] == FileLength(player.slots[s].file);
    }
    if (!taken) {
        return false;
    }
    for (int s = 0; s < player.sequenceCount; ++s) {
        CompleteFrame(state.spare[s], player.slots[s], state.got[s]);
        SwapPlanes(state.spare[s], player.slots[s]);
    }
    return true;
}

void FinishReadAhead() {
    Join(State());
}

void EndReadAhead() {
    ReadAhead& state = State();
    Join(state);
    state.frame = 0;
}

void ReleaseReadAhead() {
    EndReadAhead();
    ReadAhead& state = State();
    for (SequenceSlot& spare : state.spare) {
        FreeSlotPlanes(spare);
    }
    state.allocated = false;
}

void SetReadAheadEnabled(bool enabled) {
    State().enabled = enabled;
}
