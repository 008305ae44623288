// SPDX-License-Identifier: Apache-2.0
#include "render/placement.h"

#include <algorithm>

namespace {

// Integer arithmetic that turns a placement and the picture and page sizes into rectangles, and
// turns page points back into picture samples. PlacePicture is the hub: Resolve picks either a
// true zoom or a fitted rectangle, and the result carries zoom 0 for the fitted kind, which the
// later calls branch on. Panned and Zoomed place the picture first and derive a new placement from
// where it really lies. The remaining calls read a placed picture and must be given the same sizes
// it was placed with. Nothing is kept between calls.
int ScaleFactor(DisplayScale scale) {
    switch (scale) {
        case Scale2x:
            return 2;
        case Scale3x:
            return 3;
        case Scale4x:
            return 4;
        // Fit lands here too, but Resolve and DestinationRect deal with it before asking for a
        // factor.
        default:
            return 1;
    }
}

// Division rounding toward minus infinity, for points left of or above the picture.
int64_t FloorDiv(int64_t a, int64_t b) {
    const int64_t quotient = a / b;
    // C++ division truncates toward zero, so one is taken off only when there is a remainder and
    // the signs differ: -1 / 4 becomes -1, while -8 / 4 stays -2.
    return (a % b != 0 && (a < 0) != (b < 0)) ? quotient - 1 : quotient;
}

// Negating before and after turns the floor into a ceiling: 7 over 2 is -FloorDiv(-7, 2) = 4.
int64_t CeilDiv(int64_t a, int64_t b) {
    return -FloorDiv(-a, b);
}

// What a placement comes to: a true zoom, or (zoom 0) the rectangle of `rectangleScale`.
struct Resolved {
    int32_t zoom;
    DisplayScale rectangleScale;
};

// The order decides precedence: an explicit zoom or fit in the placement overrides the scale key,
// which counts only for kZoomByScaleKey.
Resolved Resolve(const Placement& placement, DisplayScale scale, bool fittedScaleKeys) {
    if (placement.zoom >= 1) {
        return {std::min(placement.zoom, kLargestZoom), Scale1x};
    }
    if (placement.zoom == Placement::kZoomFit) {
        return {0, ScaleFit};
    }
    if (scale == ScaleFit || fittedScaleKeys) {
        return {0, scale};
    }
    return {ScaleFactor(scale), Scale1x};
}

// Centred as DestinationRect centres: the difference halved, truncated toward zero.
int64_t CentredEdge(int64_t extent, LONG page) {
    return (page - extent) / 2;
}

// The pan that keeps a picture `extent` long on a page `page` long within its edges: none when
// it is not longer than the page.
LONG ClampedPan(int64_t extent, LONG page, int64_t pan) {
    if (extent <= page) {
        return 0;
    }
    const int64_t centred = CentredEdge(extent, page);
    // The limits are relative to the centred edge, and truncation can make them uneven. An extent
    // of 301 on a page of 100 centres at -100, so the pan runs from -101 to 100 and the left edge
    // from -201 to 0. Clamping in 64 bits comes before the narrowing.
    return static_cast<LONG>(std::clamp(pan, (page - extent) - centred, -centred));
}

// Callers test this before dividing by a picture or page size.
bool Empty(const PlacementSizes& sizes) {
    return sizes.pictureWidth <= 0 || sizes.pictureHeight <= 0 || sizes.pageWidth <= 0 ||
           sizes.pageHeight <= 0;
}

LONG Width(const RECT& rect) {
    return rect.right - rect.left;
}

LONG Height(const RECT& rect) {
    return rect.bottom - rect.top;
}

}  // namespace

