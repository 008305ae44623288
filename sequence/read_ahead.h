// SPDX-License-Identifier: Apache-2.0
// Reading the next frame while the current one is shown.
//
// The player knows, before it shows a frame, which frame LoadFrame will ask for after it.
// BeginReadAhead reads that frame of each sequence on a worker thread, into a second set of
// plane buffers, while the main thread converts, blits and flips; LoadFrame then takes it by
// swapping the sets. What the planes hold afterwards is exactly what LoadFrame's own reads
// would have left: where a read came up short (a partial last frame, a file that shrank), the
// rest of each buffer is the frame loaded before, copied from the current set. Seeks and reads
// are unchecked, as LoadFrame's are.
//
// A read-ahead never outlives the message that started it: the next LoadFrame (or
// ReleaseSequences) ends it, and takes it only when it read the frame asked for; any other is
// discarded. The worker touches nothing but the sequence files and the second set of buffers,
// and only between BeginReadAhead and that end: every other call stays on the main thread.
#pragma once

#include <cstdint>

// Starts reading frame `frame` (wrapping to 1 past the last, as LoadFrame does) into the second
// set of buffers. Does nothing when that frame is loaded already, when there are no frames,
// when a read-ahead is under way, or when the second set cannot be allocated or no thread can
// be started (LoadFrame then reads as it always did).
void BeginReadAhead(uint32_t frame);

// For LoadFrame: ends a read-ahead under way; when it read `frame`, completes short reads from
// the current buffers, swaps the sets and returns true. Otherwise discards it and returns false.
bool TakeReadAhead(uint32_t frame);

// Ends a read-ahead under way and discards it.
void EndReadAhead();
// For tests: waits until the read under way has ended, and keeps it for TakeReadAhead.
void FinishReadAhead();

// Ends a read-ahead under way, frees the second set of buffers and ends the thread that read
// into them (the next BeginReadAhead starts one again).
void ReleaseReadAhead();

// Whether BeginReadAhead reads ahead at all (on at the start); tests compare the two ways.
void SetReadAheadEnabled(bool enabled);
