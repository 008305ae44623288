// SPDX-License-Identifier: Apache-2.0
// Where the picture lies on the page: the scale keys' rectangles, true zooms, pan and the
// point kept under the pointer while zooming. Pure integer arithmetic on sizes handed in: no
// state, no display; the presentation, the keys and the mouse all place the picture through
// these calls, so that what is drawn, what a drag moves and what the pointer names agree.
//
// Page pixels are the hidden page's (the display mode's). A picture at zoom k is exact: each
// picture pixel is k x k page pixels. Where the picture at its zoom is larger than the page it
// can be panned, never past its own edges; where it is not, it is centred.
#pragma once

#include <cstdint>

#include "platform/types.h"

// The on-screen size the scale keys choose, stored as the character of its key: the digits 1 to
// 4, or f for fit.
enum DisplayScale : char {
    ScaleUnset = 0,
    Scale1x = '1',
    Scale2x = '2',
    Scale3x = '3',
    Scale4x = '4',
    ScaleFit = 'f',
};

// The true zooms the wheel and the zoom keys step through; fit is the other step.
constexpr int32_t kZoomSteps[] = {1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64, 96, 128};
constexpr int32_t kLargestZoom = 128;

// How the picture is placed, as the keys and the mouse left it.
struct Placement {
    // kZoomByScaleKey: as the last scale key says; kZoomFit: fitted (a zoom step reached fit);
    // 1 and above: that true zoom.
    int32_t zoom = kZoomByScaleKey;
    // How far the picture is moved from its centred position, page pixels; kept within what
    // its edges allow at the zoom it was moved at.
    LONG panX = 0;
    LONG panY = 0;

    static constexpr int32_t kZoomByScaleKey = 0;
    static constexpr int32_t kZoomFit = -1;
};

struct PlacementSizes {
    LONG pictureWidth = 0;
    LONG pictureHeight = 0;
    LONG pageWidth = 0;
    LONG pageHeight = 0;
};

// The picture as placed: its whole rectangle on the page (right and bottom exclusive; it may
// reach beyond the page), and its true zoom, or 0 for a fitted rectangle.
struct PictureOnPage {
    RECT picture{0, 0, 0, 0};
    int32_t zoom = 0;
};

// Where a picture of sourceWidth x sourceHeight goes on a back page of backWidth x backHeight
// at a scale key, as the viewer has always placed it: the picture at its scale, centred; a
// picture that does not fit strictly inside a dimension is fitted to the width, then to the
// height, its aspect kept. Integer arithmetic truncating toward zero; right and bottom are
// exclusive. A scale other than the five counts as 1x. An empty source gives an empty rectangle.
RECT DestinationRect(DisplayScale scale, LONG sourceWidth, LONG sourceHeight, LONG backWidth,
                     LONG backHeight);

// The picture placed by `placement`. A scale key gives its rectangle of old when
// `fittedScaleKeys` (F1 to F4 fitted like F5 when too large), else F1 to F4 are true zooms 1 to
// 4, centred and then panned. Fit is DestinationRect's fit. Empty sizes give an empty picture.
PictureOnPage PlacePicture(const Placement& placement, DisplayScale scale, bool fittedScaleKeys,
                           const PlacementSizes& sizes);

// The placement moved by (dx, dy) page pixels, the picture following; clamped at its edges.
// A fitted picture does not move.
Placement Panned(const Placement& placement, DisplayScale scale, bool fittedScaleKeys,
                 const PlacementSizes& sizes, LONG dx, LONG dy);

// One zoom step in (`steps` > 0) or out (< 0), about page point (x, y): the sample under it
// stays under it, unless the picture's edges or centring forbid. Steps are the true zooms and
// fit, ordered by the size they give, so that fit sits wherever its size falls (below 1x for a
// picture larger than the page). From a rectangle that is no step (a scale key's fitted one)
// the next step is the next size above or below it. No step further that way: unchanged.
Placement Zoomed(const Placement& placement, DisplayScale scale, bool fittedScaleKeys,
                 const PlacementSizes& sizes, int steps, LONG x, LONG y);

// The sample of the picture under page point (x, y): false when the point is off the picture.
bool SampleUnder(const PictureOnPage& placed, const PlacementSizes& sizes, LONG x, LONG y,
                 LONG* column, LONG* row);

// The part of the picture that reaches the page and where it goes: the whole picture onto its
// fitted rectangle, or, at a true zoom, the samples that show at least partly, onto their exact
// squares (which may reach past the page's edges by less than a sample). Empty rectangles when
// nothing shows.
struct VisiblePart {
    RECT source{0, 0, 0, 0};
    RECT destination{0, 0, 0, 0};
};
VisiblePart VisiblePartOf(const PictureOnPage& placed, const PlacementSizes& sizes);

// The page point under screen point (x, y) when a page of pageWidth x pageHeight is shown on a
// screen of screenWidth x screenHeight as the display shows it: fitted, centred, each screen
// pixel taking the page pixel under its centre. A point beside the page lies outside it.
POINT PagePointOf(LONG x, LONG y, LONG screenWidth, LONG screenHeight, LONG pageWidth,
                  LONG pageHeight);

// The wipe of two pictures placed as `placed`: the first column that shows the second picture
// when the line is asked for at page column x, the column edge nearest to x (0 to the picture's
// width; a line left of the picture puts all of it on the right).
LONG WipeColumnAt(const PictureOnPage& placed, const PlacementSizes& sizes, LONG x);
// The page column where picture column `column` starts: the first one that shows it (`column`
// may be the width, for the picture's right edge).
LONG ColumnEdgeOnPage(const PictureOnPage& placed, const PlacementSizes& sizes, LONG column);
