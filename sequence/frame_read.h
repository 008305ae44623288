// SPDX-License-Identifier: Apache-2.0
// The reading of one frame of one sequence into a set of plane buffers, shared by LoadFrame and
// the read-ahead (sequence/read_ahead.h), and the plane buffers themselves.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "sequence/sequence_state.h"

// The bytes each read of a frame got, by stored plane (StoredPlanesOf), in file order.
struct FrameReadCounts {
    uint64_t got[3] = {};
};

// Seeks the file of `source` (a slot: raw, or y4m with its index) to frame `frame` (from 1) and
// reads it into the planes of `planes` (that slot, or a set of the same shape), in the layout of
// player.slots[0].format: one seek and up to three reads. A short read fills the start of its
// buffer only. With `split`, interleaved chroma is split into the planes; `counts`, when given,
// receives what each read got.
void ReadFrameInto(const SequenceSlot& source, uint32_t frame, const SequenceSlot& planes,
                   bool split, FrameReadCounts* counts);

// The length of an open file, 0 when it cannot be found; it moves the file pointer, which every
// read of a frame sets again first.
uint64_t FileLength(HANDLE file);

// The buffer of `slot` that a stored plane is read into: its component's plane, or the buffer of
// pairs; and the split of that buffer into the pair's two planes.
BYTE* ReadTargetOf(const SequenceSlot& slot, const StoredPlane& plane);
void SplitStoredPairs(const SequenceSlot& slot, const StoredPlane& plane);

// The plane buffers of one sequence for the current format (zero-filled); false when one could
// not be had (those obtained stay, for FreeSlotPlanes). FreeSlotPlanes frees and clears them.
bool AllocateSlotPlanes(SequenceSlot& slot);
void FreeSlotPlanes(SequenceSlot& slot);