RECT DestinationRect(DisplayScale scale, LONG sourceWidth, LONG sourceHeight, LONG backWidth,
                     LONG backHeight) {
    if (sourceWidth <= 0 || sourceHeight <= 0) {
        return RECT{0, 0, 0, 0};
    }
    LONG width = backWidth;
    LONG height = backHeight;
    if (scale != ScaleFit) {
        width = ScaleFactor(scale) * sourceWidth;
        height = ScaleFactor(scale) * sourceHeight;
    }
    // The margin must be at least one pixel on both sides for the scaled size to stand. On a page
    // 640 wide, a picture 638 wide lies at 1 to 639 and is kept; one 639 wide starts at 0 and is
    // stretched to 640.
    RECT rect{(backWidth - width) / 2, (backHeight - height) / 2, 0, 0};
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    // Products in 64 bits: a page or picture of any size the display allows cannot overflow.
    if (rect.left < 1 || rect.right >= backWidth) {
        height = static_cast<LONG>(int64_t{sourceHeight} * backWidth / sourceWidth);
        rect.left = 0;
        rect.right = backWidth;
        rect.top = (backHeight - height) / 2;
        rect.bottom = rect.top + height;
    }
    // Tested on the rectangle the width step may have just changed, so the order matters. A 400 x
    // 300 picture fitted to a 640 x 400 page first becomes 640 x 480 with top -40, then is
    // refitted here to 533 x 400 with left 53.
    if (rect.top < 1 || rect.bottom >= backHeight) {
        width = static_cast<LONG>(int64_t{sourceWidth} * backHeight / sourceHeight);
        rect.top = 0;
        rect.bottom = backHeight;
        rect.left = (backWidth - width) / 2;
        rect.right = rect.left + width;
    }
    return rect;
}

PictureOnPage PlacePicture(const Placement& placement, DisplayScale scale, bool fittedScaleKeys,
                           const PlacementSizes& sizes) {
    if (Empty(sizes)) {
        return {};
    }
    const Resolved resolved = Resolve(placement, scale, fittedScaleKeys);
    if (resolved.zoom == 0) {
        return {DestinationRect(resolved.rectangleScale, sizes.pictureWidth, sizes.pictureHeight,
                                sizes.pageWidth, sizes.pageHeight),
                0};
    }
    // At most 2 x 16384 x 128 wide: well inside 32 bits.
    const int64_t width = int64_t{resolved.zoom} * sizes.pictureWidth;
    const int64_t height = int64_t{resolved.zoom} * sizes.pictureHeight;
    // The stored pan is clamped again for the present sizes, since it may have been set at another
    // zoom or page size; the placement itself is not altered.
    const int64_t left =
        CentredEdge(width, sizes.pageWidth) + ClampedPan(width, sizes.pageWidth, placement.panX);
    const int64_t top = CentredEdge(height, sizes.pageHeight) +
                        ClampedPan(height, sizes.pageHeight, placement.panY);
    return {RECT{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(left + width),
                 static_cast<LONG>(top + height)},
            resolved.zoom};
}

Placement Panned(const Placement& placement, DisplayScale scale, bool fittedScaleKeys,
                 const PlacementSizes& sizes, LONG dx, LONG dy) {
    const PictureOnPage placed = PlacePicture(placement, scale, fittedScaleKeys, sizes);
    // Zoom 0 covers both a fitted picture and empty sizes.
    if (placed.zoom == 0) {
        return placement;
    }
    const int64_t width = Width(placed.picture);
    const int64_t height = Height(placed.picture);
    // From where the picture is now, so that a pan asked for beyond an edge is not owed back.
    Placement moved = placement;
    // With a 300 wide picture on a 100 wide page the pan is limited to 100 either way. A stored
    // pan of 150 shows as 100, so dx = -10 gives 90 at once rather than 140.
    moved.panX = ClampedPan(width, sizes.pageWidth,
                            placed.picture.left - CentredEdge(width, sizes.pageWidth) + dx);
    moved.panY = ClampedPan(height, sizes.pageHeight,
                            placed.picture.top - CentredEdge(height, sizes.pageHeight) + dy);
    return moved;
}

