// SPDX-License-Identifier: Apache-2.0
// The raw sequence files: opening, picture size, frame count, plane buffers, frame loading.
// A raw file is headerless frames in the layout of player.slots[0].format (sequence_format.h):
// the luma plane, then the chroma the layout stores (planar, interleaved pairs, none for gray),
// or packed pixel pairs, 8-bit or in 16-bit words; frame k (from 1) starts at byte
// (k - 1) * frameSize. A y4m file's frames lie where its index found them. Every operation
// works on `player`; sizes and offsets are 64-bit, so every frame of a file of any size counts
// and can be loaded, and the memory held is, whatever the file's length, one frame's planes per
// sequence, and as much again for the read-ahead (sequence/read_ahead.h) once playback or a
// step uses it.
#pragma once

#include <string>

#include "platform/types.h"
#include "sequence/sequence_state.h"

enum SequenceStatus {
    SequenceOk,
    SequenceCancelled,  // the user chose Cancel; nothing is to be shown
    SequenceFailed,     // `message` says why, for an error box
};

struct SequenceResult {
    SequenceStatus status = SequenceOk;
    std::string message;
};

// Opens sequence 1 from entries[1] and, when count > 2, sequence 2 from entries[2], for reading;
// later entries are ignored. Sets sequenceCount (0 first, then 1 or 2), each slot's path and
// file, playSize (the shorter of the two lengths) and secondFileSize. Fails only for sequence 1,
// with "Failed to open specified file:"<path>"!" when it names no regular file (a directory, a
// FIFO or a device is refused, so opening never blocks) or cannot be read; a path longer than
// the system opens (4095 bytes) fails with a message that says so and shows the path's start.
// A second file that does not open for any of these reasons is dropped without a message.
SequenceResult OpenSequences(int32_t count, char** entries);

// Reads the y4m header and frame index of a slot OpenSequences has opened, when its file starts as
// a y4m file or is named .y4m (never for .cif and .qcif): sets y4m, y4mHeader and y4mIndex. True
// for a raw file too (y4m false); false, with the reader's message naming the path and the byte
// offset, for a damaged header or frame line.
bool ReadSequenceHeader(SequenceSlot& slot, std::string* message);

// Settles each slot's format (size, layout, depth: both have sequence 1's), movieType and
// namedFramesPerSecond by the rules of sequence/format_rules.h, from player.formatRequest and
// sequence 1's path. A format whose size was set before stands as it is. When nothing gives the
// size and movieType is still unsettled, asks in a box owned by `window` (caption "Windows
// Tovelix", MB_ICONQUESTION | MB_YESNOCANCEL): Yes is CIF, No is QCIF, Cancel gives
// SequenceCancelled; a box that cannot be shown fails with "unspecified movie type!". A size or
// pixel format the rules refuse fails with their message, which names the path. When the second
// sequence's own name says another size, one box (MB_ICONWARNING | MB_OK) says so and the second
// is dropped (DropSecondSequence): the player shows the first alone.
SequenceResult DetectMovieType(HWND window);
// MovieCif or MovieQcif for a format of that size, else MovieOtherSize.
MovieType MovieTypeOf(const SequenceFormat& format);

// Closes sequence 2 and goes on with sequence 1 alone: sequenceCount 1, playSize sequence 1's
// length again. Does nothing with one sequence.
void DropSecondSequence();

// Sets the frame size and the byte sizes of the planes from player.slots[0].format, whose size a
// settled movieType (CIF, QCIF) gives when it has none, and frameCount from playSize, a partial
// last frame counting as one (0 for an empty file or an unsettled size). More than 0xFFFFFFFF
// frames fails, frameCount 0, with a message that gives the count and names the paths.
SequenceResult SetGeometry();

// Allocates the zero-filled planes of each open sequence, and the sample buffer its layout
// needs (SequenceSlot). Fails with "Not enough memory
// for raw image data!"; buffers obtained before the failure stay for ReleaseSequences.
SequenceResult AllocatePlanes();

// Brings frame nextFrame into the plane buffers, nextFrame wrapping to 1 past the last frame
// (and from 0, where a step past frame 0xFFFFFFFF lands).
// Touches no file when that frame is loaded already: per sequence one seek and up to three
// reads otherwise, interleaved chroma split on the way. Errors
// are not reported: a short read fills the start of its buffer and leaves the rest, and any buffer
// that got nothing, holding the frame loaded before.
void LoadFrame();

// Frees the plane buffers and closes the files of both slots, clearing each field; does nothing
// for what is not held, so it may run any number of times.
void ReleaseSequences();
