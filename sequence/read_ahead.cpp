// SPDX-License-Identifier: Apache-2.0
#include "sequence/read_ahead.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

#include "dsp/worker_threads.h"
#include "sequence/frame_offset.h"
#include "sequence/frame_read.h"
#include "sequence/sequence_files.h"

using sequence::player;

namespace {

// One frame of each sequence to read, as LoadFrame would read it.
struct ReadJob {
    int32_t sequences = 0;
    uint32_t files[2] = {};
};

// The reader thread is started by the first read-ahead and kept until the second set of buffers
// is freed (or the process ends): playback hands it each frame instead of starting a thread a
// frame, which took a clone, a fresh stack given back at its end and a join every frame.
struct ReadAhead {
    bool enabled = true;
    bool allocated = false;
    SequenceSlot spare[2];  // the second set of buffers, one per sequence
    uint32_t frame = 0;     // the frame under way or read; 0: none
    FrameReadCounts got[2];
    // Each file's length before and after its read: a file whose length moved while it was read,
    // or has moved since, would not give LoadFrame's own read the same bytes.
    uint64_t lengthBefore[2] = {};
    uint64_t lengthAfter[2] = {};

    // Between the threads, under `mutex`: the job handed over, whether it is still being read,
    // and the end of the thread. What the reader writes above (`spare`, `got`, the lengths) is
    // the main thread's again once it has seen `reading` false under the mutex.
    std::thread reader;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable finished;
    ReadJob job;
    bool reading = false;
    bool stopping = false;

    // At exit no read is left unjoined, and no thread outlives the buffers it reads into.
    ~ReadAhead();
};

ReadAhead& State() {
    static ReadAhead state;
    return state;
}

// The planes of the job's frames into the spare buffers, with pairs read whole split here, off
// the main thread.
void ReadJobFrames(ReadAhead& state, const ReadJob& job) {
    const StoredPlanes stored = StoredPlanesOf(player.slots[0].format);
    for (int s = 0; s < job.sequences; ++s) {
        state.lengthBefore[s] = FileLength(player.slots[s].file);
        ReadFrameInto(player.slots[s], job.files[s], state.spare[s], false, &state.got[s]);
        state.lengthAfter[s] = FileLength(player.slots[s].file);
        for (uint32_t p = 0; p < stored.count; ++p) {
            const StoredPlane& plane = stored.plane[p];
            if (plane.componentCount > 1 && state.got[s].got[p] == plane.rowBytes * plane.height) {
                SplitStoredPairs(state.spare[s], plane);
            }
        }
    }
}

void Serve(ReadAhead& state) {
    std::unique_lock<std::mutex> lock(state.mutex);
    for (;;) {
        state.wake.wait(lock, [&state] { return state.stopping || state.reading; });
        if (state.stopping) {
            return;
        }
        const ReadJob job = state.job;
        lock.unlock();
        ReadJobFrames(state, job);
        lock.lock();
        state.reading = false;
        state.finished.notify_all();
    }
}

// Hands the reader its job, starting the reader first if there is none. False when no thread
// could be started.
bool Hand(ReadAhead& state, const ReadJob& job) {
    if (!state.reader.joinable() && !StartThread(&state.reader, [&state] { Serve(state); })) {
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.job = job;
        state.reading = true;
    }
    state.wake.notify_one();
    return true;
}

// Waits until the read handed over, if any, has ended.
void AwaitRead(ReadAhead& state) {
    std::unique_lock<std::mutex> lock(state.mutex);
    state.finished.wait(lock, [&state] { return !state.reading; });
}

// Ends the reader, after the read it has under way.
void StopReader(ReadAhead& state) {
    if (!state.reader.joinable()) {
        return;
    }
    AwaitRead(state);
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.stopping = true;
    }
    state.wake.notify_one();
    state.reader.join();
    state.stopping = false;
}

ReadAhead::~ReadAhead() {
    StopReader(*this);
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
    // Only the files and the spare buffers are the reader's; it reads the slots' files, y4m
    // indexes, the frame size and the format, which stay as they are while the player runs.
    ReadJob job;
    job.sequences = player.sequenceCount;
    for (int s = 0; s < 2; ++s) {
        job.files[s] = static_cast<uint32_t>(FrameOfPair(s, frame, player.frameOffset));
    }
    if (!Hand(state, job)) {
        // No thread to read on: LoadFrame reads the frame itself, as it always did.
        state.frame = 0;
    }
}

bool TakeReadAhead(uint32_t frame) {
    ReadAhead& state = State();
    AwaitRead(state);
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
    AwaitRead(State());
}

void EndReadAhead() {
    ReadAhead& state = State();
    AwaitRead(state);
    state.frame = 0;
}

void ReleaseReadAhead() {
    EndReadAhead();
    ReadAhead& state = State();
    StopReader(state);
    for (SequenceSlot& spare : state.spare) {
        FreeSlotPlanes(spare);
    }
    state.allocated = false;
}

void SetReadAheadEnabled(bool enabled) {
    State().enabled = enabled;
}