Placement Zoomed(const Placement& placement, DisplayScale scale, bool fittedScaleKeys,
                 const PlacementSizes& sizes, int steps, LONG x, LONG y) {
    Placement zoomed = placement;
    // Counts toward zero from either sign, placing the picture afresh for each step so that every
    // step starts from the last one's result.
    for (; steps != 0; steps += steps > 0 ? -1 : 1) {
        const PictureOnPage now = PlacePicture(zoomed, scale, fittedScaleKeys, sizes);
        const int64_t nowWidth = Width(now.picture);
        const int64_t nowHeight = Height(now.picture);
        if (nowWidth <= 0 || nowHeight <= 0) {
            return zoomed;
        }
        const bool in = steps > 0;
        // The next size that way, a true zoom where fit gives the same size.
        int32_t target = 0;
        int64_t targetWidth = 0;
        // Keeps the candidate closest to the present width among those strictly beyond it. Zero
        // can mark "none yet" because fit is -1 and true zooms start at 1. For a 320 x 200 picture
        // on a 640 x 400 page, fit and zoom 2 are both 640 wide, and the tie goes to zoom 2.
        const auto consider = [&](int32_t zoom, int64_t width) {
            const bool beyond = in ? width > nowWidth : width < nowWidth;
            const bool nearer = target == 0 || (in ? width < targetWidth : width > targetWidth) ||
                                (width == targetWidth && zoom >= 1);
            if (beyond && nearer) {
                target = zoom;
                targetWidth = width;
            }
        };
        consider(Placement::kZoomFit,
                 Width(DestinationRect(ScaleFit, sizes.pictureWidth, sizes.pictureHeight,
                                       sizes.pageWidth, sizes.pageHeight)));
        for (int32_t zoom : kZoomSteps) {
            consider(zoom, int64_t{zoom} * sizes.pictureWidth);
        }
        // The steps already taken are kept when the sizes run out.
        if (target == 0) {
            return zoomed;
        }
        if (target == Placement::kZoomFit) {
            // Fit has no pan, so the old one is dropped; a further step then starts from the
            // fitted rectangle.
            zoomed = Placement{Placement::kZoomFit, 0, 0};
            continue;
        }
        // The sample under (x, y) stays there: its offset into the picture grows with the
        // picture, floored, so the point still falls inside the same sample.
        const int64_t width = int64_t{target} * sizes.pictureWidth;
        const int64_t height = int64_t{target} * sizes.pictureHeight;
        // Multiplying before dividing keeps the precision. For a 100 wide picture going from zoom
        // 2 to 3 with left -100 and x = 50, the offset 150 becomes 225 and left becomes -175; both
        // offsets fall in sample 75.
        const int64_t left = x - FloorDiv((int64_t{x} - now.picture.left) * width, nowWidth);
        const int64_t top = y - FloorDiv((int64_t{y} - now.picture.top) * height, nowHeight);
        // The pan is stored relative to the centred edge, and this clamp is what can move the
        // sample away from the pointer.
        zoomed = Placement{
            target, ClampedPan(width, sizes.pageWidth, left - CentredEdge(width, sizes.pageWidth)),
            ClampedPan(height, sizes.pageHeight, top - CentredEdge(height, sizes.pageHeight))};
    }
    return zoomed;
}

bool SampleUnder(const PictureOnPage& placed, const PlacementSizes& sizes, LONG x, LONG y,
                 LONG* column, LONG* row) {
    const int64_t width = Width(placed.picture);
    const int64_t height = Height(placed.picture);
    if (Empty(sizes) || width <= 0 || height <= 0) {
        return false;
    }
    // Flooring matters just left of the picture: for 100 samples shown 250 wide, an offset of -1
    // gives -1 and is rejected below, where truncation would give sample 0. The outputs are left
    // untouched on false.
    const int64_t across = FloorDiv((int64_t{x} - placed.picture.left) * sizes.pictureWidth, width);
    const int64_t down = FloorDiv((int64_t{y} - placed.picture.top) * sizes.pictureHeight, height);
    if (across < 0 || across >= sizes.pictureWidth || down < 0 || down >= sizes.pictureHeight) {
        return false;
    }
    *column = static_cast<LONG>(across);
    *row = static_cast<LONG>(down);
    return true;
}

