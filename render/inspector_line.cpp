// SPDX-License-Identifier: Apache-2.0
#include "render/inspector_line.h"

#include <cstdio>

#include "render/present.h"
#include "render/render_state.h"
#include "render/sample_values.h"
#include "render/second_line.h"

using render::player;

namespace {

// Below the info line (row 0) and the second line (row 1).
constexpr int kInspectorRow = 2;

}  // namespace

// Works from the loaded frames through the same placement the picture is drawn with, so a page
// point maps back to a sample; each way out leaves a finished string in `text`.
void FormatInspectorLine(char* text, size_t size, POINT page) {
    const PlacementSizes sizes = CurrentPlacementSizes();
    if (page.x < 0) {
        page = POINT{sizes.pageWidth / 2, sizes.pageHeight / 2};
    }
    LONG pictureColumn = 0;
    LONG row = 0;
    // The plane test comes first, so with no frame loaded the position is not looked up.
    if (player.slots[0].lumaPlane == nullptr ||
        !SampleUnder(PlacementOnPage(), sizes, page.x, page.y, &pictureColumn, &row)) {
        std::snprintf(text, size, "no sample here");
        return;
    }
    const PictureColumn place = PictureColumnOf(pictureColumn);
    const SampleTriple a = SamplesAt(0, place.column, row);
    // Two sequences are compared only when the second also has its plane; otherwise the line shows
    // slot 0 alone.
    if (player.sequenceCount < 2 || player.slots[1].lumaPlane == nullptr) {
        std::snprintf(text, size, "x %d y %d  Y %d U %d V %d", place.column, row, a.y, a.u, a.v);
        return;
    }
    const SampleTriple b = SamplesAt(1, place.column, row);
    // The letter names the sequence under the point, but both are read at the same column and row.
    // Differences are signed: Y 125 in A and 123 in B gives -2.
    std::snprintf(text, size,
                  "x %d y %d in %c  A: Y %d U %d V %d  B: Y %d U %d V %d  B-A: Y %d U %d V %d",
                  place.column, row, place.sequence == 0 ? 'A' : 'B', a.y, a.u, a.v, b.y, b.u, b.v,
                  b.y - a.y, b.u - a.u, b.v - a.v);
}

void DrawInspectorLine(BOOL backPage) {
    IDirectDrawSurface* surface = backPage ? player.backSurface : player.primarySurface;
    if (surface == nullptr) {
        return;
    }
    // Each page remembers its own last text: with pageToggle 0 the visible page uses entry 0 and
    // the hidden one entry 1.
    const int visibleEntry = player.pageToggle != 0 ? 1 : 0;
    char* drawn = player.inspectorText[backPage ? 1 - visibleEntry : visibleEntry];
    char text[kTextRowLength];
    // When the line is off the empty text is still drawn, so that an earlier line gets blanked.
    text[0] = '\0';
    if (player.inspectorLineOn) {
        FormatInspectorLine(text, sizeof(text), player.inspectedPoint);
    }
    DrawTextRow(surface, kInspectorRow, drawn, text);
}
