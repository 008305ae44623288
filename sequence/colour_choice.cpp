// SPDX-License-Identifier: Apache-2.0
#include "sequence/colour_choice.h"

#include <strings.h>

#include <cstdio>

namespace {

// Turns colour matrices and ranges into text and back, and picks a matrix from a picture's size.
// One table serves the parser, the stepping from matrix to matrix and the formatted line, so its
// spellings and its order are both behaviour. Nothing here keeps state: each call works from its
// arguments and that constant table.
struct MatrixName {
    const char* option;
    const char* shown;
    ColourMatrix matrix;
};

// In the order key M steps through them: the three standard matrices from the oldest, then the
// viewer's own, so that one round from a default comes back to it.
constexpr MatrixName kMatrices[] = {
    {"bt601", "BT.601", ColourMatrix::Bt601},
    {"bt709", "BT.709", ColourMatrix::Bt709},
    {"bt2020", "BT.2020", ColourMatrix::Bt2020},
    {"classic", "classic", ColourMatrix::Classic},
};
constexpr size_t kMatrixCount = sizeof(kMatrices) / sizeof(kMatrices[0]);

// A value missing from the table gets the last index, that of classic, so callers can index with
// the result unchecked.
size_t IndexOf(ColourMatrix matrix) {
    for (size_t i = 0; i < kMatrixCount; ++i) {
        if (kMatrices[i].matrix == matrix) {
            return i;
        }
    }
    return kMatrixCount - 1;
}

// The HD limits players use when a file says nothing of its matrix.
constexpr uint32_t kHdMinimumWidth = 1280;
// Still BT.601 at exactly 576 rows: 720x576 gives BT.601, while 720x577 and 1280x544 give BT.709.
constexpr uint32_t kSdMaximumHeight = 576;

}  // namespace

const char kColourMatrixNames[] = "bt601, bt709, bt2020 or classic";
const char kColourRangeNames[] = "limited or full";

ColourMatrix MatrixForSize(uint32_t width, uint32_t height) {
    return width >= kHdMinimumWidth || height > kSdMaximumHeight ? ColourMatrix::Bt709
                                                                 : ColourMatrix::Bt601;
}

// On false, *matrix keeps its value, so a caller may set a default beforehand. A null text matches
// nothing.
bool ParseColourMatrixName(const char* text, ColourMatrix* matrix) {
    for (const MatrixName& name : kMatrices) {
        if (text != nullptr && strcasecmp(text, name.option) == 0) {
            *matrix = name.matrix;
            return true;
        }
    }
    return false;
}

bool ParseColourRangeName(const char* text, ColourRange* range) {
    if (text != nullptr && strcasecmp(text, "limited") == 0) {
        *range = ColourRange::Limited;
        return true;
    }
    if (text != nullptr && strcasecmp(text, "full") == 0) {
        *range = ColourRange::Full;
        return true;
    }
    return false;
}

// The remainder closes the round: from classic, index 3, (3 + 1) % 4 = 0 gives BT.601.
ColourMatrix FollowingMatrix(ColourMatrix matrix) {
    return kMatrices[(IndexOf(matrix) + 1) % kMatrixCount].matrix;
}

ColourRange OtherRange(ColourRange range) {
    return range == ColourRange::Full ? ColourRange::Limited : ColourRange::Full;
}

// Text too long for the buffer is cut to size - 1 characters and still ends in a NUL.
void FormatColourChoice(ColourMatrix matrix, ColourRange range, char* text, size_t size) {
    if (size == 0) {
        return;
    }
    const char* shown = kMatrices[IndexOf(matrix)].shown;
    // Tested on the matrix itself, not on its index, so that a value outside the table is not told
    // as taking no range.
    if (matrix == ColourMatrix::Classic) {
        std::snprintf(text, size, "colour: %s (takes no range)", shown);
        return;
    }
    std::snprintf(text, size, "colour: %s %s", shown,
                  range == ColourRange::Full ? "full" : "limited");
}