VisiblePart VisiblePartOf(const PictureOnPage& placed, const PlacementSizes& sizes) {
    if (Empty(sizes) || Width(placed.picture) <= 0 || Height(placed.picture) <= 0) {
        return {};
    }
    if (placed.zoom == 0) {
        return {RECT{0, 0, sizes.pictureWidth, sizes.pictureHeight}, placed.picture};
    }
    const int64_t k = placed.zoom;
    const RECT& picture = placed.picture;
    // At zoom 8 with left -20, the first sample is 2, drawn from page column -4. On a page 97 wide
    // the end is CeilDiv(117, 8) = 15, whose edge lies at 100. Whole samples keep the blit at
    // exactly k to 1.
    const int64_t first = std::max<int64_t>(0, FloorDiv(-int64_t{picture.left}, k));
    const int64_t end =
        std::min<int64_t>(sizes.pictureWidth, CeilDiv(int64_t{sizes.pageWidth} - picture.left, k));
    const int64_t top = std::max<int64_t>(0, FloorDiv(-int64_t{picture.top}, k));
    const int64_t bottom =
        std::min<int64_t>(sizes.pictureHeight, CeilDiv(int64_t{sizes.pageHeight} - picture.top, k));
    // A picture wholly off the page makes the limits meet or cross.
    if (first >= end || top >= bottom) {
        return {};
    }
    return {
        RECT{static_cast<LONG>(first), static_cast<LONG>(top), static_cast<LONG>(end),
             static_cast<LONG>(bottom)},
        RECT{static_cast<LONG>(picture.left + first * k), static_cast<LONG>(picture.top + top * k),
             static_cast<LONG>(picture.left + end * k),
             static_cast<LONG>(picture.top + bottom * k)}};
}

POINT PagePointOf(LONG x, LONG y, LONG screenWidth, LONG screenHeight, LONG pageWidth,
                  LONG pageHeight) {
    if (screenWidth <= 0 || screenHeight <= 0 || pageWidth <= 0 || pageHeight <= 0) {
        return POINT{x, y};
    }
    int64_t fittedWidth = screenWidth;
    int64_t fittedHeight = screenHeight;
    // Compares the aspect ratios by cross-multiplying, without division. A 640 x 480 page on a
    // 1920 x 1080 screen takes the other branch: 1440 wide, with 240 pixels at each side.
    if (int64_t{screenWidth} * pageHeight <= int64_t{screenHeight} * pageWidth) {
        fittedHeight = int64_t{pageHeight} * screenWidth / pageWidth;
    } else {
        fittedWidth = int64_t{pageWidth} * screenHeight / pageHeight;
    }
    const int64_t left = (screenWidth - fittedWidth) / 2;
    const int64_t top = (screenHeight - fittedHeight) / 2;
    // Doubling expresses the half-pixel centre in integers. In that example x = 240 gives column
    // 0, 1679 gives 639, and 239 floors to -1, outside the page.
    return POINT{static_cast<LONG>(FloorDiv((2 * (x - left) + 1) * pageWidth, 2 * fittedWidth)),
                 static_cast<LONG>(FloorDiv((2 * (y - top) + 1) * pageHeight, 2 * fittedHeight))};
}

LONG WipeColumnAt(const PictureOnPage& placed, const PlacementSizes& sizes, LONG x) {
    if (Empty(sizes)) {
        return 0;
    }
    const int64_t from = int64_t{x} - placed.picture.left;
    int64_t column = 0;
    if (placed.zoom > 0) {
        // Adding half a sample before flooring rounds to the nearest edge, a tie going right: at
        // zoom 4, an offset of 5 gives column 1 and 6 gives 2.
        column = FloorDiv(from * 2 + placed.zoom, int64_t{placed.zoom} * 2);
    } else if (Width(placed.picture) > 0) {
        // The same rounding, with a sample being Width / pictureWidth page pixels wide.
        column = FloorDiv(from * sizes.pictureWidth * 2 + Width(placed.picture),
                          int64_t{Width(placed.picture)} * 2);
    }
    return static_cast<LONG>(std::clamp<int64_t>(column, 0, sizes.pictureWidth));
}

// For 100 columns fitted to 250 pixels, column 1 starts at offset 3, the first that SampleUnder
// also maps to column 1.
LONG ColumnEdgeOnPage(const PictureOnPage& placed, const PlacementSizes& sizes, LONG column) {
    if (placed.zoom > 0) {
        return static_cast<LONG>(placed.picture.left + int64_t{column} * placed.zoom);
    }
    // Guards the division below.
    if (sizes.pictureWidth <= 0) {
        return placed.picture.left;
    }
    // The first page column that shows `column`: a fitted blit gives page column i the picture
    // column under its left edge, so an edge between page pixels starts at the next one.
    return static_cast<LONG>(placed.picture.left +
                             CeilDiv(int64_t{column} * Width(placed.picture), sizes.pictureWidth));
}
