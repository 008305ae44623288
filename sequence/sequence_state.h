// SPDX-License-Identifier: Apache-2.0
// The part of the player's record that the sequence operations read and write: the open
// sequences, the picture size and the frame numbers. The record itself (player/player_state.h)
// is built from the parts of each layer, so that no layer has to reach up for it.
#pragma once

#include <climits>

#include "dsp/colour_matrix.h"
#include "platform/types.h"
#include "sequence/format_rules.h"
#include "sequence/sequence_format.h"
#include "sequence/y4m.h"

// The picture size as the player has always told it apart: CIF, QCIF, or any other size that
// the options or the name give.
enum MovieType : int32_t {
    MovieUnsettled = 0,
    MovieCif = 1,
    MovieQcif = 2,
    MovieOtherSize = 3,
};

struct SequenceSlot {
    // As long as any path the system opens (PATH_MAX counts the terminating zero).
    char path[PATH_MAX] = {};
    HANDLE file = nullptr;  // none until OpenSequences opens it
    // The frame as the conversion takes it, whatever the file's layout: luma, U, V
    // (dsp/convert_rows.h says how these names map); one byte a sample, or one little-endian 16-bit
    // word for samples deeper than 8 bits.
    BYTE* lumaPlane = nullptr;
    BYTE* chromaPlane1 = nullptr;
    BYTE* chromaPlane2 = nullptr;
    // Semi-planar layouts: the interleaved chroma pairs as read, split into the planes. None
    // otherwise.
    BYTE* sampleBuffer = nullptr;
    // The sequence as opened: size, layout and depth (width 0 until settled). Both sequences are
    // read with the first's; a settled CIF or QCIF movie type gives its size when it has none.
    SequenceFormat format;
    // A y4m file (one that starts as one, unless it is named .cif or .qcif): its header and where
    // its frames' planes are. A raw file has neither.
    bool y4m = false;
    Y4mHeader y4mHeader;
    Y4mFrameIndex y4mIndex;
    uint64_t fileSize = 0;
    // Why sequence 2 cannot be read (a damaged y4m file), for the box that drops it; empty when
    // it can.
    std::string readProblem;
};

struct SequenceState {
    // What the options before the paths asked for; start-up sets it before the player starts.
    FormatRequest formatRequest;
    // Sequence input.
    int32_t sequenceCount = 0;
    SequenceSlot slots[2];
    // File lengths are 64-bit so that frames beyond 2 GiB and 4 GiB stay reachable.
    uint64_t playSize = 0;
    uint64_t secondFileSize = 0;
    MovieType movieType = MovieUnsettled;
    // Where sequence 1's size came from; nothing when a caller settled the format beforehand.
    SizeSource sizeSource = SizeFromNothing;
    // The rate sequence 1's name gives (1..100), which playback starts at; 0 when it gives none.
    uint32_t namedFramesPerSecond = 0;
    // The colour equations the colour and chroma views convert with: as sequence 1's format and
    // the options decide them (FormatResolution), then as keys M and R set them. Both sequences
    // are shown with the same. Classic when a caller settled the format beforehand.
    ColourMatrix colourMatrix = ColourMatrix::Classic;
    ColourRange colourRange = ColourRange::Limited;
    uint16_t frameWidth = 0;
    uint16_t frameHeight = 0;
    // The samples of a luma and of a chroma plane, and the bytes a frame takes in the file,
    // where deep samples take two each.
    uint32_t lumaSize = 0;
    uint32_t chromaSize = 0;
    uint32_t frameSize = 0;
    uint32_t frameCount = 0;
    // The frames each sequence holds, and how far sequence 2 is shifted against sequence 1
    // (sequence/frame_offset.h); frameCount counts the pairs the shift leaves.
    uint32_t sequenceFrames[2] = {0, 0};
    int32_t frameOffset = 0;
    uint32_t nextFrame = 0;
    uint32_t loadedFrame = 0;  // 0: nothing loaded yet
    uint32_t shownFrame = 0;
};

namespace sequence {

// The one record, as the sequence operations see it (`using sequence::player;`).
extern SequenceState& player;

}  // namespace sequence
