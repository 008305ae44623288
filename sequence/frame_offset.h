// SPDX-License-Identifier: Apache-2.0
// Sequence 2 shifted against sequence 1 by a few frames, for a decoder that added or dropped
// frames at the start. With offset d, frame k of sequence 1 goes with frame k + d of sequence 2.
// The player's frame numbers count the pairs where both frames exist, from 1: pair k is frame
// k + max(0, -d) of sequence 1 and frame k + max(0, d) of sequence 2, so that with a negative
// offset pair 1 is the first frame of sequence 1 that has a partner.
#pragma once

#include <cstdint>

// The offsets [ and ] reach.
constexpr int32_t kLargestFrameOffset = 99;

// The number of pairs two sequences of frames1 and frames2 frames give at `offset`; 0 when
// they do not overlap.
uint64_t PairedFrameCount(uint64_t frames1, uint64_t frames2, int32_t offset);

// The frame of sequence `sequence` (0 or 1) in pair `pair` at `offset`.
uint64_t FrameOfPair(int sequence, uint64_t pair, int32_t offset);

// Shifts sequence 2 of the open pair to `offset`: frameCount becomes the pair count, and the
// next LoadFrame reads again (a read-ahead under way is dropped). Refused, nothing changed, with
// one sequence, beyond kLargestFrameOffset either way, or where no pair would be left.
bool SetFrameOffset(int32_t offset);
