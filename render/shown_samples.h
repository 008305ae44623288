// SPDX-License-Identifier: Apache-2.0
// Converting only the samples of the loaded frames that reach the page. A picture shown smaller
// than its size, or only partly, has most of its samples left out by the blit; these calls take
// from the planes, through the blit's own column and row mapping (platform/display/
// blit_mapping.h), exactly the samples it would keep, and convert those with the 4:4:4
// conversion: the page ends up with the bytes that converting the whole frame and stretching it
// gives. A plane whose kept samples are runs side by side on evenly spaced rows (the chroma of a
// picture halved), or under a standard matrix a luma plane at every second sample, is read where
// it lies; any other is gathered into a small plane first.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/types.h"
#include "render/placement.h"

// What a frame's blit shows: the columns of the shown picture (ShownPictureWidth() wide) and the
// rows whose samples reach the page, increasing, and the page rectangle that the picture of those
// columns by those rows is stretched onto. Along a shrinking axis each column (row) kept is one
// page pixel; along any other axis every sample of the visible part is kept and stretched as the
// whole picture would be. Empty when nothing shows.
struct ShownSamples {
    std::vector<int32_t> columns;
    std::vector<int32_t> rows;
    RECT destination{0, 0, 0, 0};

    bool empty() const { return columns.empty() || rows.empty(); }
};

// For the picture placed as `placed` on a page of `sizes`.
ShownSamples ShownSamplesOf(const PictureOnPage& placed, const PlacementSizes& sizes);

// The columns of sequence 1's half of the converted pair that `shown` holds, which come first:
// the shown picture's columns left of sequence 2's (render/sample_values.h, PictureColumnOf).
size_t FirstHalfColumns(const ShownSamples& shown);

// Converts the shown samples of the loaded frames, in the current view, into a picture of
// columns x rows pixels (4 bytes a pixel when `fourBytes`, else 3) whose top left pixel is at
// `destination`, rows `pitch` bytes apart: each pixel the one that the conversion of the whole
// frame gives for its column and row (the wipe composed in). In the difference view of a pair,
// the pixels of up to LeftRoom(shown) columns left of the picture are written too, and must be
// memory of the destination's rows.
// On as many threads as the frames before call for (render/convert_split.h), or on up to
// `workers` threads, the calling one among them, each a band of the rows.
void ConvertShownSamples(const ShownSamples& shown, BYTE* destination, LONG pitch, BOOL fourBytes);
void ConvertShownSamplesOn(const ShownSamples& shown, BYTE* destination, LONG pitch, BOOL fourBytes,
                           unsigned workers);
LONG LeftRoom(const ShownSamples& shown);

// Whether the wipe's seam is light, as the converted frame shows it: the mean luminance of the
// pixels of columns wipeColumn - 1 and wipeColumn over the rows of `visible` (the part of the
// picture that shows), each taken from sequence 1 where the whole conversion's wiped picture
// has it, at least 128.
bool WipeSeamIsLight(const RECT& visible, BOOL fourBytes);
// The same, read where it can be from `converted`, the shown samples `shown` as
// ConvertShownSamples wrote them (rows `pitch` bytes apart): the seam need not be converted again
// when they hold all of it.
bool WipeSeamIsLight(const RECT& visible, BOOL fourBytes, const ShownSamples& shown,
                     const BYTE* converted, LONG pitch);
