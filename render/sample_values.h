// SPDX-License-Identifier: Apache-2.0
// The samples of the loaded frames by their place, in their own units (0 to 1023 for 10 bits),
// for the inspector line and the values drawn on the picture.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "render/placement.h"

struct SampleTriple {
    int32_t y = 0;
    int32_t u = 0;
    int32_t v = 0;
};

// Luma at (column, row) of sequence `sequence` (0 or 1) and the U and V of the chroma block
// holding it. The place must lie in the picture of one sequence and the sequence be open.
SampleTriple SamplesAt(int sequence, LONG column, LONG row);

// Where a column of the picture shown (both sequences side by side, or one as player.pairView
// shows it) lies: which sequence, and the column in that sequence's own picture.
struct PictureColumn {
    int sequence;
    LONG column;
};
PictureColumn PictureColumnOf(LONG pictureColumn);

// From this zoom on every luma sample shows its value in its square; from kChromaValuesZoom the
// top-left sample of each chroma block also shows that block's U and V, on two lines below.
constexpr int32_t kLumaValuesZoom = 32;
constexpr int32_t kChromaValuesZoom = 64;

// Writes the values of the samples that show on the hidden page, placed as `placed` on a page of
// `sizes`, over the picture just blitted there: dark on light samples, light on dark ones, as the
// frame surface's pixels show them. In the difference view the second picture shows B - A.
// Nothing below kLumaValuesZoom, and nothing when a surface cannot be locked.
void DrawSampleValues(const PictureOnPage& placed, const PlacementSizes& sizes);
