// The raw sequence files: opening, picture size, frame count, plane buffers, frame loading.
#pragma once

#include <string>

#include "platform/types.h"
#include "sequence/player_state.h"

enum SequenceStatus {
    SequenceOk,
    SequenceCancelled,  // the user chose Cancel; nothing is to be shown
    SequenceFailed,     // `message` says why, for an error box
};

struct SequenceResult {
    SequenceStatus status = SequenceOk;
    std::string message;
};

// Opens sequence 1 from entries[1] and, when count > 2, sequence 2 from entries[2].
SequenceResult OpenSequences(int32_t count, char** entries);
// Settles player.movieType from sequence 1's extension, else by asking (box owned by window).
SequenceResult DetectMovieType(HWND window);
void SetGeometry();
SequenceResult AllocatePlanes();
void LoadFrame();
void ReleaseSequences();
